#pragma once

// INI files with the semantics the program's settings have always had:
// section and key names match without regard to case, values are trimmed,
// a value in matching quotes loses them, other lines and their order are
// kept, sections and keys are created on write. Files are Windows-1250 text
// with CRLF line ends.
//
// The free functions read or write the file at every call. A reader that
// keeps the text in memory takes it with ReadProfile, works on the lines
// with the Profile* line functions, and asks StampOf whether the file has
// changed on disk since.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

// One version of a file on disk. Any change of the file, by this program or
// another (an editor writing in place or replacing the file), gives another
// stamp: size, modification and change times to the nanosecond, inode.
struct FileStamp {
  bool exists = false;
  qint64 size = 0;
  qint64 mtimeNs = 0;
  qint64 ctimeNs = 0;
  quint64 inode = 0;
  quint64 device = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const QString& file);

// The lines of an INI file without their line ends, and the stamp of the
// version read. A missing or unreadable file gives no lines and a stamp that
// does not exist; an unreadable one (a file that is there but cannot be
// opened or read: a failing disk, its rights) says why in `readError`, so
// that nobody takes it for an empty file and writes the settings away.
struct ProfileText {
  QStringList lines;
  FileStamp stamp;
  QString readError;
};
ProfileText ReadProfile(const QString& file);
// The lines ReadProfile makes of a file's bytes.
QStringList ProfileLines(QByteArray bytes);

// Replaces the file by the lines, whole: a temporary file, flushed to disk,
// renamed over the old one, so that the file is never half-written. Returns
// false with `*error` (when given) saying why in the system's words; the file
// is then as it was, save when only the flush of its folder failed after the
// rename: the new text is then in place, but maybe not on the disk.
bool SaveProfile(const QString& file, const QStringList& lines, QString* error = nullptr);
// Flushes the folder where SaveProfile renames `file` (its target's, for a
// link): what a save whose folder flush was refused still owes. False with
// `*error` (when given) as SaveProfile gives it.
bool SyncProfileFolder(const QString& file, QString* error = nullptr);
// Removes the temporary files of SaveProfile that a program stopped in the
// middle of a write left beside `file` (its name, a dot and six letters or
// digits). Called at start-up, before the file is written.
void RemoveProfileLeftovers(const QString& file);

// The same rules on lines held in memory. ProfileValue gives `defaultValue`
// when the section or key is missing and at most bufferSize - 1 characters;
// the changing ones return false when they found nothing to change.
QString ProfileValue(const QStringList& lines, const QString& section, const QString& key,
                     const QString& defaultValue = {}, int bufferSize = 255);
// The values of one section, read once for a reader that looks up many keys
// (a file of thousands of keys): the value ProfileValue gives for each key
// (the first section of the name, the first key of a name within it), found
// in constant time.
class ProfileSection {
 public:
  ProfileSection(const QStringList& lines, const QString& section);
  QString value(const QString& key, const QString& defaultValue = {}, int bufferSize = 255) const;

 private:
  QHash<QString, QString> values_;  // by the key's case-folded name
};
// The key names of a section (its first one of the name), in their order.
QStringList ProfileKeys(const QStringList& lines, const QString& section);
bool SetProfileValue(QStringList& lines, const QString& section, const QString& key, const QString& value);
bool RemoveProfileKey(QStringList& lines, const QString& section, const QString& key);
bool RemoveProfileSection(QStringList& lines, const QString& section);

// Reads a value; `defaultValue` when the file, section or key is missing.
// At most bufferSize - 1 characters come back, as from a fixed buffer.
QString GetProfileString(const QString& file, const QString& section, const QString& key,
                         const QString& defaultValue = {}, int bufferSize = 255);

// Creates the file, section and key when missing; replaces an existing value.
// The file is replaced whole (see SaveProfile). Returns false when the file
// could not be read or written; it is then unchanged.
bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value);

// Removes one key / a section with all its keys; a missing one is no error.
bool DeleteProfileKey(const QString& file, const QString& section, const QString& key);
bool DeleteProfileSection(const QString& file, const QString& section);

// How many times this process has replaced an INI file (each replacement is
// one flush to disk).
int ProfileSaves();

// Test seam: while set, a save of a file for which the function returns a
// text fails with that text as its error and leaves the file untouched; an
// empty function restores the real saves.
void SetProfileSaveFaultForTest(std::function<QString(const QString& file)> fault);

// Test seam for the other steps a failing disk can refuse: while set, a step
// for which the function returns a text fails with that text as its error.
// A refused read is a file that cannot be opened; a refused folder flush
// comes after the rename, as SaveProfile's own flush of the folder fails.
enum class ProfileStep { Save, FolderFlush, Read };
void SetProfileStepFaultForTest(std::function<QString(ProfileStep step, const QString& file)> fault);

}  // namespace platform
