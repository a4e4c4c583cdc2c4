#pragma once

// The key import from a lock file (an INI file "*.zm" / "*.az" of the
// stand-alone locks, section "inicializacia"): every key of the file that the
// register lacks becomes an ordinary key and joins the chosen groups or
// devices, all in one transaction.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "common/StavPrace.h"
#include "platform/ini/Profile.h"

// The most keys a lock file may announce; a count beyond it is no lock's.
inline constexpr int kMaxKlucovVSuboreZamku = 65535;

// One key line of the file, split: the identifier (lower case) before the
// first blank, the owner name (trimmed) after it; the line itself is trimmed.
struct RiadokSuboruZamku {
  QString identifikator, meno;
};
RiadokSuboruZamku RozdelRiadokSuboruZamku(const QString& riadok);

// The section of a lock file, read once: a file of thousands of keys is
// looked up five times per key.
class SuborZamku {
 public:
  // From the file's lines (platform::ProfileLines of its bytes).
  explicit SuborZamku(const QStringList& riadky);
  static SuborZamku Precitaj(const QString& cesta);
  // The value as the program's INI class reads it (at most 254 characters), trimmed.
  QString Hodnota(const QString& kluc) const;
  // See PocetKlucovVSuboreZamku.
  int PocetKlucov() const;
  // The key lines 1..n the file holds (not empty).
  int PocetRiadkovKlucov(int n) const;
  // Key i as it is registered: its line split, and the values "<i>PCK" (a
  // whole number within 32 bits, else none), "<i>P", "<i>PO" and "<i>CB".
  struct Kluc {
    RiadokSuboruZamku riadok;
    QVariant poradove;
    QString poznamka, poschodie, cisloBytu;
  };
  Kluc KlucNaRiadku(int i) const;

 private:
  platform::ProfileSection sekcia_;
};

// The number of keys the file announces ("PocetKlucov", rounded to a whole
// number); 0 when it is missing, not a number or out of 1..kMaxKlucovVSuboreZamku.
int PocetKlucovVSuboreZamku(const QString& cesta);

// What the window holds when "Importovať" is pressed.
struct PoziadavkaImportu {
  QString subor;  // the text of the file-name box
  enum class Priradenie { DoSkupiny, NaZariadenie } priradenie = Priradenie::DoSkupiny;
  QStringList skupiny;      // selected groups, top down
  std::vector<int> adresy;  // addresses of the selected devices, top down
};

// The control a failed check sends the operator back to.
enum class PoleImportu { NazovSuboru, Skupiny, Zariadenia };

enum class VysledokImportu {
  Nezacaty,  // a check stopped it; nothing was written
  Zruseny,   // a database step failed; everything was rolled back
  Importovany,
};

struct PriebehImportu {
  std::function<void(PoleImportu)> presunFokus;  // before a check's message
  StavPrace stav;                                // "i/N" while running, empty at the end
  PriebehPrace postup;                           // key i of n is being imported
  std::function<void(bool)> zaneprazdneny;       // the busy pointer on / off
};

// Checks, then imports. An identifier that is not 16 hexadecimal digits with
// a right check byte is skipped and counted; a file with fewer key lines than
// it announces is refused whole, and the first database failure stops the run
// and rolls everything back. The file is read once and every key looked up by
// the register's index, so the time grows with the number of keys alone. Reports the outcome in a box, tells the
// key list to redraw itself after a commit and raises gZmenaPriradeniaKlucov
// once the transaction has ended either way.
VysledokImportu ImportujKluce(const PoziadavkaImportu& poziadavka, const PriebehImportu& priebeh = {},
                              int* pocetNovych = nullptr, int* pocetOdmietnutych = nullptr);
