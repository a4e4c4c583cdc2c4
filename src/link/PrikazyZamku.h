#pragma once

// The command vocabulary of the bus devices: the payload of every command as
// it goes out, and the tests the senders apply to the replies. Commands are
// bytes: upper-case letters and punctuation as shown, hexadecimal digits in
// lower case, decimal numbers zero-padded to their width.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class claComm;

// --- commands -------------------------------------------------------------

QByteArray PrikazCitajZaznam(int ukazovatel);  // "P0012?"
QByteArray PrikazZistiPointer();               // "P?"
QByteArray PrikazNastavCas(const QTime& cas);  // "T090507"
// "D" + YYMMDD + weekday digit (Monday "0" .. Sunday "6") of the same date.
QByteArray PrikazNastavDatum(const QDate& datum);
QByteArray PrikazNastavDatumCas(const QDateTime& datumCas);  // "D=" + YYMMDDhhmmss
QByteArray PrikazZatvaraciCas(qint64 sekundy);               // "C=5"
QByteArray PrikazOpakovanyAlarm(bool zapnuty);               // "A=1" / "A=0"
QByteArray PrikazMaxPocetKlucov();                           // "M?"
QByteArray PrikazVymazKluce();                               // "V"
// System time zone 1-8 into slot zona-1: "Z2=3a,0450,0960" (lower case).
QByteArray PrikazCasovaZona(int zona, int priznaky, qint64 odSekundy, qint64 doSekundy);
// A zone the device does not use: "Z2=00,0000,0000".
QByteArray PrikazCasovaZonaNepouzita(int zona);
// "K000=" + identifier in lower case [+ time-zone code as 2 hex digits].
QByteArray PrikazZapisKluc(int slot, const QString& identifikator, std::optional<int> kodCasovychZon);
// "K000?" below a capacity of 1000, "K0000?" from 1000 up.
QByteArray PrikazCitajKluc(int slot, int kapacita);
QByteArray SlotCitaniaKluca(int slot, int kapacita);               // "K000" / "K0000"
QByteArray PrikazTextDochadzky(int slot, const QByteArray& text);  // "J1=Obed"
QByteArray PrikazPovolTextDochadzky(int slot, bool povoleny);      // "A1=1"
// Slot 0 is always on; slots 1-9 only with a text that is not blank.
bool TextDochadzkyPovoleny(int slot, const QString& text);
QByteArray PrikazCasTlacidla(int sekundy);         // "L=0a", limited to 0-60 s
QByteArray PrikazOtvorDvere();                     // "O"
QByteArray PrikazOtvorDvereNaCas(int minuty);      // "O=030", limited to 0-240
QByteArray PrikazVerzia();                         // "?"
int BlokZaznamnika(int zaznam);                    // record index / 20
QByteArray PrikazCitajBlokZaznamnika(int zaznam);  // "B59" for record 1799
QByteArray PrikazSpanie();                         // "!"

// --- reply tests ----------------------------------------------------------

bool OdpovedJeOK(const QByteArray& odpoved);            // exactly "OK"
bool OdpovedObsahujeOK(const QByteArray& odpoved);      // "OK" anywhere
bool OdpovedObsahujeVerziu(const QByteArray& odpoved);  // holds "VEDIVA1_"

struct PocetKlucov {
  qint64 pocet = 0;     // identifiers held
  qint64 kapacita = 0;  // identifiers the device can hold
};
// A reply to "M?": begins with "M=" and holds ","; the two numbers as their
// leading digits read them (no digits: 0).
std::optional<PocetKlucov> RozlozMaxPocetKlucov(const QByteArray& odpoved);
// A reply to PrikazCitajKluc: "K" + the same slot + "=" and at least 16
// characters; the first 16 of them.
std::optional<QByteArray> RozlozCitajKluc(const QByteArray& odpoved, int slot, int kapacita);
// A recorder block: the command, "=" and exactly 260 bytes; the 260 bytes.
std::optional<QByteArray> RozlozBlokZaznamnika(const QByteArray& odpoved, const QByteArray& prikaz);
// A battery module's pointer: "P=" and a decimal number of up to 9 digits,
// nothing else; a missing, signed or partly numeric number is no reply.
std::optional<qint64> RozlozPointerBateriovehoModulu(const QByteArray& odpoved);

// A polled device's reply: "P" + 4 digits, then "=" and the record when the
// device holds one in that slot.
struct OdpovedZaznamu {
  int slot = 0;
  bool maZaznam = false;  // "=" after the digits
  QByteArray zaznam;      // the text after "="
};
std::optional<OdpovedZaznamu> RozlozOdpovedZaznamu(const QByteArray& odpoved);

// The least number of bytes the framed reply to PrikazCitajZaznam still needs
// after `zaciatok` (what came of it since the line's last line end) before it
// can end: an empty slot's reply is "@", four header characters, "P", four
// digits, the checksum and CR LF (14 bytes); "=" after the digits makes it a
// record of 25 characters more. 0 when `zaciatok` has passed that length.
int ZvysokOdpovedeZaznamu(const QByteArray& zaciatok);
// The same for a reply expected to hold a record: until its slot's digits
// have come, the least rest is that of a record (an empty slot's reply ends
// sooner, and is then read that much later).
int ZvysokOdpovedeSoZaznamom(const QByteArray& zaciatok);
// The same for PrikazZistiPointer, whose characters after "=" are not known:
// 0 from the "=" on.
int ZvysokOdpovedePointra(const QByteArray& zaciatok);

// --- unframed traffic -----------------------------------------------------

// Wakes a battery module: discards pending input, writes "A" unframed, waits
// up to 1 s for "OK" and CR LF (or until prerusit says so), then 0.5 s more,
// with the message loop running. The outcome is not judged here.
void PrikazZobud(claComm* port, const std::function<bool()>& prerusit = {});

// Takes one key-reader line (up to the first CR LF) out of the buffer.
std::optional<QByteArray> VyberRiadokCitaca(QByteArray& prijate);
// The identifier in a key-reader line: the text after the first of "K=",
// "K1=", "K2=", "K0" (in that order, letter case ignored) found in the line,
// cut to 16 characters. The key search looks for the first three only.
std::optional<QByteArray> IdentifikatorZRiadkuCitaca(const QByteArray& riadok, bool ajK0 = true);
