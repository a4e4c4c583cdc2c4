#pragma once

// The intercom (DDS) link on gDDSPort: the receiving side, which cuts the
// module's bytes into event frames, stores each event in the key-event log
// under its pseudo-identifier and answers it, and the sending side, which
// sends one command and waits for its acknowledgement, and the command
// sequences that bring the module online, offline or initialise it.
//
// An event frame is answered with 0x55 only once its event is stored (or
// deliberately not recorded); when storing fails it is answered 0x00, which
// makes the module send it again, and the storing stall shows as for the
// polled records. Stored means on the disk: an event whose row is written
// and whose flush the disk refused is handed on, and its frame refused until
// a sending of it finds the flush made; its sendings meanwhile are that
// frame, however long it takes, and store nothing more. A frame whose bytes
// come in pieces is put together; only a wrong check byte or a silence
// inside a frame is answered 0x00.
// A frame with the module's own time (types 1 and 2) whose event the log
// already holds (address 255, identifier, time) is answered and not stored
// again: a run stopped after the row was written and before the answer went
// out left it there, and the module sends the frame again. A type-0 frame has
// no time of its own: the first one a run takes is a repeat when the log
// holds its row from within the repeat window, or when it comes within the
// repeat window after the link's first tick and the mark of a frame not
// answered that a stopped run left names it (NeodpovedanaUdalost).
// The module waits for one answer to each frame it sends before it sends the
// next, and sends an unanswered one again every few seconds: copies of a
// frame that piled up on the line while the program was busy or down are
// not answered again once the frame is (each answer more would be taken for
// the module's next frame, which would be dropped unread). A copy that comes
// after the answer went out is answered: the module missed the answer. But
// a copy with another frame behind it crossed the answer on the line: the
// module sent that frame, so it had the answer, and takes one more for the
// frame behind.

#include <QByteArray>
#include <QString>
#include <functional>

#include "common/StavPrace.h"
#include "intercom/RiadokUdalosti.h"

// [MAIN] TYP_DDS as the link reads it: a number, 0 when missing.
int TypDDS();

// A repeat of the last frame within this many milliseconds is answered but
// not recorded again.
constexpr qint64 kOknoOpakovaniaMs = 5000;
// Tick state of the link.
struct StavDDS {
  QByteArray bufferPrijmu;          // received, not yet decoded
  qint64 poslednyBajtMs = 0;        // monotonic time bytes last came
  QByteArray poslednyRamec;         // the last frame taken, without its check byte
  qint64 ignorovatRovnakyDoMs = 0;  // until when a repeat of it is dropped (monotonic)
  QByteArray odpovedanyRamec;       // the last frame answered 0x55 (with its check byte)
  bool kopiaNaLinke = false;        // a copy of it was coming in as it was answered
  // The last frame stored and not yet answered; a type-0 frame's mark (a
  // frame carries its hex text) names it.
  NeodpovedanaUdalost ramec{QStringLiteral("DDS_RAMEC_NEPOTVRDENY"), kOknoOpakovaniaMs};
  bool casNastaveny = false;          // types 1 and 2: the module's clock was set once
  qint64 dalsiaSynchronizaciaMs = 0;  // when it is set next (monotonic)
  int typPriSpusteni = 0;             // TYP_DDS when the link was connected
  int sekvenciaBezi = 0;              // a command sequence has the port: the tick rests
  bool vTiku = false;                 // the tick is running (its waits run the message loop)
};
extern StavDDS gStavDDS;
// Back to the state of the program's start.
void VynulujDDS();

// Types 1 and 2: the module's clock is set every 30 minutes.
constexpr qint64 kOdstupSynchronizacieMs = 30LL * 60 * 1000;
// A frame whose bytes stop coming for this long is answered 0x00 and dropped.
constexpr qint64 kTichoVRamciMs = 250;
// Received bytes kept at most (a recorder's read-out is about 32 KiB); beyond
// it the oldest go.
constexpr qsizetype kNajviacPrijatych = 256 * 1024;

// Sends one command (11 bytes; the check byte is added) on gDDSPort and waits
// for its acknowledgement: up to three attempts, each ending 1 s after sending
// when nothing comes, else 0.5 s after the last byte. The label shows the name,
// from the second attempt with "#" and its number. Bytes that were waiting
// unread, whole event frames before the acknowledgement, bytes after it and
// bytes that answer nothing go to the receiving side. The wait sleeps in the
// message loop.
bool PosliPrikazDDS(const QByteArray& prikaz, const QString& nazov, const StavPrace& lblLog = {});

// The three command sequences.
enum class RezimDDS { TotalnaInicializacia = 0, Offline = 1, Online = 2 };
// Runs the sequence of the mode while the tick rests; when a command fails,
// asks "Nebolo možné korektne komunikovať s DDS." (Retry, Cancel): Retry runs
// the whole sequence again. True once every command was acknowledged; true at
// once without an intercom port.
bool SekvenciaDDS(RezimDDS rezim, const StavPrace& lblLog);

// The window that shows a sequence's progress lies above the rules: the
// program hands it in at start-up; without one the sequence runs unseen.
using OknoKomunikacieDDS = std::function<bool(RezimDDS rezim)>;
OknoKomunikacieDDS NastavOknoKomunikacieDDS(OknoKomunikacieDDS okno);
bool TotalnaInicializaciaDDS();
bool PrepniDoOfflineModu();
bool PrepniDoOnlineModu();
