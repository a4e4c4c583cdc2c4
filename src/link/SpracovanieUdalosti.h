#pragma once

// The immediate reaction to one key event, whoever reported it (the polling
// of the devices, the intercom link, the GSM door opening): journal lines and
// alarms of forced entry and doors left open, then, unless the devices' old
// records are still being read, door opening by key, the key-event viewer's
// refresh, the key-use alarm, the key's voice prompt, the personal-check
// kiosk, presentation or vote, and the monitoring window. Reports nothing;
// a failing step is skipped.

#include <QDateTime>
#include <QString>
#include <QVariant>

#include "link/VotingState.h"

void SpracujUdalostSKlucom(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                           quint8 smerVstupuKod);
// The same with the voting state the caller read for this event (the polling
// reads it once per stored record).
void SpracujUdalostSKlucom(quint8 sietovaAdresa, const QDateTime& datumCas, const QString& identifikatorKluca,
                           quint8 smerVstupuKod, const StavHlasovania& hlasovanie);

// A key's rules in the key register (its first row; none for a key not in
// it): its events are not recorded, its use raises an alarm.
struct PravidlaKluca {
  bool nezaznamenat = false;
  bool alarm = false;
};
PravidlaKluca CitajPravidlaKluca(const QString& identifikatorKluca);

// "12-Vchod A: " for a device with a location, "12: " without one, the empty
// text for an address without a device row.
QString PredponaUmiestnenia(int sietovaAdresa);

// The owner's name, a blank and the sequence number for equal names when it
// is set, trimmed.
QString CastMajitela(const QVariant& menoMajitela, const QVariant& poradoveCislo);

// Identifiers of the two alarm events of a lock.
inline const QString kIdNasilneVlamanie = QStringLiteral("1111111111111111");
inline const QString kIdNezabuchnuteDvere = QStringLiteral("2222222222222222");
