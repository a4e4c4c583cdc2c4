#include "intercom/ModuleDDS.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <limits>
#include <optional>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "intercom/IntercomServices.h"
#include "intercom/KodyDDSNaZaznamenanie.h"
#include "intercom/RamceDDS.h"
#include "intercom/RiadokUdalosti.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/SpracovanieUdalosti.h"
#include "link/Vypytovanie.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

StavDDS gStavDDS;

namespace {

constexpr quint8 kAdresaServera = 255;
constexpr int kPokusyPrikazu = 3;
constexpr int kCakanieNaOdpovedMs = 1000;
constexpr int kCakaniePoBajteMs = 500;

OknoKomunikacieDDS gOknoKomunikacie;

// Holds a counter up for as long as the object lives.
class Drzi {
 public:
  explicit Drzi(int& n) : n_(n) { ++n_; }
  ~Drzi() { --n_; }
  Drzi(const Drzi&) = delete;
  Drzi& operator=(const Drzi&) = delete;

 private:
  int& n_;
};

void Orez(QByteArray& b) {
  if (b.size() > kNajviacPrijatych) b.remove(0, b.size() - kNajviacPrijatych);
}

// Bytes from the module join the receiving side's buffer.
void Prijmi(const QByteArray& bajty) {
  if (bajty.isEmpty()) return;
  gStavDDS.bufferPrijmu += bajty;
  gStavDDS.poslednyBajtMs = platform::ElapsedMs();
  Orez(gStavDDS.bufferPrijmu);
}

void Odpovedz(char bajt) {
  if (gDDSPort) gDDSPort->CommOutput(QByteArray(1, bajt));
}

// Refuses what the buffer holds: the module sends again what it has not had
// acknowledged.
void Odmietni() {
  Odpovedz(kDDSOdmietnutie);
  gStavDDS.bufferPrijmu.clear();
  gStavDDS.kopiaNaLinke = false;
}

// One row in the key-event log; a frame without a time of its own leaves
// its mark with the row (`ramec`): the module sends it again until it is
// answered, and nothing else tells a start its repeat from the same event
// anew.
UlozenieRiadku UlozUdalost(const QDateTime& cas, const QString& id, const QByteArray& ramec) {
  return UlozRiadokUdalosti(kAdresaServera, cas, id, ramec.isEmpty() ? QString() : gStavDDS.ramec.Nazov(),
                            QString::fromLatin1(ramec.toHex()));
}

// A type-0 frame carries no time of its own. A run stopped after its row
// was written and before its answer went out left the row's mark of the
// frame not answered, and the module sends the frame again to the next run
// at once: the first frame a run takes within the repeat window after the
// link's first tick is that one when the mark names it, however long the
// stop lasted and whatever the wall clock did. Answered, its row is then
// the repeat memory: the first frame a run takes is remembered as
// the last one taken when the log holds it from within the window (its
// answer may not have reached the module). The log keeps whole seconds, so
// the window runs from the end of the row's second: no repeat within it is
// missed. A row ahead of now is no repeat: the wall clock went back since
// it was stamped.
void ObnovPamatOpakovania(const QByteArray& ramec, const QString& id, qint64 teraz) {
  if (!gGlobalnaDatabaza) return;
  constexpr qint64 kOknoZLoguMs = kOknoOpakovaniaMs + 1000;
  const QDateTime casTeraz = platform::Now();
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT TOP 1 datumcas FROM udalosti_s_klucami WHERE sietova_adresa = ? AND "
                     "identifikator_kluca = ? AND smer_vstupu_kod = 1 AND datumcas >= ? AND datumcas <= ? ORDER BY "
                     "datumcas DESC"),
      {kAdresaServera, id, casTeraz.addMSecs(-kOknoZLoguMs), casTeraz}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return;  // a failing look counts as nothing found
  const qint64 zostava = std::min(casTeraz.msecsTo(rs->Fields(0).toDateTime().addMSecs(kOknoZLoguMs)), kOknoZLoguMs);
  if (zostava <= 0) return;
  gStavDDS.poslednyRamec = ramec;
  gStavDDS.ignorovatRovnakyDoMs = teraz + zostava;
}

enum class Prijatie { Ulozene, Vynechane, Chyba };

