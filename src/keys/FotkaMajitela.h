#pragma once

// The owner's photo, stored inside the owner's record (`fotka_subor` of
// zoznam_klucov and zoznam_telefonov): the picture file's extension, ";" and
// the file's whole content, one character per byte through the installation's
// code page. A stored photo is shown through a temporary file
// "tmpfotka.<extension>" in the program folder.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <optional>

struct ZaznamFotky {
  QString pripona;  // without the dot, as stored
  QByteArray data;  // the picture file's bytes
};

// The parts of a stored record; nothing for an empty record, for one whose
// first ";" is not among its first five characters, and for an extension that
// is not made of letters and digits only (it names a file).
std::optional<ZaznamFotky> RozlozZaznamFotky(const QString& zaznam);

// The record of a picture file: the file's extension (after the last "." of
// its name), ";" and its bytes.
QString ZlozZaznamFotky(const QString& pripona, const QByteArray& data);

// The temporary file of a photo with this extension in the program folder.
QString CestaDocasnejFotky(const QString& pripona);

// Writes the record's picture to its temporary file (an older file of that
// name is replaced; only the program's user may read it) and returns the
// file's path; empty when the record holds no photo or the file cannot be
// written.
QString ZapisDocasnuFotku(const QString& zaznam);

// The record of the picture file `cesta`. An empty text when the path is empty
// or the file no longer exists (the owner is then stored without a photo);
// nothing, with the system's description in `chyba`, when it cannot be read.
std::optional<QString> ZaznamFotkyZoSuboru(const QString& cesta, QString* chyba = nullptr);

// The stored photo record that belongs to a key identifier or to the
// pseudo-identifier of a phone, with the device address of the event (-1 when
// there is none): an intercom event (recorded under the server's address 255,
// "D100..."), a device's own event naming one of its phone codes
// ("DDDDDDDD0000" and the code), or else a key of the register. An identifier
// that is a key of the register is always the key, whatever it begins with.
// Empty when there is no photo.
QString NajdiZaznamFotky(const QString& id, int adresa);

// The size a picture of `obrazok` takes in an area of `plocha`: scaled by the
// smaller of the two ratios, so that it fits and keeps its aspect ratio
// (small pictures are enlarged).
QSize VelkostFotkyVPloche(const QSize& obrazok, const QSize& plocha);
