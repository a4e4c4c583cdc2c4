#include "platform/Desktop.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {
namespace {

class QtDesktop final : public DesktopService {
 public:
  bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
  bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); }
};

QtDesktop& qtDesktop() {
  static QtDesktop d;
  return d;
}
DesktopService* gCurrent = nullptr;

}  // namespace

DesktopService& desktop() { return gCurrent ? *gCurrent : qtDesktop(); }
void SetDesktopService(DesktopService* s) { gCurrent = s; }

}  // namespace platform
