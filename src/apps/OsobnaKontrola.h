#pragma once

// The personal check: one device becomes a self-service station at which key
// holders see the data stored about their key and answer with the device's
// YES or NO key of a decision module. The start checks the device; the
// station's state (what the screen shows after each key, when it returns to
// the invitation) is kept here, the screen itself is the kiosk window.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The YES and NO keys of a device.
struct KluceRozhodovania {
  QString ano, nie;
};

// The start's checks of the chosen device entries (exactly one must be
// chosen), each failure with its message; `fokusZoznamu` is told before the
// message that sends the operator back to the list.
std::optional<KluceRozhodovania> SkontrolujStartOsobnejKontroly(const QStringList& vybrane, int* adresa = nullptr,
                                                                const std::function<void()>& fokusZoznamu = {});

// The invitation text.
QString TextPozvanky();
// The owner data and the question for a key, or nothing when the key is not
// in the register (compared without regard to letter case; the first row).
std::optional<QString> TextUdajovKluca(const QString& identifikator);
// Its query (the key's identifier its one parameter): made at every key event.
QString DotazUdajovKluca();

// 15 s after the last key event the screen returns to the invitation.
inline constexpr qint64 kNavratOsobnejKontrolyMs = 15000;

// The station's state between key events.
class StavOsobnejKontroly {
 public:
  StavOsobnejKontroly(int adresa, QString ano, QString nie);

  // What the screen does after one key event.
  struct Reakcia {
    bool spracovana = false;      // the event came from the station's device
    std::optional<QString> text;  // a new text for the screen, or none (the text stays)
    bool fotkaKluca = false;      // the photo of the applied key is to be looked up and shown if one exists
  };
  Reakcia PrilozenieKluca(int adresa, const QString& kluc);

  // The invitation shows (load, or the return): no return pending.
  void Pozvanka() { navratMs_.reset(); }
  // The return is pending and its moment has passed (a timer tick).
  bool NavratNaRade() const;
  bool NavratCaka() const { return navratMs_.has_value(); }
  bool OtazkaPolozena() const { return otazkaPolozena_; }
  int Adresa() const { return adresa_; }

 private:
  int adresa_;
  QString ano_, nie_;
  bool otazkaPolozena_ = false;
  std::optional<qint64> navratMs_;  // monotonic
};
