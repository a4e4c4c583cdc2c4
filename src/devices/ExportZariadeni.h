#pragma once

// The export of the device list: every device with the keys last programmed
// into it (the mirror) and their owners, as a text file in the EXPORT folder
// (CR LF line ends, the installation's code page, key fields separated by
// TAB), then opened in the desktop's editor.

#include <QDateTime>
#include <QString>
#include <functional>

class VystupnySubor;

// "zariadenia.YYMMDDhhmmss.txt" of the moment of the export.
QString NazovSuboruExportuZariadeni(const QDateTime& kedy);

// The file's content, stamped `kedy`. A failed query is told to the file,
// which is then not put in place.
void ZapisExportZariadeni(VystupnySubor& subor, const QDateTime& kedy);

// The whole export: writes the file (a failed attempt offers another one,
// under a new time stamp), opens it and says where it is. `zaneprazdnene` is
// told true when an attempt starts and false before any box is shown (the
// window shows the hourglass meanwhile).
void ExportujZoznamZariadeni(const std::function<void(bool)>& zaneprazdnene = {});