// Whether the event's code is chosen for recording; none when the list
// cannot be read to tell, also with no database open: the frame comes
// again, rather than be answered as one not to record and lost.
std::optional<bool> KodNaZaznamenanie(int kod) {
  if (!gGlobalnaDatabaza || !gGlobalnaDatabaza->IsOpen()) return std::nullopt;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT COUNT(*) FROM dds_kody_na_zaznamenanie WHERE kod_dds = ?"), {kod},
      jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return std::nullopt;
  return rs->Fields(0).toInt() != 0;
}

// The repeat window of a frame whose answer waits for its row's flush.
constexpr qint64 kDoOdpovede = std::numeric_limits<qint64>::max();

// One frame (without its check byte) whose six data bytes are `data`;
// `casZRamca`: the time is the module's own, carried in the frame.
Prijatie PrijmiRamec(const QByteArray& ramec, const QByteArray& data, const QDateTime& cas, bool casZRamca) {
  StavDDS& s = gStavDDS;
  const qint64 teraz = platform::ElapsedMs();
  const bool prvy = !casZRamca && s.poslednyRamec.isEmpty();
  std::optional<ZnackaUdalosti> znacka;
  const bool precitana = !prvy || s.ramec.StaraZnacka(QString::fromLatin1(ramec.toHex()), &znacka);
  s.ramec.Prichod();
  if (!precitana) return Prijatie::Chyba;  // read again when it comes again
  if (prvy) {
    if (znacka) {
      // Stored by a stopped run: answered once its row is surely on the
      // disk (that run's flush may not have been made), not stored again;
      // until then its sendings are this frame.
      s.ramec.Prevzata();
      s.poslednyRamec = ramec;
      s.ignorovatRovnakyDoMs = kDoOdpovede;
    } else {
      ObnovPamatOpakovania(ramec, IdentifikatorUdalostiDDS(data), teraz);
    }
  }
  // The frame whose row waits for its flush in another database, chosen
  // since: that flush is not this database's, and answered on this one's, a
  // power cut could leave the database in use without the row. It is stored
  // here too, and handed on once.
  const bool odovzdany =
      ramec == s.poslednyRamec && s.ignorovatRovnakyDoMs == kDoOdpovede && s.ramec.LenVInychDatabazach();
  if (ramec == s.poslednyRamec && teraz < s.ignorovatRovnakyDoMs && !odovzdany) {
    // Answered only once the log is on the disk: the frame's row may wait
    // for its flush (the disk refused it, or a stopped run did not make it).
    // Until the answer goes out, every repeat is that frame (the module
    // keeps an event until it is answered), however long that takes; then
    // the window runs from the answer, and one already running is not
    // extended.
    if (!LogNaDisku()) {
      s.ignorovatRovnakyDoMs = kDoOdpovede;
      return Prijatie::Chyba;
    }
    // A row that waited for its flush is on the disk now: the log's stall
    // its refusal began may end. The database's (a full disk) waits for a
    // row stored anew: the disk may have no more room than before.
    if (s.ignorovatRovnakyDoMs == kDoOdpovede) s.ramec.NaDisku();
    s.ignorovatRovnakyDoMs = std::min(s.ignorovatRovnakyDoMs, teraz + kOknoOpakovaniaMs);
    return Prijatie::Vynechane;
  }
  const auto u = [&](int i) { return static_cast<int>(static_cast<unsigned char>(data[i])); };
  const int b = u(2) | u(3) << 8;
  const int kod = u(4);
  bool zaznamenat = true;
  if (b >= 4096 && b <= 8096)
    zaznamenat = VratCisloZoSQL(QStringLiteral("SELECT nezaznamenat_udalosti FROM zoznam_telefonov WHERE "
                                               "sietova_adresa = 255 AND kod_telefonu = ?"),
                                {(b - 4096) / 4}) == 0;
  if (zaznamenat) {
    const std::optional<bool> zvoleny = KodNaZaznamenanie(kod);
    if (!zvoleny) return Prijatie::Chyba;
    zaznamenat = *zvoleny;
  }
  // A frame with the module's own time that the log already holds was
  // stored by a run stopped before its acknowledgement went out (the row
  // counts from when it is written, before its commit is flushed): the
  // module sends it again, and it is answered, not stored a second time.
  const QString id = IdentifikatorUdalostiDDS(data);
  const std::optional<bool> duplikat =
      zaznamenat && casZRamca ? JeDuplikat(kAdresaServera, id, 1, cas) : std::optional<bool>(false);
  // A log that cannot be read to tell: the frame comes again.
  if (!duplikat) return Prijatie::Chyba;
  const bool ulozeny = *duplikat;
  // Its flush may not have been made: answered only once it is, or a power
  // cut would take a row the module no longer holds.
  if (ulozeny && !LogNaDisku()) return Prijatie::Chyba;
  if (zaznamenat && !ulozeny) {
    const UlozenieRiadku u = UlozUdalost(cas, id, casZRamca ? QByteArray() : ramec);
    // Remembered only once it is written or kept out on purpose: a frame
    // that could not be stored comes again and must not read as a repeat.
    if (u == UlozenieRiadku::Nezapisany) return Prijatie::Chyba;
    s.ramec.Zapisana(!casZRamca);
    if (u == UlozenieRiadku::MimoDisku) {
      // Written, its flush refused: handed on, refused until the flush is
      // made, and its repeats meanwhile are this frame, not stored again.
      s.poslednyRamec = ramec;
      s.ignorovatRovnakyDoMs = kDoOdpovede;
      if (!odovzdany) SpracujUdalostSKlucom(kAdresaServera, cas, id, 1);
      return Prijatie::Chyba;
    }
  }
  s.poslednyRamec = ramec;
  s.ignorovatRovnakyDoMs = teraz + kOknoOpakovaniaMs;
  return zaznamenat && !ulozeny && !odovzdany ? Prijatie::Ulozene : Prijatie::Vynechane;
}

