#pragma once

// The reports' queries over the key-event log (millions of rows), each with
// its parameters, kept in one place so that their plans can be checked: every
// one searches an index of the log (db/IndexyDotazov) instead of scanning it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

struct DotazZaznamu {
  QString sql;
  QVariantList parametre;
};

// Attendance: the keys held by the chosen devices (and, when groups are
// given, members of one of them), ordered by owner.
DotazZaznamu DotazKlucovDochadzky(const std::vector<int>& adresy, const QStringList& skupiny);
// Attendance: one key's events at the chosen devices in the period (time,
// code, device); the devices' locations and names of the codes are read once
// per report, not once per event. Events of one second come in the order they
// were stored (the row id), as the whole period's walk gives them: the key's
// index also holds the device, and would otherwise put them in its order.
DotazZaznamu DotazUdalostiDochadzky(const QString& kluc, const std::vector<int>& adresy, const QDateTime& od,
                                    const QDateTime& po);
// Attendance of many keys: every event of the period in time order (time,
// code, device, key), read along the log as it was written.
DotazZaznamu DotazUdalostiObdobia(const QDateTime& od, const QDateTime& po);

// Key inventory: the keys of a pass (owners or visitors) with or without an
// event in the period, limited to the chosen groups or to the keys loaded in
// the chosen devices (both empty: all keys).
DotazZaznamu DotazKlucovInventury(bool navsteva, bool pouzite, const QDateTime& od, const QDateTime& po,
                                  const QStringList& skupiny, const std::vector<int>& adresy);
// The number of one key's events in the period.
DotazZaznamu DotazPoctuInventury(const QString& kluc, const QDateTime& od, const QDateTime& po);
// The door-not-shut events of the period (at the chosen devices, or at all
// when none is given).
DotazZaznamu DotazDveriInventury(const QDateTime& od, const QDateTime& po, const std::vector<int>& adresy);
// The last identifier at a device before a moment, whatever it is: after a
// door left open twice in a row that is the door-not-shut pseudo-key itself.
DotazZaznamu DotazPredoslehoKluca(int adresa, const QDateTime& kedy);

// Lunch orders: the keys that ordered at the chosen terminals in the period,
// and the meal of one key's last choice.
DotazZaznamu DotazObjednavok(const std::vector<int>& adresy, const QDateTime& od, const QDateTime& po);
DotazZaznamu DotazJedla(const QString& kluc, const std::vector<int>& adresy, const QDateTime& od, const QDateTime& po);

// Patrol: the events of the group's keys in the period, in time order.
DotazZaznamu DotazUdalostiObchodzky(const QString& skupina, const QDateTime& od, const QDateTime& po);
