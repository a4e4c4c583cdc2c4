#pragma once

// The one way the program reads and writes INI files. No state but the path:
// every call goes to the file, so changes by others are seen at once.

#include <QString>

class CVexIni {
 public:
  QString FileName() const { return fileName_; }
  void setFileName(const QString& path) { fileName_ = path; }

  QString IniString(const QString& section, const QString& key) const;  // at most 254 characters
  void setIniString(const QString& section, const QString& key, const QString& value) const;

  // True for TRUE, YES, Y, ANO, A (blanks trimmed, any case).
  bool IniBool(const QString& section, const QString& key) const;
  void setIniBool(const QString& section, const QString& key, bool value) const;  // "TRUE"/"FALSE"

  // The number when the text is numeric, otherwise 0.
  double IniNumeric(const QString& section, const QString& key) const;
  void setIniNumeric(const QString& section, const QString& key, double value) const;

  void DeleteKey(const QString& section, const QString& key) const;
  void DeleteSection(const QString& section) const;

 private:
  QString fileName_;
};

// The program's own INI file (kalvort.ini in the program folder); its path is
// set by start-up before any key is read.
extern CVexIni gIniSubor;