// Whether the buffer begins with a copy of the frame last answered that has
// another whole frame behind it: the module sends its next frame only once
// answered, so the copy crossed that answer on the line. Answered again, the
// answer would be taken for the frame behind it, and that frame dropped even
// when it cannot be stored now.
bool KopiaKrizujucaOdpoved(int dlzka) {
  const StavDDS& s = gStavDDS;
  if (s.odpovedanyRamec.isEmpty() || s.bufferPrijmu.size() < 2 * dlzka || !s.bufferPrijmu.startsWith(s.odpovedanyRamec))
    return false;
  const QByteArray dalsi = s.bufferPrijmu.mid(dlzka, dlzka);
  return dalsi != s.odpovedanyRamec && RozlozRamecUdalostiDDS(dalsi).has_value();
}

// Decodes the frames at the head of the buffer; `dlzka` with the check byte.
void Dekoduj(int dlzka) {
  StavDDS& s = gStavDDS;
  while (!s.bufferPrijmu.isEmpty()) {
    if (s.kopiaNaLinke && s.bufferPrijmu.size() >= dlzka) {
      // The copy that was coming in as its frame was answered: sent before
      // the answer, it has that answer.
      if (s.bufferPrijmu.startsWith(s.odpovedanyRamec)) s.bufferPrijmu.remove(0, dlzka);
      s.kopiaNaLinke = false;
      continue;
    }
    if (s.bufferPrijmu.size() < dlzka) {
      // The rest of a frame may still be on its way; a frame cut off by a
      // silence is refused.
      if (platform::ElapsedMs() - s.poslednyBajtMs >= kTichoVRamciMs) Odmietni();
      return;
    }
    if (KopiaKrizujucaOdpoved(dlzka)) {
      s.bufferPrijmu.remove(0, dlzka);
      continue;
    }
    const auto ramec = RozlozRamecUdalostiDDS(s.bufferPrijmu.left(dlzka));
    if (!ramec) {
      Odmietni();
      return;
    }
    const QByteArray& data = ramec->data;
    const QDateTime cas = ramec->sekundy ? CasOd1992(*ramec->sekundy) : platform::Now();
    const Prijatie p = PrijmiRamec(ramec->bezKontroly, data, cas, ramec->sekundy.has_value());
    if (p == Prijatie::Chyba) {
      Odmietni();
      return;
    }
    // What the line holds by now was sent before the answer: copies of the
    // frame among it, piled up while the program was busy or down, have
    // their answer in this one. Answered again, each answer more would be
    // taken for the module's next frame, which it would then drop unread.
    const QByteArray odpovedany = s.bufferPrijmu.left(dlzka);
    s.bufferPrijmu.remove(0, dlzka);
    if (gDDSPort) Prijmi(gDDSPort->CommInput());
    Odpovedz(kDDSPotvrdenie);
    s.odpovedanyRamec = odpovedany;
    while (s.bufferPrijmu.startsWith(odpovedany)) s.bufferPrijmu.remove(0, dlzka);
    s.kopiaNaLinke = !s.bufferPrijmu.isEmpty() && odpovedany.startsWith(s.bufferPrijmu);
    // Answered: its repeat, the answer lost on the line, is for the window
    // to tell, from the row across a restart.
    s.ramec.Koniec();
    if (p == Prijatie::Ulozene) SpracujUdalostSKlucom(kAdresaServera, cas, IdentifikatorUdalostiDDS(data), 1);
  }
}

