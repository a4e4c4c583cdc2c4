#pragma once

// The one way the program reads and writes INI files. The file's text is read
// once and kept; every call first checks the file on disk (its size, times and
// identity, one look at the folder entry) and reads it again when anyone has
// changed it since, so an edit by another program or another instance is
// seen by the next read just as if every read went to the file.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ini/Profile.h"

class CVexIni {
 public:
  QString FileName() const { return fileName_; }
  void setFileName(const QString& path);

  QString IniString(const QString& section, const QString& key) const;  // at most 254 characters
  // The same from the text as it was on disk at most `vekMs` milliseconds ago
  // (monotonic), for a value asked many times a second: another program's
  // edit shows that much later, this program's own writes at once.
  QString IniString(const QString& section, const QString& key, int vekMs) const;
  // The setters and removals return whether the file holds the change on the
  // disk; ChybaZapisu() says why one was refused. While the file cannot be
  // read, reads give the text read last and every write is refused. A refused write leaves the
  // file as it was, or its new text in place when only the flush of its
  // folder failed: after a refused write no write is done, not even one that
  // changes nothing, until that folder is flushed.
  bool setIniString(const QString& section, const QString& key, const QString& value) const;

  // True for TRUE, YES, Y, ANO, A (blanks trimmed, any case).
  bool IniBool(const QString& section, const QString& key) const;
  bool setIniBool(const QString& section, const QString& key, bool value) const;  // "TRUE"/"FALSE"

  // The number when the text is numeric, otherwise 0.
  double IniNumeric(const QString& section, const QString& key) const;
  bool setIniNumeric(const QString& section, const QString& key, double value) const;

  // The key names of a section, in the file's order.
  QStringList Kluce(const QString& section) const;

  bool DeleteKey(const QString& section, const QString& key) const;
  bool DeleteSection(const QString& section) const;

  // Several values stored by one replacement of the file: all of them or,
  // when the write is refused, none. A value marked `odstranit` removes its
  // key instead.
  struct Hodnota {
    QString section;
    QString key;
    QString value;
    bool odstranit = false;
  };
  bool setIniStrings(const std::vector<Hodnota>& hodnoty) const;

  // The text of a number as setIniNumeric writes it.
  static QString TextCisla(double value);

  // Why the last write of this instance failed ("kalvort.ini: " and the
  // system's words); empty after one that succeeded.
  QString ChybaZapisu() const { return chybaZapisu_; }
  // The last write that succeeded replaced the file, not only found its text
  // there (a disk that refuses writes lets a write that changes nothing
  // succeed, and so a folder's flush a refused write owed).
  bool ZapisNaDisk() const { return naDisk_; }
  // Why the file could not be read at the last look; empty when it could.
  QString ChybaCitania() const { return chybaCitania_; }

 private:
  // The text of the file as it is on disk now.
  const QStringList& riadky(int vekMs = 0) const;
  // Applies `zmena` to the current text and replaces the file when it
  // changed anything; a change that leaves the text as it was writes nothing.
  bool zapis(const std::function<void(QStringList&)>& zmena) const;

  QString fileName_;
  mutable platform::ProfileText obsah_;
  mutable bool nacitany_ = false;
  mutable bool neisty_ = false;               // read from a file changed too recently to trust its stamp
  mutable std::optional<qint64> overeneMs_;   // monotonic time the text was last found to be the file's
  mutable bool dlznyFlushPriecinka_ = false;  // a write was refused: its text may stand unflushed in the folder
  mutable QString chybaZapisu_;
  mutable QString chybaCitania_;
  mutable bool naDisk_ = false;  // the last write that succeeded replaced the file (ZapisNaDisk)
};

// The program's own INI file (kalvort.ini in the program folder); its path is
// set by start-up before any key is read.
extern CVexIni gIniSubor;
