#include "link/Vypytovanie.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/OdpovedePodlaTabulky.h"
#include "common/Preloz.h"
#include "link/BusFrame.h"
#include "link/CasZariadenia.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "link/SpracovanieUdalosti.h"
#include "link/StavKomunikacie.h"
#include "link/StavVypytovania.h"
#include "link/SynchronizaciaCasu.h"
#include "link/VotingState.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Numeric.h"
#include "platform/ini/Profile.h"

bool gPrvyCyklusVypytovania = false;
bool gNacitavanieStarychZaznamov = false;

namespace {

const QString kSekciaUkazovatelov = QStringLiteral("IDENTIFIKATORY_ZAZNAMOV");
const QString kSekciaPoslednych = QStringLiteral("POSLEDNE_ZAZNAMY");
// Per device, the slot before which every record the device gave is on the
// disk: written with the pointers after the log's flush, and not forgotten
// when the pointers are (at the start and at the end of every pause), so
// that a start after a power cut reads again what the cut took.
const QString kSekciaNaDisku = QStringLiteral("UKAZOVATELE_NA_DISKU");
// Per device read again from its pointer on the disk, the slot up to which
// it is read whatever its slots hold: the device named it, and asking it for
// an earlier slot makes that slot its own pointer, so after a power cut or a
// restart only this key still knows it. What follows the end: "p12", the
// first empty slot the reading met below the end: while it is the pointer
// on the disk, the device is asked for the end first at every turn, then for
// that slot again, and names one of the two ("p12" beside the end as the
// pointer on the disk: a jump to the end made by an earlier version; until
// the device is asked for the end, it names that slot and no other); "n15",
// the slot the lock named when this reading again was learnt, if not the
// end.
const QString kSekciaDohanania = QStringLiteral("DOHANIANIE_ZAZNAMOV");
// Beside the devices' keys of kSekciaNaDisku: the database whose records the
// pointers on the disk count (its real path), once the chooser left another
// one open. None: the open one. Another database's polling starts the
// section anew with its first pointer on the disk; until then the first
// database, chosen again, still finds what a power cut left it to read again.
const QString kKlucDatabazy = QStringLiteral("DATABAZA");
// Per device, the mark of the last forgetting of its pointer on the disk
// that the file took (ZabudnutieDoDatabazy): written with it, in the same
// replacement of the file.
const QString kSekciaZabudnutych = QStringLiteral("ZABUDNUTE_UKAZOVATELE");
constexpr int kPocetSlotov = 1800;
// Gaps and waits on the monotonic clock, in milliseconds.
constexpr qint64 kPauzaMedziZariadeniamiMs = 10;
constexpr qint64 kLehotaOdpovedeMs = 300;
constexpr qint64 kHodinaMs = 3600 * 1000;

struct ZariadenieVypytovania {
  int adresa = 0;
  int typ = 0;
};

struct ZaznamVypytovania {
  qint64 CasKrokuMs = -1;  // the monotonic reading of the last step
  qint64 CasAkcieMs = 0;   // when the pause or the wait for a reply ends
  int PocetPokusov = 0;
  int MaxPocetPokusov = 0;
  ZariadenieVypytovania Zariadenie;
  QByteArray Prijate;
  std::vector<ZariadenieVypytovania> Zariadenia;
  int Ukazovatel = 0;
  // The request on the line asked for the pointer ("P?"), not for a record.
  bool dotazNaUkazovatel = false;
  // Per device: the slot whose record could not be handled, and how often.
  std::map<int, std::pair<int, int>> chybneZaznamy;
  // The slot the request on the line asked for (-1: the pointer question).
  int ziadanySlot = -1;
  // Per device: the slot answered with another slot's record, and how often.
  std::map<int, std::pair<int, int>> ineSloty;
  // The last device list built had no device in it.
  bool prazdnyZoznam = false;
  // The device whose last reply held a record (-1: none).
  int zaznamOdAdresy = -1;
  // Per device read again from its pointer on the disk: the device's own
  // pointer, up to which its slots are read whatever they hold.
  std::map<int, int> dohanianie;
  // A device read again whose first empty slot was found below the end was
  // asked for that end in this turn; the end gave a record.
  bool sondaKonca = false, koniecMaZaznam = false;
};

ZaznamVypytovania z;

// The device of the turn is asked again at once, its tries counted afresh.
void PytajZnova() {
  z.PocetPokusov = 0;
  gStavVypytovania = StavVypytovaniaPoziadavka;
}

// The hourly clock synchronisation. gCasSynchronizacie says when it is due
// on the wall clock (set by start-up, the settings, a test); the time left
// to it is counted on the monotonic clock from the moment it was set, so that
// an hour is an hour whatever the wall clock does meanwhile.
struct PlanSynchronizacie {
  QDateTime videny;  // gCasSynchronizacie as last seen
  qint64 terminMs = 0;
  bool platny = false;
};
PlanSynchronizacie gPlanSynchronizacie;

bool SynchronizaciaNaRade(qint64 ms) {
  PlanSynchronizacie& p = gPlanSynchronizacie;
  if (!p.platny || p.videny != gCasSynchronizacie) {
    p.videny = gCasSynchronizacie;
    p.terminMs = ms + platform::Now().msecsTo(gCasSynchronizacie);
    p.platny = true;
  }
  if (ms < p.terminMs) return false;
  gCasSynchronizacie = platform::Now().addSecs(3600);
  p.videny = gCasSynchronizacie;
  p.terminMs = ms + kHodinaMs;
  return true;
}

QString Kluc(int adresa) { return QString::number(adresa); }

int DalsiSlot(int slot) { return slot + 1 >= kPocetSlotov ? 0 : slot + 1; }

// The database refused the record: the cause in the layer's words, which
// name the database file or the disk.
void ChybaDatabazy(jet::Database& db) {
  HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, db.lastError().description);
}

// Pointers and last replies not yet written to the INI file. A burst of
// records is stored with commits that are not flushed one by one (a flush
// costs milliseconds on many disks, a record on the wire 58 ms); every
// kOdlozenychNajviac records, after kOdlozenieNajviacMs, at the end of a
// device's turn and before anything else touches the pointers, the log is
// flushed first and the pointers written after it, in one INI write. The
// pointers on the disk thus never run ahead of the records on the disk.
// Meanwhile the device's own pointer (the last slot asked) runs ahead of
// them: a start after a power cut, which took the records not yet flushed,
// reads the device again from its pointer on the disk (PokracovanieCitania),
// and what is still in the log is found as a duplicate.
struct OdlozeneUkazovatele {
  std::map<int, int> ukazovatele;
  std::map<int, QString> odpovede;
  int zaznamov = 0;
  qint64 odMs = 0;       // monotonic reading of the oldest value kept, or of the last refused write
  bool zlyhalo = false;  // the last write was refused: tried again after kOpakovanieZapisuMs
  bool prazdne() const { return ukazovatele.empty() && odpovede.empty(); }
};
OdlozeneUkazovatele gOdlozene;
constexpr int kOdlozenychNajviac = 256;
// How far a device's own pointer may be ahead of its pointer on the disk for
// the slots in between to be read again after a start: the kept pointers
// hold at most kOdlozenychNajviac records, with room for records passed over
// (duplicates, skipped ones) between two writes. No device is read further
// ahead than this (StavPoziadavka): while the INI file refuses the writes
// that would move the pointer on the disk, the device waits there.
constexpr int kDohanianieNajviac = 2 * kOdlozenychNajviac;
// A busy line at 9600 bit/s brings kOdlozenychNajviac records in about 15 s:
// the time bound only holds values of a slow trickle, which the end of the
// device's turn writes anyway.
constexpr qint64 kOdlozenieNajviacMs = 15000;
// A refused write is tried again at this pace.
constexpr qint64 kOpakovanieZapisuMs = 1000;
// The write-ahead log is copied into the file between steps once it holds
// this many pages (a few thousand events), never inside a record's commit.
constexpr int kStranLoguNaKopiu = 8000;

// The INI file's stall for a read or a folder's flush the disk refused,
// named as a refused write names it: the file, then the system's words.
void HlasPoruchuIni(const QString& chyba) {
  HlasPoruchuUkladania(DruhPoruchyUkladania::Ini,
                       QFileInfo(gIniSubor.FileName()).fileName() + QStringLiteral(": ") + chyba);
}

// Every INI write of the polling goes through here: a refused one is a
// stall of storing, shown until a write succeeds again. A write that
// changes nothing succeeds on a disk that refuses the rest: it ends no
// stall. While kept values wait after a refused write of theirs, the stall
// lasts whatever else is written: it ends when they are written.
bool HlasZapisIni(bool zapisane) {
  if (zapisane) {
    if (gIniSubor.ZapisNaDisk() && (!gOdlozene.zlyhalo || gOdlozene.prazdne()))
      HlasUspesneUkladanie(DruhPoruchyUkladania::Ini);
    return true;
  }
  HlasPoruchuUkladania(DruhPoruchyUkladania::Ini, gIniSubor.ChybaZapisu());
  return false;
}

// A device's value in a per-device map; nothing when it has none.
std::optional<int> Hodnota(const std::map<int, int>& m, int adresa) {
  const auto it = m.find(adresa);
  return it == m.end() ? std::nullopt : std::optional<int>(it->second);
}
// Sets it, or removes it for nothing.
void Nastav(std::map<int, int>& m, int adresa, std::optional<int> hodnota) {
  if (hodnota)
    m[adresa] = *hodnota;
  else
    m.erase(adresa);
}

