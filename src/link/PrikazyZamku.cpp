/*
 * Builds the command payloads for the devices and takes their replies apart. The Prikaz builders
 * return bare text; address, checksum and framing are added when it is sent. The Rozloz parsers
 * work on the unframed reply and return nothing when its shape does not match. The Zvysok
 * functions instead count on the raw frame while it is still arriving, and PrikazZobud writes to
 * the port itself. The last two functions cut a reader's input into lines and find the key
 * identifier in one.
 */
#include "link/PrikazyZamku.h"

#include <algorithm>

#include "link/PosliPrikaz.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"

namespace {

// Decimal digits with leading zeros to at least `width` (a sign in front).
QByteArray Cislo(qint64 value, int width) {
  // The sign is not counted in the width and longer numbers are not cut: with width 4, -5 gives
  // "-0005" and 12345 stays whole.
  QByteArray digits = QByteArray::number(value < 0 ? -value : value);
  if (digits.size() < width) digits.prepend(QByteArray(width - digits.size(), '0'));
  return value < 0 ? '-' + digits : digits;
}

// Lower-case hexadecimal, at least two digits.
QByteArray Hex(qint64 value) {
  QByteArray h = QByteArray::number(value, 16);
  if (h.size() < 2) h.prepend('0');
  return h;
}

// The leading decimal digits of a text after blanks, as Val reads them.
qint64 CisloNaZaciatku(const QByteArray& text) {
  // Without a leading digit the result is 0, so a missing number cannot be told from a zero.
  qsizetype i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  qint64 v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Tested before multiplying, so v stays far below the 64-bit limit however many digits follow.
    if (v > (Q_INT64_C(1) << 50)) break;  // far beyond any count a device reports
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// Only the text is folded to upper case, and only a-z, so the prefix must be given in upper case.
bool ZacinaBezOhladuNaVelkost(const QByteArray& text, qsizetype at, const char* prefix) {
  for (qsizetype k = 0; prefix[k]; ++k) {
    if (at + k >= text.size()) return false;
    char c = text[at + k];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != prefix[k]) return false;
  }
  return true;
}

qsizetype NajdiBezOhladuNaVelkost(const QByteArray& text, const char* prefix) {
  for (qsizetype i = 0; i < text.size(); ++i)
    if (ZacinaBezOhladuNaVelkost(text, i, prefix)) return i;
  return -1;
}

}  // namespace

QByteArray PrikazCitajZaznam(int ukazovatel) { return 'P' + Cislo(ukazovatel, 4) + '?'; }
QByteArray PrikazZistiPointer() { return "P?"; }

QByteArray PrikazNastavCas(const QTime& cas) {
  return 'T' + Cislo(cas.hour(), 2) + Cislo(cas.minute(), 2) + Cislo(cas.second(), 2);
}

QByteArray PrikazNastavDatum(const QDate& datum) {
  // Qt numbers the days from Monday 1 to Sunday 7, so the last digit runs from 0 for Monday to 6
  // for Sunday.
  return 'D' + Cislo(datum.year() % 100, 2) + Cislo(datum.month(), 2) + Cislo(datum.day(), 2) +
         QByteArray::number(datum.dayOfWeek() - 1);
}

QByteArray PrikazNastavDatumCas(const QDateTime& datumCas) {
  const QDate d = datumCas.date();
  const QTime t = datumCas.time();
  return "D=" + Cislo(d.year() % 100, 2) + Cislo(d.month(), 2) + Cislo(d.day(), 2) + Cislo(t.hour(), 2) +
         Cislo(t.minute(), 2) + Cislo(t.second(), 2);
}

QByteArray PrikazZatvaraciCas(qint64 sekundy) { return "C=" + QByteArray::number(sekundy); }
QByteArray PrikazOpakovanyAlarm(bool zapnuty) { return zapnuty ? "A=1" : "A=0"; }
QByteArray PrikazMaxPocetKlucov() { return "M?"; }
QByteArray PrikazVymazKluce() { return "V"; }

QByteArray PrikazCasovaZona(int zona, int priznaky, qint64 odSekundy, qint64 doSekundy) {
  // Zones count from 1 here but from 0 in the command, and seconds are cut to whole minutes: zone
  // 1, flags 31, 28800 to 57600 s gives "Z0=1f,0480,0960".
  const QByteArray cast = QByteArray::number(zona - 1) + '=' + Hex(priznaky) + ',' + Cislo(odSekundy / 60, 4) + ',' +
                          Cislo(doSekundy / 60, 4);
  return 'Z' + cast.toLower();
}

QByteArray PrikazCasovaZonaNepouzita(int zona) { return 'Z' + QByteArray::number(zona - 1) + "=00,0000,0000"; }

