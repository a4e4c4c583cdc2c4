#pragma once

// The bytes of the intercom (DDS) link: the check byte of its frames, the
// command frames the server sends, the module's time (seconds since
// 1992-01-01) and the identifier under which an intercom event is stored.
// Texts carry one byte per character (QByteArray).

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// What the server answers to an event frame.
constexpr char kDDSPotvrdenie = 0x55;   // "U": taken
constexpr char kDDSOdmietnutie = 0x00;  // refused: everything received so far is dropped

// Frame lengths with the check byte: module type 0, types 1 and 2, commands.
constexpr int kDlzkaRamcaTyp0 = 7;
constexpr int kDlzkaRamcaTyp12 = 12;
constexpr int kDlzkaPrikazuDDS = 12;

// Command codes.
constexpr int kDDSSetOnline = 0x03;
constexpr int kDDSSetOffline = 0x05;
constexpr int kDDSSetTime = 0x07;
constexpr int kDDSReadEeprom = 0x09;
constexpr int kDDSEraseEeprom = 0x0B;
constexpr int kDDSFilter1 = 0x0F;
constexpr int kDDSFilter2 = 0x13;
// The first byte of the module's recorder read-out (answer to Read EEPROM).
constexpr int kDDSZaciatokVypisu = 0x17;

// The byte that brings the sum of the bytes and itself to 0 modulo 256.
char KontrolnyBajtDDS(const QByteArray& bajty);
// The bytes add up to 0 modulo 256 (check byte included).
bool SuctovaKontrolaDDS(const QByteArray& ramec);

// The length of a module type's event frames with the check byte; 0 for a
// type that sends none.
int DlzkaRamcaDDS(int typ);

// An event frame taken apart.
struct RamecUdalostiDDS {
  QByteArray bezKontroly;          // the frame without its check byte
  QByteArray data;                 // the six data bytes (A low, A high, B low, B high, code, status)
  std::optional<quint32> sekundy;  // types 1 and 2: the module's time of the event (since 1992)
};
// A whole event frame of either length, check byte included; nothing for
// another length or a wrong check byte.
std::optional<RamecUdalostiDDS> RozlozRamecUdalostiDDS(const QByteArray& ramec);
// Where the answer to a command begins in what came after it: past the whole
// event frames (of `dlzkaRamca` bytes; 0 looks for none) the module sent just
// before it. Where an acknowledgement could sit behind more than one of them
// (a frame's byte 0x55 and its neighbours add up like a frame too), the
// reading that leaves the fewest bytes outside whole frames and then has the
// fewest parts foreign to a real event holds; of equal ones the earliest.
// Always a position inside a non-empty `odpoved`: a frame that is all there
// is counts as the answer.
qsizetype ZaciatokOdpovedeDDS(const QByteArray& odpoved, int dlzkaRamca);

// Seconds from 1992-01-01 00:00:00 to a local date and time (the module's
// clock runs on the server's local time, zones aside), and back.
quint32 SekundyOd1992(const QDateTime& cas);
QDateTime CasOd1992(quint32 sekundy);

// The 11 bytes of a command (code and ten parameter bytes), without the check
// byte; PosliPrikazDDS adds it.
QByteArray PrikazDDS(int kod, const QByteArray& parametre = {});
QByteArray PrikazSetTime(const QDateTime& cas);
QByteArray PrikazReadEeprom();
// The two recording filters from the chosen event codes: slots of codes not
// chosen hold 255; codes without a slot are ignored.
std::array<QByteArray, 2> PrikazyFiltrov(const std::vector<int>& zvoleneKody);

// The 16-character identifier of an intercom event: "D100" and the six data
// bytes (A low, A high, B low, B high, code, status) in lower-case hex.
QString IdentifikatorUdalostiDDS(const QByteArray& sestBajtov);

// The nineteen event codes with their names (the check boxes' captions).
struct KodUdalostiDDS {
  int kod;
  const char* nazov;  // UTF-8
};
const std::vector<KodUdalostiDDS>& KodyUdalostiDDS();
