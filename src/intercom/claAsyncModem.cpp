#include "intercom/claAsyncModem.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Clock.h"

namespace {
const QByteArray kOk = "\r\nOK\r\n";
const QByteArray kCr = "\r";
const QString kPin = QStringLiteral("PIN_SIM_KARTY");
const QString kNeprijatyPin = QStringLiteral("NEPRIJATY_PIN_SIM_KARTY");
constexpr int kAdresaSystemu = 255;
constexpr int kDlzkaSoli = 16;

bool JePin(const QString& pin) {
  static const QRegularExpression cislice(QStringLiteral("^[0-9]{4,8}$"));
  return cislice.match(pin).hasMatch();
}

// The mark of a PIN: "sha256$<salt>$<SHA-256 of the salt and the PIN>", both
// in Base64, with a salt drawn anew for every mark unless one is given. It
// only tells whether the PIN of the settings is the one marked; the salt
// keeps it from being looked up in a table of the hashes of all PINs.
QString OdtlacokPinu(const QString& pin, QByteArray sol = {}) {
  if (sol.isEmpty()) {
    sol.resize(kDlzkaSoli);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sol.data()), kDlzkaSoli / sizeof(quint32));
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(sol);
  hash.addData(pin.toLatin1());
  return QStringLiteral("sha256$") + QString::fromLatin1(sol.toBase64()) + QLatin1Char('$') +
         QString::fromLatin1(hash.result().toBase64());
}

// Whether `odtlacok` is the mark of `pin`; any other text (none, or one
// edited by hand) marks nothing.
bool JeOdtlacokPinu(const QString& odtlacok, const QString& pin) {
  const QStringList casti = odtlacok.split(QLatin1Char('$'));
  if (casti.size() != 3 || casti[0] != QLatin1String("sha256")) return false;
  const auto sol = QByteArray::fromBase64Encoding(casti[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!sol || sol.decoded.isEmpty()) return false;
  return OdtlacokPinu(pin, sol.decoded) == odtlacok;
}

// A line of the modem that tells of a call, not an answer to a command.
bool JeHlasenieVolania(const QByteArray& riadok) { return riadok == "RING" || riadok.startsWith("+CLIP:"); }
}  // namespace

void VyberHlaseniaVolaniaZPrijatych(QByteArray& prijate, std::deque<QByteArray>& hlasenia, size_t najviac) {
  qsizetype od = 0;
  for (;;) {
    const qsizetype zaciatok = prijate.indexOf("\r\n", od);
    if (zaciatok < 0) break;
    const qsizetype koniec = prijate.indexOf("\r\n", zaciatok + 2);
    if (koniec < 0) break;
    const QByteArray riadok = prijate.mid(zaciatok + 2, koniec - zaciatok - 2);
    if (JeHlasenieVolania(riadok)) {
      hlasenia.push_back(riadok);
      if (hlasenia.size() > najviac) hlasenia.pop_front();
      prijate.remove(zaciatok, koniec - zaciatok);
      od = zaciatok;
    } else {
      od = zaciatok + 2;
    }
  }
}

OdpovedPinu RozlozOdpovedPinu(const QByteArray& prijate) {
  // Read after every piece the modem sends: the answers are searched for
  // without building a text each time.
  if (!prijate.contains(QByteArrayView("READY\r\n\r\nOK\r\n")) &&
      !prijate.contains(QByteArrayView("PIN\r\n\r\nOK\r\n")) && !prijate.contains(QByteArrayView("PUK\r\n\r\nOK\r\n")))
    return OdpovedPinu::Neuplna;
  if (prijate.contains("READY\r\n")) return OdpovedPinu::Pripravena;
  if (prijate.contains("PIN\r\n")) return OdpovedPinu::ChcePin;
  return OdpovedPinu::Ina;
}

VysledokVytacania RozlozVysledokVytacania(const QByteArray& prijate) {
  const QByteArray b = prijate.toUpper();
  if (b.contains("\r\nCONNECT")) return VysledokVytacania::Spojenie;
  for (const char* odpoved : {"\r\nERROR", "\r\nNO CARRIER", "\r\nBUSY"})
    if (b.contains(odpoved)) return VysledokVytacania::Neuspech;
  return VysledokVytacania::Ziadny;
}

