#include "db/Kompaktnenie.h"

#include <QFileInfo>
#include <memory>

#include "common/Preloz.h"
#include "db/ModuleDB.h"
#include "db/SuboroveOperacie.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");

db::PresunKopie& TestovaciPresun() {
  static db::PresunKopie presun;
  return presun;
}

bool PresunKopiuNaMiesto(const QString& kopia, const QString& cesta, QString* chyba) {
  if (TestovaciPresun()) return TestovaciPresun()(kopia, cesta, chyba);
  return db::PresunSNahradenim(kopia, cesta, chyba);
}

// Every box of the compaction: critical, Yes/No/Cancel with Yes the default.
bool SkusitZnova(const QString& text) {
  return platform::MsgBox(text, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Critical, {}, 0) ==
         platform::MsgResult::Yes;
}

// The program cannot go on without its database.
[[noreturn]] void Koniec() { platform::EndProgram(1); }

}  // namespace

namespace db {

QString NazovKompaktnejKopie(const QString& cesta, const QDateTime& kedy) {
  return cesta + kedy.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".tmp");
}

void NastavPresunKopiePreTest(PresunKopie presun) { TestovaciPresun() = std::move(presun); }

}  // namespace db

void SkompaktniDatabazu(const StavPrace& status) {
  const QString cesta =
      gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen() ? gGlobalnaDatabaza->Name() : gCestaGlobalnejDatabazy;
  // A database reached through a symbolic link is compacted where it lies:
  // the copy goes beside the file itself and replaces it there, and the link
  // keeps pointing at the live data.
  const QString subor = db::KonecnyCiel(cesta);
  QString kopia;

  // One pass writes a compacted copy beside the file. The old file stays in
  // place until the copy, complete and flushed, is moved over it in one step,
  // so there is never a moment without a database file under the path.
  for (;;) {
    if (!kopia.isEmpty()) db::ZmazDatabazovySubor(kopia);  // what the failed pass left
    OznamStav(status, Preloz("Skompaktnenie DB"));
    kopia = db::NazovKompaktnejKopie(subor, platform::Now());
    db::ZmazDatabazovySubor(kopia);  // two compactions within one second

    // The copy is made from the program's connection; the file is closed as
    // soon as the copy is written.
    std::unique_ptr<jet::Database> zdroj = std::move(gGlobalnaDatabaza);
    jet::Error chyba;
    if (!zdroj || !zdroj->IsOpen()) zdroj = jet::Database::OpenDatabase(cesta, true, &chyba);
    if (zdroj) {
      if (!zdroj->CompactTo(kopia, jet::kLocaleCzech)) chyba = zdroj->lastError();
      if (!zdroj->Close() && !chyba) chyba = zdroj->lastError();
      zdroj.reset();
    }
    // A write-ahead log the closed file left beside it would be read into
    // the copy once the copy bears the file's name. The next pass opens and
    // closes the file again, which folds the log back into it.
    const QString log = subor + QStringLiteral("-wal");
    if (!chyba && QFileInfo::exists(log))
      chyba = {jet::kErrFileInUse, QStringLiteral("Could not use '%1'; file already in use.").arg(log)};
    if (chyba) {
      if (SkusitZnova(Preloz("Nebolo možné zhustiť databázu") + kCrLf + cesta + kCrLf + chyba.description + kCrLf +
                      QStringLiteral("Skúsiť znova?")))
        continue;
      Koniec();
    }
    break;
  }

  // The copy takes the place of a file the administrator set up: it gets
  // its mode, and its owner where the program may give it.
  db::PrenesPravaSuboru(subor, kopia);

  // Until the move succeeds both the old file and the complete copy exist;
  // neither is deleted here.
  for (;;) {
    QString popis;
    if (PresunKopiuNaMiesto(kopia, subor, &popis)) break;
    if (SkusitZnova(Preloz("Nebolo možné premenovať databázu") + kCrLf + kopia + kCrLf + Preloz("na") + kCrLf + subor +
                    kCrLf + popis + kCrLf + QStringLiteral("Skúsiť znova?")))
      continue;
    Koniec();
  }

  while (!OtvorGlobalnuDatabazu(cesta, nullptr)) {
    if (SkusitZnova(Preloz("Nebolo možné otvoriť globálnu databázu") + kCrLf + PoslednaChybaDatabazy().description +
                    kCrLf + Preloz("Skúsiť znova?")))
      continue;
    Koniec();
  }
}
