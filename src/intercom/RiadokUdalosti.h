#pragma once

// The row of an intercom or caller event in the key-event log.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One row (entry direction) in its own transaction, committed without a
// flush of its own: the caller flushes the log after it, so that a flush the
// disk refuses is told apart from a row not written (a durable commit
// refused at its flush reports a failure though the row stays; a commit
// that begins the log anew flushes its header first, and writes nothing when
// that is refused). False, rolled back, when the row was not written;
// `chyba` then gets the database's words for why (the rollback clears its
// last error). With a name, the mark `nazov` naming `obsah`
// (ZnackaUdalosti, below) goes into the same transaction, replacing the one
// the database held.
bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov = {},
                         const QString& obsah = {}, QString* chyba = nullptr);

// What a peer sends again until it is told its event was taken: a call
// rings until it is hung up, the intercom module sends a frame until it is
// answered. The mark names it (`obsah`) and goes into the database with the
// event's row, in the row's own transaction; it is removed once the peer was
// told. A start after a stop between the two finds it: what comes again is
// the event its row already holds. Stamped with the machine's boot and the
// time since it began, which outlive the program's restarts within a boot
// and do not follow the wall clock's steps.
struct ZnackaUdalosti {
  QString obsah;
  QString boot;  // empty when the boot was unknown
  qint64 odBootuMs = 0;
  // Made in this boot, at most `ms` before now; nothing when another boot
  // made it, or an unknown one: its time since the boot tells nothing then.
  std::optional<bool> NajviacPred(qint64 ms) const;
};
// The mark `nazov` as the database holds it, nothing when it has none;
// false when it cannot be read to tell.
bool CitajZnackuUdalosti(const QString& nazov, std::optional<ZnackaUdalosti>* znacka);
// The peer has its answer: the mark goes, with a flush of its own (a power
// cut must not bring it back to be taken for the next event of the same
// kind). False while the database keeps it.
bool OdstranZnackuUdalosti(const QString& nazov);

// The log's flush: every commit made so far is on the disk. False with no
// database open: the last one's close may have been refused its flush too
// (its open anew failed after it), and a row that waits for its flush
// waits on.
bool LogNaDisku();

// How far an event's row got: on the disk; written, the log's flush refused;
// not written.
enum class UlozenieRiadku { NaDisku, MimoDisku, Nezapisany };
// One row with its mark (ZapisRiadokUdalosti), then the log's flush, through
// the storing stall of the polled records: a row not written, or a flush
// the disk refused, shows the stall (the log's, and for want of room the
// database's too); a row stored on the disk ends it.
UlozenieRiadku UlozRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov = {},
                                  const QString& obsah = {});

// A peer's event stored and not yet answered, as one run of the program
// keeps it: whether the database holds this run's mark of it, the database
// whose flush its row waits for, and whether a stopped run's mark may still
// name what comes. The intercom module and the modem keep one each, under
// one rule:
// - A stopped run's event comes again at once or not at all: a call still
//   ringing rings within seconds, the module sends an unanswered frame again
//   within its repeat window. So a stopped run's mark counts only for the
//   first event of this run, when it comes within the window after the
//   peer's first exchange with this run, and for as long as that event goes
//   on. After the window, or once that first event ended, the mark goes: an
//   equal event later is the peer's event anew, however soon after the stop.
// - A mark this run made never counts as a stopped run's: one the disk kept
//   after its event ended (its removal refused) goes as soon as the disk
//   lets it, a second apart.
// - A row written in a database other than the one in use (the operator
//   chose another meanwhile) was handed on, and that database's flush is
//   not this one's: what comes again is stored in the database in use, once
//   in each, and not handed on a second time.
class NeodpovedanaUdalost {
 public:
  NeodpovedanaUdalost(QString nazov, qint64 oknoMs) : nazov_(std::move(nazov)), oknoMs_(oknoMs) {}
  const QString& Nazov() const { return nazov_; }

  // The peer's first exchange with this run; later ones change nothing.
  void Spojenie(qint64 terazMs);
  // Once a tick: the window past with no event come, a stopped run's mark no
  // longer counts and goes; a removal the disk refused is tried again.
  void Tik(qint64 terazMs);
  // An event came (before it is looked at): it is this run's first, unless
  // one came already.
  void Prichod() { prvaPrisla_ = true; }
  // Whether the mark of a stopped run names `obsah`, the event that comes
  // now: `*znacka` is that mark when it may count and does. False when the
  // database cannot be read to tell (the event comes again).
  bool StaraZnacka(const QString& obsah, std::optional<ZnackaUdalosti>* znacka);
  // The stopped run's event is taken, its row in the database in use: as
  // one this run wrote, its mark is this run's to remove.
  void Prevzata() { Zapisana(true); }
  // This run wrote the event's row into the database in use, with its mark
  // when `soZnackou`.
  void Zapisana(bool soZnackou);
  // The flush the row waited for was made: the log's stall its refusal
  // began may end.
  void NaDisku();
  // The database in use holds the event's row, written or taken over by
  // this run.
  bool VTejtoDatabaze() const;
  // Some database holds its row: it was handed on.
  bool MaRiadok() const { return !databazy_.isEmpty(); }
  // Its rows are in other databases only.
  bool LenVInychDatabazach() const { return MaRiadok() && !VTejtoDatabaze(); }
  // The peer was told, its event has ended: this run's mark goes, and so
  // does a stopped run's, which can no longer count.
  void Koniec();
 private:
  bool Odstran();
  // A mark that is to go goes, or is tried again a second later.
  void SkusOdstranit(qint64 terazMs);

  QString nazov_;
  qint64 oknoMs_;
  std::optional<qint64> spojenieMs_;  // the peer's first exchange (monotonic)
  bool prvaPrisla_ = false;           // this run's first event came
  bool staraMozna_ = true;            // a stopped run's mark may still count
  bool vlastna_ = false;              // the database may hold this run's mark
  bool odstranit_ = false;            // a mark is to go
  qint64 dalsiPokusMs_ = 0;           // when a refused removal is tried again
  QStringList databazy_;              // the databases that hold the event's row
};
