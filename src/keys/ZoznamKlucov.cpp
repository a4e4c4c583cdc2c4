/*
 * Supplies the key list with its query, header texts, mark letters and row colours, compares owner
 * names for the search, and deletes keys. The query, the headers and the column enum share one
 * column order, and the query and the headers must be given the same flag, since it adds the
 * voting column to both. Deletion asks first, then removes the key and its dependent rows in one
 * transaction.
 */
#include "keys/ZoznamKlucov.h"

#include <QCollator>
#include <QLocale>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "devices/StavZariadeni.h"
#include "keys/ChybaTransakcie.h"
#include "platform/Dialogs.h"

namespace {
const QString kZaznamy = QStringLiteral("POVOLENE_FUNKCIE");

// Decides by the delivered type: invalid and null are unset, text is set unless empty or exactly
// "0", and other values are set when their number is not 0, so both 1 and -1 count.
bool JeNastavene(const QVariant& hodnota) {
  if (!hodnota.isValid() || hodnota.isNull()) return false;
  if (hodnota.typeId() == QMetaType::QString) return !hodnota.toString().isEmpty() && hodnota.toString() != u"0";
  return hodnota.toDouble() != 0;
}
}  // namespace

bool ZobrazitStlpecHlasovania() {
  return gIniSubor.IniBool(kZaznamy, QStringLiteral("HLASOVACI_SYSTEM")) ||
         gIniSubor.IniBool(kZaznamy, QStringLiteral("DLHODOBE_HLASOVANIE"));
}

QString DotazZoznamuKlucov(bool stlpecHlasovania) {
  // In Jet, & treats null as empty text, so a key without a serial number still shows its owner.
  // The voting column comes last so that the other column indexes are the same with and without
  // it.
  return QStringLiteral(
             "SELECT k.identifikator_kluca, k.meno_majitela & ' ' & k.poradove_cislo_pre_rovnake_meno, k.poschodie, "
             "k.cislo_bytu, k.poznamka, k.vyvolat_alarm_pri_pouziti_kluca, "
             "(SELECT COUNT(*) FROM hlasove_vyzvy h WHERE h.identifikator_kluca = k.identifikator_kluca)") +
         (stlpecHlasovania ? QStringLiteral(", k.pravo_na_hlasovanie") : QString()) +
         QStringLiteral(
             " FROM zoznam_klucov k WHERE k.typ_systemoveho_kluca = 0 "
             "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno");
}

QString DotazPoctuKlucov() {
  // The WHERE condition must stay equal to the one in DotazZoznamuKlucov, or the total will not
  // match the rows shown.
  return QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0");
}

QStringList HlavickyZoznamuKlucov(bool stlpecHlasovania) {
  QStringList h{Preloz(QStringLiteral("Identifikátor kľúča")),
                Preloz(QStringLiteral("Meno majiteľa")),
                QStringLiteral("P"),
                QStringLiteral("B"),
                Preloz(QStringLiteral("Poznámka")),
                QStringLiteral("A"),
                QStringLiteral("V")};
  if (stlpecHlasovania) h << QStringLiteral("H");
  return h;
}

QString TextZnacky(int stlpec, const QVariant& hodnota) {
  // An unset value gives empty text in whatever column it stands. A voice-prompt count of 3 gives
  // "V", not "3".
  if (!JeNastavene(hodnota)) return {};
  switch (stlpec) {
    case StlpecAlarm:
      return QStringLiteral("A");
    case StlpecHlasovaVyzva:
      return QStringLiteral("V");
    case StlpecHlasovanie:
      return QStringLiteral("H");
    default:
      return hodnota.toString();
  }
}

