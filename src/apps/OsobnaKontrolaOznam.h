#pragma once

// What a key applied anywhere tells the personal-check kiosk. The kiosk window
// (object name "frmOsobnaKontrolaUzivatel") declares
//   Q_INVOKABLE void BoloPrilozenieKluca(qint32 sietovaAdresa, const QString& identifikatorKluca);
// and is reached only while it is loaded; no window is ever opened from here.

#include <QString>
#include <QtGlobal>

// True when a kiosk window is loaded (visible or not).
bool JeOsobnaKontrolaUzivatelNacitana();
// Hands the key to the loaded kiosk window; nothing when none is loaded.
void OznamPrilozenieKlucaOsobnejKontrole(qint32 sietovaAdresa, const QString& identifikatorKluca);
