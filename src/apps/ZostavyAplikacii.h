#pragma once

// What the reports of the applications share: reading through a query whose
// failure is told to the file, the warning box of a failed check, and the
// one way a report is put in place, opened and confirmed.

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class VystupnySubor;
namespace jet {
class Recordset;
class RowView;
}  // namespace jet

namespace zostavy {

// "?, ?, ?" for n parameters.
QString Otazniky(qsizetype n);

// The rows of a query read forward once; a failure (or no open database) is
// told to the file and gives nothing.
std::unique_ptr<jet::Recordset> Dotaz(VystupnySubor& subor, const QString& sql, const QVariantList& parametre = {});
// After the last row: a read that failed midway is told to the file.
void SkontrolujCitanie(VystupnySubor& subor, const jet::Recordset& rs);
// The rows of a query handed to `riadok` straight from the engine (no value
// converted on the way), for the reads of thousands of rows; a failure, at
// the start or midway, is told to the file. False when it failed.
bool CitajRiadky(VystupnySubor& subor, const QString& sql, const QVariantList& parametre,
                 const std::function<void(const jet::RowView&)>& riadok);

// A snapshot of a query's rows; nothing without a database or when it fails.
std::unique_ptr<jet::Recordset> Citaj(const QString& sql, const QVariantList& parametre = {});

// Every registered device as "address-location" (the device lists of the
// patrol, the personal check and the voting), in the table's order or sorted
// by the text (as a sorted list keeps it: 12-… before 3-…).
QStringList ZaznamyZariadeni(bool zoradene);

// A failed check's text (translated) in a warning box.
void Upozornenie(const QString& text);

// A period field's text: the date, a blank and the time, also at midnight
// ("1.3.2026 0:00:00").
QString TextDatumuCasu(const QDateTime& d);

// The regional abbreviated weekday name (Slovak: "po" … "ne").
QString SkratkaDna(const QDate& d);

// The regional long date, a blank and the long time (Slovak: "4. mája 2026 7:58:03").
QString DlhyDatumACas(const QDateTime& d);

// After a report was written through `subor` (`zapisany`: its Dokonci
// succeeded): opens it in the desktop's editor and shows `hotovo` (already
// translated) in an information box; when not written, tells the cause in a
// box (any earlier file stayed as it was). Returns `zapisany`.
bool PotvrdZostavu(const VystupnySubor& subor, bool zapisany, const QString& hotovo);

}  // namespace zostavy
