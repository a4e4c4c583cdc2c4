/*
 * Works out where the program lives and what it is called. An override wins, then for the folder
 * the environment variable, then the running application, and last a fallback that works before an
 * application object exists.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {
namespace {
QString& folderOverride() {
  static QString value;
  return value;
}
QString& nameOverride() {
  static QString value;
  return value;
}
// A lone "/" is kept, since removing it would leave an empty path.
QString stripSeparator(QString path) {
  while (path.size() > 1 && path.endsWith('/')) path.chop(1);
  return path;
}
}  // namespace

QString ProgramFolder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  const QString env = qEnvironmentVariable("KALVORT_HOME");
  if (!env.isEmpty()) return stripSeparator(QDir(env).absolutePath());
  if (QCoreApplication::instance()) return stripSeparator(QCoreApplication::applicationDirPath());
  return stripSeparator(QDir::currentPath());
}

QString ExecutableName() {
  if (!nameOverride().isEmpty()) return nameOverride();
  if (QCoreApplication::instance()) return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return QStringLiteral("kalvort");
}

QString ProgramFile(const QString& name) { return ProgramFolder() + '/' + name; }

void SetProgramFolder(const QString& folder) {
  // Empty must bypass QDir, which reads an empty path as the current folder and would turn a reset
  // into an override.
  folderOverride() = folder.isEmpty() ? QString() : stripSeparator(QDir(folder).absolutePath());
}

void SetExecutableName(const QString& name) { nameOverride() = name; }

}  // namespace platform
