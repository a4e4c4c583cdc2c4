#pragma once

// Small pieces the door windows share: labels of the array `l` and the
// buttons at the foot of a dialog.

class QLabel;
class QPushButton;
class QWidget;

// A label of the array `l` with its index, placed in twips (one line high).
QLabel* Popis(QWidget* okno, int index, const char* text, int x, int y, int sirka);
// A button of 1440 x 405 twips that is not the default on its own.
QPushButton* TlacidloDialogu(QWidget* okno, const char* nazov, const char* text, int x, int y);
