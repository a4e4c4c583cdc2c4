/*
 * Turns Qt's keys, modifiers and scan codes into the plain numbers that the key handlers compare.
 * KodKlavesy tries number ranges first and tables last, and the order of its tests decides the
 * code wherever one Qt key could have two. CislicaRaduZoScanKodu supplies its optional digit, and
 * StavShift gives the modifiers separately.
 */
#include "ui/KodKlavesy.h"

namespace {

struct Par {
  int qt;
  int kod;
};

// Keys whose code does not follow from the key itself.
constexpr Par kKlavesy[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},      {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},       {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},         {Qt::Key_Pause, 19},       {Qt::Key_CapsLock, 20},    {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},       {Qt::Key_PageUp, 33},      {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},
    {Qt::Key_Home, 36},        {Qt::Key_Left, 37},        {Qt::Key_Up, 38},          {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},        {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},      {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},        {Qt::Key_Meta, 91},        {Qt::Key_Menu, 93},        {Qt::Key_NumLock, 144},
    {Qt::Key_ScrollLock, 145}, {Qt::Key_Semicolon, 186},  {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},
    {Qt::Key_Plus, 187},       {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},       {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},     {Qt::Key_Greater, 190},    {Qt::Key_Slash, 191},
    {Qt::Key_Question, 191},   {Qt::Key_QuoteLeft, 192},  {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
    {Qt::Key_BraceLeft, 219},  {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},        {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
};

// Operators of the numeric keypad.
constexpr Par kKlavesnica[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

}  // namespace

int KodKlavesy(int qtKey, Qt::KeyboardModifiers modifikatory, int cislicaRadu) {
  const bool klavesnica = modifikatory.testFlag(Qt::KeypadModifier);
  // Qt numbers these keys like the characters 48-57, so a main keyboard digit is returned as it
  // is; keypad 5 becomes 96 + 5 = 101.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return klavesnica ? 96 + (qtKey - Qt::Key_0) : qtKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;
  // Must stand before the table: a plus sign typed on the key of digit 1 gives 49, not the 187 of
  // Key_Plus. Letters were returned above and keep their own code even on this row.
  if (!klavesnica && cislicaRadu >= 0 && cislicaRadu <= 9) return '0' + cislicaRadu;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return 112 + (qtKey - Qt::Key_F1);
  // Searched first because plus, minus, period, comma and slash are in both tables: keypad plus is
  // 107, the other one 187. Keypad keys not listed here, such as Enter, go on to the general
  // table.
  if (klavesnica)
    for (const Par& p : kKlavesnica)
      if (p.qt == qtKey) return p.kod;
  for (const Par& p : kKlavesy)
    if (p.qt == qtKey) return p.kod;
  return 0;
}

int StavShift(Qt::KeyboardModifiers modifikatory) {
  int stav = 0;
  if (modifikatory.testFlag(Qt::ShiftModifier)) stav |= kShiftStav;
  if (modifikatory.testFlag(Qt::ControlModifier)) stav |= kCtrlStav;
  if (modifikatory.testFlag(Qt::AltModifier)) stav |= kAltStav;
  return stav;
}

int CislicaRaduZoScanKodu(quint32 scanKod) {
  // The row runs 1 to 9 and then 0, so code 10 gives 1, 18 gives 9, and 19 needs its own case.
  if (scanKod < 10 || scanKod > 19) return -1;
  return scanKod == 19 ? 0 : int(scanKod) - 9;
}
