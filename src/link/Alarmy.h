#pragma once

// Alarms (warnings): rows of `alarmy`, each identified by its text. Raising
// and ending keep the table, the request to show the alarm window
// (gZobrazitAlarmy) and the main window's alarm button in step.

#include <QString>
#include <QStringList>
#include <optional>

enum StavAlarmu {
  AlarmAktivny = 1,    // active, not yet confirmed
  AlarmSchvaleny = 2,  // confirmed; the cause may still be present
  AlarmUkonceny = 3,   // the cause ended before the operator confirmed it
};

// Raises the alarm of this text (nothing while old records are being read).
// A text longer than the field is cut to it, here and in UkonciAlarm alike.
void ZaradAlarm(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci);
// Ends the alarm of this text: an active one becomes ended, any other row of
// the text is deleted.
void UkonciAlarm(int sietovaAdresa, const QString& textAlarmu);
// The same two, telling whether every change of the table succeeded (for a
// caller that commits or rolls back the alarm together with its own change).
bool ZaradAlarmSVysledkom(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci);
bool UkonciAlarmSVysledkom(int sietovaAdresa, const QString& textAlarmu);
// Raises the alarm also while old records are being read: for faults of the
// program itself, which must never wait for the first pass to end.
bool ZaradAlarmVzdy(int sietovaAdresa, const QString& textAlarmu, bool schvalenieUkonci);

// The lines of the alarm list, oldest first: date column of 20 characters, a
// blank, the state's label, " - " and the text. `nepotvrdeny` tells whether
// an unconfirmed alarm was listed.
QStringList RiadkyZoznamuAlarmov(bool& nepotvrdeny);

// How many alarm rows there are; nothing when the table cannot be read.
std::optional<int> PocetAlarmov();

// Alarms of this device are stored but do not bring up the alarm window.
bool AlarmyZariadeniaIgnorovane(int sietovaAdresa);

// Asks for the main window's alarm button to be shown or hidden.
void NastavTlacidloAlarmov(bool viditelne);

// Request to show the alarm window, taken by the main window's alarm timer.
extern bool gZobrazitAlarmy;
