#pragma once

// The background polling of the devices' event records. Every tick of the
// main window's communication timer calls KrokVypytovania, which sends at
// most one request or handles at most one reply and never waits. Devices of
// types 1-3 that are not excluded from polling are visited from the highest
// address down; each is first asked for its record pointer, then for one
// record after another until it has none. Record pointers live in the INI
// section IDENTIFIKATORY_ZAZNAMOV, the last handled reply of each device in
// POSLEDNE_ZAZNAMY (in memory only for a secret ballot's vote at a network
// lock: that reply names the voter and the answer), and the slot up to which
// each device's records are on the disk in UKAZOVATELE_NA_DISKU: a start
// reads a device again from there when the device's own pointer is a little
// ahead of it (a power cut took what the log had not flushed).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class QTimer;

// One non-blocking step of the polling.
void KrokVypytovania();

// Set each time the device list is built; cleared at start-up and whenever the
// settings or device properties window closes.
extern bool gPrvyCyklusVypytovania;
// The devices' stored records are being read for the first time (one full
// pass after start-up or the settings); online processing and alarms hold
// back their live reactions meanwhile.
extern bool gNacitavanieStarychZaznamov;

// How long the caller may wait before the next step, in milliseconds: until
// the polling's next deadline while it waits (the 0.01 s between devices, the
// 0.3 s for a reply: the reply's arrival is told by
// OznamyLinky::odpovedVypytovaniaPrisla, and the step then runs at once), 1
// when it has something to do now, kOdstupNecinnychKrokovMs while it has
// nothing to do: no database or bus port, a foreground exchange holds the
// pause, the first seconds after midnight, or no device to poll. A step taken
// earlier or later than this advice is harmless: the polling works from the
// clock, not from counted steps.
constexpr int kOdstupNecinnychKrokovMs = 100;
int OdstupKrokovVypytovaniaMs();
// Starts the polling's timer again with the advice above (and a precise
// timer while the polling talks to a device). Called after every step.
void NastavCasovacVypytovania(QTimer& casovac);

enum class DruhPoruchyUkladania;
// A stall of storing is about to end with a success of kind `koniec`: the
// polling asks the disk for what that success does not show (the log's
// flush, the INI file's read and folder flush), and a refusal keeps the
// stall. Called by the stall's own bookkeeping.
void OverUkladaniePredObnovenim(DruhPoruchyUkladania koniec);

// Forgets the polling's working record (current device, list, attempts):
// the next step starts a new pass. The pointers in the INI stay (kept ones
// are written first).
void VynulujVypytovanie();

// The pointers and last replies of a burst of stored records are kept in
// memory and written to the INI file after the database's log is flushed:
// at most every 256 records or 15 s (256 records on a busy line at
// 9600 bit/s), at the end of each device's turn, and here. False when the flush or the write was refused (the stall is
// shown; the devices are read again from their written pointers).
bool UlozOdlozeneUkazovatele();
// What a sudden end of the program loses: the kept values, unwritten, and the
// replies held in memory only.
void ZahodOdlozeneUkazovatele();
// Forgets a device's pointer on the disk, kept values and all: the device
// at that address is no longer the one whose records the pointer counts (it
// was deleted, or another lock took its place), so a start must not read it
// again from there. A reading of that device under way ends: its reply
// would write the pointer back. The log is flushed first, so that what was
// read of the device is on the disk; while the flush is refused the pointer
// stays and the device is not read, and it goes once a flush holds. A
// removal the INI file refuses is owed and goes with the next write. False
// when the flush or the INI write was refused.
bool ZabudniUkazovatelNaDisku(int adresa);
// The same for a lock that may have been replaced (its properties window
// closed), unless a reading again from its pointer on the disk is still
// owed: then the pointer stays, and the end of that reading again holds only
// if the device names the slot it was asked for last.
bool ZabudniUkazovatelZamku(int adresa);
// The same for every device, for any database but `ichDatabaza` (its real
// path), whose records they count: another database is open now. They stay,
// named after it, until the open database's first pointer on the disk
// replaces them; that database chosen again reads on from them.
bool ZabudniUkazovateleNaDisku(const QString& ichDatabaza);
// The device's pointer on the disk as the INI file holds it for the open
// database's records: none when it has none, or they count another's.
std::optional<int> UkazovatelNaDiskuVSubore(int adresa);
// Forgets every device's record pointer (not the pointers on the disk): each
// is learnt again from its device. A removal the INI file refuses is owed:
// the pointers are not read meanwhile, and go with the next write. False
// then.
bool ZabudniUkazovatele();
// Forgets the last handled reply of these devices, kept and written: the
// reply of a secret ballot's voting lock names the last voter's key and
// answer. Their next record is then handled as new. False when the INI file
// could not be written.
bool ZabudniPosledneOdpovede(const std::vector<int>& adresy);

// Failed attempts at handling the same malformed record before it is written
// to the journal and passed over.
constexpr int kMaxPokusovOZaznam = 3;

// A device record ("P" + slot + "=" + record) taken apart.
struct RozlozenyZaznam {
  qint32 cas = 0;              // device time (seconds since 2000), signed
  QString identifikatorKluca;  // lower case
  char znakUdalosti = 0;
};
// The record after "=" as the device sends it: at least 25 characters, the
// first 8 hexadecimal, no control characters. Nothing for anything else.
std::optional<RozlozenyZaznam> RozlozZaznam(const QByteArray& zaznam);

// The event code of an event character on a device type; 0 for the three
// fixed identifiers of forced entry, door not shut and reset.
int KodUdalosti(int typZariadenia, char znakUdalosti, const QString& identifikatorKluca);

// The key-event log already holds this event (same address, identifier,
// code and time). Nothing when the log cannot be read to tell: storing it
// then could store it twice, so the caller tries again later.
std::optional<bool> JeDuplikat(int adresa, const QString& id, int kod, const QDateTime& datumCas);
