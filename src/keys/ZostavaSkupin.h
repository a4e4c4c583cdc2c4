#pragma once

// The report of all owner groups: for each group its name, the devices it may
// open and the keys that belong to it, written as a plain text file into the
// EXPORT folder under the program folder and opened in the desktop's editor.
// Writing it changes nothing in the database.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>

class VystupnySubor;

// "skupiny.YYMMDDhhmmss.txt" of the moment the report was started.
QString NazovSuboruZostavySkupin(const QDateTime& kedy);

// The date line's value: the date and the time in the long formats of the
// program's locale (without the time zone).
QString DlhyDatumCas(const QDateTime& kedy);

// The text of one member line: the owner name, a blank and the serial number
// (each only when present), then the identifier in parentheses, all parts
// without blanks around them.
QString TextClenaZostavy(const QVariant& meno, const QVariant& poradoveCislo, const QString& identifikator);

// The report of the moment `kedy`, in the installation's code page with CR LF
// line ends. A failed query is told to the file, which is then not put in
// place.
void ZapisZostavuSkupin(VystupnySubor& subor, const QDateTime& kedy);

// The whole report as the group list's button runs it: writes the file
// (offering a retry with a new moment when writing fails), opens it in the
// editor and says where it is. `presypacieHodiny` (when given) is called with
// true before each try and with false after it, before any box is shown: the
// window shows the hourglass meanwhile.
void ExportujZoznamSkupin(const std::function<void(bool zapnut)>& presypacieHodiny = {});
