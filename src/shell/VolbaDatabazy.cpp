/*
 * Lists the databases and database folders found on disk, changes them, and tracks which database
 * was open before a choice. Polozky turns a folder's content into entries, and Premenuj and Vymaz
 * take such an entry back, doing their checks before they touch the disk. ZaciatokVolby reads the
 * stored last-database value that HodnotaPoslednejDatabazy writes. The state shared here is
 * gGlobalnaDatabaza: DatabazaPredVolbou has to be called before another database replaces it,
 * because ZabezpecPredZmenou and ZabudniUkazovateleInejDatabazy compare the open database with
 * that earlier path.
 */
#include "shell/VolbaDatabazy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/Vypytovanie.h"
#include "shell/Start.h"

namespace volba {

namespace {

const QString kKoncovka = QStringLiteral(".mdb");
// Without QDir::Hidden the listing leaves hidden entries out; NajdiPolozku adds that flag itself.
constexpr QDir::Filters kPolozky = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks;

// The name must be longer than the ending, so an entry called just ".mdb" does not count as a
// database.
bool MaKoncovku(const QString& meno) {
  return meno.size() > kKoncovka.size() && meno.endsWith(kKoncovka, Qt::CaseInsensitive);
}

QString BezKoncovky(const QString& meno) { return MaKoncovku(meno) ? meno.chopped(kKoncovka.size()) : meno; }

QString SoSeparatorom(QString cesta) {
  if (!cesta.endsWith(QLatin1Char('/'))) cesta += QLatin1Char('/');
  return cesta;
}

// The sub-folder of `adresar` named `meno` in any letter case (an exact match
// first); the empty text when there is none.
QString NajdiPodadresar(const QString& adresar, const QString& meno) {
  // A link fails this test and is left out of the listing below too, so a stored path cannot lead
  // through one.
  const QFileInfo presne(adresar + meno);
  if (presne.isDir() && !presne.isSymLink()) return presne.fileName();
  const QStringList mena = QDir(adresar).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
  for (const QString& m : mena)
    if (m.compare(meno, Qt::CaseInsensitive) == 0) return m;
  return {};
}

}  // namespace

std::vector<Polozka> Polozky(const QString& program, const QString& adresar) {
  std::vector<Polozka> out;
  const QFileInfoList zaznamy = QDir(adresar).entryInfoList(kPolozky, QDir::Name);
  for (const QFileInfo& z : zaznamy) {
    if (!MaKoncovku(z.fileName())) continue;
    const QString nazov = BezKoncovky(z.fileName());
    if (z.isDir())
      out.push_back({DruhPolozky::Adresar, QStringLiteral(" >") + nazov.toUpper() + QLatin1Char('<'), nazov,
                     z.absoluteFilePath()});
    else
      out.push_back({DruhPolozky::Databaza, nazov.toLower(), nazov, z.absoluteFilePath()});
  }
  // The order of the DruhPolozky values puts folders before files. Names that differ only in case
  // compare equal as text, so the name on disk decides and the order stays stable between calls.
  std::sort(out.begin(), out.end(), [](const Polozka& a, const Polozka& b) {
    if (a.druh != b.druh) return a.druh < b.druh;
    const int r = a.text.compare(b.text, Qt::CaseInsensitive);
    return r != 0 ? r < 0 : a.nazov < b.nazov;
  });
  // Inserted after the sort, so the parent entry is first whatever its translated text is.
  if (SoSeparatorom(adresar) != SoSeparatorom(program))
    out.insert(
        out.begin(),
        {DruhPolozky::Nadradeny, QStringLiteral("  ..") + Preloz("o adresár vyššie") + QStringLiteral(".."), {}, {}});
  return out;
}

// Trimming turns " >ARCHIV<" into ">ARCHIV<", so "archiv" finds a folder as well as a file. The
// first match wins, which in a list from Polozky is the folder.
int IndexNaVyber(const std::vector<Polozka>& polozky, const QString& nazov) {
  if (nazov.isEmpty()) return -1;
  const QString n = nazov.toUpper();
  const QString adresar = QLatin1Char('>') + n + QLatin1Char('<');
  for (size_t i = 0; i < polozky.size(); ++i) {
    const QString t = polozky[i].text.trimmed().toUpper();
    if (t == n || t == adresar) return static_cast<int>(i);
  }
  return -1;
}

// Expects `adresar` to lie at or below `program`, since the prefix is cut by length alone: with
// "/p/" and "/p/ARCHIV.MDB/2004.MDB/" the rest gives "ARCHIV/2004/".
QString TextAdresara(const QString& program, const QString& adresar) {
  const QString relativny = SoSeparatorom(adresar).mid(SoSeparatorom(program).size());
  QString out;
  for (const QString& cast : relativny.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    out += BezKoncovky(cast) + QLatin1Char('/');
  return out;
}

QString NadradenyAdresar(const QString& program, const QString& adresar) {
  const QString p = SoSeparatorom(program);
  QString a = SoSeparatorom(adresar);
  // Both paths end in "/", so "/prog2/" is not taken for a folder below "/prog/".
  if (a == p || !a.startsWith(p)) return p;
  // Without dropping the last "/" the search would find it again and return the same folder:
  // "/p/A.MDB/B.MDB" gives "/p/A.MDB/".
  a.chop(1);
  return a.left(a.lastIndexOf(QLatin1Char('/')) + 1);
}

// For "ARCHIV.MDB\db1.mdb" the folder part is "ARCHIV.MDB\" and the name to select "db1". A value
// without a separator is all name, and the folder stays the program folder.
Zaciatok ZaciatokVolby(const QString& program, const QString& poslednaDatabaza) {
  const QString p = poslednaDatabaza.trimmed();
  Zaciatok z{SoSeparatorom(program), p};
  const qsizetype sep = std::max(p.lastIndexOf(QLatin1Char('\\')), p.lastIndexOf(QLatin1Char('/')));
  if (sep >= 0) {
    z.nazovNaVyber = p.mid(sep + 1);
    // The folder is looked for part by part, each in any letter case; a part
    // that would leave the program folder makes the whole folder unknown.
    const QString relativny = BezpecnaRelativnaCesta(p.left(sep + 1));
    QString adresar = z.adresar;
    bool najdeny = !relativny.isEmpty();
    for (const QString& cast : relativny.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
      const QString meno = cast == QLatin1String(".") ? QString() : NajdiPodadresar(adresar, cast);
      if (meno.isEmpty()) {
        najdeny = false;
        break;
      }
      adresar += meno + QLatin1Char('/');
    }
    // All or nothing: when a deeper part is missing, the parts already found are dropped as well.
    if (najdeny) z.adresar = adresar;
  }
  if (z.nazovNaVyber.size() >= kKoncovka.size()) z.nazovNaVyber.chop(kKoncovka.size());
  return z;
}

// Cuts the program folder by length, so `cesta` must lie below it: "/p/ARCHIV.MDB/db1.mdb" becomes
// "ARCHIV.MDB\db1.mdb".
QString HodnotaPoslednejDatabazy(const QString& program, const QString& cesta) {
  return cesta.mid(SoSeparatorom(program).size()).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The callers append the ending themselves. Refusing the dot keeps out ".." and also a name typed
// with its ending, such as "db1.mdb".
bool JeKorektnyNazov(const QString& nazov) {
  if (nazov.isEmpty()) return false;
  for (const QChar c : nazov)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('.') ||
        c.category() == QChar::Other_Control)
      return false;
  return true;
}

QString NajdiPolozku(const QString& adresar, const QString& nazov) {
  // Hidden entries are included so that a new name also collides with an entry the list does not
  // show.
  const QFileInfoList zaznamy = QDir(adresar).entryInfoList(kPolozky | QDir::Hidden);
  for (const QFileInfo& z : zaznamy)
    if (MaKoncovku(z.fileName()) && BezKoncovky(z.fileName()).compare(nazov, Qt::CaseInsensitive) == 0)
      return z.absoluteFilePath();
  return {};
}

bool DrziOtvorenuDatabazu(const QString& cesta) {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return false;
  const QString otvorena = QFileInfo(gGlobalnaDatabaza->Name()).canonicalFilePath();
  const QString c = QFileInfo(cesta).canonicalFilePath();
  // A path that does not exist has an empty canonical form; without the check, "" plus "/" would
  // be a prefix of every absolute path. The added "/" keeps "/p/A.MDB" from matching
  // "/p/A.MDB2/x.mdb".
  return !otvorena.isEmpty() && !c.isEmpty() && (otvorena == c || otvorena.startsWith(c + QLatin1Char('/')));
}

QString DatabazaPredVolbou(const QString& posledna) {
  const bool otvorena = gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen();
  return QFileInfo(otvorena ? gGlobalnaDatabaza->Name() : posledna).canonicalFilePath();
}

// Returns true without writing anything when `predVolbou` is empty or is not the open database.
bool ZabezpecPredZmenou(const QString& predVolbou) {
  // Only the database open before the choice holds records the pointers on
  // the disk count; one the chooser opened itself holds none of them.
  return !DrziOtvorenuDatabazu(predVolbou) || UlozOdlozeneUkazovatele();
}

bool ZabudniUkazovateleInejDatabazy(const QString& predVolbou) {
  // An empty `predVolbou` matches no database, so with any database open the pointers are
  // forgotten.
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen() || DrziOtvorenuDatabazu(predVolbou)) return false;
  ZabudniUkazovateleNaDisku(predVolbou);
  return true;
}

bool VytvorAdresar(const QString& adresar, const QString& nazov, QString* cesta) {
  const QString nova = SoSeparatorom(adresar) + nazov + QStringLiteral(".MDB");
  if (cesta) *cesta = nova;
  // The search ignores case because on a case-sensitive disk mkdir would create "ARCHIV.MDB"
  // beside "archiv.mdb".
  if (!JeKorektnyNazov(nazov) || !NajdiPolozku(adresar, nazov).isEmpty()) return false;
  return QDir().mkdir(nova);
}

bool Premenuj(const Polozka& polozka, const QString& novyNazov, QString* novaCesta, QString* chyba) {
  const QString adresar = QFileInfo(polozka.cesta).absolutePath() + QLatin1Char('/');
  const QString nova = adresar + novyNazov + kKoncovka;
  if (novaCesta) *novaCesta = nova;
  auto zlyhanie = [&](const QString& popis) {
    if (chyba) *chyba = popis;
    return false;
  };
  if (polozka.druh == DruhPolozky::Nadradeny || !JeKorektnyNazov(novyNazov))
    return zlyhanie(QStringLiteral("Bad file name"));
  if (DrziOtvorenuDatabazu(polozka.cesta)) return zlyhanie(QStringLiteral("Permission denied: the database is open"));
  const QString existujuca = NajdiPolozku(adresar, novyNazov);
  // The entry may find itself here, which allows a change of case only, such as "Db1" to "db1".
  // The comparison relies on both paths being absolute ones as Polozky and NajdiPolozku build
  // them.
  if (!existujuca.isEmpty() && existujuca != polozka.cesta) return zlyhanie(QStringLiteral("File already exists"));
  if (nova == polozka.cesta) return true;
  if (polozka.druh == DruhPolozky::Adresar) {
    if (QDir().rename(polozka.cesta, nova)) return true;
    return zlyhanie(QStringLiteral("Path/File access error"));
  }
  QFile subor(polozka.cesta);
  if (subor.rename(nova)) return true;
  return zlyhanie(subor.errorString());
}

bool Vymaz(const Polozka& polozka, QString* chyba) {
  auto zlyhanie = [&](const QString& popis) {
    if (chyba) *chyba = popis;
    return false;
  };
  if (polozka.druh == DruhPolozky::Nadradeny) return zlyhanie(QStringLiteral("File not found"));
  if (DrziOtvorenuDatabazu(polozka.cesta)) return zlyhanie(QStringLiteral("Permission denied: the database is open"));
  const QFileInfo info(polozka.cesta);
  // The kind is read from the disk again, not from the entry, which may have been listed earlier.
  if (info.isDir() && !info.isSymLink()) {
    // Hidden and system entries count as content, so a folder that looks empty in the list can
    // still be refused.
    if (!QDir(polozka.cesta).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
      return zlyhanie(QStringLiteral("Path/File access error: the folder is not empty"));
    if (QDir().rmdir(polozka.cesta)) return true;
    return zlyhanie(QStringLiteral("Path/File access error"));
  }
  QFile subor(polozka.cesta);
  if (subor.remove()) return true;
  return zlyhanie(subor.errorString());
}

}  // namespace volba