FarbaRiadkuKluca FarbaRiadku(const QVariant& hlasovaVyzva, const QVariant& alarm, const QVariant& hlasovanie) {
  // Each later test overwrites the earlier colour: 2 prompts with the alarm set go green, then
  // red, and stay red if voting is unset. An invalid value, as for an absent voting column, counts
  // as unset.
  FarbaRiadkuKluca farba = FarbaRiadkuKluca::Ziadna;
  if (JeNastavene(hlasovaVyzva)) farba = FarbaRiadkuKluca::Zelena;
  if (JeNastavene(alarm)) farba = FarbaRiadkuKluca::Cervena;
  if (JeNastavene(hlasovanie)) farba = FarbaRiadkuKluca::Zlta;
  return farba;
}

QString TextPoctuKlucov(int pocet) {
  return Preloz(QStringLiteral("Celkový počet kľúčov")) + QStringLiteral(": ") + QString::number(pocet);
}

bool MajitelDosahujeHladanyText(const QString& stlpecMajitela, const QString& hladane) {
  static const QCollator porovnanie = [] {
    QCollator c{QLocale(QLocale::Slovak, QLocale::Slovakia)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  // At or after, not a prefix test: in an ordered list the first row that passes is the match or,
  // if nothing matches, the next name. For "ch", "hora" fails and "chata" passes.
  return porovnanie.compare(stlpecMajitela, hladane) >= 0;
}

bool VymazKluce(const QStringList& identifikatory) {
  if (identifikatory.isEmpty() || !gGlobalnaDatabaza) return false;
  QString otazka;
  if (identifikatory.size() > 1) {
    otazka = Preloz(QStringLiteral("Želáte si vymazať označené kľúče?"));
  } else {
    const QString meno =
        VratTextZoSQL(QStringLiteral("SELECT meno_majitela FROM zoznam_klucov WHERE identifikator_kluca = ?"), {},
                      {identifikatory[0]});
    otazka = Preloz(QStringLiteral("Želáte si vymazať kľúč?")) + QStringLiteral("\r\n") +
             Preloz(QStringLiteral("Identifikátor kľúča")) + QStringLiteral(":") + identifikatory[0] +
             QStringLiteral("\r\n") + meno;
  }
  if (platform::MsgBox(otazka, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {}, 1) !=
      platform::MsgResult::Yes)
    return false;

  jet::Database& db = *gGlobalnaDatabaza;
  // Clears an older error, so that the one reported below belongs to this deletion.
  db.ClearError();
  bool ok = db.BeginTrans();
  for (const QString& id : identifikatory) {
    const QVariantList p{id};
    // Once ok is false the remaining statements are skipped, so lastError() still describes the
    // first failure.
    ok = ok && db.Execute(QStringLiteral("DELETE FROM zoznam_klucov WHERE identifikator_kluca = ?"), p);
    ok = ok && db.Execute(QStringLiteral("DELETE FROM kluce_v_skupinach WHERE identifikator_kluca = ?"), p);
    ok = ok && db.Execute(QStringLiteral("DELETE FROM kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ?"), p);
    // Must run before the prompts are deleted: the subquery finds the device rows through
    // hlasove_vyzvy, and in the reverse order they would be left behind.
    ok = ok && db.Execute(QStringLiteral("DELETE FROM hlasove_vyzvy_zariadenia WHERE id_hlasovej_vyzvy IN "
                                         "(SELECT id_hlasovej_vyzvy FROM hlasove_vyzvy WHERE identifikator_kluca = ?)"),
                          p);
    ok = ok && db.Execute(QStringLiteral("DELETE FROM hlasove_vyzvy WHERE identifikator_kluca = ?"), p);
    // A key struck from the register opens no door through a rule either.
    ok = ok &&
         db.Execute(
             QStringLiteral("DELETE FROM dialkove_ovladanie_vyvolane_prilozenym_klucom WHERE identifikator_kluca = ?"),
             p);
    if (!ok) break;
  }
  // A failed commit takes the same way out as a failed statement.
  if (ok) ok = db.CommitTrans();
  if (!ok) {
    ZrusTransakciuSChybou(db, db.lastError());
    return false;
  }
  // Raised only after the commit, so a cancelled or rolled back deletion leaves the flag as it
  // was.
  gZmenaPriradeniaKlucov = true;
  return true;
}
