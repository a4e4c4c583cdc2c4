#pragma once

// The monitoring station's password: the way back into the administrative
// mode and the way out of the standalone monitoring mode.

#include <QString>
#include <functional>

// The password prompt the login uses: shows the prompt, returns the typed
// text, or the empty text when the operator gave up.
using ZadajteHesloFunkcia = std::function<QString(const QString& vyzva)>;

// Asks for the administrative-mode password unless none is set ([MAIN]
// HESLO_PRE_ADMINISTRATIVNY_MOD empty) and checks it; a value an older
// version kept as text is turned into the hash form first. A wrong password
// shows "Nekorektné heslo" and leaves a journal line; giving up shows
// nothing. True when no password is set or the right one was typed.
bool OverHesloSpravcu(const ZadajteHesloFunkcia& zadajteHeslo);

// OverHesloSpravcu, then, when it passed, the journal line "Prepnutie do
// administratívneho módu". True when the mode may open.
bool PrihlasenieDoAdministrativnehoModu(const ZadajteHesloFunkcia& zadajteHeslo);
