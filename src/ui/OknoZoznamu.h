#pragma once

// Pieces of the list windows: a button of the column of buttons at the
// window's edge, and choosing one row of the list grid.

#include <QString>
#include <functional>

class QAbstractItemModel;
class QPushButton;
class QTableView;
class QWidget;

// A button of the column: its object name, caption (wrapped when long) and
// tool tip; Enter on another control does not press it.
QPushButton* TlacidloStlpca(QWidget* rodic, const char* nazov, const QString& text, const QString& tip);

// Makes row `riadok` of a list grid current, selected whole, and scrolls to it.
void VyberRiadokZoznamu(QTableView* grid, int riadok);

// The first row of a list read in batches that `zhoda` takes, reading further
// batches only as far as it; -1 when none does.
int NajdiRiadok(QAbstractItemModel& model, const std::function<bool(int riadok)>& zhoda);