void SpracujUdalostiDDSTyp0() { Dekoduj(kDlzkaRamcaTyp0); }

void SpracujUdalostiDDSTyp12() {
  StavDDS& s = gStavDDS;
  if (!s.casNastaveny || platform::ElapsedMs() >= s.dalsiaSynchronizaciaMs) {
    if (!PosliPrikazDDS(PrikazSetTime(platform::Now()), QStringLiteral("Set TIME"))) return;
    s.casNastaveny = true;
    s.dalsiaSynchronizaciaMs = platform::ElapsedMs() + kOdstupSynchronizacieMs;
  }
  Dekoduj(kDlzkaRamcaTyp12);
}

// What the module answered within one attempt: everything that came until
// 1 s passed without a byte after sending, or 0.5 s after the last byte. The
// wait sleeps in the message loop until the port's bytes or the end wake it;
// it counts the real time the module takes, whatever the program's clock does.
QByteArray CakajNaOdpoved() {
  QByteArray prijate;
  QDeadlineTimer koniec(kCakanieNaOdpovedMs, Qt::PreciseTimer);
  while (gDDSPort && !koniec.hasExpired()) {
    CakajNaUdalosti(gDDSPort.get(), platform::ElapsedMs() + koniec.remainingTime());
    if (!gDDSPort) break;
    const QByteArray kus = gDDSPort->CommInput();
    if (kus.isEmpty()) continue;
    prijate += kus;
    Orez(prijate);
    koniec.setRemainingTime(kCakaniePoBajteMs, Qt::PreciseTimer);
  }
  return prijate;
}

void Krok(const QByteArray& prikaz, const QString& nazov, bool* ok, const StavPrace& lblLog) {
  if (*ok) *ok = PosliPrikazDDS(prikaz, nazov, lblLog);
}

}  // namespace

