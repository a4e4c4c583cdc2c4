#pragma once

// State of the voting system: 0 idle, 1 presentation, 2 presentation ended,
// 3 voting ([MAIN] STATUS_HLASOVACIEHO_SYSTEMU; missing reads 0).
int ZistiStatusHlasovaciehoSystemu();
