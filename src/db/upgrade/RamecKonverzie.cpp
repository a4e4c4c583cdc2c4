/*
 * Runs an upgrade step as one transaction and gives it the tools to change the database.
 * VykonajKrokKonverzie begins the transaction, passes a PracaKroku to the step's function, writes
 * the version marker, commits, and then runs the actions put off until the commit. The PracaKroku
 * methods share one stored error: after the first failure they no longer touch the database.
 */
#include "db/upgrade/RamecKonverzie.h"

#include "db/ModuleDB.h"
#include "db/Schema.h"
#include "platform/Dialogs.h"

namespace db::upgrade {

// Keeps the first error only, since later ones are mostly its consequences. A failure that brings
// no error of its own is stored as kErrReserved, so it still counts.
bool PracaKroku::over(bool vysledok, const jet::Error& chybaVolania) {
  if (vysledok) return true;
  if (!chyba_) chyba_ = chybaVolania.failed() ? chybaVolania : jet::Error{jet::kErrReserved, QString()};
  return false;
}

bool PracaKroku::zlyhanie(int cislo, const QString& popis) { return over(false, jet::Error{cislo, popis}); }

bool PracaKroku::VytvorTabulku(const jet::TableDef& tabulka) { return ok() && over(db_.CreateTableDef(tabulka)); }

bool PracaKroku::PridajPole(const QString& tabulka, const jet::FieldDef& pole) {
  return ok() && over(db_.AppendField(tabulka, pole));
}

bool PracaKroku::ZmazPole(const QString& tabulka, const QString& pole) {
  return ok() && over(db_.DeleteField(tabulka, pole));
}

bool PracaKroku::PremenujPole(const QString& tabulka, const QString& pole, const QString& novyNazov) {
  return ok() && over(db_.RenameField(tabulka, pole, novyNazov));
}

bool PracaKroku::NastavPovinne(const QString& tabulka, const QString& pole) {
  return ok() && over(db_.SetFieldRequired(tabulka, pole, true));
}

bool PracaKroku::VytvorIndex(const QString& tabulka, const jet::IndexDef& index) {
  return ok() && over(db_.CreateIndex(tabulka, index));
}

bool PracaKroku::ZmazIndex(const QString& tabulka, const QString& index) {
  return ok() && over(db_.DeleteIndex(tabulka, index));
}

bool PracaKroku::Vykonaj(const QString& sql, const QVariantList& parametre) {
  return ok() && over(db_.Execute(sql, parametre, false));
}

bool PracaKroku::VytvorVlastnost(const QString& nazov, const QString& hodnota) {
  return ok() && over(db_.CreateProperty(nazov, hodnota));
}

bool PracaKroku::PrejdiRiadky(const QString& zdroj, const std::function<bool(jet::Recordset&)>& riadok) {
  if (!ok()) return false;
  auto rs = db_.OpenRecordset(zdroj);
  if (!over(rs != nullptr)) return false;
  while (!rs->Eof()) {
    // If the callback has already recorded an error, that one stays; the recordset's error is used
    // only when there is none.
    if (!riadok(*rs)) return over(false, rs->lastError());
    // A MoveNext that returns false at the end of the rows is the normal finish, not a failure.
    if (!over(rs->MoveNext() || rs->Eof(), rs->lastError())) return false;
  }
  rs->Close();
  return true;
}

bool VykonajKrokKonverzie(jet::Database& db, const QString& cielovaVerzia,
                          const std::function<bool(PracaKroku&)>& praca) {
  PracaKroku k(db);
  // The roll-back stops at this level, so a transaction the caller had open survives. From level
  // 1, a step at 2 with an inner unit left open at 3 is rolled back to 1.
  const int vonkajsiaUroven = db.TransactionLevel();
  const bool zacata = k.over(db.BeginTrans());
  if (zacata) {
    // The returned value is not used: a step fails only through an error recorded in k.
    praca(k);
    // The marker is the step's last change, inside the same transaction.
    if (k.ok()) k.over(db.SetProperty(kTablesVersion, cielovaVerzia));
    if (k.ok()) k.over(db.CommitTrans());
  }
  if (k.ok()) {
    for (const auto& akcia : k.akciePoPotvrdeni()) akcia();
    return true;
  }

  // Undo everything of this step, levels a failed inner unit left open
  // included. A roll-back that fails is tried once more; closing the
  // connection would still undo what is left open after that.
  for (int zlyhane = 0; db.TransactionLevel() > vonkajsiaUroven && zlyhane < 2;)
    if (!db.Rollback()) ++zlyhane;

  // This is the error that stopped the step; a failed roll-back does not replace it.
  const jet::Error chyba = k.chyba();
  NastavChybuDatabazy(chyba);
  platform::MsgBox(QString::number(chyba.number) + QStringLiteral("\r\n") + chyba.description, platform::MsgButtons::OK,
                   platform::MsgIcon::Critical);
  return false;
}

jet::FieldDef Pole(const char* nazov, jet::FieldType typ, bool povinne, bool prazdnyText) {
  return jet::FieldDef{QString::fromUtf8(nazov), typ, 0, povinne, prazdnyText};
}

jet::FieldDef TextovePole(const char* nazov, int dlzka, bool povinne, bool prazdnyText) {
  return jet::FieldDef{QString::fromUtf8(nazov), jet::FieldType::Text, dlzka, povinne, prazdnyText};
}

jet::IndexDef ObycajnyIndex(const char* nazov, QStringList polia) {
  return jet::IndexDef{QString::fromUtf8(nazov), std::move(polia), false, false, false};
}

jet::IndexDef UnikatnyIndex(const char* nazov, QStringList polia) {
  return jet::IndexDef{QString::fromUtf8(nazov), std::move(polia), false, true, false};
}

// A primary index sets the unique flag as well.
jet::IndexDef PrimarnyIndex(const char* nazov, QStringList polia) {
  return jet::IndexDef{QString::fromUtf8(nazov), std::move(polia), true, true, false};
}

}  // namespace db::upgrade
