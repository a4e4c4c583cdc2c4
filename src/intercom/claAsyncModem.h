#pragma once

// Driver of the GSM modem on its own serial port: the modem check (the modem
// answers, or is reset through DTR; the set-up commands chosen by the INI
// switches; the SIM's PIN; caller identification on), a dial and a hang-up.
// No call blocks: each Interrupt advances every machine by one small step,
// and the caller ticks it from the message loop. Deadlines run on the
// monotonic clock.
//
// The driver is the one reader of the modem's port: caller lines (RING,
// +CLIP) that come while it talks to the modem, or while it rests, are taken
// out of its input and kept, in order, for the caller handling
// (VyberHlaseniaVolania).
//
// The SIM's PIN ([section] PIN_SIM_KARTY) is sent only when it is 4 to 8
// digits; it never appears in the port's traffic display or log, and the INI
// file that holds it is kept readable by its owner only. A PIN the modem has
// not accepted is not sent again while it stays the PIN of the settings:
// the SIM counts every wrong PIN and wants its PUK after the third, so the
// repeated checks, or a few program starts, would lock it. The mark lives
// beside the PIN ([section] NEPRIJATY_PIN_SIM_KARTY, a salted fingerprint of
// the PIN, never the PIN itself): written before the PIN goes out, removed
// by the modem's OK or by a SIM that says it is ready, so it outlasts the
// run, a program stopped while the answer is awaited and another port. A
// PIN left without its OK is written to the journal once and the driver
// tells it (PIN_ODMIETNUTY) until a check sends another PIN or finds the SIM
// ready; a PIN changed in the settings (by hand, too) is tried at the next
// check.

#include <QByteArray>
#include <QString>
#include <deque>
#include <optional>

class claComm;
class CVexIni;

// The reading of the modem's lines, apart from the port.

// Takes the whole caller lines ("RING", "+CLIP: ...", each between CR LF
// pairs) out of the bytes received, with the CR LF before each, so the answers
// around them still read as they were sent; the lines join `hlasenia`, of
// which at most `najviac` are kept (the oldest go).
void VyberHlaseniaVolaniaZPrijatych(QByteArray& prijate, std::deque<QByteArray>& hlasenia, size_t najviac);
// The answer to "at+cpin?" so far.
enum class OdpovedPinu {
  Neuplna,     // no ending of READY, PIN or PUK followed by OK yet
  Pripravena,  // the SIM is ready
  ChcePin,     // the SIM asks for its PIN
  Ina,         // anything else (the PUK): the modem cannot be used
};
OdpovedPinu RozlozOdpovedPinu(const QByteArray& prijate);
// The result of a dial so far (letter case ignored).
enum class VysledokVytacania { Ziadny, Spojenie, Neuspech };
VysledokVytacania RozlozVysledokVytacania(const QByteArray& prijate);

class claAsyncModem {
 public:
  // The check state (0 idle, 1-10), the "at" attempt, the last check's result.
  int PREVERENIE_MODEMU_STATUS() const { return stav_; }
  int PORADOVE_CISLO_AT_POKUSU() const { return pokus_; }
  bool MODEM_OK() const { return modemOk_; }
  // The PIN sent went without its OK, or the SIM asks for such a PIN and it
  // is held back (see above); any other answer of the SIM to the PIN
  // question clears it.
  bool PIN_ODMIETNUTY() const { return pinOdmietnuty_; }
  // The next Interrupt starts a check from its beginning.
  void StartujPreverenieModemu() { poziadavka_ = true; }
  // A dial of `cislo` (digits only; anything else is refused) when none runs.
  void StartujNadviazanieSpojenia(const QString& cislo);
  int NADVIAZANIE_SPOJENIA_STATUS(int& pokus) const {
    pokus = pokusVytacania_;
    return stavVytacania_;
  }
  void StartujUkoncenieSpojenia();
  bool EXISTUJE_SPOJENIE() const { return spojenie_; }
  // One step of the check, the dial and the hang-up.
  void Interrupt();
  // Binds the driver and starts its work afresh; switches DTR and RTS on at
  // the port. A driver bound to no port does nothing.
  void Inicializacia(claComm* port, CVexIni* ini, const QString& sekcia);
  void VilagitasAKomunikaciaLEDdel(bool zapnut);
  claComm* CommPort() const { return port_; }
  // A number of this binding, new at every Inicializacia in the program, so
  // that a caller keeping state beside the driver sees it start afresh.
  quint64 Vazba() const { return vazba_; }

  // Caller lines received ("RING", "+CLIP: ..."), oldest first; taking them
  // empties the queue. At most kNajviacHlaseni are kept (the oldest go).
  std::deque<QByteArray> VyberHlaseniaVolania();
  static constexpr size_t kNajviacHlaseni = 64;

  // The times of the dialogue, in milliseconds.
  static constexpr qint64 kCakanieNaAtMs = 1000;
  static constexpr qint64 kDtrVypnuteMs = 2000;
  static constexpr qint64 kPoResetuMs = 8000;
  static constexpr qint64 kCakanieNaPinMs = 30000;

 private:
  void ObsluzPreverenieModemu();
  void NastavCakanieNaSpojenie();
  void ObsluzNadviazanieSpojenia();
  bool ObsluzUkoncenieSpojenia();
  void NastavVypnutieDTR(bool vypnut);

  // A switch of the section; an empty one is its default, written into the
  // section for the operator to see.
  bool Prepinac(const char* kluc, bool predvolba) const;
  void Posli(const QByteArray& prikaz);
  // Pending port input into the buffer; caller lines go to their queue.
  void Citaj();
  void Termin(qint64 ms);
  bool TerminUplynul() const;
  bool MaOk() const;
  void Uspech();
  void Zlyhanie();
  // The PIN sent has not been accepted: the journal line, the state shown.
  void PinNeprijaty();
  // Whether `pin` was left without its OK: by this run's mark or the INI
  // file's.
  bool JeNeprijaty(const QString& pin) const;
  void ZrusNeprijatyPin();

  bool poziadavka_ = false;
  int stav_ = 0;
  bool modemOk_ = false;
  int pokus_ = 0;
  qint64 terminMs_ = 0;
  QByteArray buffer_;
  bool resetDtrUrobeny_ = false;
  int krokResetu_ = 0;
  int stavVytacania_ = 0;
  QByteArray cislo_;
  qint64 terminVytacaniaMs_ = 0;
  bool poziadavkaZavesit_ = false;
  int pokusVytacania_ = 0;
  int cyklusZavesenia_ = 0;
  bool spojenie_ = false;
  bool plusOdoslane_ = false;
  bool athOdoslane_ = false;
  claComm* port_ = nullptr;
  QString sekcia_;
  CVexIni* ini_ = nullptr;
  bool linkaBolaPrec_ = false;
  std::deque<QByteArray> hlasenia_;
  quint64 vazba_ = 0;
  // A PIN sent that the modem has not (yet) accepted; not sent again. The
  // mark in the INI file does the same across runs; this one holds when the
  // file refuses the write.
  std::optional<QString> neprijatyPin_;
  bool pinOdmietnuty_ = false;
};