int TypDDS() {
  return static_cast<int>(
      platform::RoundHalfEven(gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"))));
}

void VynulujDDS() { gStavDDS = StavDDS(); }

bool PosliPrikazDDS(const QByteArray& prikaz, const QString& nazov, const StavPrace& lblLog) {
  if (!gDDSPort) return false;
  const QByteArray ramec = prikaz.left(kDlzkaPrikazuDDS - 1) + KontrolnyBajtDDS(prikaz.left(kDlzkaPrikazuDDS - 1));
  const int kod = static_cast<unsigned char>(ramec[0]);
  for (int pokus = 1; pokus <= kPokusyPrikazu; ++pokus) {
    OznamStav(lblLog, pokus == 1 ? nazov : nazov + QLatin1Char('#') + QString::number(pokus));
    // What waits unread is the module's, not the answer: it goes to the
    // receiving side instead of being thrown away.
    Prijmi(gDDSPort->CommInput());
    gDDSPort->CommOutput(ramec);
    const QByteArray odpoved = CakajNaOdpoved();
    if (!gDDSPort) return false;
    if (!odpoved.isEmpty()) {
      // Whole event frames the module sent just before the acknowledgement
      // are events, not the answer: they go to the receiving side.
      const qsizetype i = ZaciatokOdpovedeDDS(odpoved, DlzkaRamcaDDS(TypDDS()));
      if (static_cast<unsigned char>(odpoved[i]) == static_cast<unsigned char>(kDDSPotvrdenie)) {
        Prijmi(odpoved.left(i) + odpoved.mid(i + 1));
        return true;
      }
      const int prvy = static_cast<unsigned char>(odpoved[0]);
      if (prvy == kDDSZaciatokVypisu && kod == kDDSReadEeprom) {
        Prijmi(odpoved);
        return true;
      }
    }
    // No acknowledgement: what came may be an event in flight.
    Prijmi(odpoved);
  }
  return false;
}

bool SekvenciaDDS(RezimDDS rezim, const StavPrace& lblLog) {
  if (!gDDSPort) return true;
  Drzi pauza(gStavDDS.sekvenciaBezi);
  for (;;) {
    bool ok = true;
    // Set TIME carries the moment it is built, each round anew.
    Krok(PrikazSetTime(platform::Now()), QStringLiteral("Set TIME"), &ok, lblLog);
    switch (rezim) {
      case RezimDDS::TotalnaInicializacia:
        Krok(PrikazDDS(kDDSEraseEeprom), QStringLiteral("Erase EEPROM"), &ok, lblLog);
        break;
      case RezimDDS::Offline: {
        Krok(PrikazDDS(kDDSEraseEeprom), QStringLiteral("Erase EEPROM"), &ok, lblLog);
        const auto filtre = PrikazyFiltrov(ok ? KodyDDSNaZaznamenanie() : std::vector<int>{});
        Krok(filtre[0], QStringLiteral("Filter 1"), &ok, lblLog);
        Krok(filtre[1], QStringLiteral("Filter 2"), &ok, lblLog);
        Krok(PrikazDDS(kDDSSetOffline), QStringLiteral("Set OFFLINE"), &ok, lblLog);
        break;
      }
      case RezimDDS::Online:
        Krok(PrikazDDS(kDDSSetOnline), QStringLiteral("Set ONLINE"), &ok, lblLog);
        if (ok && TypDDS() == 2) Krok(PrikazReadEeprom(), QStringLiteral("Read EEPROM"), &ok, lblLog);
        break;
    }
    if (ok) return true;
    if (platform::MsgBox(Preloz(QString::fromUtf8("Nebolo možné korektne komunikovať s DDS.")),
                         platform::MsgButtons::RetryCancel) != platform::MsgResult::Retry)
      return false;
  }
}

OknoKomunikacieDDS NastavOknoKomunikacieDDS(OknoKomunikacieDDS okno) {
  return std::exchange(gOknoKomunikacie, std::move(okno));
}

namespace {
bool Spusti(RezimDDS rezim) { return gOknoKomunikacie ? gOknoKomunikacie(rezim) : SekvenciaDDS(rezim, {}); }
}  // namespace

bool TotalnaInicializaciaDDS() { return Spusti(RezimDDS::TotalnaInicializacia); }
bool PrepniDoOfflineModu() { return Spusti(RezimDDS::Offline); }
bool PrepniDoOnlineModu() { return Spusti(RezimDDS::Online); }

void ObsluzKomunikaciuDDS() {
  StavDDS& s = gStavDDS;
  // A clock setting waits with the message loop running; a further tick
  // meanwhile, or one during a command sequence, does nothing.
  if (!gDDSPort || s.vTiku || s.sekvenciaBezi > 0) return;
  s.vTiku = true;
  struct Koniec {
    ~Koniec() { gStavDDS.vTiku = false; }
  } koniec;
  // Read whatever the port's state: a serial device that went away is
  // opened again by its reads.
  Prijmi(gDDSPort->CommInput());
  const qint64 teraz = platform::ElapsedMs();
  s.ramec.Spojenie(teraz);
  s.ramec.Tik(teraz);
  switch (TypDDS()) {
    case 0:
      SpracujUdalostiDDSTyp0();
      break;
    case 1:
    case 2:
      SpracujUdalostiDDSTyp12();
      break;
    default:
      break;
  }
}

bool PripojDDSPriSpusteni() {
  if (!gDDSPort || !gDDSPort->Opened()) return true;
  gStavDDS.typPriSpusteni = TypDDS();
  if (gStavDDS.typPriSpusteni == 1 || gStavDDS.typPriSpusteni == 2) return PrepniDoOnlineModu();
  return true;
}

bool OdpojDDSPriUkonceni() {
  if (gDDSPort && gDDSPort->Opened() && gStavDDS.typPriSpusteni == 2) return PrepniDoOfflineModu();
  return true;
}
