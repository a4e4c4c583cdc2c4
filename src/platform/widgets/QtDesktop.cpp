/*
 * Hands local files and web addresses to the desktop's default handlers through one shared,
 * stateless object.
 */
#include <QDesktopServices>
#include <QUrl>

#include "platform/widgets/QtDialogs.h"

namespace platform {
namespace {

class QtDesktop final : public DesktopService {
 public:
  bool openFile(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
  // Strict parsing makes malformed text an invalid URL instead of repairing it.
  bool openUrl(const QString& url) override { return QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode)); }
};

}  // namespace

DesktopService& QtDesktopService() {
  static QtDesktop d;
  return d;
}

}  // namespace platform
