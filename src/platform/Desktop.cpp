/*
 * Picks the service behind each open request at the moment of the call, falling back to one that
 * answers false.
 */
#include "platform/Desktop.h"

namespace platform {
namespace {

// Without a desktop nothing can be opened.
class BezPlochy final : public DesktopService {
 public:
  bool openFile(const QString&) override { return false; }
  bool openUrl(const QString&) override { return false; }
};

// Borrowed pointers: nothing here deletes them, and setting one to null takes that service out
// again.
DesktopService* gCurrent = nullptr;
DesktopService* gDefault = nullptr;

}  // namespace

DesktopService& desktop() {
  static BezPlochy bezPlochy;
  if (gCurrent) return *gCurrent;
  return gDefault ? *gDefault : bezPlochy;
}
void SetDesktopService(DesktopService* s) { gCurrent = s; }
void SetDefaultDesktopService(DesktopService* s) { gDefault = s; }

}  // namespace platform
