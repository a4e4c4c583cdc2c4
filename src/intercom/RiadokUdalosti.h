#pragma once

// The row of an intercom or caller event in the key-event log.

#include <QDateTime>
#include <QString>
#include <optional>

// One row (entry direction) in its own transaction, committed without a
// flush of its own: the caller flushes the log after it, so that a flush the
// disk refuses is told apart from a row not written (a durable commit
// refused at its flush reports a failure though the row stays; a commit
// that begins the log anew flushes its header first, and writes nothing when
// that is refused). False, rolled back, when the row was not written. With
// a name, the mark `nazov` naming `obsah` (ZnackaUdalosti, below) goes into
// the same transaction, replacing the one the database held.
bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id, const QString& nazov = {},
                         const QString& obsah = {});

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

// The log's flush: every commit made so far is on the disk (true with no
// database open).
bool LogNaDisku();
