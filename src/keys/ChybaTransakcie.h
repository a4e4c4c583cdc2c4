#pragma once

#include "platform/jet/Jet.h"

// Rolls back the open transaction and shows the failure that stopped it: its
// number, a line break and its description, untranslated, critical icon.
void ZrusTransakciuSChybou(jet::Database& db, jet::Error chyba);
