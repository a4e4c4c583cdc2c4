#include "doors/ui/DoorWindows.h"

// The door-opening exchange, the board, the voice-prompt list and the rules of
// key-triggered opening are not built yet: nothing opens and no door is
// reported open.
bool OtvoritDvere(quint8, qint32, bool) { return false; }
void UkazDialkoveOtvaranieDveri(bool) {}
void UkazHlasoveVyzvy(const QString&) {}
void UkazDialkoveOtvaranieNaPrilozenyKluc() {}
