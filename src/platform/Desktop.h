#pragma once

#include <QString>

namespace platform {

// Opens a file (in the desktop's program for its kind, a text editor for a
// report) or a web address. Never goes through a shell: a path with blanks or
// quotes opens exactly that path.
class DesktopService {
 public:
  virtual ~DesktopService() = default;
  virtual bool openFile(const QString& path) = 0;
  virtual bool openUrl(const QString& url) = 0;
};

DesktopService& desktop();
// As with the dialog service: the one set here before the default one that
// the program installs at start; without either nothing opens.
void SetDesktopService(DesktopService* service);
void SetDefaultDesktopService(DesktopService* service);

inline bool OpenFile(const QString& path) { return desktop().openFile(path); }
inline bool OpenUrl(const QString& url) { return desktop().openUrl(url); }

}  // namespace platform
