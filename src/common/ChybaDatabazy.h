#pragma once

#include "platform/jet/Jet.h"

// A database failure as the operator is shown it: the engine's number, a
// line break and its description, untranslated, with the critical icon.
void UkazChybuDatabazy(const jet::Error& chyba);
