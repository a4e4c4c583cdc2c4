#pragma once

// The stored photo that belongs to a key identifier: the key owner's, or for
// an intercom event and a door opened by a phone code the phone directory
// owner's. Photos are kept inside the owner's row as the picture file's
// extension, ";" and the file's bytes one character per byte.

#include <QByteArray>
#include <QString>
#include <optional>

struct FotkaMajitela {
  QString pripona;  // the picture file's extension, e.g. "jpg"
  QByteArray data;  // the picture file's bytes
};

// The photo of the identifier; `sietovaAdresa` is the event's device (255 for
// the intercom), used by phone-code identifiers. Nothing for an empty
// identifier, a missing row, an empty or malformed photo record.
std::optional<FotkaMajitela> NajdiFotkuMajitela(const QString& identifikator, qint32 sietovaAdresa);

// The photo record's two parts; nothing when its ";" is not among its first
// four characters.
std::optional<FotkaMajitela> RozlozZaznamFotkyMajitela(const QString& zaznam);
