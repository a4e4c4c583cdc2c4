/*
 * Lists, counts, renames and deletes owner groups. Since a group is known by its name alone,
 * rename and deletion go through one shared list of tables inside a single transaction; a further
 * table holding the name has to be added there. PremenujSkupinu is the dialog loop around
 * PremenujSkupinuVDatabaze, which shows nothing and returns its outcome, while VymazSkupinu asks,
 * deletes and reports by itself.
 */
#include "keys/ZoznamSkupin.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "db/Schema.h"
#include "devices/StavZariadeni.h"
#include "keys/ChybaTransakcie.h"
#include "platform/Dialogs.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

// The tables that hold a group's name, in the order they are changed.
const char* const kTabulkySkupiny[] = {"skupiny_majitelov_klucov", "kluce_v_skupinach",
                                       "priradenie_zariadeni_ku_skupinam"};

// Whether a group other than `stary` is already called `novy` (the database
// compares without regard to letter case); nothing when the lookup failed.
std::optional<bool> InaSkupinaSNazvom(jet::Database& db, const QString& stary, const QString& novy) {
  // Both comparisons ignore letter case. Renaming "Dom" to "DOM" finds its own row by the first
  // condition and drops it by the second, so it is allowed; renaming "Dom" to "Byt" while "byt"
  // exists is a conflict.
  auto rs = db.OpenRecordset(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov "
                                            "WHERE nazov_skupiny = ? AND nazov_skupiny <> ?"),
                             {novy, stary}, jet::RecordsetType::ForwardOnly);
  // A failed lookup is kept apart from false, or it would pass for a free name.
  if (!rs) return std::nullopt;
  return !rs->Eof();
}

// The patrol group property follows the rename only when it names the old
// group with exactly the same letter case.
bool PrenesSkupinuObchodzkarov(jet::Database& db, const QString& stary, const QString& novy) {
  // A negative answer can mean that the property is absent or that the lookup failed; only the
  // error tells which. An absent property is a success, as there is nothing to carry over.
  if (!db.PropertyExists(db::kSkupinaObchodzkarov)) return !db.lastError().failed();
  const auto hodnota = db.GetProperty(db::kSkupinaObchodzkarov);
  if (!hodnota) return false;
  // QString compares with letter case, unlike the database: a property "dom" stays when "Dom" is
  // renamed, and the rename still succeeds.
  if (*hodnota != stary) return true;
  return db.SetProperty(db::kSkupinaObchodzkarov, novy);
}

}  // namespace

QString DotazZoznamuSkupin() {
  return QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov ORDER BY nazov_skupiny");
}

int PocetKlucovVSkupine(const QString& nazovSkupiny) {
  return VratCisloZoSQL(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach WHERE nazov_skupiny = ?"),
                        {nazovSkupiny});
}

QString TextPoctuKlucovVSkupine(int pocet) {
  return Preloz(QStringLiteral("Počet kľúčov v skupine")) + QStringLiteral(": ") + QString::number(pocet);
}

PremenovanieSkupiny PremenujSkupinuVDatabaze(const QString& stary, const QString& novy) {
  // The outcome starts as Chyba, so each early return that sets nothing else reports a failure.
  // Without an open database chyba carries no details.
  PremenovanieSkupiny v;
  if (!gGlobalnaDatabaza) return v;
  jet::Database& db = *gGlobalnaDatabaza;
  db.ClearError();
  if (!db.BeginTrans()) {
    v.chyba = db.lastError();
    return v;
  }
  const auto ina = InaSkupinaSNazvom(db, stary, novy);
  bool ok = ina.has_value();
  if (ok && *ina) {
    // Nothing has been written yet; this only ends the transaction in which the lookup ran.
    db.Rollback();
    v.vysledok = PremenovanieSkupiny::Vysledok::NazovExistuje;
    return v;
  }
  // The table name is put into the text because a parameter can stand only for a value. The
  // parameters follow the question marks: new name first, then the old one. After a failure the
  // remaining tables are skipped.
  for (const char* tabulka : kTabulkySkupiny) {
    ok =
        ok && db.Execute(
                  QStringLiteral("UPDATE %1 SET nazov_skupiny = ? WHERE nazov_skupiny = ?").arg(QLatin1String(tabulka)),
                  {novy, stary});
  }
  ok = ok && PrenesSkupinuObchodzkarov(db, stary, novy);
  ok = ok && db.CommitTrans();
  if (!ok) {
    // The error is taken before the rollback, so the caller gets the cause whatever the rollback
    // does to the last error.
    v.chyba = db.lastError();
    db.Rollback();
    return v;
  }
  v.vysledok = PremenovanieSkupiny::Vysledok::Premenovana;
  return v;
}

std::optional<QString> PremenujSkupinu(const QString& stary) {
  QString predvolene = stary;
  for (;;) {
    const QString novy =
        platform::InputBox(Preloz(QStringLiteral("Zadajte nový názov skupiny")), {}, predvolene).trimmed();
    // Tested after trimming, so an answer of blanks alone also leaves. The comparison minds letter
    // case, which lets a change from "Dom" to "dom" go on to the database.
    if (novy.isEmpty() || novy == stary) return std::nullopt;
    const PremenovanieSkupiny v = PremenujSkupinuVDatabaze(stary, novy);
    switch (v.vysledok) {
      case PremenovanieSkupiny::Vysledok::Premenovana:
        return novy;
      case PremenovanieSkupiny::Vysledok::NazovExistuje:
        platform::MsgBox(Preloz(QStringLiteral("Už existuje skupina s názvom:")) + novy, platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation);
        break;
      case PremenovanieSkupiny::Vysledok::Chyba:
        platform::MsgBox(QString::number(v.chyba.number) + kNovyRiadok + v.chyba.description, platform::MsgButtons::OK,
                         platform::MsgIcon::Critical);
        break;
    }
    // The breaks above leave only the switch, so the box opens again. Only the offered text
    // changes; stary remains the name to look for, because the refused or failed attempt was
    // rolled back.
    predvolene = novy;
  }
}

bool VymazSkupinu(const QString& nazovSkupiny) {
  if (!gGlobalnaDatabaza) return false;
  const QString otazka = Preloz(QStringLiteral("Želáte si vymazať skupinu?")) + kNovyRiadok +
                         Preloz(QStringLiteral("Názov skupiny")) + QStringLiteral(": ") + nazovSkupiny;
  if (platform::MsgBox(otazka, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {}, 1) !=
      platform::MsgResult::Yes)
    return false;

  jet::Database& db = *gGlobalnaDatabaza;
  db.ClearError();
  bool ok = db.BeginTrans();
  for (const char* tabulka : kTabulkySkupiny)
    ok = ok && db.Execute(QStringLiteral("DELETE FROM %1 WHERE nazov_skupiny = ?").arg(QLatin1String(tabulka)),
                          {nazovSkupiny});
  ok = ok && db.CommitTrans();
  if (!ok) {
    // The error goes to the helper here, whereas the rename returns it and lets its caller show
    // it.
    ZrusTransakciuSChybou(db, db.lastError());
    return false;
  }
  gZmenaPriradeniaKlucov = true;
  return true;
}