void claAsyncModem::Inicializacia(claComm* port, CVexIni* ini, const QString& sekcia) {
  port_ = port;
  ini_ = ini;
  sekcia_ = sekcia;
  spojenie_ = false;
  modemOk_ = false;
  poziadavka_ = false;
  poziadavkaZavesit_ = false;
  stavVytacania_ = 0;
  krokResetu_ = 0;
  linkaBolaPrec_ = false;
  static quint64 poslednaVazba = 0;
  vazba_ = ++poslednaVazba;
  NastavVypnutieDTR(false);
  VilagitasAKomunikaciaLEDdel(true);
}

void claAsyncModem::VilagitasAKomunikaciaLEDdel(bool zapnut) {
  if (port_) port_->setRtsControl(zapnut ? 1 : 0);
}

void claAsyncModem::NastavVypnutieDTR(bool vypnut) {
  if (port_) port_->setDtrControl(vypnut ? 0 : 1);
}

void claAsyncModem::StartujNadviazanieSpojenia(const QString& cislo) {
  if (stavVytacania_ != 0) return;
  // Only digits (and a leading "+") reach the command line.
  static const QRegularExpression platne(QStringLiteral("^\\+?[0-9]{1,20}$"));
  if (!platne.match(cislo).hasMatch()) return;
  cislo_ = cislo.toLatin1();
  stavVytacania_ = 1;
}

void claAsyncModem::StartujUkoncenieSpojenia() {
  spojenie_ = false;
  poziadavkaZavesit_ = true;
}

std::deque<QByteArray> claAsyncModem::VyberHlaseniaVolania() {
  std::deque<QByteArray> out;
  out.swap(hlasenia_);
  return out;
}

bool claAsyncModem::Prepinac(const char* kluc, bool predvolba) const {
  if (!ini_) return predvolba;
  const QString k = QString::fromLatin1(kluc);
  if (!ini_->IniString(sekcia_, k).trimmed().isEmpty()) return ini_->IniBool(sekcia_, k);
  // Written for the operator to see; a file that refuses the write (a full
  // disk) leaves the default in force all the same.
  ini_->setIniBool(sekcia_, k, predvolba);
  return predvolba;
}

void claAsyncModem::Posli(const QByteArray& prikaz) {
  if (port_) port_->CommOutput(prikaz);
}

void claAsyncModem::Termin(qint64 ms) { terminMs_ = platform::ElapsedMs() + ms; }

bool claAsyncModem::TerminUplynul() const { return platform::ElapsedMs() > terminMs_; }

bool claAsyncModem::MaOk() const { return buffer_.contains(kOk); }

void claAsyncModem::Citaj() {
  if (!port_) return;
  buffer_ += port_->CommInput();
  VyberHlaseniaVolaniaZPrijatych(buffer_, hlasenia_, kNajviacHlaseni);
}

void claAsyncModem::Uspech() {
  modemOk_ = true;
  stav_ = 0;
}

void claAsyncModem::Zlyhanie() {
  stav_ = 0;
  modemOk_ = false;
}

void claAsyncModem::PinNeprijaty() {
  pinOdmietnuty_ = true;
  ZapisDoZurnalu(Preloz(QString::fromUtf8("GSM modem: SIM karta neprijala PIN, znova sa pošle až po zmene "
                                          "PIN_SIM_KARTY")),
                 kAdresaSystemu);
}

bool claAsyncModem::JeNeprijaty(const QString& pin) const {
  return pin == neprijatyPin_ || (ini_ && JeOdtlacokPinu(ini_->IniString(sekcia_, kNeprijatyPin).trimmed(), pin));
}

void claAsyncModem::ZrusNeprijatyPin() {
  neprijatyPin_.reset();
  if (ini_) ini_->DeleteKey(sekcia_, kNeprijatyPin);
}

void claAsyncModem::Interrupt() {
  // A serial device that went away is opened again by the port under its
  // name; the modem behind it may have lost its set-up, so it is checked
  // again as soon as the line is back.
  if (port_) {
    if (port_->LinkaOdpojena()) {
      linkaBolaPrec_ = true;
    } else if (linkaBolaPrec_ && port_->Opened()) {
      linkaBolaPrec_ = false;
      NastavVypnutieDTR(false);
      VilagitasAKomunikaciaLEDdel(true);
      poziadavka_ = true;
    }
  }
  ObsluzPreverenieModemu();
  // The PIN's echo comes back while its answer is awaited.
  if (port_) port_->setSkryCislice(stav_ == 9);
  ObsluzNadviazanieSpojenia();
  ObsluzUkoncenieSpojenia();
  // At rest the driver still reads the modem, for its caller lines; any
  // other whole line is of no use to anyone.
  if (port_ && stav_ == 0 && stavVytacania_ != 3 && !poziadavkaZavesit_) {
    Citaj();
    const qsizetype posledny = buffer_.lastIndexOf("\r\n");
    if (posledny >= 0) buffer_.remove(0, posledny);
  }
}

