#include "platform/ini/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/Cp1250.h"
#include "platform/FolderSync.h"

namespace platform {
namespace {

int gSaves = 0;

std::function<QString(const QString&)>& SaveFault() {
  static std::function<QString(const QString&)> fault;
  return fault;
}

std::function<QString(ProfileStep, const QString&)>& StepFault() {
  static std::function<QString(ProfileStep, const QString&)> fault;
  return fault;
}

QString RefusedStep(ProfileStep step, const QString& file) { return StepFault() ? StepFault()(step, file) : QString(); }

FileStamp StampOfStat(const struct stat& st) {
  FileStamp s;
  s.exists = true;
  s.size = st.st_size;
  s.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  s.inode = st.st_ino;
  s.device = st.st_dev;
  return s;
}

// The section name of a header line "[name]", or nothing.
std::optional<QString> sectionOf(const QString& line) {
  const QString t = line.trimmed();
  if (!t.startsWith('[')) return std::nullopt;
  const int close = t.indexOf(']');
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

// The key name of a line "key=value", or nothing.
std::optional<QString> keyOf(const QString& line) {
  const int eq = line.indexOf('=');
  if (eq < 0) return std::nullopt;
  return line.left(eq).trimmed();
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Range [begin, end) of the section's body lines; begin - 1 is the header.
struct Range {
  int header = -1;
  int end = -1;
};

Range findSection(const QStringList& lines, const QString& section) {
  const QString wanted = section.trimmed();
  for (int i = 0; i < lines.size(); ++i) {
    const auto s = sectionOf(lines[i]);
    if (!s || !same(*s, wanted)) continue;
    int end = i + 1;
    while (end < lines.size() && !sectionOf(lines[end])) ++end;
    return {i, end};
  }
  return {};
}

int findKey(const QStringList& lines, const Range& r, const QString& key) {
  const QString wanted = key.trimmed();
  for (int i = r.header + 1; i < r.end; ++i) {
    const auto k = keyOf(lines[i]);
    if (k && same(*k, wanted)) return i;
  }
  return -1;
}

QString valueOf(const QString& line) {
  QString v = line.mid(line.indexOf('=') + 1).trimmed();
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.mid(1, v.size() - 2);
  return v;
}

// A line break in a name or a value would end its line and start another
// one (writing "a" CR LF "VERMO=BRIXO" would make a key VERMO): each CR and
// LF becomes a blank, so that everything stays on the one line.
QString jedenRiadok(QString text) {
  text.replace('\r', ' ');
  text.replace('\n', ' ');
  return text;
}

}  // namespace

FileStamp StampOf(const QString& file) {
  struct stat st;
  if (::stat(QFile::encodeName(file).constData(), &st) != 0) return {};
  return StampOfStat(st);
}

QStringList ProfileLines(QByteArray bytes) {
  // The file is Windows-1250; one that an editor saved as UTF-8 with a
  // byte-order mark is read as UTF-8 without the mark (and written back as
  // Windows-1250).
  const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
  if (utf8) bytes.remove(0, 3);
  QStringList lines = (utf8 ? QString::fromUtf8(bytes) : fromCp1250(bytes)).split('\n');
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  // A final line end leaves one empty piece behind; it is not a line.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

ProfileText ReadProfile(const QString& file) {
  ProfileText out;
  if (file.isEmpty()) return out;  // no file named: nothing to read
  if (const QString why = RefusedStep(ProfileStep::Read, file); !why.isEmpty()) {
    out.readError = why;
    return out;
  }
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    // Only a file that is not there is an empty one.
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 || errno != ENOENT) out.readError = f.errorString();
    return out;
  }
  // The stamp of the very file that is read, taken before its bytes: a change
  // made while it is read gives another stamp than this one.
  struct stat st;
  if (::fstat(f.handle(), &st) == 0) out.stamp = StampOfStat(st);
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    out.readError = f.errorString();
    out.stamp = {};
    return out;
  }
  out.lines = ProfileLines(bytes);
  return out;
}

void RemoveProfileLeftovers(const QString& file) {
  const QFileInfo info(file);
  const QRegularExpression pattern(
      QStringLiteral("^%1\\.[A-Za-z0-9]{6}$").arg(QRegularExpression::escape(info.fileName())));
  const QDir folder = info.absoluteDir();
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (pattern.match(name).hasMatch()) QFile::remove(folder.filePath(name));
}

bool SaveProfile(const QString& file, const QStringList& lines, QString* error) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (SaveFault()) {
    const QString why = SaveFault()(file);
    if (!why.isEmpty()) return fail(why);
  }
  if (const QString why = RefusedStep(ProfileStep::Save, file); !why.isEmpty()) return fail(why);
  QSaveFile f(file);
  const bool novy = !QFile::exists(file);
  if (!f.open(QIODevice::WriteOnly)) return fail(f.errorString());
  // A new file is for its owner alone (it holds password hashes and a PIN);
  // an existing one keeps the mode it has.
  if (novy) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QByteArray bytes;
  for (const QString& l : lines) {
    bytes += toCp1250(l);
    bytes += "\r\n";
  }
  // The text must be in the temporary file before it replaces the old one:
  // a write that only reached the buffer fails at the flush (a full disk),
  // and the temporary file is then dropped; a failed flush inside commit()
  // would not stop the rename, leaving a short file in place of the old.
  if (f.write(bytes) != bytes.size() || !f.flush()) {
    const QString why = f.errorString();
    f.cancelWriting();
    return fail(why);
  }
  // The text on the disk before its name replaces the old one: commit()
  // flushes the file as well, but renames it even when that flush failed (a
  // failing disk), and a power cut would then leave a file whose text never
  // reached the disk.
  if (::fsync(f.handle()) != 0) {
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    f.cancelWriting();
    return fail(why);
  }
  if (!f.commit()) return fail(f.errorString());
  // The replacement is a rename: without the folder flushed a power cut can
  // bring the old file back (with the record pointers of an earlier flush).
  // A flush refused leaves the new text in place but maybe not on the disk:
  // the write is not done.
  if (!SyncProfileFolder(file, error)) return false;
  ++gSaves;
  return true;
}

