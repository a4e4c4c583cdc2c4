/*
 * Builds the text for one key event and reads how long its photo stays. The text grows line by
 * line from the event itself and two independent lookups, so a missing device row does not hold
 * back the owner's lines.
 */
#include "monitor/ZobrazenieUdalosti.h"

#include <cmath>

#include "common/CVexIni.h"
#include "platform/DateText.h"

namespace {
const QString kRiadok = QStringLiteral("\r\n");
}

QString TextUdalosti(jet::Database& db, int adresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                     int smer) {
  QString text = platform::GeneralDateText(datumCas) + kRiadok;
  // Other codes, such as 101, add no direction line.
  if (smer == 1)
    text += QStringLiteral("vstup") + kRiadok;
  else if (smer == 2)
    text += QString::fromUtf8("výstup") + kRiadok;

  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"),
                                 {adresa}, jet::RecordsetType::Snapshot);
      rs && !rs->Eof()) {
    const QVariant umiestnenie = rs->Fields(0);
    if (!umiestnenie.isNull()) text += umiestnenie.toString() + kRiadok;
  }

  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT meno_majitela, poschodie, cislo_bytu FROM zoznam_klucov "
                                                "WHERE identifikator_kluca = ?"),
                                 {identifikatorKluca}, jet::RecordsetType::Snapshot);
      rs && !rs->Eof()) {
    const QString meno = rs->Fields(0).toString();
    // Reached only for a key with a row; an unknown key adds nothing, not even its identifier.
    text += (meno.isEmpty() ? identifikatorKluca : meno) + kRiadok;
    const QString poschodie = rs->Fields(1).toString();
    if (!poschodie.isEmpty()) text += QStringLiteral("Poschodie:") + poschodie + kRiadok;
    const QString byt = rs->Fields(2).toString();
    if (!byt.isEmpty()) text += QString::fromUtf8("Číslo bytu:") + byt + kRiadok;
  }
  return text;
}

std::optional<int> CasZobrazeniaObrazku() {
  const double t = std::nearbyint(
      gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI")));
  // Written as a negated test so that NaN also gives 0. Rounding came first: 0.5 becomes 0 and 1.5
  // becomes 2.
  if (!(t > 0)) return 0;
  // Tested after rounding, so 32767.4 still passes as 32767.
  if (t > 32767) return std::nullopt;
  return static_cast<int>(t);
}
