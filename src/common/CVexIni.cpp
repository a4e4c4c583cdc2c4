#include "common/CVexIni.h"

#include "platform/Numeric.h"
#include "platform/ini/Profile.h"

CVexIni gIniSubor;

QString CVexIni::IniString(const QString& section, const QString& key) const {
  return platform::GetProfileString(fileName_, section, key, QString(), 255);
}

void CVexIni::setIniString(const QString& section, const QString& key, const QString& value) const {
  // A refused write leaves the file as it was; callers are not told.
  platform::WriteProfileString(fileName_, section, key, value);
}

bool CVexIni::IniBool(const QString& section, const QString& key) const {
  const QString v = IniString(section, key).trimmed().toUpper();
  return v == QLatin1String("TRUE") || v == QLatin1String("YES") || v == QLatin1String("Y") ||
         v == QLatin1String("ANO") || v == QLatin1String("A");
}

void CVexIni::setIniBool(const QString& section, const QString& key, bool value) const {
  setIniString(section, key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

double CVexIni::IniNumeric(const QString& section, const QString& key) const {
  return platform::ToNumber(IniString(section, key));
}

void CVexIni::setIniNumeric(const QString& section, const QString& key, double value) const {
  setIniString(section, key, QString::number(value, 'g', 15));
}

void CVexIni::DeleteKey(const QString& section, const QString& key) const {
  platform::DeleteProfileKey(fileName_, section, key);
}

void CVexIni::DeleteSection(const QString& section) const { platform::DeleteProfileSection(fileName_, section); }
