#pragma once

// Door opening by a call to the GSM modem: the main window's GSM tick keeps
// the modem checked (every 30 s after a good check, at once after a failed
// one), shows the check's step (or, while the driver holds back a PIN the
// SIM has not accepted, "GSM: SIM karta neprijala PIN"), and takes the
// caller lines the driver has kept. A caller whose number is listed in
// gsm_otvaranie_dveri has the call stored as a key event ("D2", the number,
// "F" up to 16 characters), handed to the online processing, and the listed
// device's door opened ("O" on the bus); an unlisted caller's number goes to
// the journal. Every call is hung up, never answered: a listed caller's call
// once its row is committed and on the disk, before the online processing
// and the door, so that neither a stop nor a power cut can leave a call
// ended whose row is gone. A row whose flush the disk refused keeps its call
// ringing: each ring tries the flush again, and the call is hung up once it
// is made. So does a row the disk did not take while it refuses the log's
// flushes (a log that starts over flushes its header inside the commit,
// before the row): each ring stores it again, and it is handed on once
// written. A call that could not be stored otherwise is hung up all the
// same. A run stopped between the row's flush and the hang-up leaves the
// call ringing, and the mark of a call not hung up that its row's
// transaction left in the database: the first call a later start takes, when
// its first caller line comes within kTichoMedziHovormiMs after the modem is
// first ready, is that call when the mark names it and was made within
// kNajdlhsieZvonenieMs before, measured since the machine's boot when it is
// the same boot (whatever the wall clock did), else by the row's wall-clock
// time (and not ahead of now: the wall clock went back since). It is then
// hung up and its door opened, not stored again. A call still ringing rings
// within that silence: a start that heard none by then knows the stopped
// run's call is over, and its mark goes. The mark goes once the call has
// ended (its caller lines stopped for kTichoMedziHovormiMs, or another
// caller's line came): a hang-up sent is not yet one that landed. The same
// number calling anew is then stored; a mark this run made (one the disk
// kept after its call ended) never counts as a stopped run's.
// A row not written, or whose flush the disk refused, shows the storing
// stall, as the intercom's and the polling's do; a row stored ends it.
//
// A number is compared by its significant digits: the presented digits
// without leading zeros, the last 14 kept. It opens only with at least
// kNajmenejCislic of them: a withheld or short number matches no row. It
// matches a stored number that ends with it (the international form "00..."
// thus matches "+...", "00..." and the national form with its trunk "0");
// a caller with more digits than the stored number's own is another number
// and matches nothing. A ringing call's repeated caller lines (one each ring,
// until the hang-up lands) are the same caller, not a new one.

#include <QByteArray>
#include <QString>
#include <optional>

#include "common/StavPrace.h"
#include "intercom/RiadokUdalosti.h"
#include "link/SpecialneIdentifikatory.h"  // NajdiTelefonGSM, kNajmenejCislic

// A caller line of the number last handled that comes sooner than this after
// the previous one belongs to the same call (rings come a few seconds apart).
constexpr qint64 kTichoMedziHovormiMs = 8000;
// The longest a call rings unanswered: the network ends it when its timer
// for a called side that rings runs out, which the call control of GSM
// networks sets to no less than 3 minutes and networks keep at that or
// shorter (many end the call, or pass it to a mailbox, within a minute). A
// call a stopped run stored and left ringing may ring on this long after
// its row, which is stamped at a ring of it.
constexpr qint64 kNajdlhsieZvonenieMs = 3 * 60 * 1000;
// Seconds to the next modem check after a good one.
constexpr qint64 kOdstupPrevereniaS = 30;

// How far a call's row got: on the disk; written, the log's flush refused;
// not written (the disk refused the log's flush or a write): its next ring
// tries again; not to be stored (no longer listed).
enum class UlozenieGSM { NaDisku, MimoDisku, Nezapisane, Neulozene };

// State kept by the tick between its runs.
struct StavGSM {
  quint64 vazbaModemu = 0;             // the driver's binding this state belongs to
  bool preverenieNaplanovane = false;  // false: the next check is due at once
  qint64 dalsiePreverenieS = 0;        // monotonic whole second after which it is due
  bool preverenieBezi = false;         // a check was seen running
  QString popisok;                     // the caption last shown
  bool maHovor = false;                // a call was handled ...
  QString cisloHovoru;                 // ... from this number,
  qint64 poslednyRiadokHovoruMs = 0;   // its last caller line (monotonic)
  UlozenieGSM ulozenie{};              // its row (NaDisku at first): it rings on while not on the disk
  // The call stored and not yet ended (handed on once a database holds its
  // row); its mark names it ("address identifier"). A stopped run's call
  // rings within the silence that ends a call after the modem is first
  // ready, or it has ended.
  NeodpovedanaUdalost hovor{QStringLiteral("GSM_HOVOR_NEZLOZENY"), kTichoMedziHovormiMs};
  bool vTiku = false;                  // the tick runs (the door command waits in the message loop)
};
extern StavGSM gStavGSM;
void VynulujGSM();

// The caller number of a caller-identification line: the first field after
// "+CLIP" and ":", before ",", its digits only, leading zeros removed, the
// last 14 kept. Nothing for any other line (one without ":" or ",").
std::optional<QString> CisloVolajuceho(const QByteArray& riadok);
// "D2", the number, then "F" up to 16 characters.
QString IdentifikatorGSM(const QString& cislo);

// One caller line: the lookup, the event and the door, or the journal line;
// then the hang-up. `lblGSMLog` shows "GSM: " and the owner meanwhile.
void SpracujRiadokGSM(const QByteArray& riadok, const StavPrace& lblGSMLog);
