#pragma once

// Passing every key press of a window, whatever control has the focus, to the
// program's shared key handler before the control sees it (the window's key
// preview). The key is never swallowed: the control receives it as usual.

class QWidget;

// The shared key handler: the key code and the shift state of one key press
// (see KodKlavesy.h); it may change the key code for its caller.
using SpracovatelKlaves = void (*)(int& kodKlavesy, int& shift);

// The handler that windows with key preview call; nullptr: none (key presses
// then go straight to the controls). The shell sets it at start-up; windows of every subsystem turn their key preview
// on with PripojKlavesuFormulara.
void NastavSpracovatelaKlaves(SpracovatelKlaves spracovatel);
SpracovatelKlaves AktualnySpracovatelKlaves();

// Turns key preview on for a window: from now on each key press in it (and in
// its child controls) reaches the handler once, before the control that has
// the focus, also when a button's access key or another shortcut then takes
// the key. Key presses in other windows, dialogs opened from it included, are
// not passed on.
void PripojKlavesuFormulara(QWidget* okno);
