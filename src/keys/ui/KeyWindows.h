#pragma once

// What the shell opens of the key subsystem.

void UkazZoznamKlucov();           // key list, modal
void UkazZoznamSkupinMajitelov();  // owner groups, modal
