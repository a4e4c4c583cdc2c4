#include "link/StavKomunikacie.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/Alarmy.h"
#include "link/OznamyLinky.h"
#include "link/Zurnal.h"
#include "platform/jet/Jet.h"

namespace {

bool anyRow(const QString& sql) {
  if (!gGlobalnaDatabaza) return false;
  auto rs = gGlobalnaDatabaza->OpenRecordset(sql, {}, jet::RecordsetType::ForwardOnly);
  return rs && !rs->Eof();
}

void ObnovNavestieNekomunikujucich() { emit Oznamy().nekomunikujuceZariadenia(ExistujuZariadeniaKtoreNekomunikuju()); }

// Nearly every reply of the polling confirms a flag that already says so:
// the scan for silent devices is needed again only when the device register
// was written since (a turned flag, a device added, switched off, deleted).
void ObnovNavestieBezZmeny(quint64 zapisy) {
  static quint64 poslednyZapis = 0;
  if (zapisy != 0 && zapisy == poslednyZapis) return;
  poslednyZapis = zapisy;
  ObnovNavestieNekomunikujucich();
}

// The turn of one device's flag inside the open transaction; false when a
// step failed. `zmenene` tells whether the flag turned.
bool ZmenStav(jet::Database& db, int adresa, bool komunikuje, bool& zmenene) {
  auto rs = db.OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, umiestnenie, komm_ok FROM zariadenia WHERE sietova_adresa = ?"), {adresa},
      jet::RecordsetType::Dynaset);
  if (!rs) return false;
  if (rs->Eof()) return true;
  if (rs->Fields(2).toBool() == komunikuje) return true;
  const QString umiestnenie = rs->Fields(1).toString();
  if (!rs->Edit() || !rs->setField(QStringLiteral("komm_ok"), komunikuje) || !rs->Update()) return false;
  rs->Close();
  zmenene = true;
  const QString alarm = TextAlarmuKomunikacie(adresa, umiestnenie);
  if (komunikuje) {
    if (!ZapisDoZurnaluSVysledkom(
            QStringLiteral("!!! ") + Preloz(QStringLiteral("KOMUNIKÁCIA OBNOVENÁ")) + QStringLiteral(" !!!"), adresa))
      return false;
    return UkonciAlarmSVysledkom(adresa, alarm);
  } else {
    if (!ZapisDoZurnaluSVysledkom(
            QStringLiteral("!!! ") + Preloz(QStringLiteral("NIE JE KOMUNIKÁCIA")) + QStringLiteral(" !!!"), adresa))
      return false;
    return ZaradAlarmSVysledkom(adresa, alarm, false);
  }
}

}  // namespace

QString TextAlarmuKomunikacie(int sietovaAdresa, const QString& umiestnenie) {
  return QStringLiteral("!!! ") + Preloz(QStringLiteral("NIE JE KOMUNIKÁCIA")) + QStringLiteral(" !!! ") +
         QString::number(sietovaAdresa) + QLatin1Char(' ') + umiestnenie;
}

void NastavStavKomunikacie(int sietovaAdresa, bool komunikuje) {
  // Every reply of the polling lands here; a flag that already says so needs
  // no transaction. The flag last found stays true while nothing was written
  // to the device register since (a burst of records from one device asks
  // the file once).
  struct Potvrdeny {
    int adresa = -1;
    bool komunikuje = false;
    quint64 zapisy = 0;
  };
  static Potvrdeny potvrdeny;
  if (gGlobalnaDatabaza) {
    const quint64 zapisy = gGlobalnaDatabaza->TableWrites(QStringLiteral("zariadenia"));
    if (zapisy != 0 && potvrdeny.zapisy == zapisy && potvrdeny.adresa == sietovaAdresa &&
        potvrdeny.komunikuje == komunikuje)
      return;  // the label was brought up to date when the flag was confirmed

    auto rs =
        gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT komm_ok FROM zariadenia WHERE sietova_adresa = ?"),
                                         {sietovaAdresa}, jet::RecordsetType::ForwardOnly);
    if (rs && (rs->Eof() || rs->Fields(0).toBool() == komunikuje)) {
      if (!rs->Eof()) potvrdeny = {sietovaAdresa, komunikuje, zapisy};
      rs.reset();
      ObnovNavestieBezZmeny(zapisy);
      return;
    }
  }
  bool zmenene = false;
  if (gGlobalnaDatabaza && gGlobalnaDatabaza->BeginTrans()) {
    if (!ZmenStav(*gGlobalnaDatabaza, sietovaAdresa, komunikuje, zmenene) || !gGlobalnaDatabaza->CommitTrans()) {
      gGlobalnaDatabaza->Rollback();
      zmenene = false;
    }
  }
  if (zmenene) emit Oznamy().komunikaciaZariadeniaZmenena(sietovaAdresa, komunikuje);
  ObnovNavestieNekomunikujucich();
}

bool ExistujuZariadeniaSVypnutouKomunikaciou() {
  return anyRow(QStringLiteral("SELECT TOP 1 sietova_adresa FROM zariadenia WHERE nevypytovat = True"));
}

bool ExistujuZariadeniaKtoreNekomunikuju() {
  return anyRow(
      QStringLiteral("SELECT TOP 1 sietova_adresa FROM zariadenia WHERE nevypytovat = False AND komm_ok = False AND "
                     "typ_zariadenia <> 4"));
}
