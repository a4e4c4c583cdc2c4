#pragma once

// Every file the program writes for the user (reports, exports, protocols)
// is written here, one way: into a temporary file beside the target, every
// write checked, flushed to the disk and renamed over the target only when
// complete. A failure, a full disk or a killed program leaves the old file
// (or none), never a part of the new one, and the failure is told in words.
//
// Two levels:
//  - VystupnySubor: one whole file at a path the caller chose (the key
//    export's own file name), or a file that grows (the voting protocol:
//    Zaciatok::StaryObsah copies the old content first, the addition follows,
//    and the whole new file replaces the old one).
//  - ExportujDoSuboru: a report in the EXPORT folder as every report button
//    makes it: EXPORT/<druh>.YYMMDDhhmmss.txt, the retry question, the file
//    opened in the desktop's editor and the confirmation.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>

// The EXPORT folder under the program folder, and a report's name and path
// in it: "<druh>." + YYMMDDhhmmss of `kedy` + ".txt".
QString PriecinokExportu();
QString NazovExportu(const QString& druh, const QDateTime& kedy);
QString CestaExportu(const QString& druh, const QDateTime& kedy);
// Creates the EXPORT folder when it is missing; false when it cannot be.
bool VytvorPriecinokExportu();

// Why a file could not be written: the cause in the operator's words ("Na
// disku nie je dosť miesta", "Médium je len na čítanie", "Prístup
// odmietnutý", "Časť cesty nie je priečinok" ..., for a cause without words
// of its own "Chyba systému č." and its number, or the description of a
// failed query) and the file or folder it happened on (empty for a failure of
// the content).
struct ChybaSuboru {
  QString pricina;
  QString cesta;
  bool failed() const { return !pricina.isEmpty(); }
  // The cause, ": " and the path when there is one.
  QString Popis() const;
};

// The cause in words of a system error number (errno).
QString PricinaChybySuboru(int cislo);

class VystupnySubor {
 public:
  enum class Zaciatok {
    Prazdny,    // a new file
    StaryObsah  // the target's content as it is (none when it does not exist), then what is written
  };
  // Opens the temporary file beside `cesta`. The target's folder must exist:
  // it is not created here. A file that replaces another keeps its
  // permissions; a new one gets those of any file the user makes.
  explicit VystupnySubor(const QString& cesta, Zaciatok zaciatok = Zaciatok::Prazdny);
  // A file not completed by Dokonci is dropped; the target stays as it was.
  ~VystupnySubor();
  VystupnySubor(const VystupnySubor&) = delete;
  VystupnySubor& operator=(const VystupnySubor&) = delete;

  // Text in the installation's code page; Riadok ends it with CR LF. After a
  // failure nothing more is written (the file will not be put in place).
  void Text(const QString& text);
  void Riadok(const QString& text = {});
  void Bajty(const QByteArray& bajty);
  // A failure of what was to be written (a query that failed): the file is
  // not put in place, and this is the cause reported. The first failure is
  // the one kept.
  void Zlyhanie(const QString& pricina);

  // Everything written to the disk and the file in place of the target;
  // false (with chyba()) when anything failed: the target is then as it was.
  bool Dokonci();

  bool ok() const { return !chyba_.failed(); }
  const ChybaSuboru& chyba() const { return chyba_; }
  const QString& cesta() const { return cesta_; }

 private:
  bool ZapisBuffer();
  void Zlyhanie(int cislo, const QString& cesta);
  void Zahod();

  QString cesta_, docasna_;
  int fd_ = -1;
  QByteArray buffer_;
  ChybaSuboru chyba_;
  bool hotovy_ = false;
};

// A report in the EXPORT folder, as the report buttons make it.
struct ExportDoSuboru {
  QString druh;    // "skupiny": EXPORT/skupiny.YYMMDDhhmmss.txt
  QString hotovo;  // the confirmation's first line (translated here); the path follows
  // True: a retry takes a new moment, so a new name; false: every try writes
  // the name of the first moment.
  bool novyCasPriOpakovani = true;
  // Told true when a try starts and false when it ended, before any box (the
  // window shows the hourglass meanwhile).
  std::function<void(bool)> zaneprazdnene;
};

// Tries until a try succeeds or the operator declines another one ("Chyba
// bola počas exportovania údajov do súboru", the path, the cause, "Skúsiť
// znova?"). Each try creates the EXPORT folder when missing and writes the
// whole file through `obsah`, stamped with the try's moment `kedy`. When
// written, opens the file in the desktop's editor (a failure to open it is
// not reported) and confirms with `hotovo` and the path. Returns the path
// written, empty when none was.
QString ExportujDoSuboru(const ExportDoSuboru& e,
                         const std::function<void(VystupnySubor& subor, const QDateTime& kedy)>& obsah);

// Test seam: called before each step of every write with the step and the
// path it works on; a non-zero result fails the step with that error number
// (as the system would), 0 lets it run. An empty function restores the real
// steps.
enum class KrokZapisu { Priecinok, Otvorenie, Zapis, Synchronizacia, Premenovanie };
void NastavPoruchuZapisuPreTest(std::function<int(KrokZapisu krok, const QString& cesta)> porucha);
