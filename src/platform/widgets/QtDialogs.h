#pragma once

// The desktop's own boxes and file dialogs (Qt Widgets), with Slovak button
// texts; the program installs them as the default dialog service at start.

#include "platform/Desktop.h"
#include "platform/Dialogs.h"

namespace platform {

DialogService& QtDialogService();
// Opens files and web addresses through the desktop (QDesktopServices).
DesktopService& QtDesktopService();

}  // namespace platform
