#pragma once

// The device lists of the zone windows: one entry a device ("adresa-
// umiestnenie"), each marked or not by its check box.

#include <vector>

#include "monitor/Pritomnost.h"

class QListWidget;

// Puts the devices into both lists, unmarked, in the order given.
void NaplnZoznamyZariadeni(const std::vector<ZariadenieZony>& zariadenia, std::initializer_list<QListWidget*> zoznamy);
// The addresses of the marked entries, from the top.
std::vector<int> OznaceneAdresy(const QListWidget* zoznam);
