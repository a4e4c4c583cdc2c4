#pragma once

// What a presented key or a recorded vote tells the voting panel. The panel
// window (object name "frmHlasovaciSystem") declares
//   Q_INVOKABLE void VypisStavHlasovaciehoSystemu();
// and is reached only while it is loaded; no window is ever opened from here.

// True when the voting panel is loaded (visible or not).
bool JeHlasovaciSystemNacitany();
// Makes the loaded panel rewrite its counts; nothing when none is loaded.
void ObnovHlasovaciPanel();
