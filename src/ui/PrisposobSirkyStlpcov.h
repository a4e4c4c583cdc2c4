#pragma once

// Fitting the columns of a list grid to the grid's width, run after a grid is
// filled or resized.

#include <QAbstractItemView>
#include <vector>

class QAbstractItemModel;
class QTableView;

// Makes `grid` a list grid over `model`: whole rows selected (`rezim`), no
// editing, no row headers, rows one line of its font high, no wrapping.
void NastavMriezkuZoznamu(QTableView* grid, QAbstractItemModel* model,
                          QAbstractItemView::SelectionMode rezim = QAbstractItemView::SingleSelection);

// Column widths that share `sirkaGridu` among the columns in proportion to the
// widths of their titles plus one margin each; the total also counts the width
// of "W", whose share stays free at the right-hand side. Widths are rounded
// with halves to the even neighbour. No titles give no widths.
std::vector<int> SirkyStlpcov(double sirkaGridu, const std::vector<double>& sirkyTitulkov, double sirkaW, double okraj);

// Sets the grid's column widths from its header titles (measured in the grid's
// font, each with the margin of " - "), centres the titles and makes the first
// data row current with the whole row selected; a grid without data rows keeps
// no selection. A grid without columns is left as it is.
void PrisposobSirkyStlpcov(QTableView* grid);
