#pragma once

// The password of the monitoring window's administrative mode. It is never
// stored as typed: [MAIN] HESLO_PRE_ADMINISTRATIVNY_MOD holds a salted, slow
// hash in one line of printable text,
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// (PBKDF2 with HMAC-SHA-256, a salt of 16 random bytes drawn anew for every
// stored value, a 32-byte result). What is hashed is the password with blanks
// at both ends removed, in upper case, so it is accepted in any letter case
// and with blanks around it. A value without that form was stored as text by
// an older version; it is turned into the hash form the first time it is read.

#include <QByteArray>
#include <QString>

class CVexIni;

namespace heslo {

// Work of one hash: high enough to make guessing slow, low enough that
// hashing at every change of the settings window's box stays bearable.
constexpr int kIteracie = 120000;
// Stored values asking for more work than this are not taken as hashes, so a
// damaged INI line cannot keep the program busy for hours.
constexpr int kNajviacIteracii = 10000000;

// PBKDF2 (RFC 8018) with HMAC-SHA-256.
QByteArray Pbkdf2Sha256(const QByteArray& heslo, const QByteArray& sol, int iteracie, int dlzka);

// The text that is hashed: blanks at both ends removed, upper case.
QString Normalizuj(const QString& heslo);

// The stored form of a password (normalised here), with a new salt.
QString UlozenyTvar(const QString& heslo, int iteracie = kIteracie);

// Whether a stored value has the hash form (tag, iterations within bounds,
// a salt of at least 16 bytes, a 32-byte result).
bool JeUlozenyTvar(const QString& hodnota);

// Whether a typed password matches a stored value: hashed and compared in
// constant time for the hash form; a value in any other form is a password
// kept as text, compared without blanks at both ends and letter case.
bool Over(const QString& zadane, const QString& ulozene);

// Byte-wise comparison whose time depends only on the lengths.
bool RovnakeVKonstantnomCase(const QByteArray& a, const QByteArray& b);

}  // namespace heslo

// [MAIN] HESLO_PRE_ADMINISTRATIVNY_MOD, without blanks at both ends; a value
// still kept as text is written back in the hash form first and that form is
// returned. Empty: no password is asked.
QString CitajHesloSpravcu(const CVexIni& ini);

// Stores a password as typed in the settings window: the empty (or blank)
// text removes it, any other is stored in the hash form.
void ZapisHesloSpravcu(const CVexIni& ini, const QString& heslo);
