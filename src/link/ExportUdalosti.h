#pragma once

// The export of the key-event list: the rows of a date range asked from the
// operator, decoded as the list shows them, into a tab-separated text file in
// the EXPORT folder, which is then opened in the desktop's editor.

#include <QDateTime>
#include <QString>

#include "link/UdalostiSKlucami.h"

class VystupnySubor;

// The whole export of the listing with this condition (the one of the list's
// last refresh): asks for the range, writes the file (offering a retry when
// writing fails), opens it and says where it is.
void ExportujUdalosti(const PodmienkaUdalosti& podmienka);

// "zaznamnik.YYMMDDhhmmss.txt" of the moment of the export.
QString NazovSuboruExportu(const QDateTime& kedy);

// The file's content: header line and the rows from `od` to `po` (both
// included), oldest first, in the installation's code page with CR LF line
// ends. A failed query is told to the file, which is then not put in place.
void ZapisExportUdalosti(VystupnySubor& subor, const PodmienkaUdalosti& podmienka, const QDateTime& od,
                         const QDateTime& po);
