#include "devices/KontrolaAktualizacie.h"

// The update check is not built yet: no device is reported as needing one.
bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool) { return false; }