void claAsyncModem::ObsluzPreverenieModemu() {
  if (!port_) {
    modemOk_ = false;
    return;
  }
  if (poziadavka_) {
    // A check begun anew while the PIN's answer is awaited leaves the PIN
    // without its OK, as its wait running out would.
    if (stav_ == 9) PinNeprijaty();
    pokus_ = 1;
    Posli("at" + kCr);
    Termin(kCakanieNaAtMs);
    stav_ = 1;
    resetDtrUrobeny_ = false;
    buffer_.clear();
    poziadavka_ = false;
    return;
  }
  if (stav_ == 0) return;
  if (stav_ != 2) Citaj();
  // A command sent on a pass sets its deadline and clears the buffer; a
  // skipped one leaves both, so the next state passes on the same answer.
  const auto posliAk = [&](bool poslat, const QByteArray& prikaz, qint64 ms) {
    if (!poslat) return;
    Posli(prikaz + kCr);
    Termin(ms);
    buffer_.clear();
  };
  const auto cakaj = [&] {
    if (TerminUplynul()) Zlyhanie();
  };
  switch (stav_) {
    case 1:
      if (MaOk()) {
        if (Prepinac("POSIELAT_ATandF", true)) Posli("at&f" + kCr);
        buffer_.clear();
        stav_ = 3;
      } else if (TerminUplynul()) {
        if (++pokus_ <= 3) {
          Posli("at" + kCr);
          Termin(kCakanieNaAtMs);
          buffer_.clear();
        } else if (resetDtrUrobeny_) {
          Zlyhanie();
        } else {
          resetDtrUrobeny_ = true;
          krokResetu_ = 0;
          stav_ = 2;
        }
      }
      return;
    case 2:
      if (krokResetu_ == 0) {
        NastavVypnutieDTR(true);
        Termin(kDtrVypnuteMs);
        krokResetu_ = 1;
      } else if (krokResetu_ == 1) {
        if (!TerminUplynul()) return;
        NastavVypnutieDTR(false);
        krokResetu_ = 2;
        Termin(kPoResetuMs);
      } else if (krokResetu_ == 2) {
        if (!TerminUplynul()) return;
        pokus_ = 1;
        Posli("at" + kCr);
        Termin(kCakanieNaAtMs);
        stav_ = 1;
      } else {
        Zlyhanie();
      }
      return;
    case 3:
      if (MaOk() || !Prepinac("POSIELAT_ATandF", true)) {
        posliAk(!Prepinac("POSIELAT_ATe0", true), "ate0", kCakanieNaAtMs);
        stav_ = 4;
      } else {
        cakaj();
      }
      return;
    case 4:
    case 5:
    case 6:
    case 7: {
      struct Krok {
        const char* kluc;
        bool predvolba;
        const char* prikaz;
        qint64 ms;
      };
      static const Krok kroky[] = {{"POSIELAT_ATandK0", false, "at&k0", 1000},
                                   {"POSIELAT_ATandD0", true, "at&d0", 1000},
                                   {"POSIELAT_ATx3", false, "atx3", 1000},
                                   {"PREVEROVAT_ZADANOST_PINU", true, "at+cpin?", 2000}};
      if (!MaOk()) return cakaj();
      const Krok& k = kroky[stav_ - 4];
      posliAk(Prepinac(k.kluc, k.predvolba), k.prikaz, k.ms);
      ++stav_;
      return;
    }
    case 8: {
      const bool preveruje = Prepinac("PREVEROVAT_ZADANOST_PINU", true);
      const OdpovedPinu odpoved = preveruje ? RozlozOdpovedPinu(buffer_) : OdpovedPinu::Pripravena;
      if (odpoved == OdpovedPinu::Neuplna) return cakaj();
      pinOdmietnuty_ = false;
      if (odpoved == OdpovedPinu::Pripravena) {
        // A SIM that says it is ready took the PIN whose OK never came: when
        // the modem asks for it again (a reboot, a DTR reset), it is sent.
        if (preveruje) ZrusNeprijatyPin();
        posliAk(Prepinac("POSIELAT_ATplusCLIP1", true), "at+clip=1", 3000);
        stav_ = 10;
      } else if (odpoved == OdpovedPinu::ChcePin) {
        // Only digits reach the modem's command line, and the PIN never
        // shows in the port's traffic display or log.
        const QString pin = ini_ ? ini_->IniString(sekcia_, kPin).trimmed() : QString();
        if (!JePin(pin)) return Zlyhanie();
        // Counted as refused from its sending until the modem's OK: a PIN
        // whose answer never came may have cost the SIM a try as well.
        if (JeNeprijaty(pin)) {
          pinOdmietnuty_ = true;
          return Zlyhanie();
        }
        neprijatyPin_ = pin;
        if (ini_ && (QFile::permissions(ini_->FileName()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                             QFileDevice::WriteGroup | QFileDevice::WriteOther)))
          QFile::setPermissions(ini_->FileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // Marked before it goes out: a program stopped while its answer is
        // awaited does not send it again at its next start.
        if (ini_) ini_->setIniString(sekcia_, kNeprijatyPin, OdtlacokPinu(pin));
        if (port_) {
          port_->setSkryCislice(true);
          port_->CommOutput("at+cpin=\"" + pin.toLatin1() + "\"" + kCr);
        }
        Termin(kCakanieNaPinMs);
        buffer_.clear();
        stav_ = 9;
      } else {
        Zlyhanie();
      }
      return;
    }
    case 9:
      if (!MaOk()) {
        if (!TerminUplynul()) return;
        PinNeprijaty();
        return Zlyhanie();
      }
      ZrusNeprijatyPin();
      port_->setSkryCislice(false);
      posliAk(Prepinac("POSIELAT_ATplusCLIP1", true), "at+clip=1", 3000);
      stav_ = 10;
      return;
    case 10:
      if (!MaOk()) return cakaj();
      Uspech();
      return;
    default:
      Zlyhanie();
      return;
  }
}

void claAsyncModem::NastavCakanieNaSpojenie() {
  stavVytacania_ = 3;
  terminVytacaniaMs_ = platform::ElapsedMs() + 40000;
}

void claAsyncModem::ObsluzNadviazanieSpojenia() {
  const auto znova = [&] {
    if (++pokusVytacania_ > 3) {
      stavVytacania_ = 0;
      StartujUkoncenieSpojenia();
    } else {
      StartujPreverenieModemu();
      stavVytacania_ = 2;
    }
  };
  switch (stavVytacania_) {
    case 1:
      if (poziadavkaZavesit_) return;
      pokusVytacania_ = 1;
      StartujPreverenieModemu();
      stavVytacania_ = 2;
      return;
    case 2:
      if (poziadavka_ || stav_ != 0) return;
      if (modemOk_) {
        Posli("atd " + cislo_ + kCr);
        NastavCakanieNaSpojenie();
      } else {
        znova();
      }
      return;
    case 3: {
      Citaj();
      const VysledokVytacania vysledok = RozlozVysledokVytacania(buffer_);
      if (vysledok != VysledokVytacania::Ziadny) terminVytacaniaMs_ = platform::ElapsedMs() - 1000;
      if (platform::ElapsedMs() <= terminVytacaniaMs_) return;
      if (vysledok == VysledokVytacania::Spojenie) {
        stavVytacania_ = 4;
        terminVytacaniaMs_ = platform::ElapsedMs() + 1000;
      } else {
        znova();
      }
      return;
    }
    case 4:
      if (platform::ElapsedMs() < terminVytacaniaMs_) return;
      spojenie_ = true;
      stavVytacania_ = 0;
      return;
    default:
      return;
  }
}

bool claAsyncModem::ObsluzUkoncenieSpojenia() {
  if (!poziadavkaZavesit_) {
    plusOdoslane_ = athOdoslane_ = false;
    cyklusZavesenia_ = 0;
    return true;
  }
  spojenie_ = false;
  if (cyklusZavesenia_ == 0) cyklusZavesenia_ = 1;
  if (cyklusZavesenia_ <= 3) {
    if (!plusOdoslane_) {
      Posli("+++");
      plusOdoslane_ = true;
      Termin(1000);
      buffer_.clear();
      return false;
    }
    Citaj();
    if (!MaOk() && !TerminUplynul()) return false;
    if (!athOdoslane_) {
      Posli("ath" + kCr);
      athOdoslane_ = true;
      Termin(1000);
      buffer_.clear();
      return false;
    }
    if (!MaOk() && !TerminUplynul()) return false;
    plusOdoslane_ = athOdoslane_ = false;
    if (++cyklusZavesenia_ <= 3) return false;
  }
  plusOdoslane_ = athOdoslane_ = false;
  poziadavkaZavesit_ = false;
  cyklusZavesenia_ = 0;
  return true;
}