// --- what the disk holds of the pointers ------------------------------------
//
// The one rule: the pointer on the disk names only slots whose records the
// disk holds, and a change the disk refused stays owed until it takes it.
// Hence the log is flushed before a pointer that passes new records is
// written; a device is read ahead only as far as the pointer the disk
// confirmed allows (its write done, the folder flushed), never by a text
// that merely stands in the file; and a pointer to forget or a section to
// clear whose write the disk refused is kept here and goes with the next
// write, the address meanwhile not read from what was to go.
struct StavDisku {
  // Per device, the pointer on the disk as the last write the disk took
  // left it (nothing: none). An address not listed is read from the file.
  std::map<int, std::optional<int>> potvrdene;
  // Keys to remove with the next write (their removal refused, or queued).
  std::set<QString> zabudnuteUkazovatele, zabudnuteNaDisku, zabudnuteDohanania;
  // Every key of these sections goes with the next write: the keys the file
  // holds then (it may not be readable now).
  bool vsetkyUkazovatele = false, vsetkyNaDisku = false;
  // Devices whose pointer on the disk goes once the log's flush holds (what
  // was read of them is on the disk then); they are not read meanwhile.
  std::set<int> zabudnutPoFlushi;
  // Devices whose forgetting the database keeps too (ZabudnutieDoDatabazy),
  // to remove from there once the file took it.
  std::set<int> vDatabaze;
  // Per device, the mark to write with the forgetting of its pointer on the
  // disk.
  std::map<int, QString> znacky;
  // Per device, the forgetting's copy that the database refused (a full
  // disk): tried again at the device's turns until it holds or the file
  // took the forgetting.
  std::map<int, QString> kopieZabudnuti;
  // Devices whose mark of poOkne the database keeps: it goes from there,
  // on the disk, before the device is read on from what it named.
  std::set<int> oknaVDatabaze;
  // Devices whose forgetting and mark kept in the database were looked for
  // since the start.
  std::set<int> overene;
  // A flush of the log was refused: it is owed until one holds.
  bool flushDlzny = false;
  // The INI file's folder was flushed since the start: its text is on the disk.
  bool priecinokNaDisku = false;
  // Devices whose pointer was learnt since the start: for the others, a
  // reading again from the pointer on the disk may still be owed.
  std::set<int> naucene;
  // Per device, the slot it names as its pointer since the start: the one
  // its last reply named, or the one it named when its pointer was learnt.
  std::map<int, int> poslednyZiadany;
  // Per device, the slot of a request sent and not answered since: noise
  // may have taken it before the lock heard it, or its reply after; the lock
  // names that slot or the one before.
  std::map<int, int> naLinke;
  // Per device read again, the slot it named when that reading was learnt.
  std::map<int, int> pomenovany;
  // Per device read again, the slot it named when its pointer was learnt
  // since the start (pomenovany may be an older naming, kept on the disk).
  std::map<int, int> pomenovanyTeraz;
  // Per device read again, the first empty slot it gave below the end.
  std::map<int, int> prazdny;
  // Devices whose properties window closed while their reading again was
  // owed: the lock may be another one now. A known end is theirs only if the
  // device names the slot it was asked for last.
  std::set<int> poOkne;
  // The database to name beside the pointers on the disk with the next
  // write (its naming refused).
  QString databaza;
  bool dlzneZapisy() const {
    return !zabudnuteUkazovatele.empty() || !zabudnuteNaDisku.empty() || !zabudnuteDohanania.empty() ||
           vsetkyUkazovatele || vsetkyNaDisku || !databaza.isEmpty();
  }
};
StavDisku gDisk;

// A text that names a slot; nothing for any other.
std::optional<int> CisloSlotu(const QString& text) {
  bool cislo = false;
  const int slot = text.trimmed().toInt(&cislo);
  if (!cislo || slot < 0 || slot >= kPocetSlotov) return std::nullopt;
  return slot;
}

// The pointers on the disk count the records of another database than the
// open one.
bool UkazovateleInejDatabazy() {
  const QString ich = !gDisk.databaza.isEmpty() ? gDisk.databaza : gIniSubor.IniString(kSekciaNaDisku, kKlucDatabazy);
  if (ich.isEmpty()) return false;
  return !gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen() ||
         QFileInfo(gGlobalnaDatabaza->Name()).canonicalFilePath() != ich;
}

// The INI file's folder flushed once since the start, so that a text a
// refused flush left standing is on the disk; the cause in `chyba` when the
// disk refuses it.
bool PriecinokIniNaDisku(QString* chyba = nullptr) {
  if (!gDisk.priecinokNaDisku) gDisk.priecinokNaDisku = platform::SyncProfileFolder(gIniSubor.FileName(), chyba);
  return gDisk.priecinokNaDisku;
}

// The device's pointer on the disk as the disk holds it. The file's text is
// taken once per device (after a start: its folder flushed once first, so that a text a
// refused flush left standing is made safe or not trusted), then only the
// polling's own confirmed writes move it.
std::optional<int> UkazovatelNaDisku(int adresa) {
  if (const auto it = gDisk.potvrdene.find(adresa); it != gDisk.potvrdene.end()) return it->second;
  if (UkazovateleInejDatabazy()) return gDisk.potvrdene[adresa] = std::nullopt;
  const std::optional<int> text = CisloSlotu(gIniSubor.IniString(kSekciaNaDisku, Kluc(adresa)));
  if (!PriecinokIniNaDisku() || !gIniSubor.ChybaCitania().isEmpty()) return text;
  gDisk.potvrdene[adresa] = text;
  return text;
}

// Every INI write of the polling: its values and all that is owed, in one
// replacement of the file. Once the disk took it, the confirmed pointers
// follow it and nothing is owed any more.
bool ZapisIni(std::vector<CVexIni::Hodnota> hodnoty) {
  const auto naDisku = [](const CVexIni::Hodnota& h) {
    return h.section == kSekciaNaDisku && h.key != kKlucDatabazy;
  };
  // The open database's first pointer on the disk replaces another's.
  if (std::any_of(hodnoty.begin(), hodnoty.end(), [&](const CVexIni::Hodnota& h) { return naDisku(h) && !h.odstranit; }) &&
      UkazovateleInejDatabazy()) {
    gDisk.vsetkyNaDisku = true;
    gDisk.databaza.clear();
  }
  if (!gDisk.databaza.isEmpty()) hodnoty.push_back({kSekciaNaDisku, kKlucDatabazy, gDisk.databaza});
  const auto pridaj = [&hodnoty](const std::set<QString>& kluce, const QString& sekcia) {
    for (const QString& kluc : kluce) {
      const bool nastavena = std::any_of(hodnoty.begin(), hodnoty.end(), [&](const CVexIni::Hodnota& h) {
        return h.section == sekcia && h.key == kluc;
      });
      if (!nastavena) hodnoty.push_back({sekcia, kluc, QString(), true});
    }
  };
  // Every key of a section goes as the file lists it. A read the disk
  // refused is tried once more (the file is read again after one); a file
  // that still cannot be read lists no keys.
  QString neprecitany;
  const auto vsetky = [&neprecitany](bool ano, const QString& sekcia, const std::set<QString>& kluce) {
    std::set<QString> out = kluce;
    if (!ano) return out;
    QStringList zoSuboru = gIniSubor.Kluce(sekcia);
    if (!gIniSubor.ChybaCitania().isEmpty()) zoSuboru = gIniSubor.Kluce(sekcia);
    if (neprecitany.isEmpty()) neprecitany = gIniSubor.ChybaCitania();
    for (const QString& kluc : zoSuboru) out.insert(kluc);
    return out;
  };
  pridaj(vsetky(gDisk.vsetkyUkazovatele, kSekciaUkazovatelov, gDisk.zabudnuteUkazovatele), kSekciaUkazovatelov);
  std::vector<int> oznacene;
  for (const auto& [adresa, znacka] : gDisk.znacky)
    if (gDisk.vsetkyNaDisku || gDisk.zabudnuteNaDisku.count(Kluc(adresa))) {
      hodnoty.push_back({kSekciaZabudnutych, Kluc(adresa), znacka});
      oznacene.push_back(adresa);
    }
  pridaj(vsetky(gDisk.vsetkyNaDisku, kSekciaNaDisku, gDisk.zabudnuteNaDisku), kSekciaNaDisku);
  pridaj(vsetky(gDisk.vsetkyNaDisku, kSekciaDohanania, gDisk.zabudnuteDohanania), kSekciaDohanania);
  // Keys listed from no text: the write would read the file anew and remove
  // none of them, yet count them gone. It is refused instead, and stays owed.
  if (!neprecitany.isEmpty()) {
    HlasPoruchuIni(neprecitany);
    return false;
  }
  // What the disk held before is known before the text changes.
  for (const CVexIni::Hodnota& h : hodnoty)
    if (naDisku(h) && !h.odstranit) UkazovatelNaDisku(h.key.toInt());
  if (!gIniSubor.setIniStrings(hodnoty)) return HlasZapisIni(false);
  for (const CVexIni::Hodnota& h : hodnoty)
    if (naDisku(h)) gDisk.potvrdene[h.key.toInt()] = h.odstranit ? std::nullopt : CisloSlotu(h.value);
  for (const int adresa : oznacene) {
    gDisk.znacky.erase(adresa);
    gDisk.kopieZabudnuti.erase(adresa);
  }
  gDisk.databaza.clear();
  gDisk.zabudnuteUkazovatele.clear();
  gDisk.zabudnuteNaDisku.clear();
  gDisk.zabudnuteDohanania.clear();
  gDisk.vsetkyUkazovatele = gDisk.vsetkyNaDisku = false;
  return HlasZapisIni(true);
}

void ZacniOdkladat() {
  if (gOdlozene.prazdne()) gOdlozene.odMs = platform::ElapsedMs();
}

void OdlozUkazovatel(int adresa, int ukazovatel) {
  ZacniOdkladat();
  gOdlozene.ukazovatele[adresa] = ukazovatel;
  ++gOdlozene.zaznamov;
}

// The last reply of a network lock's record kept out of the log by a secret
// ballot's vote: it names the voter's key and answer, so it serves the
// repeat test from memory and never reaches the INI file.
std::map<int, QString> gTajneOdpovede;

void OdlozOdpoved(int adresa, const QString& odpoved) {
  ZacniOdkladat();
  gOdlozene.odpovede[adresa] = odpoved;
  gTajneOdpovede.erase(adresa);
}

// The pointer and last reply as the polling knows them: kept ones first.
QString TextUkazovatela(int adresa) {
  if (const auto it = gOdlozene.ukazovatele.find(adresa); it != gOdlozene.ukazovatele.end())
    return QString::number(it->second);
  // Forgotten, its removal still owed: learnt again, not read from the file.
  if (gDisk.vsetkyUkazovatele || gDisk.zabudnuteUkazovatele.count(Kluc(adresa))) return QString();
  return gIniSubor.IniString(kSekciaUkazovatelov, Kluc(adresa));
}

QString PoslednaOdpoved(int adresa) {
  if (const auto it = gTajneOdpovede.find(adresa); it != gTajneOdpovede.end()) return it->second;
  if (const auto it = gOdlozene.odpovede.find(adresa); it != gOdlozene.odpovede.end()) return it->second;
  return gIniSubor.IniString(kSekciaPoslednych, Kluc(adresa));
}

