#pragma once

// What the other subsystems open and ask of the remote-opening subsystem.

#include <QString>
#include <QtGlobal>

// Opens the door of one device over the bus with the progress window: for a
// moment (minuty < 0), for that many minutes, or closes it (0); unless
// bezHlasenia, the outcome is announced. True when the lock confirmed it.
bool OtvoritDvere(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia);

// The board of door-opening buttons, modal; its configuration switch only when
// asked.
void UkazDialkoveOtvaranieDveri(bool konfiguracia);

// The voice-prompt list, modal, of one key ("" for the prompts of all keys).
void UkazHlasoveVyzvy(const QString& identifikatorKluca);

// The rules by which a key presented at one device opens the door of another
// device, modal.
void UkazDialkoveOtvaranieNaPrilozenyKluc();

// Registers the windows that the layers below open through their seams (the
// key editor's voice prompts).
void PripojOknaDveri();
