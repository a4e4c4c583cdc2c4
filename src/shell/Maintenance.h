#pragma once

namespace jet {
class Database;
}

// Empties the key-event log and the journal, both or neither; true when both
// are empty afterwards.
bool VymazZaznamnik(jet::Database& db);