// Flushes the open database's log. False, the stall shown, when the disk
// refused it. A flush refused for want of room is a refused write of the
// log's: a later flush with nothing left to write (the next write of the
// database gave up what the log held back, or another database is open)
// goes through on the same full disk, so such a stall is the database's
// too, and ends once a record is stored again. With no database open no
// flush holds: the last one's close may have been refused its flush as
// well (its open anew failed after it), so what waits for a flush waits on.
bool SpolahlivyLog() {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return false;
  if (!gGlobalnaDatabaza->SyncLog()) {
    gDisk.flushDlzny = true;
    const jet::Error chyba = gGlobalnaDatabaza->lastError();
    HlasPoruchuUkladania(DruhPoruchyUkladania::LogNaDisku, chyba.description);
    if (chyba.number == jet::kErrDiskFull) HlasPoruchuUkladania(DruhPoruchyUkladania::Databaza, chyba.description);
    return false;
  }
  gDisk.flushDlzny = false;
  HlasUspesneUkladanie(DruhPoruchyUkladania::LogNaDisku);
  return true;
}

// Nothing waits: no kept value, no flush or write owed.
bool NicNeceka() {
  return gOdlozene.prazdne() && !gDisk.flushDlzny && !gDisk.dlzneZapisy() && gDisk.zabudnutPoFlushi.empty();
}

// A forgetting is kept in the database too, beside the records: a kill or
// a power cut that takes it from memory before the INI file took it leaves
// it there for exactly as long as the records read before it. Without it, a
// start would read another lock from the pointer on the disk of the one it
// replaced, and reading on past the first empty slot would pass the new
// lock's records. Its value is the pointer on the disk it forgets as a
// start may find it: the one the disk confirmed (after a power cut) and the
// text standing in the file (after a kill), once each; then a mark of its
// own ("1003 997 #5f3a"), which the file takes with the forgetting: a start
// that finds it there knows the file took it, whatever the file names since
// and whether or not the database's removal of it outlived a power cut.
QString NazovZabudnutia(int adresa) { return QStringLiteral("ZABUDNUT_UKAZOVATEL_%1").arg(adresa); }
// The same for a pointer on the disk kept by a properties window (poOkne):
// the slot the device was asked for last, which the same lock names.
QString NazovOkna(int adresa) { return QStringLiteral("ZAMOK_PO_OKNE_%1").arg(adresa); }

// Kept when the database holds that value (a commit whose flush was refused
// still stands in the log).
bool UlozVlastnost(const QString& nazov, const QString& hodnota) {
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.SetProperty(nazov, hodnota)) db.CreateProperty(nazov, hodnota);
  return db.GetProperty(nazov) == hodnota;
}

// Gone from the database, and that on the disk.
bool OdstranVlastnost(const QString& nazov) {
  jet::Database& db = *gGlobalnaDatabaza;
  if (!db.DeleteProperty(nazov) && db.PropertyExists(nazov)) return false;
  return SpolahlivyLog();
}

// The forgetting's copy still owed goes into the database, if it has room.
void KopiaZabudnutia(int adresa) {
  const auto kopia = gDisk.kopieZabudnuti.find(adresa);
  if (kopia == gDisk.kopieZabudnuti.end() || !UlozVlastnost(NazovZabudnutia(adresa), kopia->second)) return;
  gDisk.vDatabaze.insert(adresa);
  gDisk.kopieZabudnuti.erase(kopia);
}

void ZabudnutieDoDatabazy(int adresa) {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen() || UkazovateleInejDatabazy()) return;
  QStringList sloty;
  for (const auto slot : {CisloSlotu(gIniSubor.IniString(kSekciaNaDisku, Kluc(adresa))), UkazovatelNaDisku(adresa)})
    if (slot && !sloty.contains(QString::number(*slot))) sloty << QString::number(*slot);
  if (sloty.isEmpty()) return;
  gDisk.overene.insert(adresa);
  const QString znacka = QStringLiteral("#%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
  // Refused, it is owed, and the device waits as it does for a copy that
  // holds: read on from the new lock before either disk kept the
  // forgetting, a kill would leave the old pointer to read it from.
  gDisk.znacky[adresa] = znacka;
  gDisk.kopieZabudnuti[adresa] = sloty.join(QLatin1Char(' ')) + QLatin1Char(' ') + znacka;
  KopiaZabudnutia(adresa);
}