bool SyncProfileFolder(const QString& file, QString* error) {
  // A link is written through: the rename is made beside its target, so the
  // target's folder is the one to flush.
  const QString ciel = QFileInfo(file).canonicalFilePath();
  if (const QString why = RefusedStep(ProfileStep::FolderFlush, file); !why.isEmpty()) {
    if (error) *error = why;
    return false;
  }
  if (SyncFolderOf(ciel.isEmpty() ? file : ciel)) return true;
  if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
  return false;
}

QString ProfileValue(const QStringList& lines, const QString& section, const QString& key, const QString& defaultValue,
                     int bufferSize) {
  QString value = defaultValue;
  const Range r = findSection(lines, section);
  if (r.header >= 0) {
    const int i = findKey(lines, r, key);
    if (i >= 0) value = valueOf(lines[i]);
  }
  if (bufferSize > 0 && value.size() > bufferSize - 1) value.truncate(bufferSize - 1);
  return value;
}

ProfileSection::ProfileSection(const QStringList& lines, const QString& section) {
  const Range r = findSection(lines, section);
  if (r.header < 0) return;
  for (int i = r.header + 1; i < r.end; ++i) {
    const auto k = keyOf(lines[i]);
    if (!k) continue;
    const QString name = k->toCaseFolded();
    if (!values_.contains(name)) values_.insert(name, valueOf(lines[i]));
  }
}

QString ProfileSection::value(const QString& key, const QString& defaultValue, int bufferSize) const {
  QString value = values_.value(key.trimmed().toCaseFolded(), defaultValue);
  if (bufferSize > 0 && value.size() > bufferSize - 1) value.truncate(bufferSize - 1);
  return value;
}

QStringList ProfileKeys(const QStringList& lines, const QString& section) {
  QStringList out;
  const Range r = findSection(lines, section);
  if (r.header < 0) return out;
  for (int i = r.header + 1; i < r.end; ++i)
    if (const auto k = keyOf(lines[i]); k && !k->isEmpty()) out << *k;
  return out;
}

bool SetProfileValue(QStringList& lines, const QString& sectionIn, const QString& keyIn, const QString& valueIn) {
  const QString section = jedenRiadok(sectionIn);
  const QString key = jedenRiadok(keyIn);
  const QString value = jedenRiadok(valueIn);
  const Range r = findSection(lines, section);
  if (r.header < 0) {
    lines << '[' + section + ']' << key + '=' + value;
    return true;
  }
  const int i = findKey(lines, r, key);
  if (i >= 0) {
    // Keep the stored spelling of the key; only the value changes.
    lines[i] = lines[i].left(lines[i].indexOf('=')).trimmed() + '=' + value;
  } else {
    // A new key goes after the section's last non-blank line.
    int at = r.end;
    while (at > r.header + 1 && lines[at - 1].trimmed().isEmpty()) --at;
    lines.insert(at, key + '=' + value);
  }
  return true;
}

bool RemoveProfileKey(QStringList& lines, const QString& section, const QString& key) {
  const Range r = findSection(lines, section);
  if (r.header < 0) return false;
  const int i = findKey(lines, r, key);
  if (i < 0) return false;
  lines.removeAt(i);
  return true;
}

bool RemoveProfileSection(QStringList& lines, const QString& section) {
  const Range r = findSection(lines, section);
  if (r.header < 0) return false;
  lines.erase(lines.begin() + r.header, lines.begin() + r.end);
  return true;
}

QString GetProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                         int bufferSize) {
  return ProfileValue(ReadProfile(file).lines, section, key, defaultValue, bufferSize);
}

bool WriteProfileString(const QString& file, const QString& section, const QString& key, const QString& value) {
  ProfileText text = ReadProfile(file);
  if (!text.readError.isEmpty()) return false;
  SetProfileValue(text.lines, section, key, value);
  return SaveProfile(file, text.lines);
}

bool DeleteProfileKey(const QString& file, const QString& section, const QString& key) {
  ProfileText text = ReadProfile(file);
  if (!text.readError.isEmpty()) return false;
  if (!RemoveProfileKey(text.lines, section, key)) return true;
  return SaveProfile(file, text.lines);
}

bool DeleteProfileSection(const QString& file, const QString& section) {
  ProfileText text = ReadProfile(file);
  if (!text.readError.isEmpty()) return false;
  if (!RemoveProfileSection(text.lines, section)) return true;
  return SaveProfile(file, text.lines);
}

int ProfileSaves() { return gSaves; }

void SetProfileSaveFaultForTest(std::function<QString(const QString& file)> fault) { SaveFault() = std::move(fault); }

void SetProfileStepFaultForTest(std::function<QString(ProfileStep, const QString&)> fault) {
  StepFault() = std::move(fault);
}

}  // namespace platform
