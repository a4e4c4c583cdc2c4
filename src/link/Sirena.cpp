#include "link/Sirena.h"

#include <QDataStream>
#include <QFile>
#include <QTimer>

#include "common/CVexIni.h"
#include "common/ProgramovyAdresar.h"
#include "common/QueryHelpers.h"
#include "platform/sound/Sound.h"

namespace {

bool gSirenaZapnuta = false;
// Counts the sounds started, so that only the last prompt brings the siren back.
quint64 gPoradieZvuku = 0;
// A prompt whose length cannot be read gets this long before the siren returns.
constexpr int kNahradnaDlzkaMs = 10000;

QObject& KontextCasovaca() {
  static QObject kontext;
  return kontext;
}

}  // namespace

QString SuborSireny() {
  const QString sekcia = QStringLiteral("MAIN"), kluc = QStringLiteral("ALARM_ZVUK_FNAME");
  QString subor = gIniSubor.IniString(sekcia, kluc);
  if (subor.isEmpty()) subor = QStringLiteral("sirena.wav");
  if (!subor.contains(QLatin1Char('\\')) && !subor.contains(QLatin1Char('/'))) subor = gAdresarAplikacie + subor;
  gIniSubor.setIniString(sekcia, kluc, subor);
  return subor;
}

void SpustiSirenu() {
  ++gPoradieZvuku;
  gSirenaZapnuta = true;
  platform::PlaySound(SuborSireny(), platform::kSoundAsync | platform::kSoundLoop);
}

void ZastavSirenu() {
  ++gPoradieZvuku;
  gSirenaZapnuta = false;
  platform::PlaySound(QString(), platform::kSoundAsync);
}

bool SirenaZapnuta() { return gSirenaZapnuta; }

bool ExistujeNepotvrdenyAlarm() {
  return VratCisloZoSQL(QStringLiteral("SELECT COUNT(*) FROM alarmy WHERE stav_alarmu <> 2 AND stav_alarmu <> 3")) > 0;
}

bool PrehrajZvukPopriSirene(const QString& subor) {
  const quint64 poradie = ++gPoradieZvuku;
  const bool hra = platform::PlaySound(subor, platform::kSoundAsync);
  if (gSirenaZapnuta) {
    QTimer::singleShot(DlzkaWavMs(subor).value_or(kNahradnaDlzkaMs), &KontextCasovaca(), [poradie] {
      if (poradie != gPoradieZvuku || !gSirenaZapnuta) return;  // stopped, or a later sound plays
      if (ExistujeNepotvrdenyAlarm())
        SpustiSirenu();
      else
        gSirenaZapnuta = false;  // the prompt took its place and nothing calls for it any more
    });
  }
  return hra;
}

std::optional<int> DlzkaWavMs(const QString& subor) {
  QFile f(subor);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QDataStream in(&f);
  in.setByteOrder(QDataStream::LittleEndian);
  char hlavicka[12];
  if (in.readRawData(hlavicka, 12) != 12 || QByteArray(hlavicka, 4) != "RIFF" || QByteArray(hlavicka + 8, 4) != "WAVE")
    return std::nullopt;
  quint32 bajtovZaSekundu = 0;
  // Chunks: "fmt " carries the byte rate, "data" the length of the samples.
  while (!in.atEnd()) {
    char meno[4];
    quint32 dlzka = 0;
    if (in.readRawData(meno, 4) != 4) return std::nullopt;
    in >> dlzka;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    const QByteArray id(meno, 4);
    if (id == "fmt ") {
      if (dlzka < 16) return std::nullopt;
      quint16 format, kanaly;
      quint32 vzorkovanie;
      in >> format >> kanaly >> vzorkovanie >> bajtovZaSekundu;
      if (in.skipRawData(int(dlzka - 12)) < 0) return std::nullopt;
    } else if (id == "data") {
      if (bajtovZaSekundu == 0) return std::nullopt;
      return static_cast<int>(qint64(dlzka) * 1000 / bajtovZaSekundu);
    } else if (in.skipRawData(int(dlzka + (dlzka & 1))) < 0) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}