void OknoDoDatabazy(int adresa) {
  const auto ziadany = Hodnota(gDisk.poslednyZiadany, adresa), naLinke = Hodnota(gDisk.naLinke, adresa);
  if ((!ziadany && !naLinke) || !gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return;
  gDisk.overene.insert(adresa);
  // "12", or with a request not answered "12 n20" ("n20" alone before any reply).
  QStringList hodnota;
  if (ziadany) hodnota << QString::number(*ziadany);
  if (naLinke) hodnota << QStringLiteral("n%1").arg(*naLinke);
  if (UlozVlastnost(NazovOkna(adresa), hodnota.join(QLatin1Char(' ')))) gDisk.oknaVDatabaze.insert(adresa);
}

// What the database kept from before the start. A forgetting is owed again
// while the file still names the pointer it forgets; otherwise the file took
// it. Until the file can be read to tell, the device is not read: a
// forgetting made after the device was asked for the old pointer's slots
// would leave it naming the last of them.
void ZabudnutieZDatabazy(int adresa) {
  if (gDisk.overene.count(adresa) || !gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return;
  if (UkazovateleInejDatabazy()) {
    gDisk.overene.insert(adresa);
    return;
  }
  std::optional<QString> okno, hodnota;
  if (!CitajVlastnostDatabazy(NazovOkna(adresa), &okno) || !CitajVlastnostDatabazy(NazovZabudnutia(adresa), &hodnota))
    return;
  if (hodnota && !gIniSubor.ChybaCitania().isEmpty()) return;
  gDisk.overene.insert(adresa);
  if (okno) {
    gDisk.oknaVDatabaze.insert(adresa);
    for (const QString& cast : okno->split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      const bool naLinke = cast.startsWith(QLatin1Char('n'));
      if (const auto slot = CisloSlotu(naLinke ? cast.mid(1) : cast)) {
        gDisk.poOkne.insert(adresa);
        (naLinke ? gDisk.naLinke : gDisk.poslednyZiadany)[adresa] = *slot;
      }
    }
  }
  if (!hodnota) return;
  gDisk.vDatabaze.insert(adresa);
  const QStringList casti = hodnota->split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const QString znacka = casti.isEmpty() || !casti.last().startsWith(QLatin1Char('#')) ? QString() : casti.last();
  if (!znacka.isEmpty() && gIniSubor.IniString(kSekciaZabudnutych, Kluc(adresa)) == znacka) return;
  const auto slot = CisloSlotu(gIniSubor.IniString(kSekciaNaDisku, Kluc(adresa)));
  if (slot && casti.contains(QString::number(*slot))) {
    gDisk.zabudnutPoFlushi.insert(adresa);
    if (!znacka.isEmpty()) gDisk.znacky[adresa] = znacka;
  }
}

// The mark of a window goes from the database once the device's pointer
// was learnt with it, and that is on the disk before the device is read on.
// A forgetting the file took (its mark there) goes too, at leisure.
void ZabudnutieVybavene(int adresa) {
  if (gDisk.oknaVDatabaze.count(adresa) && !gDisk.poOkne.count(adresa) && OdstranVlastnost(NazovOkna(adresa)))
    gDisk.oknaVDatabaze.erase(adresa);
  if (!gDisk.vDatabaze.count(adresa) || gDisk.zabudnutPoFlushi.count(adresa) || gDisk.znacky.count(adresa) ||
      gDisk.vsetkyNaDisku || gDisk.zabudnuteNaDisku.count(Kluc(adresa)))
    return;
  const QString nazov = NazovZabudnutia(adresa);
  if (gGlobalnaDatabaza->DeleteProperty(nazov) || !gGlobalnaDatabaza->PropertyExists(nazov))
    gDisk.vDatabaze.erase(adresa);
}

// The device waits: for what the database kept to be told, for its
// forgetting to be on the disk, or for a window's mark to go.
bool CakaNaDatabazu(int adresa) {
  return !gDisk.overene.count(adresa) || gDisk.zabudnutPoFlushi.count(adresa) || gDisk.znacky.count(adresa) ||
         (gDisk.oknaVDatabaze.count(adresa) && !gDisk.poOkne.count(adresa));
}

// After a flush that held, the pointers on the disk meant to go are gone
// in memory, and from the disk with the next write.
void ZabudniPoFlushi() {
  for (const int adresa : gDisk.zabudnutPoFlushi) {
    gOdlozene.ukazovatele.erase(adresa);
    z.dohanianie.erase(adresa);
    gDisk.potvrdene[adresa] = std::nullopt;
    gDisk.zabudnuteNaDisku.insert(Kluc(adresa));
    gDisk.zabudnuteDohanania.insert(Kluc(adresa));
  }
  gDisk.zabudnutPoFlushi.clear();
}

// Flushes the log, then writes the kept values. A refused flush drops them:
// the records behind them may not be on the disk, so the devices are read
// again from their written pointers. A refused INI write keeps them (the
// records are safe) and tries again later. Either way the stall is shown.
bool UlozOdlozene() {
  if (NicNeceka()) return true;
  if (!SpolahlivyLog()) {
    gOdlozene.ukazovatele.clear();
    gOdlozene.odpovede.clear();
    gOdlozene.zaznamov = 0;
    gOdlozene.odMs = platform::ElapsedMs();
    gOdlozene.zlyhalo = true;
    return false;
  }
  ZabudniPoFlushi();
  std::vector<CVexIni::Hodnota> hodnoty;
  for (const auto& [adresa, odpoved] : gOdlozene.odpovede)
    hodnoty.push_back({kSekciaPoslednych, Kluc(adresa), odpoved});
  for (const auto& [adresa, ukazovatel] : gOdlozene.ukazovatele) {
    hodnoty.push_back({kSekciaUkazovatelov, Kluc(adresa), QString::number(ukazovatel)});
    hodnoty.push_back({kSekciaNaDisku, Kluc(adresa), QString::number(ukazovatel)});
  }
  if (!ZapisIni(hodnoty)) {
    gOdlozene.zaznamov = 0;
    gOdlozene.odMs = platform::ElapsedMs();
    gOdlozene.zlyhalo = true;
    return false;
  }
  gOdlozene = {};
  return HlasZapisIni(true);  // with nothing kept waiting now
}

bool UlozOdlozeneAkTreba() {
  if (NicNeceka()) return true;
  const qint64 lehota = gOdlozene.zlyhalo ? kOpakovanieZapisuMs : kOdlozenieNajviacMs;
  if (gOdlozene.zaznamov < kOdlozenychNajviac && platform::ElapsedMs() - gOdlozene.odMs < lehota) return true;
  return UlozOdlozene();
}

// The kept values written now, or after a refused write at that write's
// pace (the disk is not asked again at every step).
void UlozOdlozeneHned() {
  if (gOdlozene.zlyhalo)
    UlozOdlozeneAkTreba();
  else
    UlozOdlozene();
}

// A reading again as kSekciaDohanania holds it: its end, the first empty
// slot it met below the end, the slot the lock named when it was learnt.
struct Dohananie {
  std::optional<int> koniec, prazdny, pomenovany;
};

Dohananie DohananieZoSuboru(int adresa) {
  Dohananie d;
  if (gDisk.vsetkyNaDisku || gDisk.zabudnuteDohanania.count(Kluc(adresa)) || UkazovateleInejDatabazy()) return d;
  const QStringList casti = gIniSubor.IniString(kSekciaDohanania, Kluc(adresa)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (casti.isEmpty() || !(d.koniec = CisloSlotu(casti.first()))) return d;
  for (const QString& cast : casti.mid(1)) {
    if (cast.startsWith(QLatin1Char('p'))) d.prazdny = CisloSlotu(cast.mid(1));
    if (cast.startsWith(QLatin1Char('n'))) d.pomenovany = CisloSlotu(cast.mid(1));
  }
  return d;
}

// Its text in the file, as DohananieZoSuboru reads it.
QString TextDohanania(const Dohananie& d) {
  QString text = QString::number(*d.koniec);
  if (d.prazdny) text += QStringLiteral(" p%1").arg(*d.prazdny);
  if (d.pomenovany && d.pomenovany != d.koniec) text += QStringLiteral(" n%1").arg(*d.pomenovany);
  return text;
}

// The reading again as the polling knows it: its own first, then the file's.
Dohananie ZnameDohananie(int adresa) {
  const auto it = z.dohanianie.find(adresa);
  if (it == z.dohanianie.end()) return DohananieZoSuboru(adresa);
  return {it->second, Hodnota(gDisk.prazdny, adresa), Hodnota(gDisk.pomenovany, adresa)};
}

// A reading again that found an empty slot below its end, until the end
// gives a record: that slot, the pointer on the disk and the device's.
std::optional<int> PrazdnyPredKoncom(int adresa) {
  const auto prazdny = gDisk.prazdny.find(adresa);
  if (!z.dohanianie.count(adresa) || prazdny == gDisk.prazdny.end() || UkazovatelNaDisku(adresa) != prazdny->second)
    return std::nullopt;
  return prazdny->second;
}

// Written at once, no record standing behind the value: -1, a pointer to
// learn again, or the slot a device's reading starts from (the one learnt,
// the first empty slot it gave below the end of a reading again, or that
// end once it gives a record), which is the disk's pointer too.
bool ZapisUkazovatel(int adresa, int ukazovatel) {
  gOdlozene.ukazovatele.erase(adresa);
  std::vector<CVexIni::Hodnota> hodnoty{{kSekciaUkazovatelov, Kluc(adresa), QString::number(ukazovatel)}};
  if (ukazovatel >= 0) hodnoty.push_back({kSekciaNaDisku, Kluc(adresa), QString::number(ukazovatel)});
  // The end of a reading again goes to the disk with its start, before the
  // device is asked for a slot below it; once the pointer reaches it, it goes.
  if (z.dohanianie.count(adresa))
    hodnoty.push_back({kSekciaDohanania, Kluc(adresa), TextDohanania(ZnameDohananie(adresa))});
  else if (ukazovatel >= 0 && !gIniSubor.IniString(kSekciaDohanania, Kluc(adresa)).isEmpty())
    hodnoty.push_back({kSekciaDohanania, Kluc(adresa), QString(), true});
  return ZapisIni(hodnoty);
}

// Slots from `od` forward to `po` on the ring (0 when equal).
int SlotovVpred(int od, int po) { return ((po - od) % kPocetSlotov + kPocetSlotov) % kPocetSlotov; }

// Asking the device for `slot` makes it its own pointer: a start after a
// power cut reads the device again from the pointer on the disk only when
// that is at most kDohanianieNajviac slots behind. A device without a
// pointer on the disk is read from its own pointer anyway. Asked before
// every request, of the pointer the disk confirmed.
bool VOkneDohanania(int adresa, int slot) {
  const auto naDisku = UkazovatelNaDisku(adresa);
  return !naDisku || SlotovVpred(*naDisku, slot) <= kDohanianieNajviac;
}

// Whether the first empty slot below the end `koniec` of a reading again is
// the pointer on the disk.
bool MedzeraPredKoncom(int naDisku, int koniec, std::optional<int> prazdny) {
  return prazdny && *prazdny == naDisku && SlotovVpred(naDisku, koniec) > 0;
}

// Whether a lock read again up to `koniec` from the pointer on the disk
// names a slot it was asked for.
bool MenujeOpytany(int naDisku, int koniec, std::optional<int> prazdny, int slot) {
  const int poKoniec = SlotovVpred(naDisku, koniec);
  // Once its first empty slot below the end was found (the pointer on the
  // disk then), the lock was asked for that slot and for the end only.
  if (MedzeraPredKoncom(naDisku, koniec, prazdny)) return slot == *prazdny || slot == koniec;
  // The slot just before the pointer on the disk was asked too: its record
  // is the last one the disk took.
  if (poKoniec > 0) return SlotovVpred(naDisku, slot) <= poKoniec || SlotovVpred(slot, naDisku) == 1;
  // After a jump to the end an earlier version made, the slot it passed.
  if (prazdny) return slot == *prazdny;
  return SlotovVpred(slot, koniec) <= kDohanianieNajviac;
}

// Where a device's reading starts once it has named its own pointer: the
// slot of the next record to read. The device names the last slot it was
// asked for; when that is a little ahead of the pointer on the disk, the
// records in between were read, but a power cut may have taken them from the
// log before its flush: they are read again from the disk's pointer (those
// still in the log are duplicates). A device whose pointer is behind it, or
// far ahead (it was reset or replaced, or another reader moved it), is read
// from its own pointer, as it says.
//
// A reading again begun before (its empty slot's write refused, or cut
// short by a restart or a power cut) keeps its end: the device, asked for
// slots below it, names the slot asked last, which lies between the slot
// just before the pointer on the disk and that end.
int PokracovanieCitania(int adresa, int ukazovatelZariadenia) {
  const auto naDisku = UkazovatelNaDisku(adresa);
  gDisk.naucene.insert(adresa);
  const Dohananie predtymZname = ZnameDohananie(adresa);
  const auto prazdny = predtymZname.prazdny;
  gDisk.prazdny.erase(adresa);
  gDisk.pomenovany.erase(adresa);
  gDisk.pomenovanyTeraz.erase(adresa);
  // After its properties window, a lock that names another slot than the
  // one asked last is not the one the end was learnt from: its own records
  // may lie below that end, and reading on past an empty slot would pass them.
  // A request not answered may or may not have reached the lock.
  bool koniecJehoZamku = true;
  const bool poOkne = gDisk.poOkne.erase(adresa) > 0;
  if (poOkne) {
    const auto ziadany = Hodnota(gDisk.poslednyZiadany, adresa), naLinke = Hodnota(gDisk.naLinke, adresa);
    koniecJehoZamku = (!ziadany && !naLinke) || ziadany == ukazovatelZariadenia || naLinke == ukazovatelZariadenia;
  }
  gDisk.naLinke.erase(adresa);
  // Until it is asked for a slot, the lock names this one again.
  gDisk.poslednyZiadany[adresa] = ukazovatelZariadenia;
  // Up to an end known from before, the device names a slot it was asked:
  // one between the pointer on the disk and the end; once its first empty
  // slot there is the pointer on the disk, that slot or the end; after a
  // jump to the end an earlier version made, the slot it passed.
  if (const auto predtym = predtymZname.koniec; predtym && naDisku && koniecJehoZamku) {
    const int poKoniec = SlotovVpred(*naDisku, *predtym);
    const bool medzera = MedzeraPredKoncom(*naDisku, *predtym, prazdny);
    const bool opytany = MenujeOpytany(*naDisku, *predtym, prazdny, ukazovatelZariadenia);
    // Read past that end since (its records then lost to a power cut), the
    // lock is read again from the end: the slots below it hold nothing.
    if (const int zaKoncom = SlotovVpred(*predtym, ukazovatelZariadenia);
        medzera && zaKoncom > 0 && zaKoncom <= kDohanianieNajviac) {
      z.dohanianie[adresa] = ukazovatelZariadenia;
      return *predtym;
    }
    if (poKoniec <= kDohanianieNajviac && opytany) {
      z.dohanianie[adresa] = *predtym;
      if (prazdny && (poKoniec == 0 || medzera)) gDisk.prazdny[adresa] = *prazdny;
      // The slot the lock named when this reading again was first learnt.
      gDisk.pomenovany[adresa] = predtymZname.pomenovany.value_or(ukazovatelZariadenia);
      gDisk.pomenovanyTeraz[adresa] = ukazovatelZariadenia;
      // A lock naming the slot just before the pointer on the disk, the one
      // asked last, may be another one whose records begin there: that slot
      // is read again (the same lock's record there is on the disk, found as
      // a duplicate). So it is whether or not its window is known: a window
      // whose mark neither disk took is lost to a power cut or a kill.
      if (!prazdny && SlotovVpred(ukazovatelZariadenia, *naDisku) == 1) return ukazovatelZariadenia;
      return *naDisku;
    }
  }
  const int vpred = naDisku ? SlotovVpred(*naDisku, ukazovatelZariadenia) : 0;
  if (vpred == 0 || vpred > kDohanianieNajviac) {
    z.dohanianie.erase(adresa);
    return ukazovatelZariadenia;
  }
  z.dohanianie[adresa] = ukazovatelZariadenia;
  return *naDisku;
}

// What learning a device's pointer (PokracovanieCitania) replaces, put back
// when the disk refuses the write of what was learnt: the reading again
// known before, the window's mark and the slots the lock was asked. Until
// that write holds they are what a start finds, and the pointer is learnt
// again from them, not from what the refused write was to replace them with.
class UcenieUkazovatela {
 public:
  explicit UcenieUkazovatela(int adresa)
      : adresa_(adresa),
        zname_(ZnameDohananie(adresa)),
        naucene_(gDisk.naucene.count(adresa) > 0),
        poOkne_(gDisk.poOkne.count(adresa) > 0),
        pomenovanyTeraz_(Hodnota(gDisk.pomenovanyTeraz, adresa)),
        poslednyZiadany_(Hodnota(gDisk.poslednyZiadany, adresa)),
        naLinke_(Hodnota(gDisk.naLinke, adresa)) {}
  void Obnov() const {
    // Kept in memory, whatever text a refused write left standing in the file.
    Nastav(z.dohanianie, adresa_, zname_.koniec);
    Nastav(gDisk.prazdny, adresa_, zname_.prazdny);
    Nastav(gDisk.pomenovany, adresa_, zname_.pomenovany);
    Nastav(gDisk.pomenovanyTeraz, adresa_, pomenovanyTeraz_);
    Nastav(gDisk.poslednyZiadany, adresa_, poslednyZiadany_);
    Nastav(gDisk.naLinke, adresa_, naLinke_);
    if (!naucene_) gDisk.naucene.erase(adresa_);
    if (poOkne_) gDisk.poOkne.insert(adresa_);
  }

 private:
  int adresa_;
  Dohananie zname_;
  bool naucene_, poOkne_;
  std::optional<int> pomenovanyTeraz_, poslednyZiadany_, naLinke_;
};

// The device gave no record in a slot that is read again: it does not hold
// the records it was asked for before (its memory was cleared): reading goes
// on from its own pointer. True when the device is read on from there.
bool PrazdnySlotPriDohanani(int adresa, int slot) {
  const auto it = z.dohanianie.find(adresa);
  if (it == z.dohanianie.end()) return false;
  // The lock an end known from before was learnt from was asked only up to
  // its first empty slot: one that named a slot past it is another lock (a
  // replaced one whose window a power cut took), whose records lie from the
  // slot it named. That is its end. The slot named when this reading again
  // was first learnt is kept on the disk, the same lock naming the slot
  // asked last after a pause or a kill. The one named at this start counts
  // too: the same lock, its memory intact, names a slot past the empty one
  // only once that slot gave a record, so a lock naming one now is another
  // (replaced since that first naming, its window lost as well, or its
  // memory cleared). Its records lie from what it names now, up to the end
  // and the end included, whatever the first naming was: that one is then
  // an earlier lock's, and made the end it would be probed and never give
  // this lock's record (its new ones come from the slot it names on).
  for (const auto* nazvane : {&gDisk.pomenovanyTeraz, &gDisk.pomenovany}) {
    if (const auto pomenovany = Hodnota(*nazvane, adresa)) {
      const int k = SlotovVpred(slot, *pomenovany);
      if (k > 0 && k <= SlotovVpred(slot, it->second)) {
        it->second = *pomenovany;
        break;
      }
    }
  }
  const int koniec = it->second;
  // Its first empty slot below the end found, the device was asked for the
  // end first at this turn, then for that slot again (its own pointer if it
  // is another lock), where the turn ends. Still empty while the end gave a
  // record, it is the lock read again: the pointer on the disk passes the
  // empty slots below the end before the end's record is read, for a power
  // cut to read again from there what the log then loses. The empty slot
  // stays beside the end until the device is asked for it: it names that
  // slot meanwhile.
  if (const auto prazdny = PrazdnyPredKoncom(adresa); prazdny && z.sondaKonca) {
    if (slot == *prazdny && z.koniecMaZaznam) {
      if (!ZapisUkazovatel(adresa, koniec)) {
        // The text may stand in the file though the disk did not take it
        // (its folder's flush refused): reading from it would read the
        // end's records before the pointer on the disk passed the empty
        // slot, which may not be on the disk either, and a start after a
        // power cut would read again from that pointer and pass them at the
        // empty slot. The pointer is learnt again instead.
        gDisk.zabudnuteUkazovatele.insert(Kluc(adresa));
        return false;
      }
    } else if (slot != koniec) {
      return false;
    }
    PytajZnova();
    return true;
  }
  const int zostava = SlotovVpred(slot, koniec);
  if (zostava == 0 || zostava > kDohanianieNajviac) {
    // The end itself is empty (or the device was read past it): done.
    z.dohanianie.erase(it);
    gDisk.zabudnuteDohanania.insert(Kluc(adresa));
    return false;
  }
  // The records stored so far in this reading again may still wait for the
  // log's flush: the pointer on the disk reaches this slot only once they
  // are on the disk. A refused flush or write leaves the device to read
  // again from its written pointer, up to this slot once more. The end stays
  // known with this slot (and on the disk) until it gives a record; the
  // pointer moves to it then, not before: a lock that writes a record in
  // this slot meanwhile is another one (replaced while no disk took its
  // window), read on from here.
  gDisk.prazdny[adresa] = slot;
  if (!SpolahlivyLog() || !ZapisUkazovatel(adresa, slot)) return false;
  PytajZnova();
  return true;
}

// A device read again has reached its own pointer.
void UkazovatelPosunuty(int adresa, int dalsi) {
  if (const auto it = z.dohanianie.find(adresa); it != z.dohanianie.end() && it->second == dalsi) {
    z.dohanianie.erase(it);
    gDisk.zabudnuteDohanania.insert(Kluc(adresa));
  }
}

// The log's copy into the file, after the step that asked for it.
void SkopirujLog() {
  if (gGlobalnaDatabaza && gGlobalnaDatabaza->IsOpen() && gGlobalnaDatabaza->LogPages() >= kStranLoguNaKopiu)
    gGlobalnaDatabaza->CheckpointLog();
}

// Commits not flushed one by one and not copying the log into the file, for
// as long as the object lives; a log grown long is copied after the step.
struct NeodkladneCommity {
  explicit NeodkladneCommity(jet::Database& db) : db(db) {
    db.SetDurableCommits(false);
    db.DeferCheckpoints(true);
  }
  ~NeodkladneCommity() {
    db.DeferCheckpoints(false);
    db.SetDurableCommits(true);
    static bool naplanovane = false;
    if (db.LogPages() >= kStranLoguNaKopiu && !naplanovane && QCoreApplication::instance()) {
      naplanovane = true;
      QTimer::singleShot(0, [] {
        naplanovane = false;
        SkopirujLog();
      });
    }
  }
  jet::Database& db;
};

// The reply of the request on the line is told to the main window as soon as
// its last line end arrives, so the step runs at once and not at the timer.
void SledujOdpovede(claComm& port) {
  static QPointer<PrichodNaLinku> sledovany;
  if (sledovany == &port.Prichod()) return;
  sledovany = &port.Prichod();
  QObject::connect(sledovany, &PrichodNaLinku::prislo, &Oznamy(), [](bool koniecRiadku) {
    if (koniecRiadku && gStavVypytovania == StavVypytovaniaOdpoved && gPocitadloKomunikacie == 0)
      emit Oznamy().odpovedVypytovaniaPrisla();
  });
}

// The time of day for the rest after midnight, read from the wall clock at
// most once a second (and at every step around midnight) and carried on by
// the monotonic clock in between.
struct CasDnaVypytovania {
  qint64 citaneMs = -1;  // monotonic reading when the wall clock was read
  double casDna = 0;     // seconds since midnight then
  double Teraz(qint64 ms) {
    const double odhad = casDna + (ms - citaneMs) / 1000.0;
    if (citaneMs < 0 || ms - citaneMs >= 1000 || ms < citaneMs || odhad >= 86399.0 || odhad < 31.0) {
      citaneMs = ms;
      casDna = CasDna();
      return casDna;
    }
    return odhad;
  }
};
CasDnaVypytovania gCasDna;

// --- states -----------------------------------------------------------------

void StavZoznam() {
  z.Zariadenia.clear();
  if (auto rs = gGlobalnaDatabaza->OpenRecordset(
          QStringLiteral("SELECT sietova_adresa, typ_zariadenia FROM zariadenia WHERE nevypytovat = False AND "
                         "typ_zariadenia IN (1, 2, 3) ORDER BY sietova_adresa"),
          {}, jet::RecordsetType::ForwardOnly)) {
    for (; !rs->Eof(); rs->MoveNext()) z.Zariadenia.push_back({rs->Fields(0).toInt(), rs->Fields(1).toInt()});
  }
  z.prazdnyZoznam = z.Zariadenia.empty();
  gStavVypytovania = StavVypytovaniaDalsi;
  if (gPrvyCyklusVypytovania) gNacitavanieStarychZaznamov = false;
  gPrvyCyklusVypytovania = true;
}

// False when the step ends for this tick.
bool StavDalsi(qint64 ms) {
  // The end of a device's turn: what it gave is made safe before the next
  // (after a refused write, at the write's own pace).
  UlozOdlozeneHned();
  if (z.Zariadenia.empty()) {
    gStavVypytovania = StavVypytovaniaZoznam;
    return false;
  }
  z.CasAkcieMs = ms + kPauzaMedziZariadeniamiMs;
  gStavVypytovania = StavVypytovaniaVyber;
  return false;
}

bool StavVyber(qint64 ms) {
  if (ms < z.CasAkcieMs) return false;
  // The last device of the pass may have been deleted meanwhile: a new pass.
  if (z.Zariadenia.empty()) {
    gStavVypytovania = StavVypytovaniaZoznam;
    return false;
  }
  z.Zariadenie = z.Zariadenia.back();
  z.Zariadenia.pop_back();
  z.PocetPokusov = 0;
  z.sondaKonca = false;
  z.koniecMaZaznam = false;
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT komm_ok FROM zariadenia WHERE sietova_adresa = ?"),
                                             {z.Zariadenie.adresa}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return false;  // deleted meanwhile: the next entry at the next tick
  z.MaxPocetPokusov = rs->Fields(0).toBool() ? 15 : 1;
  gStavVypytovania = StavVypytovaniaPoziadavka;
  return true;
}

bool StavPoziadavka(qint64 ms) {
  ++z.PocetPokusov;
  if (z.PocetPokusov > z.MaxPocetPokusov) {
    NastavStavKomunikacie(z.Zariadenie.adresa, false);
    gStavVypytovania = StavVypytovaniaDalsi;
    return false;
  }
  // A device whose pointer on the disk is to go once the log's flush holds
  // waits for it (at the flush's own pace): it may be another lock now. So
  // does one whose forgetting the database still keeps.
  const int adresa = z.Zariadenie.adresa;
  ZabudnutieZDatabazy(adresa);
  KopiaZabudnutia(adresa);
  if (CakaNaDatabazu(adresa)) UlozOdlozeneHned();
  ZabudnutieVybavene(adresa);
  if (CakaNaDatabazu(adresa)) {
    gStavVypytovania = StavVypytovaniaDalsi;
    return false;
  }
  int ukazovatel = 0;
  if (const auto odlozeny = gOdlozene.ukazovatele.find(z.Zariadenie.adresa); odlozeny != gOdlozene.ukazovatele.end()) {
    ukazovatel = odlozeny->second;  // the pointer of the burst under way
  } else {
    // A text that names no slot (none, or an edited file's "abc") is a
    // pointer to learn again from the device, never slot 0. One that cannot
    // be stored as such would be read the same way again: the device waits
    // for the next pass instead.
    bool cislo = false;
    ukazovatel = TextUkazovatela(z.Zariadenie.adresa).trimmed().toInt(&cislo);
    if (!cislo) {
      if (!ZapisUkazovatel(z.Zariadenie.adresa, -1)) {
        gStavVypytovania = StavVypytovaniaDalsi;
        return false;
      }
      ukazovatel = -1;
    }
  }
  // A pointer beyond the last slot (an edited INI file) is learnt again.
  if (ukazovatel >= kPocetSlotov) {
    ukazovatel = -1;
    if (!ZapisUkazovatel(z.Zariadenie.adresa, -1)) {
      gStavVypytovania = StavVypytovaniaDalsi;
      return false;
    }
  }
  // Beyond the window of the pointer on the disk the kept pointers are
  // written first (a refused write at its own pace); while they cannot be,
  // the device waits for its next turn, the stall shown. A pointer with
  // nothing kept behind it that lies beyond the window was not reached by
  // reading (an edited INI file, a text that names no slot): no write moves
  // the window to it, so it is learnt again from the device.
  if (ukazovatel >= 0 && !VOkneDohanania(z.Zariadenie.adresa, ukazovatel)) {
    UlozOdlozeneHned();
    if (!VOkneDohanania(z.Zariadenie.adresa, ukazovatel)) {
      if (gOdlozene.ukazovatele.count(z.Zariadenie.adresa) || !ZapisUkazovatel(z.Zariadenie.adresa, -1)) {
        gStavVypytovania = StavVypytovaniaDalsi;
        return false;
      }
      ukazovatel = -1;
    }
  }
  // A device read again whose first empty slot below the end was found is
  // asked for the end first, once a turn: the lock read again writes from
  // there on, never below it.
  if (const auto prazdny = PrazdnyPredKoncom(adresa); prazdny && ukazovatel == *prazdny && !z.sondaKonca) {
    z.sondaKonca = true;
    ukazovatel = z.dohanianie[adresa];
  }
  z.dotazNaUkazovatel = ukazovatel < 0;
  z.ziadanySlot = z.dotazNaUkazovatel ? -1 : ukazovatel;
  // It counts as asked once the lock answers it (StavOdpoved).
  if (!z.dotazNaUkazovatel) gDisk.naLinke[z.Zariadenie.adresa] = ukazovatel;
  const QByteArray payload = z.dotazNaUkazovatel ? PrikazZistiPointer() : PrikazCitajZaznam(ukazovatel);
  gKomunikacnyPort->CommInput();
  z.Prijate.clear();
  SledujOdpovede(*gKomunikacnyPort);
  // The reply's length is bounded by what was asked: the port reads a reply
  // begun once its least rest can have come. A device that has just given a
  // record most likely gives another (a burst): its reply is first read when
  // a record can be whole, one wake-up instead of two per record, and the
  // empty slot that ends the burst is read that much later, once.
  claComm::ZvysokRamca zvysok = ZvysokOdpovedeZaznamu;
  if (z.dotazNaUkazovatel)
    zvysok = ZvysokOdpovedePointra;
  else if (z.zaznamOdAdresy == z.Zariadenie.adresa)
    zvysok = ZvysokOdpovedeSoZaznamom;
  gKomunikacnyPort->CommOutput(VytvorSpravu(z.Zariadenie.adresa, payload), zvysok);
  // Until its reply is in or its time is up, a foreground command waits for
  // this request instead of talking over the device's reply.
  OznacPoziadavkuVypytovania(gKomunikacnyPort.get(), z.Zariadenie.adresa, &z.Prijate,
                             platform::ElapsedMs() + kLehotaOdpovedeMs);
  gStavVypytovania = StavVypytovaniaOdpoved;
  z.CasAkcieMs = ms + kLehotaOdpovedeMs;
  return false;
}

enum class Vysledok {
  Preskoceny,    // dated zero or before: nothing stored or handed on
  Duplikat,      // already in the log
  Spracovany,    // stored or kept out by a rule, handed on where due; pointer advanced
  Chyba,         // not stored or not remembered; the same slot again at the device's next turn
  ChybnyZaznam,  // the device's record cannot be read
};

// The lock's parameters that bear on a record: kept out of the log, exit lock.
struct ParametreZamku {
  bool nezaznamenat = false;
  bool vystupovy = false;
};

ParametreZamku CitajParametreZamku(int adresa) {
  static OdpovedePodlaTabulky<int, ParametreZamku> odpovede(QStringLiteral("parametre_zamkov"), 256);
  return odpovede
      .Daj(adresa,
           [adresa]() -> std::optional<ParametreZamku> {
             auto rs = gGlobalnaDatabaza->OpenRecordset(
                 QStringLiteral("SELECT nezaznamenat_udalosti_s_klucami, zamok_je_vystupovy FROM parametre_zamkov "
                                "WHERE sietova_adresa = ?"),
                 {adresa}, jet::RecordsetType::ForwardOnly);
             if (!rs) return std::nullopt;
             ParametreZamku p;
             if (!rs->Eof()) {
               p.nezaznamenat = rs->Fields(0).toBool();
               p.vystupovy = rs->Fields(1).toBool();
             }
             return p;
           })
      .value_or(ParametreZamku{});
}

// The newest time each device has in the log, as far as the polling knows
// it: read once per device, moved on by the polling's own inserts, and
// read again after any other write to the log (an intercom event, an
// import, a deletion, an edit). A device gives its records in the order of
// their times, so a record newer than its device's newest stored event is
// no duplicate: the log is asked only about the others (the same second, an
// older time after a device's clock was set back).
const QString kLogUdalosti = QStringLiteral("udalosti_s_klucami");
constexpr qint64 kZiadnaUdalost = std::numeric_limits<qint64>::min();
OdpovedePodlaTabulky<int, qint64> gNajnovsie(kLogUdalosti, 4096);

// Seconds of a date and time as stored (local time, no zone): their order is
// the order of the stored texts.
qint64 SekundyUlozene(const QDateTime& d) {
  return d.date().toJulianDay() * 86400 + d.time().msecsSinceStartOfDay() / 1000;
}

std::optional<qint64> NajnovsiaUdalost(int adresa) {
  return gNajnovsie.Daj(adresa, [adresa]() -> std::optional<qint64> {
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT MAX(datumcas) FROM udalosti_s_klucami WHERE sietova_adresa = ?"), {adresa},
        jet::RecordsetType::ForwardOnly);
    if (!rs || rs->Eof()) return std::nullopt;
    const QVariant najnovsia = rs->Fields(0);
    if (najnovsia.isNull()) return kZiadnaUdalost;
    const QDateTime d = najnovsia.toDateTime();
    if (!d.isValid()) return std::nullopt;
    return SekundyUlozene(d);
  });
}

// The polling stored the device's event at `cas` with one insert, the log's
// write count being `zapisyPred` before it.
void UdalostUlozena(int adresa, const QDateTime& cas, quint64 zapisyPred) {
  gNajnovsie.PoVlastnomZapise(zapisyPred, adresa,
                              [&](qint64& sekundy) { sekundy = std::max(sekundy, SekundyUlozene(cas)); });
}

Vysledok SpracujZaznam(const QByteArray& payload, const QByteArray& zaznam) {
  const auto r = RozlozZaznam(zaznam);
  if (!r) return Vysledok::ChybnyZaznam;
  if (r->cas <= 0) return Vysledok::Preskoceny;
  const int adresa = z.Zariadenie.adresa;
  const int typ = z.Zariadenie.typ;
  const QDateTime datumCas = SekundyNaDatum(r->cas);
  const QString& id = r->identifikatorKluca;
  int kod = KodUdalosti(typ, r->znakUdalosti, id);

  // An exit lock stores an entry as an exit; the duplicate test must look
  // for the code as it is stored.
  ParametreZamku zamok;
  if (typ == 1) {
    zamok = CitajParametreZamku(adresa);
    if (zamok.vystupovy && kod == 1) kod = 2;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  // A log that cannot be read to tell: the slot is asked again at the
  // device's next turn (a refused read that lasts shows as refused writes).
  const std::optional<bool> duplikat = JeDuplikat(adresa, id, kod, datumCas);
  if (!duplikat) return Vysledok::Chyba;
  if (*duplikat) return Vysledok::Duplikat;

  std::optional<NeodkladneCommity> neodkladne(db);
  // One look at the voting state serves the decision below and the
  // presentation or vote of the hand-off.
  const StavHlasovania hlasovanie = ZistiStavHlasovania(kVekStavuHlasovaniaMs);
  bool ulozit = true;
  if (typ == 1) {
    if (zamok.nezaznamenat) ulozit = false;
    if (ulozit && CitajPravidlaKluca(id).nezaznamenat) ulozit = false;
    if (ulozit && hlasovanie.stav != 0 && hlasovanie.JeZamok(adresa)) ulozit = false;
  }
  const bool tajnyHlas = typ == 1 && hlasovanie.stav == 3 && hlasovanie.tajne && hlasovanie.JeZamok(adresa);
  const QString posledny = PoslednaOdpoved(adresa);
  const QString odpoved = platform::fromCp1250(payload);
  // The exact repeat of the device's last handled reply was stored or handed
  // on already: it is neither stored nor handed on again.
  const bool opakovanie = !posledny.isEmpty() && posledny == odpoved;
  if (opakovanie) ulozit = false;
  if (ulozit && datumCas > platform::Now().addDays(5)) ulozit = false;

  // The row is one statement, its own transaction: committed when the
  // statement is done, or not there at all (the engine then keeps no
  // statement journal for it either).
  const quint64 zapisyPred = db.TableWrites(kLogUdalosti);
  if (ulozit &&
      !db.Execute(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                                 "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
                  {adresa, datumCas, id, kod})) {
    ChybaDatabazy(db);
    return Vysledok::Chyba;
  }
  neodkladne.reset();
  if (ulozit) {
    UdalostUlozena(adresa, datumCas, zapisyPred);
    HlasUspesneUkladanie(DruhPoruchyUkladania::Databaza);
  }
  // The reply and the next pointer are remembered together, and only once
  // the row is committed: a reply remembered before a failed commit would
  // read as a repeat when the slot is asked again, and be lost. A stored row
  // is found as a duplicate if its slot is read again, so its pointer may
  // wait for the burst's flush; a record kept out of the log leaves no such
  // trace and is written at once.
  const int dalsi = DalsiSlot(z.Ukazovatel);
  UkazovatelPosunuty(adresa, dalsi);
  const OdlozeneUkazovatele predtym = gOdlozene;
  if (!tajnyHlas) OdlozOdpoved(adresa, odpoved);
  OdlozUkazovatel(adresa, dalsi);
  bool zapamatane = true;
  if (ulozit) {
    UlozOdlozeneAkTreba();
  } else {
    zapamatane = UlozOdlozene();
    // Kept values stay as they were, so that the slot is asked again.
    if (!zapamatane && !gOdlozene.prazdne()) {
      gOdlozene = predtym;
      gOdlozene.zaznamov = 0;
      gOdlozene.odMs = platform::ElapsedMs();
      gOdlozene.zlyhalo = true;
    }
  }
  // A stored row is handed on now: when the slot is read again it is a
  // duplicate. A record kept out of the log is handed on once it is
  // remembered, so that the retry does not hand it on a second time.
  if (tajnyHlas && zapamatane) gTajneOdpovede[adresa] = odpoved;
  if (!opakovanie && (ulozit || zapamatane))
    SpracujUdalostSKlucom(static_cast<quint8>(adresa), datumCas, id, static_cast<quint8>(kod), hlasovanie);
  if (!zapamatane) return Vysledok::Chyba;
  // The hand-off may have ended a foreground exchange, which forgets every
  // pointer: this device's advanced pointer is stored once more.
  if (TextUkazovatela(adresa).isEmpty()) {
    OdlozUkazovatel(adresa, dalsi);
    if (!UlozOdlozene()) return Vysledok::Chyba;
  }
  return Vysledok::Spracovany;
}

// The device goes on with its next slot; the pointer is kept unless the
// record's handling kept it already. False when a due flush was refused:
// the device waits for the next pass.
bool PosunUkazovatel(int ukazovatel, bool ulozeny = false) {
  if (!ulozeny) {
    UkazovatelPosunuty(z.Zariadenie.adresa, DalsiSlot(ukazovatel));
    OdlozUkazovatel(z.Zariadenie.adresa, DalsiSlot(ukazovatel));
  }
  if (!ulozeny && !UlozOdlozeneAkTreba()) {
    gStavVypytovania = StavVypytovaniaDalsi;
    return false;
  }
  z.chybneZaznamy.erase(z.Zariadenie.adresa);
  PytajZnova();
  return true;
}

// A record that cannot be read: tried again at the device's next turns; after
// kMaxPokusovOZaznam tries it is journaled and passed over, so that one bad
// slot never holds the device's later events back.
void ChybnyZaznam(int slot) {
  const int adresa = z.Zariadenie.adresa;
  auto& [chybnySlot, pocet] = z.chybneZaznamy[adresa];
  if (chybnySlot != slot) chybnySlot = slot, pocet = 0;
  if (++pocet < kMaxPokusovOZaznam) {
    gStavVypytovania = StavVypytovaniaDalsi;
    return;
  }
  ZapisDoZurnalu(Preloz(QStringLiteral("Záznam ~!1 zariadenia ~!2 sa nedá prečítať, bol preskočený"), slot, adresa),
                 adresa);
  PosunUkazovatel(slot);
}

// A record reply names its own slot, and the pointer goes on from there (a
// device that moved on meanwhile). A device that answers the slot asked
// with an earlier record again and again would send its pointer back to
// that slot for ever, holding the polling on itself: after
// kMaxPokusovOZaznam such replies the slot is journaled (once) and the
// device left for this pass, its pointer on the slot still to be read.
// True when the device is left.
bool OdpovedInehoSlotu(int slot) {
  const int adresa = z.Zariadenie.adresa;
  const auto it = z.ineSloty.find(adresa);
  if (slot == z.ziadanySlot) {
    if (it != z.ineSloty.end() && it->second.first == slot) z.ineSloty.erase(it);
    return false;
  }
  if (z.ziadanySlot < 0) return false;
  auto& [ziadany, pocet] = z.ineSloty[adresa];
  if (ziadany != z.ziadanySlot) {
    ziadany = z.ziadanySlot;
    pocet = 0;
  }
  if (++pocet < kMaxPokusovOZaznam) return false;
  if (pocet == kMaxPokusovOZaznam)
    ZapisDoZurnalu(
        Preloz(QStringLiteral("Zariadenie ~!1 odpovedá na žiadosť o záznam ~!2 iným záznamom"), adresa, ziadany),
        adresa);
  gStavVypytovania = StavVypytovaniaDalsi;
  return true;
}

bool StavOdpoved(qint64 ms) {
  // Bytes are read when the port has them; a step without them costs no
  // read. The deadline reads once more (bytes whose arrival was not yet told).
  if (gKomunikacnyPort->MozeMatVstup() || ms > z.CasAkcieMs) z.Prijate.append(gKomunikacnyPort->CommInput());
  QByteArray text;
  if (!VyberOdpovedZariadenia(z.Prijate, z.Zariadenie.adresa, text)) {
    if (ms > z.CasAkcieMs) {
      ZrusPoziadavkuVypytovania();
      gStavVypytovania = StavVypytovaniaPoziadavka;
    }
    return false;
  }
  // The line is free again: what the reply leads to (a door command of the
  // online processing) must not wait for it.
  ZrusPoziadavkuVypytovania();
  const OverenaOdpoved overena = OverOdpovedAkoPrijatu(text);
  if (!overena.sumaSedi) {
    gKomunikacnyPort->PutToInputBuffer("*** bola zla kontrolna suma ***\r\n");
    gStavVypytovania = StavVypytovaniaPoziadavka;
    return false;
  }
  NastavStavKomunikacie(z.Zariadenie.adresa, true);
  if (overena.payload.isEmpty()) {
    gKomunikacnyPort->PutToInputBuffer("*** prijata prazdna odpoved ***\r\n");
    gStavVypytovania = StavVypytovaniaPoziadavka;
    return false;
  }
  // No record in the slot ("P" and four digits alone) or another reply: the
  // device has nothing more for now.
  const auto odpoved = RozlozOdpovedZaznamu(overena.payload);
  // The lock answered: it names the slot of its reply until asked another.
  if (odpoved && !z.dotazNaUkazovatel) {
    gDisk.poslednyZiadany[z.Zariadenie.adresa] = odpoved->slot;
    if (const auto it = gDisk.naLinke.find(z.Zariadenie.adresa); it != gDisk.naLinke.end() && it->second == odpoved->slot)
      gDisk.naLinke.erase(it);
  }
  z.zaznamOdAdresy = odpoved && odpoved->maZaznam && !z.dotazNaUkazovatel ? z.Zariadenie.adresa : -1;
  if (odpoved && !z.dotazNaUkazovatel && OdpovedInehoSlotu(odpoved->slot)) return false;
  if (!odpoved || !odpoved->maZaznam) {
    // Only the slot asked is known empty: a reply naming another (one late
    // on the line, as the lock's answer to the pointer question is) says
    // nothing of the slots read again.
    if (odpoved && !z.dotazNaUkazovatel && odpoved->slot == z.ziadanySlot &&
        PrazdnySlotPriDohanani(z.Zariadenie.adresa, odpoved->slot))
      return false;
    gStavVypytovania = StavVypytovaniaDalsi;
    return false;
  }
  // A record of another slot than the one asked is a reply late on the
  // line. While the device is read again, it would move the pointer past the
  // slots still to read again; one of a slot behind the one asked would move
  // it back, behind an empty slot a reading again jumped past, where the
  // device would be asked that empty slot for ever. Either way the slot
  // asked is asked again.
  if (!z.dotazNaUkazovatel && odpoved->slot != z.ziadanySlot &&
      (z.dohanianie.count(z.Zariadenie.adresa) || SlotovVpred(odpoved->slot, z.ziadanySlot) <= kDohanianieNajviac)) {
    gStavVypytovania = StavVypytovaniaPoziadavka;
    return false;
  }
  z.Ukazovatel = odpoved->slot;
  // The answer to the pointer question: its slot is where reading starts.
  if (z.dotazNaUkazovatel) {
    if (z.Ukazovatel >= kPocetSlotov) z.Ukazovatel = 0;
    const UcenieUkazovatela predtym(z.Zariadenie.adresa);
    z.Ukazovatel = PokracovanieCitania(z.Zariadenie.adresa, z.Ukazovatel);
    if (!ZapisUkazovatel(z.Zariadenie.adresa, z.Ukazovatel)) {
      predtym.Obnov();
      // The text may stand in the file though the disk did not take it (its
      // folder's flush refused): reading from it would ask the device for
      // slots below an end that is not on the disk yet, and a power cut
      // would then leave a start nothing but the slot asked last to read up
      // to. The pointer is learnt again instead.
      gDisk.zabudnuteUkazovatele.insert(Kluc(z.Zariadenie.adresa));
      gStavVypytovania = StavVypytovaniaDalsi;
      return false;
    }
    PytajZnova();
    return false;
  }
  if (const auto prazdny = PrazdnyPredKoncom(z.Zariadenie.adresa)) {
    const int adresa = z.Zariadenie.adresa, koniec = z.dohanianie[adresa];
    if (*prazdny == z.Ukazovatel) {
      // A record in the empty slot found below the end: another lock, read
      // on from there. The end goes from the disk first: a power cut would
      // otherwise read it again from the end, past its records below.
      z.dohanianie.erase(adresa);
      if (!ZapisUkazovatel(adresa, *prazdny)) {
        z.dohanianie[adresa] = koniec;
        gStavVypytovania = StavVypytovaniaDalsi;
        return false;
      }
    } else if (koniec == z.Ukazovatel && !z.koniecMaZaznam) {
      // The end gives a record. Another lock's records would fill the empty
      // slot first: it is asked again before the end's record is read.
      z.koniecMaZaznam = true;
      PytajZnova();
      return false;
    }
  }
  // The device asked for the end of a reading again has its pointer there.
  UkazovatelPosunuty(z.Zariadenie.adresa, z.Ukazovatel);
  switch (SpracujZaznam(overena.payload, odpoved->zaznam)) {
    case Vysledok::Chyba:
      gStavVypytovania = StavVypytovaniaDalsi;
      return false;
    case Vysledok::ChybnyZaznam:
      ChybnyZaznam(z.Ukazovatel);
      return false;
    case Vysledok::Spracovany:
      PosunUkazovatel(z.Ukazovatel, true);
      return false;
    default:
      PosunUkazovatel(z.Ukazovatel);
      return false;
  }
}

}  // namespace

void OverUkladaniePredObnovenim(DruhPoruchyUkladania koniec) {
  if (koniec != DruhPoruchyUkladania::LogNaDisku) SpolahlivyLog();
  // An INI write that succeeded just read the file and flushed its folder.
  if (koniec == DruhPoruchyUkladania::Ini || gIniSubor.FileName().isEmpty()) return;
  // Read again when it could not be read; the polling's next write of a
  // file it cannot read, or whose folder it cannot flush, would be refused.
  gIniSubor.IniString(kSekciaUkazovatelov, QString());
  if (!gIniSubor.ChybaCitania().isEmpty()) {
    HlasPoruchuIni(gIniSubor.ChybaCitania());
    return;
  }
  QString chyba;
  if (!PriecinokIniNaDisku(&chyba)) HlasPoruchuIni(chyba);
}

std::optional<RozlozenyZaznam> RozlozZaznam(const QByteArray& zaznam) {
  if (zaznam.size() < 25) return std::nullopt;
  // Control characters (a CR or LF sent escaped) have no place in a record,
  // and the reply is written to the INI file as it stands.
  for (char c : zaznam)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return std::nullopt;
  bool ok = false;
  const QByteArray hex = zaznam.left(8);
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const quint32 cas = hex.toUInt(&ok, 16);
  if (!ok) return std::nullopt;
  RozlozenyZaznam r;
  r.cas = static_cast<qint32>(cas);
  r.identifikatorKluca = platform::fromCp1250(zaznam.mid(8, 16)).toLower();
  r.znakUdalosti = zaznam[24];
  return r;
}

int KodUdalosti(int typZariadenia, char znak, const QString& id) {
  for (const char* pevny : {"1111111111111111", "2222222222222222", "EEEEEEEEEEEEEEEE"})
    if (id.compare(QLatin1String(pevny), Qt::CaseInsensitive) == 0) return 0;
  switch (typZariadenia) {
    case 1:
      if (znak >= '1' && znak <= '4') return znak - '0';
      if (znak == 'A') return 10;
      if (znak == 'N') return 11;
      return 0;
    case 2:
      return (znak >= '1' && znak <= '4') ? znak - '0' : 0;
    case 3:
      if (znak == '1' || znak == '2') return znak - '0';
      if (znak >= 'A' && znak <= 'I') return 101 + (znak - 'A');
      return 0;
    default:
      return 0;
  }
}

bool UlozOdlozeneUkazovatele() { return UlozOdlozene(); }

void ZahodOdlozeneUkazovatele() {
  gOdlozene = {};
  gTajneOdpovede.clear();
  gDisk = {};
}

bool ZabudniUkazovatelNaDisku(int adresa) {
  if (z.Zariadenie.adresa == adresa &&
      (gStavVypytovania == StavVypytovaniaPoziadavka || gStavVypytovania == StavVypytovaniaOdpoved)) {
    ZrusPoziadavkuVypytovania();
    gStavVypytovania = StavVypytovaniaDalsi;
  }
  // Past the pointer on the disk, the records read may still wait for the
  // log's flush: without that pointer a start would read the device from
  // its own pointer, past them. While the flush is refused the pointer
  // stays, and goes once a flush holds; the device is not read meanwhile.
  ZabudnutieDoDatabazy(adresa);
  gDisk.zabudnutPoFlushi.insert(adresa);
  return UlozOdlozene();
}

bool ZabudniUkazovatelZamku(int adresa) {
  // A reading again still owed (the device being read again, or not yet
  // learnt since the start) is what a power cut took of this lock's records:
  // the pointer on the disk is their only trace, and a lock that stayed
  // would lose them. It stays; a replaced lock is told apart by the slot it
  // names.
  const bool dlzne = z.dohanianie.count(adresa) || !gDisk.naucene.count(adresa);
  // A file that cannot be read may hold one.
  if (dlzne && (UkazovatelNaDisku(adresa) || !gIniSubor.ChybaCitania().isEmpty())) {
    gDisk.poOkne.insert(adresa);
    OknoDoDatabazy(adresa);
    const bool ulozene = UlozOdlozene();
    // Told apart only by the slot it names when asked for its pointer: it
    // is not asked for the slot it was read up to, which would make that
    // slot its own. The records before it are on the disk, or read again
    // from the pointer there.
    gOdlozene.ukazovatele.erase(adresa);
    gDisk.zabudnuteUkazovatele.insert(Kluc(adresa));
    return ulozene;
  }
  return ZabudniUkazovatelNaDisku(adresa);
}

std::optional<int> UkazovatelNaDiskuVSubore(int adresa) {
  if (UkazovateleInejDatabazy()) return std::nullopt;
  return CisloSlotu(gIniSubor.IniString(kSekciaNaDisku, Kluc(adresa)));
}

bool ZabudniUkazovateleNaDisku(const QString& ichDatabaza) {
  gOdlozene.ukazovatele.clear();
  z.dohanianie.clear();
  gDisk.zabudnutPoFlushi.clear();
  gDisk.vDatabaze.clear();
  gDisk.znacky.clear();
  gDisk.kopieZabudnuti.clear();
  gDisk.overene.clear();
  gDisk.potvrdene.clear();
  gDisk.naucene.clear();
  gDisk.poOkne.clear();
  // Named once: a database already named is still theirs.
  if (!gDisk.databaza.isEmpty() || !gIniSubor.IniString(kSekciaNaDisku, kKlucDatabazy).isEmpty()) return true;
  if (gIniSubor.Kluce(kSekciaNaDisku).isEmpty() && gIniSubor.Kluce(kSekciaDohanania).isEmpty()) return true;
  gDisk.databaza = ichDatabaza;
  return ZapisIni({});
}

bool ZabudniUkazovatele() {
  gDisk.vsetkyUkazovatele = true;
  return ZapisIni({});
}

bool ZabudniPosledneOdpovede(const std::vector<int>& adresy) {
  std::vector<CVexIni::Hodnota> hodnoty;
  for (const int adresa : adresy) {
    gOdlozene.odpovede.erase(adresa);
    hodnoty.push_back({kSekciaPoslednych, Kluc(adresa), QString()});
  }
  return hodnoty.empty() || ZapisIni(hodnoty);
}

void VynulujVypytovanie() {
  UlozOdlozene();
  gDisk = {};
  gCasDna = CasDnaVypytovania();
  ZrusPoziadavkuVypytovania();
  z = ZaznamVypytovania();
  gPlanSynchronizacie = PlanSynchronizacie();
  gStavVypytovania = StavVypytovaniaZoznam;
}

void KrokVypytovania() {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen() || !gKomunikacnyPort) {
    ZrusPoziadavkuVypytovania();
    gStavVypytovania = StavVypytovaniaZoznam;
    return;
  }
  // Gaps and waits run on the monotonic clock, so that a step of the wall
  // clock (winter time, a correction) neither stalls the polling for an hour
  // nor cuts a wait short; the wall clock only says when midnight is.
  const qint64 ms = platform::ElapsedMs();
  // Kept pointers wait no longer than their time, whatever holds the polling.
  UlozOdlozeneAkTreba();
  if (ms == z.CasKrokuMs) return;
  z.CasKrokuMs = ms;
  if (gCasDna.Teraz(ms) < 30.0) {
    z.CasAkcieMs = ms;
    return;
  }
  if (gPocitadloKomunikacie > 0) return;
  if (SynchronizaciaNaRade(ms)) emit Oznamy().synchronizaciaCasuNaRade();
  if (gStavVypytovania == StavVypytovaniaZoznam) StavZoznam();
  if (gStavVypytovania == StavVypytovaniaDalsi && !StavDalsi(ms)) return;
  if (gStavVypytovania == StavVypytovaniaVyber && !StavVyber(ms)) return;
  if (gStavVypytovania == StavVypytovaniaPoziadavka && !StavPoziadavka(ms)) return;
  if (gStavVypytovania == StavVypytovaniaOdpoved) StavOdpoved(ms);
}

namespace {
bool Necinne(qint64 ms) {
  return !gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen() || !gKomunikacnyPort || gPocitadloKomunikacie > 0 ||
         gCasDna.Teraz(ms) < 30.0 || (gStavVypytovania == StavVypytovaniaZoznam && z.prazdnyZoznam);
}
}  // namespace

int OdstupKrokovVypytovaniaMs() {
  const qint64 ms = platform::ElapsedMs();
  if (Necinne(ms)) return kOdstupNecinnychKrokovMs;
  qint64 odstup = 1;
  // Waiting: the step is due at the deadline (a reply wakes it earlier).
  if (gStavVypytovania == StavVypytovaniaVyber)
    odstup = z.CasAkcieMs - ms;
  else if (gStavVypytovania == StavVypytovaniaOdpoved && !gKomunikacnyPort->MozeMatVstup())
    odstup = z.CasAkcieMs - ms + 1;  // overdue only once the deadline has passed
  return static_cast<int>(std::clamp<qint64>(odstup, 1, kLehotaOdpovedeMs + 1));
}

void NastavCasovacVypytovania(QTimer& casovac) {
  const bool necinne = Necinne(platform::ElapsedMs());
  const int odstup = OdstupKrokovVypytovaniaMs();
  // A steady rhythm (every step now, or the idle one) runs on; a deadline
  // starts the timer afresh.
  if (casovac.isActive() && casovac.interval() == odstup && (odstup == 1 || necinne)) return;
  casovac.setTimerType(necinne ? Qt::CoarseTimer : Qt::PreciseTimer);
  casovac.start(odstup);
}

std::optional<bool> JeDuplikat(int adresa, const QString& id, int kod, const QDateTime& datumCas) {
  if (!gGlobalnaDatabaza) return false;
  if (const auto najnovsia = NajnovsiaUdalost(adresa); najnovsia && SekundyUlozene(datumCas) > *najnovsia) return false;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT TOP 1 sietova_adresa FROM udalosti_s_klucami WHERE sietova_adresa = ? AND "
                     "identifikator_kluca = ? AND smer_vstupu_kod = ? AND datumcas = ?"),
      {adresa, id, kod, datumCas}, jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  return !rs->Eof();
}