QByteArray PrikazZapisKluc(int slot, const QString& identifikator, std::optional<int> kodCasovychZon) {
  QByteArray p = 'K' + Cislo(slot, 3) + '=' + platform::toCp1250(identifikator.toLower());
  if (kodCasovychZon) p += Hex(*kodCasovychZon);
  return p;
}

// The slot's width follows the capacity: slot 7 is "K007" below 1000 keys and "K0007" from 1000
// up. RozlozCitajKluc builds its expected header here too, so question and reply stay in step.
QByteArray SlotCitaniaKluca(int slot, int kapacita) { return 'K' + Cislo(slot, kapacita < 1000 ? 3 : 4); }
QByteArray PrikazCitajKluc(int slot, int kapacita) { return SlotCitaniaKluca(slot, kapacita) + '?'; }

QByteArray PrikazTextDochadzky(int slot, const QByteArray& text) { return 'J' + QByteArray::number(slot) + '=' + text; }

QByteArray PrikazPovolTextDochadzky(int slot, bool povoleny) {
  return 'A' + QByteArray::number(slot) + '=' + (povoleny ? '1' : '0');
}

bool TextDochadzkyPovoleny(int slot, const QString& text) { return slot == 0 || !text.trimmed().isEmpty(); }

// Clamped to 0-60 and sent in hexadecimal, so 60 gives "L=3c"; the door time in minutes below is
// decimal, so 5 gives "O=005".
QByteArray PrikazCasTlacidla(int sekundy) { return "L=" + Hex(qBound(0, sekundy, 60)); }
QByteArray PrikazOtvorDvere() { return "O"; }
QByteArray PrikazOtvorDvereNaCas(int minuty) { return "O=" + Cislo(qBound(0, minuty, 240), 3); }
QByteArray PrikazVerzia() { return "?"; }
// A block holds 20 records: records 40 to 59 are all in block 2, read with "B02".
int BlokZaznamnika(int zaznam) { return zaznam / 20; }
QByteArray PrikazCitajBlokZaznamnika(int zaznam) { return 'B' + Hex(BlokZaznamnika(zaznam)); }
QByteArray PrikazSpanie() { return "!"; }

bool OdpovedJeOK(const QByteArray& odpoved) { return odpoved == "OK"; }
bool OdpovedObsahujeOK(const QByteArray& odpoved) { return odpoved.contains("OK"); }
bool OdpovedObsahujeVerziu(const QByteArray& odpoved) { return odpoved.contains("VEDIVA1_"); }

std::optional<PocetKlucov> RozlozMaxPocetKlucov(const QByteArray& odpoved) {
  if (!odpoved.startsWith("M=")) return std::nullopt;
  const qsizetype ciarka = odpoved.indexOf(',');
  if (ciarka < 0) return std::nullopt;
  PocetKlucov r;
  // "M=12,500" has its comma at 4, so two characters from position 2 give the count 12 and the
  // rest the capacity 500.
  r.pocet = CisloNaZaciatku(odpoved.mid(2, ciarka - 2));
  r.kapacita = CisloNaZaciatku(odpoved.mid(ciarka + 1));
  return r;
}

std::optional<QByteArray> RozlozCitajKluc(const QByteArray& odpoved, int slot, int kapacita) {
  const QByteArray hlavicka = SlotCitaniaKluca(slot, kapacita) + '=';
  // A longer reply is accepted and cut to 16 characters, whereas a recorder block must have its
  // exact length.
  if (!odpoved.startsWith(hlavicka) || odpoved.size() - hlavicka.size() < 16) return std::nullopt;
  return odpoved.mid(hlavicka.size(), 16);
}

std::optional<QByteArray> RozlozBlokZaznamnika(const QByteArray& odpoved, const QByteArray& prikaz) {
  const QByteArray hlavicka = prikaz + '=';
  if (!odpoved.startsWith(hlavicka) || odpoved.size() - hlavicka.size() != 260) return std::nullopt;
  return odpoved.mid(hlavicka.size());
}

std::optional<qint64> RozlozPointerBateriovehoModulu(const QByteArray& odpoved) {
  if (!odpoved.startsWith("P=")) return std::nullopt;
  // The read-out walks the ring until it meets this pointer: only a plain
  // decimal number is one (no digits, a sign or anything after them is not).
  const QByteArray cislo = odpoved.mid(2);
  // Nine digits at most also keep the value within an int.
  if (cislo.isEmpty() || cislo.size() > 9) return std::nullopt;
  for (char c : cislo)
    if (c < '0' || c > '9') return std::nullopt;
  return cislo.toLongLong();
}

std::optional<OdpovedZaznamu> RozlozOdpovedZaznamu(const QByteArray& odpoved) {
  if (odpoved.size() < 5 || odpoved[0] != 'P') return std::nullopt;
  int slot = 0;
  for (qsizetype i = 1; i <= 4; ++i) {
    if (odpoved[i] < '0' || odpoved[i] > '9') return std::nullopt;
    slot = slot * 10 + (odpoved[i] - '0');
  }
  OdpovedZaznamu r;
  r.slot = slot;
  // "P0123" names slot 123 without a record; "P0123=" counts as having one, though its text is
  // empty.
  r.maZaznam = odpoved.size() >= 6 && odpoved[5] == '=';
  if (r.maZaznam) r.zaznam = odpoved.mid(6);
  return r;
}

