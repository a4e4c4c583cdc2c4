#include "db/ModuleDB.h"

#include <QFileInfo>

#include "common/Preloz.h"
#include "db/IndexyDotazov.h"
#include "db/KonverziaTabuliek.h"
#include "db/PredvoleneZaznamy.h"
#include "db/Schema.h"
#include "db/SuboroveOperacie.h"
#include "platform/Dialogs.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

jet::Error& Chyba() {
  static jet::Error chyba;
  return chyba;
}

// Where a new database is built before it takes its real name, so that a
// creation cut off at any point leaves no file under that name.
QString DocasnaCestaNovejDatabazy(const QString& cesta) { return cesta + QStringLiteral(".vytvaranie.tmp"); }

// True when `cesta` names the file the program's open database holds.
bool JeOtvorenaDatabaza(const QString& cesta) {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return false;
  const QString otvorena = QFileInfo(gGlobalnaDatabaza->Name()).canonicalFilePath();
  return !otvorena.isEmpty() && otvorena == QFileInfo(cesta).canonicalFilePath();
}

}  // namespace

const jet::Error& PoslednaChybaDatabazy() { return Chyba(); }
void NastavChybuDatabazy(const jet::Error& chyba) { Chyba() = chyba; }
void NastavChybuDatabazy(int cislo, const QString& popis) { Chyba() = jet::Error{cislo, popis}; }
void VymazChybuDatabazy() { Chyba() = jet::Error{}; }

bool OtvorGlobalnuDatabazu(const QString& cesta, const StavPrace& status) {
  OznamStav(status, Preloz("Otváranie globálnej databázy"));
  gCestaGlobalnejDatabazy = cesta;
  VymazChybuDatabazy();

  // An empty path names no file: the open reports it, nothing is offered.
  if (!cesta.isEmpty() && !QFileInfo(cesta).isFile()) {
    const auto odpoved = platform::MsgBox(
        Preloz("Neexistuje globálna databáza") + kCrLf + cesta + kCrLf + Preloz("želáte si ju vytvoriť?"),
        platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation, {}, 1);
    if (odpoved != platform::MsgResult::Yes) return false;
    if (!VytvorGlobalnuDatabazu(cesta, status)) return false;
  }
  if (!OtvorAOverDatabazu()) return false;
  DoplnPredvoleneZaznamy();
  return true;
}

bool VytvorGlobalnuDatabazu(const QString& cesta, const StavPrace& status) {
  OznamStav(status, QStringLiteral("Vytvorenie globálnej databázy"));

  const QString docasna = DocasnaCestaNovejDatabazy(cesta);
  db::ZmazDatabazovySubor(docasna);  // what a creation cut off earlier left behind

  // Every step is tried even after one failed; the outcome is decided once at
  // the end and the message carries the last error met.
  jet::Error chyba;
  auto nova = jet::Database::CreateDatabase(docasna, jet::kLocaleGeneral, &chyba);
  if (nova) {
    auto zapamataj = [&] { chyba = nova->lastError(); };
    // One transaction for the whole layout: one write to disk instead of one
    // per table and index. The file is discarded on any failure anyway.
    if (!nova->BeginTrans()) zapamataj();
    for (const auto& tabulka : db::SchemaVerzie2_38()) {
      if (!nova->CreateTableDef(jet::TableDef{tabulka.name, tabulka.fields, {}})) zapamataj();
      for (const auto& index : tabulka.indexes)
        if (!nova->CreateIndex(tabulka.name, index)) zapamataj();
    }
    for (const auto& index : db::IndexyDotazov())
      if (!nova->EnsureQueryIndex(index.tabulka, index.nazov, index.polia)) zapamataj();
    if (!nova->CreateProperty(db::kTablesVersion, db::kVerziaTabuliek)) zapamataj();
    if (nova->TransactionLevel() > 0 && !nova->CommitTrans()) zapamataj();
    // A log that could not be folded back would leave the tables outside the
    // file that is about to be renamed into place.
    if (!nova->Close() && !chyba) zapamataj();
    nova.reset();
  } else if (!chyba) {
    chyba = {jet::kErrCannotOpen, QString()};
  }

  if (!chyba) {
    QString popis;
    if (db::PresunBezNahradenia(docasna, cesta, &popis)) return true;
    chyba = {jet::kErrCannotOpen, popis};
  }

  platform::MsgBox(QStringLiteral("Chyba bola počas vytvorenia databázy") + kCrLf + cesta + kCrLf + chyba.description,
                   platform::MsgButtons::OK, platform::MsgIcon::Critical);
  db::ZmazDatabazovySubor(docasna);
  NastavChybuDatabazy(chyba);
  return false;
}

bool OtvorAOverDatabazu() {
  const QString cesta = gCestaGlobalnejDatabazy;

  // The database is opened into a connection of its own and becomes the
  // program's open database only when it passed every check; a database that
  // fails them is closed again, so it does not hold its own file locked
  // against the next attempt and the database open before stays usable.
  // The program's own connection to this very file would refuse the open
  // as a lock: it is given up first, as a new open replaces it anyway.
  if (JeOtvorenaDatabaza(cesta)) {
    gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  jet::Error chyba;
  auto spojenie = jet::Database::OpenDatabase(cesta, true, &chyba);
  if (!spojenie) {
    NastavChybuDatabazy(chyba);
    platform::MsgBox(Preloz("Nebolo možné otvoriť globálnu databázu") + kCrLf + chyba.description + kCrLf + cesta,
                     platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  }

  const auto verzia = spojenie->GetProperty(db::kTablesVersion);
  if (!verzia) {
    NastavChybuDatabazy(spojenie->lastError());
    spojenie->Close();
    platform::MsgBox(Preloz("Nebolo možné zistiť verziu tabuliek databázy") + kCrLf + cesta + kCrLf +
                         PoslednaChybaDatabazy().description,
                     platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
  }

  if (*verzia != db::kVerziaTabuliek) {
    const auto odpoved = platform::MsgBox(Preloz("V databáze nie je korektná verzia tabuliek. Skonvertovať?") + kCrLf +
                                              *verzia + kCrLf + db::kVerziaTabuliek + kCrLf + cesta,
                                          platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation, {}, 1);
    if (odpoved != platform::MsgResult::Yes) {
      spojenie->Close();
      return false;
    }
    if (!KonvertujDatabazu(*spojenie)) {
      spojenie->Close();
      platform::MsgBox(Preloz("Nebolo možné skonvertovať databázu") + kCrLf + cesta + kCrLf +
                           PoslednaChybaDatabazy().description + kCrLf,
                       platform::MsgButtons::OK, platform::MsgIcon::Critical);
      return false;
    }
  }

  // A database created or upgraded by an earlier version of the program
  // gets the indexes of the program's queries here; one that cannot get
  // them still opens (its queries are only slower).
  db::DoplnIndexyDotazov(*spojenie);

  // " " stands for no value; a property that cannot be made stays missing.
  for (const QString& nazov : {db::kNazovSiete, db::kSkupinaObchodzkarov})
    if (!spojenie->PropertyExists(nazov)) spojenie->CreateProperty(nazov, QStringLiteral(" "));

  if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza = std::move(spojenie);
  return true;
}
