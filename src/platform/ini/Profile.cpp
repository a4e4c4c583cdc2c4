#include "platform/ini/Profile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <optional>

#include "platform/Cp1250.h"

namespace platform {
namespace {

struct Lines {
  QStringList lines;
  bool exists = false;
};

Lines load(const QString& file) {
  Lines out;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return out;
  out.exists = true;
  // The file is Windows-1250; one that an editor saved as UTF-8 with a
  // byte-order mark is read as UTF-8 without the mark (and written back as
  // Windows-1250).
  QByteArray bytes = f.readAll();
  const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
  if (utf8) bytes.remove(0, 3);
  const QString text = utf8 ? QString::fromUtf8(bytes) : fromCp1250(bytes);
  out.lines = text.split('\n');
  for (QString& l : out.lines)
    if (l.endsWith('\r')) l.chop(1);
  // A final line end leaves one empty piece behind; it is not a line.
  if (!out.lines.isEmpty() && out.lines.last().isEmpty()) out.lines.removeLast();
  return out;
}

bool save(const QString& file, const QStringList& lines) {
  QSaveFile f(file);
  const bool novy = !QFile::exists(file);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // A new file is for its owner alone (it holds password hashes and a PIN);
  // an existing one keeps the mode it has.
  if (novy) f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  QByteArray bytes;
  for (const QString& l : lines) {
    bytes += toCp1250(l);
    bytes += "\r\n";
  }
  if (f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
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

QString GetProfileString(const QString& file, const QString& section, const QString& key, const QString& defaultValue,
                         int bufferSize) {
  const Lines l = load(file);
  QString value = defaultValue;
  const Range r = findSection(l.lines, section);
  if (r.header >= 0) {
    const int i = findKey(l.lines, r, key);
    if (i >= 0) value = valueOf(l.lines[i]);
  }
  if (bufferSize > 0 && value.size() > bufferSize - 1) value.truncate(bufferSize - 1);
  return value;
}

bool WriteProfileString(const QString& file, const QString& sectionIn, const QString& keyIn, const QString& valueIn) {
  const QString section = jedenRiadok(sectionIn);
  const QString key = jedenRiadok(keyIn);
  const QString value = jedenRiadok(valueIn);
  Lines l = load(file);
  const Range r = findSection(l.lines, section);
  if (r.header < 0) {
    l.lines << '[' + section + ']' << key + '=' + value;
    return save(file, l.lines);
  }
  const int i = findKey(l.lines, r, key);
  if (i >= 0) {
    // Keep the stored spelling of the key; only the value changes.
    l.lines[i] = l.lines[i].left(l.lines[i].indexOf('=')).trimmed() + '=' + value;
  } else {
    // A new key goes after the section's last non-blank line.
    int at = r.end;
    while (at > r.header + 1 && l.lines[at - 1].trimmed().isEmpty()) --at;
    l.lines.insert(at, key + '=' + value);
  }
  return save(file, l.lines);
}

bool DeleteProfileKey(const QString& file, const QString& section, const QString& key) {
  Lines l = load(file);
  const Range r = findSection(l.lines, section);
  if (r.header < 0) return true;
  const int i = findKey(l.lines, r, key);
  if (i < 0) return true;
  l.lines.removeAt(i);
  return save(file, l.lines);
}

bool DeleteProfileSection(const QString& file, const QString& section) {
  Lines l = load(file);
  const Range r = findSection(l.lines, section);
  if (r.header < 0) return true;
  l.lines.erase(l.lines.begin() + r.header, l.lines.begin() + r.end);
  return save(file, l.lines);
}

}  // namespace platform