namespace {

// Gives the least number of bytes still to come, or 0 when that is unknown or nothing is missing.
// An empty reply takes 14 bytes from its "@", one with a record 40.
int ZvysokOdpovede(const QByteArray& zaciatok, bool zaznam, bool ocakavanyZaznam = false) {
  constexpr int kHlavicka = 5;                // "@" and the header's 4 characters
  constexpr int kPoSlot = kHlavicka + 5;      // "P" and 4 digits
  constexpr int kPrazdna = kPoSlot + 2 + 2;   // checksum and CR LF
  constexpr int kSoZaznamom = kPrazdna + 26;  // "=" and the record's 25 characters
  // Inside a frame an "@" is always escaped: the last one begins the reply.
  const qsizetype zaciatokRamca = zaciatok.lastIndexOf('@');
  const int prislo = zaciatokRamca < 0 ? 0 : static_cast<int>(zaciatok.size() - zaciatokRamca);
  // Another reply than "P" and a slot: its length is not known.
  for (int i = kHlavicka; i < std::min(prislo, kPoSlot); ++i) {
    const char c = zaciatok[zaciatokRamca + i];
    if (i == kHlavicka ? c != 'P' : (c < '0' || c > '9')) return 0;
  }
  // Up to 10 bytes the "=" has not been seen, so the short length is assumed unless a record is
  // expected: after 4 bytes, 10 or 36 remain.
  if (prislo <= kPoSlot) return (ocakavanyZaznam ? kSoZaznamom : kPrazdna) - prislo;
  // The 11th byte decides: without "=" 3 bytes remain, with it 29 when a record is allowed,
  // otherwise the length is unknown.
  const int najmenej = zaciatok[zaciatokRamca + kPoSlot] != '=' ? kPrazdna : zaznam ? kSoZaznamom : 0;
  return std::max(0, najmenej - prislo);
}

}  // namespace

int ZvysokOdpovedeZaznamu(const QByteArray& zaciatok) { return ZvysokOdpovede(zaciatok, true); }

int ZvysokOdpovedePointra(const QByteArray& zaciatok) { return ZvysokOdpovede(zaciatok, false); }

int ZvysokOdpovedeSoZaznamom(const QByteArray& zaciatok) { return ZvysokOdpovede(zaciatok, true, true); }

void PrikazZobud(claComm* port, const std::function<bool()>& prerusit) {
  PockajNaVolnuLinku(port);
  if (port) {
    // Drops old input, so that an earlier "OK" does not end the wait below.
    port->CommInput();
    port->CommOutput("A");
  }
  QByteArray prijate;
  const qint64 zaciatok = platform::ElapsedMs();
  while (platform::ElapsedMs() - zaciatok < 1000) {
    if (prerusit && prerusit()) break;
    CakajNaUdalosti(port, zaciatok + 1000);
    if (port) prijate.append(port->CommInput());
    if (prijate.contains("OK") && prijate.contains("\r\n")) break;
  }
  // This half second is kept even after an interruption or without a port. No port is passed to
  // the wait, since unread bytes on it would make each call return at once.
  const qint64 pauza = platform::ElapsedMs();
  while (platform::ElapsedMs() - pauza < 500) CakajNaUdalosti(nullptr, pauza + 500);
}

// Takes one finished line out of the buffer and leaves the rest: "ab\r\ncd" returns "ab" and keeps
// "cd". An empty line is returned as empty text, not as nothing.
std::optional<QByteArray> VyberRiadokCitaca(QByteArray& prijate) {
  const qsizetype koniec = prijate.indexOf("\r\n");
  if (koniec < 0) return std::nullopt;
  QByteArray riadok = prijate.left(koniec);
  prijate.remove(0, koniec + 2);
  return riadok;
}

// The prefixes are tried in list order, not by their place in the line, so "K=" wins over an
// earlier "K1=". The identifier may be shorter than 16 characters when the line ends early.
std::optional<QByteArray> IdentifikatorZRiadkuCitaca(const QByteArray& riadok, bool ajK0) {
  static const char* const predpony[] = {"K=", "K1=", "K2=", "K0"};
  const int pocet = ajK0 ? 4 : 3;
  for (int i = 0; i < pocet; ++i) {
    const qsizetype at = NajdiBezOhladuNaVelkost(riadok, predpony[i]);
    if (at >= 0) return riadok.mid(at + static_cast<qsizetype>(qstrlen(predpony[i])), 16);
  }
  return std::nullopt;
}
