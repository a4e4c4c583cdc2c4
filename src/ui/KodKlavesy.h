#pragma once

// Key codes and shift states as the program's key handlers compare them: the
// codes of the keys on the keyboard, whatever character the layout gives.

#include <Qt>

// Shift state bits, summed: Shift 1, Ctrl 2, Alt 4.
inline constexpr int kShiftStav = 1;
inline constexpr int kCtrlStav = 2;
inline constexpr int kAltStav = 4;

// Named key codes the windows compare.
inline constexpr int kKodEnter = 13;
inline constexpr int kKodEscape = 27;
inline constexpr int kKodDelete = 46;
inline constexpr int kKodF2 = 113;
inline constexpr int kKodF9 = 120;

// The code of a pressed key: letters 65-90 whatever their case, digits of the
// main keyboard 48-57, of the numeric keypad 96-105 (keypad operators 106-111),
// F1-F24 112-135, the editing and movement keys (Backspace 8, Tab 9, Enter 13,
// Esc 27, blank 32, Page Up 33 … Down 40, Insert 45, Delete 46), the modifier
// keys (Shift 16, Ctrl 17, Alt 18) and the punctuation keys of the main
// keyboard (186-192, 219-222); 0 for a key without a code. `cislicaRadu` is
// the digit 0-9 of the main keyboard's digit row when the key is known to lie
// there (a layout may put other characters on that row), otherwise -1.
int KodKlavesy(int qtKey, Qt::KeyboardModifiers modifikatory, int cislicaRadu = -1);

// The shift state of the modifiers held (Shift, Ctrl, Alt; others do not count).
int StavShift(Qt::KeyboardModifiers modifikatory);

// The digit of the main keyboard's digit row that a native scan code of the X
// keyboard stands for (codes 10-19: 1 … 9, 0), or -1.
int CislicaRaduZoScanKodu(quint32 scanKod);
