#include "db/Kompaktnenie.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>
#include <memory>

#include "common/Preloz.h"
#include "db/ModuleDB.h"
#include "db/SuboroveOperacie.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr qint64 kMB = 1024 * 1024;

db::PresunKopie& TestovaciPresun() {
  static db::PresunKopie presun;
  return presun;
}

db::VolneMiesto& TestovacieVolneMiesto() {
  static db::VolneMiesto volne;
  return volne;
}

bool PresunKopiuNaMiesto(const QString& kopia, const QString& cesta, QString* chyba) {
  if (TestovaciPresun()) return TestovaciPresun()(kopia, cesta, chyba);
  return db::PresunSNahradenim(kopia, cesta, chyba);
}

qint64 VolneMiestoAdresara(const QString& adresar) {
  if (TestovacieVolneMiesto()) return TestovacieVolneMiesto()(adresar);
  const QStorageInfo disk(adresar);
  return disk.isValid() ? disk.bytesAvailable() : -1;
}

// Every box of the compaction: critical, Yes/No/Cancel with Yes the default.
bool SkusitZnova(const QString& text) {
  return platform::MsgBox(text, platform::MsgButtons::YesNoCancel, platform::MsgIcon::Critical, {}, 0) ==
         platform::MsgResult::Yes;
}

// The program cannot go on without its database.
[[noreturn]] void Koniec() { platform::EndProgram(1); }

// Failures that another attempt cannot mend: the file is damaged, read-only
// or not permitted. Asking "Skúsiť znova?" would only ask for ever.
bool JeTrvalaChyba(const jet::Error& chyba) {
  switch (chyba.number) {
    case jet::kErrCannotOpen:
    case jet::kErrUnrecognizedFormat:
    case jet::kErrNotUpdatable:
    case jet::kErrNoPermission:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void PoskodenaDatabaza(const QString& cesta, const jet::Error& chyba) {
  platform::MsgBox(Preloz("Databáza je poškodená alebo nie je prístupná") + kCrLf + cesta + kCrLf + chyba.description +
                       kCrLf + Preloz("Aplikácia sa ukončí."),
                   platform::MsgButtons::OK, platform::MsgIcon::Critical);
  Koniec();
}

// Removes what compactions of this database cut off earlier left in its
// folder: copies named after it with fourteen digits and ".tmp", and the
// logs of such copies. The database itself is open, so none of them can be
// the only copy of its data.
void ZmazZvyskyKompaktnenia(const QString& subor) {
  const QFileInfo info(subor);
  const QRegularExpression vzor(QStringLiteral("^%1\\d{14}\\.tmp(-journal|-wal|-shm)?$")
                                    .arg(QRegularExpression::escape(info.fileName())));
  const QDir adresar = info.absoluteDir();
  for (const QString& nazov : adresar.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (vzor.match(nazov).hasMatch()) db::ZmazSubor(adresar.filePath(nazov));
}

QString VelkostMB(qint64 bajty) { return QString::number((bajty + kMB - 1) / kMB); }

void Znovuotvor(const QString& cesta) {
  while (!OtvorGlobalnuDatabazu(cesta, nullptr)) {
    if (SkusitZnova(Preloz("Nebolo možné otvoriť globálnu databázu") + kCrLf + PoslednaChybaDatabazy().description +
                    kCrLf + Preloz("Skúsiť znova?")))
      continue;
    Koniec();
  }
}

}  // namespace

namespace db {

QString NazovKompaktnejKopie(const QString& cesta, const QDateTime& kedy) {
  return cesta + kedy.toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".tmp");
}

void NastavPresunKopiePreTest(PresunKopie presun) { TestovaciPresun() = std::move(presun); }

qint64 PotrebneMiestoNaKompaktnenie(qint64 velkost) { return velkost + velkost / 4 + 32 * kMB; }

void NastavVolneMiestoPreTest(VolneMiesto volne) { TestovacieVolneMiesto() = std::move(volne); }

}  // namespace db

bool SkompaktniDatabazu(const StavPrace& status, QString* vynechanie) {
  const QString cesta =
      gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen() ? gGlobalnaDatabaza->Name() : gCestaGlobalnejDatabazy;
  // A database reached through a symbolic link is compacted where it lies:
  // the copy goes beside the file itself and replaces it there, and the link
  // keeps pointing at the live data.
  const QString subor = db::KonecnyCiel(cesta);
  QString kopia;
  OznamStav(status, Preloz("Skompaktnenie DB"));
  ZmazZvyskyKompaktnenia(subor);

  // The copy needs room beside the file; without it the file stays as it is.
  const qint64 velkost = QFileInfo(subor).size() + QFileInfo(subor + QStringLiteral("-wal")).size();
  const qint64 volne = VolneMiestoAdresara(QFileInfo(subor).absolutePath());
  const qint64 potrebne = db::PotrebneMiestoNaKompaktnenie(velkost);
  if (volne >= 0 && volne < potrebne) {
    if (vynechanie)
      *vynechanie = Preloz("Zhustenie databázy vynechané: na disku je voľných ~!1 MB, treba ~!2 MB", VelkostMB(volne),
                           VelkostMB(potrebne));
    if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) Znovuotvor(cesta);
    return false;
  }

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
    if (chyba.number == jet::kErrDiskFull) {
      // The disk filled up under the copy: the file itself is whole.
      db::ZmazDatabazovySubor(kopia);
      if (vynechanie) *vynechanie = Preloz("Zhustenie databázy vynechané: ~!1", chyba.description);
      Znovuotvor(cesta);
      return false;
    }
    if (JeTrvalaChyba(chyba)) {
      db::ZmazDatabazovySubor(kopia);
      PoskodenaDatabaza(cesta, chyba);
    }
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

  Znovuotvor(cesta);
  return true;
}
