/*
 * Builds command frames for the bus and takes replies apart again. A reply is found in the receive
 * buffer by its header, cut out up to CR LF, and its text then goes through Over, which compares
 * the checksum and returns the payload. The two public checks differ only in whether the escapes
 * are undone before or after the sum is taken.
 */
#include "link/BusFrame.h"

#include "link/ZakazaneZnaky.h"

namespace {

char HexDigit(int v, bool upper) {
  static const char lower[] = "0123456789abcdef";
  static const char capital[] = "0123456789ABCDEF";
  return upper ? capital[v & 15] : lower[v & 15];
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// Position of "@" + address + "FF" in the buffer, letter case ignored; -1 when absent.
qsizetype FindHeader(const QByteArray& b, int address) {
  // HexDigit keeps only the low four bits, so address 31 gives "1" and "F" and the header sought
  // is "@1FFF".
  const char h[5] = {'@', HexDigit(address >> 4, true), HexDigit(address, true), 'F', 'F'};
  const qsizetype n = b.size();
  // After a mismatch the search goes on at the next "@". A header cut off at the buffer's end is
  // not matched yet.
  for (qsizetype i = b.indexOf('@'); i >= 0 && i + 5 <= n; i = b.indexOf('@', i + 1)) {
    bool match = true;
    for (int k = 1; k < 5 && match; ++k) match = Upper(b[i + k]) == h[k];
    if (match) return i;
  }
  return -1;
}

OverenaOdpoved Over(const QByteArray& text, bool unescapeFirst) {
  OverenaOdpoved r;
  const QByteArray t = unescapeFirst ? ObnovZakazaneZnaky(text) : text;
  // A text too short to hold a checksum field cannot carry a right one.
  if (t.size() < 2) return r;
  const QByteArray covered = t.left(t.size() - 2);
  const QByteArray field = t.right(2);
  r.sumaSedi = SameIgnoringCase(KontrolnaSumaHex(covered), field);
  // Skips the two address digits and "FF"; the "@" was already dropped when the reply was cut out.
  const QByteArray payload = covered.size() > 4 ? covered.mid(4) : QByteArray();
  // The escapes are undone exactly once. A second pass would spoil data: "#10" stands for "#0",
  // which would then turn into "@".
  r.payload = unescapeFirst ? payload : ObnovZakazaneZnaky(payload);
  return r;
}

}  // namespace

namespace {
// "@" -> "#0", CR -> "#2", LF -> "#3".
constexpr TabulkaZakazanychZnakov kZnakyRamca{'0', '2', '3'};
}  // namespace

QByteArray NahradZakazaneZnaky(const QByteArray& text) { return NahradZnaky(text, kZnakyRamca); }

QByteArray ObnovZakazaneZnaky(const QByteArray& text) { return ObnovZnaky(text, kZnakyRamca); }

int KontrolnaSuma(const QByteArray& text) {
  unsigned sum = 0;
  for (char c : text) sum += static_cast<unsigned char>(c);
  return static_cast<int>(sum & 0xFF);
}

QByteArray HexBajt(int value) {
  QByteArray h(2, '0');
  h[0] = HexDigit((value >> 4) & 15, false);
  h[1] = HexDigit(value & 15, false);
  return h;
}

QByteArray KontrolnaSumaHex(const QByteArray& text) { return HexBajt(KontrolnaSuma(text)); }

QByteArray VytvorSpravu(int sietovaAdresa, const QByteArray& payload) {
  // The checksum covers "ff", the address and the escaped payload, but not the leading "U@".
  // Address 5 with an empty payload gives "ff05", sum 305, modulo 256 = 49, so the frame is
  // "U@ff0531" and CR LF.
  QByteArray s = "ff" + HexBajt(sietovaAdresa & 0xFF) + NahradZakazaneZnaky(payload);
  QByteArray frame;
  frame.reserve(s.size() + 6);
  frame.append("U@", 2).append(s).append(KontrolnaSumaHex(s)).append("\r\n", 2);
  return frame;
}

bool VyberOdpovedZariadenia(QByteArray& prijate, int sietovaAdresa, QByteArray& textSpravy) {
  const qsizetype start = FindHeader(prijate, sietovaAdresa & 0xFF);
  if (start < 0) return false;
  // Must come before the search for CR LF, or the end of an earlier reply could be taken for the
  // end of this one.
  if (start > 0) prijate.remove(0, start);
  const qsizetype end = prijate.indexOf("\r\n");
  if (end < 0) return false;
  // For "@05FF1a" and CR LF, end is 7: the text is the six characters "05FF1a", and nine bytes
  // leave the buffer.
  textSpravy = prijate.mid(1, end - 1);
  prijate.remove(0, end + 2);
  return true;
}

bool ObsahujeOdpovedZariadenia(const QByteArray& prijate, int sietovaAdresa) {
  const qsizetype start = FindHeader(prijate, sietovaAdresa & 0xFF);
  // Searching from the header on keeps a line end that precedes it from counting as this reply's
  // end.
  return start >= 0 && prijate.indexOf("\r\n", start) >= 0;
}

OverenaOdpoved OverOdpovedPoObnoveni(const QByteArray& textSpravy) { return Over(textSpravy, true); }

OverenaOdpoved OverOdpovedAkoPrijatu(const QByteArray& textSpravy) { return Over(textSpravy, false); }
