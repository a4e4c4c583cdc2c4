#pragma once

// The row of an intercom or caller event in the key-event log.

#include <QDateTime>
#include <QString>

// One row (entry direction) in its own transaction, committed without a
// flush of its own: the caller flushes the log after it, so that a flush the
// disk refuses is told apart from a row not written (a durable commit
// refused at its flush reports a failure though the row stays; a commit
// that begins the log anew flushes its header first, and writes nothing when
// that is refused). False, rolled back, when the row was not written.
bool ZapisRiadokUdalosti(qint32 adresa, const QDateTime& cas, const QString& id);

// The log's flush: every commit made so far is on the disk (true with no
// database open).
bool LogNaDisku();
