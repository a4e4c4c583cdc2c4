#pragma once

// The owner's photo, stored inside the owner's record (`fotka_subor` of
// zoznam_klucov and zoznam_telefonov): the picture file's extension, ";" and
// the file's whole content, one character per byte through the installation's
// code page. Every reader (the photo controls, the owner editors, the saves)
// parses and finds it here, and keeps the bytes in memory: nothing goes
// through a file shared with another reader.

#include <QByteArray>
#include <QString>
#include <optional>

struct FotkaMajitela {
  QString pripona;  // the picture file's extension without the dot, e.g. "jpg"
  QByteArray data;  // the picture file's bytes

  bool operator==(const FotkaMajitela&) const = default;
};

// The parts of a stored record: its first ";" must stand within the first
// five characters (extensions of up to four, "jpg" and "jpeg" alike, an empty
// one included). Nothing for an empty record, for one without such a ";" and
// for one without picture bytes.
std::optional<FotkaMajitela> RozlozZaznamFotky(const QString& zaznam);

// The record of a photo, as it is stored.
QString ZlozZaznamFotky(const FotkaMajitela& fotka);

// The photo of a picture file: its bytes with the extension after the last
// "." of its name; nothing, with the system's description in `chyba`, when the
// file cannot be read.
std::optional<FotkaMajitela> FotkaZoSuboru(const QString& cesta, QString* chyba = nullptr);

// The photo that belongs to a key identifier or to the pseudo-identifier of a
// phone, with the device address of its event (-1 when there is none): a key
// of the register is its owner's photo whatever its identifier begins with;
// an intercom event ("D100" and six bytes) is the photo of the called flat in
// the intercom directory, whatever address comes with it; a device's own
// event naming one of its phone codes ("DDDDDDDD0000" and the code) the photo
// of that code in the device's directory. Nothing when there is none.
std::optional<FotkaMajitela> NajdiFotkuMajitela(const QString& id, int adresa);
