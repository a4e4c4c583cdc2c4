#pragma once

// The monitoring window's way back into the administrative mode.

#include <QString>
#include <functional>

// The password prompt the login uses: shows the prompt, returns the typed
// text, or the empty text when the operator gave up.
using ZadajteHesloFunkcia = std::function<QString(const QString& vyzva)>;

// Asks for the administrative-mode password unless none is set ([MAIN]
// HESLO_PRE_ADMINISTRATIVNY_MOD empty) and checks it; a value an older
// version kept as text is turned into the hash form first. A wrong password
// shows "Nekorektné heslo"; giving up shows nothing. True when the mode may
// open, after the journal line "Prepnutie do administratívneho módu".
bool PrihlasenieDoAdministrativnehoModu(const ZadajteHesloFunkcia& zadajteHeslo);
