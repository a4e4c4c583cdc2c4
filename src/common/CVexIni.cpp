#include "common/CVexIni.h"

#include <time.h>

#include <QFileInfo>

#include "platform/Clock.h"
#include "platform/Numeric.h"

CVexIni gIniSubor;

void CVexIni::setFileName(const QString& path) {
  fileName_ = path;
  obsah_ = {};
  nacitany_ = false;
  neisty_ = false;
  overeneMs_.reset();
  dlznyFlushPriecinka_ = false;
  chybaCitania_.clear();
}

namespace {

// A file's times have the coarse steps of the system clock (milliseconds,
// seconds on some file systems): a file changed again within the same step
// with the same size keeps its stamp. Text read from a file this young is
// therefore read again at the next call, until the file is older.
constexpr qint64 kKrokCasuSuboruNs = 2'000'000'000;

qint64 TerazNs() {
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

const QStringList& CVexIni::riadky(int vekMs) const {
  const qint64 ms = platform::ElapsedMs();
  if (vekMs > 0 && nacitany_ && !neisty_ && overeneMs_ && ms >= *overeneMs_ && ms - *overeneMs_ < vekMs)
    return obsah_.lines;
  if (!nacitany_ || neisty_ || platform::StampOf(fileName_) != obsah_.stamp) {
    platform::ProfileText text = platform::ReadProfile(fileName_);
    if (!text.readError.isEmpty()) {
      // A file that cannot be read is not an empty one: readers keep the
      // text read last, writes are refused (they would put that old text,
      // or nothing, in place of the file), and the next call reads again.
      chybaCitania_ = text.readError;
      obsah_.stamp = {};
      nacitany_ = true;
      neisty_ = true;
      overeneMs_.reset();
      return obsah_.lines;
    }
    chybaCitania_.clear();
    obsah_ = std::move(text);
    nacitany_ = true;
    neisty_ = obsah_.stamp.exists && TerazNs() - obsah_.stamp.mtimeNs < kKrokCasuSuboruNs;
  }
  overeneMs_ = ms;
  return obsah_.lines;
}

bool CVexIni::zapis(const std::function<void(QStringList&)>& zmena) const {
  QStringList nove = riadky();
  const auto odmietnute = [this](const QString& chyba) {
    chybaZapisu_ = QFileInfo(fileName_).fileName() + QStringLiteral(": ") + chyba;
    return false;
  };
  if (!chybaCitania_.isEmpty()) return odmietnute(chybaCitania_);
  zmena(nove);
  // The file already says so (or there is nothing to remove): a write would
  // only cost a flush to disk. A value written into a missing file always
  // changes the text, so such a write still creates the file. But the text
  // may say so only because a refused write put it in place before its
  // folder's flush failed: until that folder is flushed, the text may not
  // be on the disk, and nothing written is done.
  if (nove == obsah_.lines) {
    QString chyba;
    if (dlznyFlushPriecinka_ && !platform::SyncProfileFolder(fileName_, &chyba)) return odmietnute(chyba);
    naDisk_ = false;
    dlznyFlushPriecinka_ = false;
    chybaZapisu_.clear();
    return true;
  }
  QString chyba;
  if (!platform::SaveProfile(fileName_, nove, &chyba)) {
    // Whether the new text reached its name is not told: the next write of
    // the same text flushes the folder rather than trust it.
    dlznyFlushPriecinka_ = true;
    return odmietnute(chyba);
  }
  dlznyFlushPriecinka_ = false;
  naDisk_ = true;
  chybaZapisu_.clear();
  // The text just written is the file's text, whatever the age of its stamp:
  // only another writer can change it now, and that writer replaces the file
  // or changes its size or times.
  obsah_.lines = std::move(nove);
  obsah_.stamp = platform::StampOf(fileName_);
  neisty_ = false;
  overeneMs_ = platform::ElapsedMs();
  return true;
}

QString CVexIni::IniString(const QString& section, const QString& key) const {
  return platform::ProfileValue(riadky(), section, key, QString(), 255);
}

QString CVexIni::IniString(const QString& section, const QString& key, int vekMs) const {
  return platform::ProfileValue(riadky(vekMs), section, key, QString(), 255);
}

bool CVexIni::setIniString(const QString& section, const QString& key, const QString& value) const {
  return zapis([&](QStringList& l) { platform::SetProfileValue(l, section, key, value); });
}

bool CVexIni::setIniStrings(const std::vector<Hodnota>& hodnoty) const {
  return zapis([&](QStringList& l) {
    for (const Hodnota& h : hodnoty) {
      if (h.odstranit)
        platform::RemoveProfileKey(l, h.section, h.key);
      else
        platform::SetProfileValue(l, h.section, h.key, h.value);
    }
  });
}

bool CVexIni::IniBool(const QString& section, const QString& key) const {
  const QString v = IniString(section, key).trimmed().toUpper();
  return v == QLatin1String("TRUE") || v == QLatin1String("YES") || v == QLatin1String("Y") ||
         v == QLatin1String("ANO") || v == QLatin1String("A");
}

bool CVexIni::setIniBool(const QString& section, const QString& key, bool value) const {
  return setIniString(section, key, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

double CVexIni::IniNumeric(const QString& section, const QString& key) const {
  return platform::ToNumber(IniString(section, key));
}

QString CVexIni::TextCisla(double value) { return QString::number(value, 'g', 15); }

bool CVexIni::setIniNumeric(const QString& section, const QString& key, double value) const {
  return setIniString(section, key, TextCisla(value));
}

QStringList CVexIni::Kluce(const QString& section) const { return platform::ProfileKeys(riadky(), section); }

bool CVexIni::DeleteKey(const QString& section, const QString& key) const {
  return zapis([&](QStringList& l) { platform::RemoveProfileKey(l, section, key); });
}

bool CVexIni::DeleteSection(const QString& section) const {
  return zapis([&](QStringList& l) { platform::RemoveProfileSection(l, section); });
}
