/*
 * Raises, ends and lists alarms in the alarmy table, using the cut alarm text as the key. Raising
 * inserts a row or reactivates an ended one; ending first marks an active row as ended, and a
 * further end deletes it, so an unconfirmed alarm stays visible after its cause is gone. Unless
 * the device's alarms are ignored, these changes also set gZobrazitAlarmy, while the button is
 * switched through a signal of Oznamy().
 */
#include "link/Alarmy.h"

#include "common/FormatHelpers.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "link/DlzkyPoli.h"
#include "link/OznamyLinky.h"
#include "link/Vypytovanie.h"
#include "platform/Clock.h"
#include "platform/DateText.h"

namespace {

const QString kHladajAlarm =
    QStringLiteral("SELECT stav_alarmu FROM alarmy WHERE text_alarmu = ? ORDER BY datumcas_zaradenia");

// The first alarm row of the text, or nullptr (also when the lookup fails).
std::unique_ptr<jet::Recordset> NajdiAlarm(const QString& text) {
  if (!gGlobalnaDatabaza) return nullptr;
  // A dynaset, because NastavStav edits the row through this same recordset.
  auto rs = gGlobalnaDatabaza->OpenRecordset(kHladajAlarm, {text}, jet::RecordsetType::Dynaset);
  if (!rs || rs->Eof()) return nullptr;
  return rs;
}

// Changes only the state of the current row. When setting or saving fails, the pending edit is
// cancelled so that the recordset is not left in edit mode.
bool NastavStav(jet::Recordset& rs, int stav) {
  if (!rs.Edit()) return false;
  if (rs.setField(QStringLiteral("stav_alarmu"), stav) && rs.Update()) return true;
  rs.CancelUpdate();
  return false;
}

}  // namespace

bool AlarmyZariadeniaIgnorovane(int sietovaAdresa) {
  return VratCisloZoSQL(QStringLiteral("SELECT ignorovat_alarmy FROM zariadenia WHERE sietova_adresa = ?"),
                        {sietovaAdresa}) != 0;
}

bool gZobrazitAlarmy = false;

void NastavTlacidloAlarmov(bool viditelne) { emit Oznamy().tlacidloAlarmovViditelne(viditelne); }

void ZaradAlarm(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci) {
  ZaradAlarmSVysledkom(sietovaAdresa, textAlarmu, schvalenieUkonci);
}

void UkonciAlarm(int sietovaAdresa, const QString& textAlarmu) { UkonciAlarmSVysledkom(sietovaAdresa, textAlarmu); }

bool ZaradAlarmSVysledkom(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci) {
  // Skipping counts as success, so a caller that ties its own change to the result does not roll
  // it back.
  if (gNacitavanieStarychZaznamov) return true;
  return ZaradAlarmVzdy(sietovaAdresa, textAlarmu, schvalenieUkonci);
}

bool ZaradAlarmVzdy(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci) {
  const QString text = OrezNaDlzkuPola(textAlarmu, kDlzkaTextuAlarmu);
  auto rs = NajdiAlarm(text);
  if (!rs) {
    // An address outside 0 to 255 is stored as NULL: 17 is kept, -1 is not. The window request and
    // the button below follow even when the insert fails; only the returned value tells of the
    // failure.
    const bool pridane =
        gGlobalnaDatabaza &&
        gGlobalnaDatabaza->Execute(
            QStringLiteral("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, text_alarmu, schvalenie_ukonci, "
                           "sietova_adresa) VALUES (?, ?, ?, ?, ?)"),
            {platform::Now(), static_cast<int>(AlarmAktivny), text, schvalenieUkonci,
             (sietovaAdresa >= 0 && sietovaAdresa <= 255) ? QVariant(sietovaAdresa) : QVariant()});
    if (!AlarmyZariadeniaIgnorovane(sietovaAdresa)) gZobrazitAlarmy = true;
    NastavTlacidloAlarmov(true);
    return pridane;
  }
  const int stav = rs->Fields(0).toInt();
  // Raising the same text again neither adds a row nor asks for the window, and a confirmed alarm
  // does not fall back to unconfirmed.
  if (stav == AlarmAktivny || stav == AlarmSchvaleny) return true;
  // Only the state changes here: the row keeps its first datumcas_zaradenia, and with it its place
  // in the list.
  const bool zmenene = NastavStav(*rs, AlarmAktivny);
  if (!AlarmyZariadeniaIgnorovane(sietovaAdresa)) gZobrazitAlarmy = true;
  return zmenene;
}

bool UkonciAlarmSVysledkom(int sietovaAdresa, const QString& textAlarmu) {
  const QString text = OrezNaDlzkuPola(textAlarmu, kDlzkaTextuAlarmu);
  if (auto rs = NajdiAlarm(text); rs && rs->Fields(0).toInt() == AlarmAktivny) {
    const bool zmenene = NastavStav(*rs, AlarmUkonceny);
    if (!AlarmyZariadeniaIgnorovane(sietovaAdresa)) gZobrazitAlarmy = true;
    return zmenene;
  }
  // Reached for a confirmed, an already ended or a missing alarm. The delete goes by text, so it
  // removes all rows with it, not only the one looked up.
  const bool vymazane = gGlobalnaDatabaza &&
                        gGlobalnaDatabaza->Execute(QStringLiteral("DELETE FROM alarmy WHERE text_alarmu = ?"), {text});
  // A deleted row leaves nothing new to show, so the request is made only when the alarm window is
  // already loaded.
  if (!AlarmyZariadeniaIgnorovane(sietovaAdresa) && Oznamy().JeOknoAlarmovNacitane()) gZobrazitAlarmy = true;
  if (PocetAlarmov().value_or(0) == 0) NastavTlacidloAlarmov(false);
  return vymazane;
}

std::optional<int> PocetAlarmov() {
  if (!gGlobalnaDatabaza) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM alarmy"), {},
                                             jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  return rs->Fields(0).toInt();
}

QStringList RiadkyZoznamuAlarmov(bool& nepotvrdeny) {
  // Cleared before the first return, so an unreadable table gives an empty list and false.
  nepotvrdeny = false;
  QStringList riadky;
  if (!gGlobalnaDatabaza) return riadky;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT datumcas_zaradenia, stav_alarmu, text_alarmu FROM alarmy ORDER BY datumcas_zaradenia"), {},
      jet::RecordsetType::Snapshot);
  if (!rs) return riadky;
  for (; !rs->Eof(); rs->MoveNext()) {
    // The general date format: a time of midnight is not shown.
    QString riadok = DoplnNaSirku(platform::GeneralDateText(rs->Fields(0).toDateTime()), 20) + QLatin1Char(' ');
    const QVariant stav = rs->Fields(1);
    if (stav.toInt() == AlarmSchvaleny && !stav.isNull()) {
      riadok += Preloz(QStringLiteral("schválené varovanie")) + QLatin1Char(' ');
    } else if (stav.toInt() == AlarmUkonceny && !stav.isNull()) {
      riadok += Preloz(QStringLiteral("už nie je varovanie")) + QLatin1Char(' ');
    } else {
      // A NULL or unknown state also lands here: it is listed as a warning and reported as
      // unconfirmed rather than passed over.
      riadok += QStringLiteral(" !!!!") + Preloz(QStringLiteral("VAROVANIE")) + QStringLiteral("!!!!  ");
      nepotvrdeny = true;
    }
    riadok += QStringLiteral(" - ") + rs->Fields(2).toString();
    riadky << riadok;
  }
  return riadky;
}
