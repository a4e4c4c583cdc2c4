#pragma once

// The device bus frame: escapes of the forbidden characters, the checksum,
// the command frame and the cutting and checking of a device's reply. Pure
// byte processing: nothing here waits, sends or keeps state.

#include <QByteArray>

// "#" -> "#1", "@" -> "#0", CR -> "#2", LF -> "#3" ("#" first).
QByteArray NahradZakazaneZnaky(const QByteArray& text);
// "#0", "#2", "#3" first, "#1" last; any other "#" stays as it is.
QByteArray ObnovZakazaneZnaky(const QByteArray& text);

// Sum of the byte values modulo 256.
int KontrolnaSuma(const QByteArray& text);
// The sum as two hexadecimal digits (lower case).
QByteArray KontrolnaSumaHex(const QByteArray& text);

// Two hexadecimal digits of a byte, lower case ("05", "fe").
QByteArray HexBajt(int value);

// The complete command frame for a device: "U@ff" + address + escaped
// payload + checksum + CR LF.
QByteArray VytvorSpravu(int sietovaAdresa, const QByteArray& payload);

// Cuts the first complete reply of the address out of the receive buffer.
// True with the frame text (between "@" and CR LF) when one is there; the
// buffer then keeps what followed it. False when none is complete yet: text
// before a found header is dropped, everything else stays.
bool VyberOdpovedZariadenia(QByteArray& prijate, int sietovaAdresa, QByteArray& textSpravy);

// True when a complete reply of the address is in the buffer; changes nothing.
bool ObsahujeOdpovedZariadenia(const QByteArray& prijate, int sietovaAdresa);

struct OverenaOdpoved {
  bool sumaSedi = false;  // the checksum is right
  QByteArray payload;     // unescaped payload (also given when the sum is wrong)
};

// Checks a frame text with the checksum over the unescaped text (the rule of
// the send-and-wait routine).
OverenaOdpoved OverOdpovedPoObnoveni(const QByteArray& textSpravy);
// Checks a frame text with the checksum over the text as received (the rule
// of the polling step).
OverenaOdpoved OverOdpovedAkoPrijatu(const QByteArray& textSpravy);
