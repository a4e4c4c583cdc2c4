#pragma once

// The journal viewer's listing: every journal line with the location of its
// device, newest first, optionally of one address only.

#include <QString>
#include <QStringList>
#include <memory>

namespace jet {
class Recordset;
}

// The four titles: date and time, address, location, the line's text.
QStringList TitulkyZurnalu();

// The listing, read forward one row at a time. The address text limits it to
// one address when it reads as a number (compared as that number, so a
// fraction or a number beyond 0-255 matches nothing); any other text lists
// everything. nullptr when the database refuses the query.
std::unique_ptr<jet::Recordset> OtvorZurnal(const QString& adresaText);
