#pragma once

// Send-and-wait: one command to one device and the wait for its reply, with
// the message loop running meanwhile; and the pause of the background polling
// around every foreground exchange.
//
// Exchanges never overlap on one port: an exchange started from inside
// another one's wait (a timer, a nested event) first waits until the frame
// already on the line has its reply or its time is up, feeding what arrives
// to that exchange, and only then sends. A reply is never taken by the wrong
// sender, and a command is never repeated because its reply was flushed.

#include <QByteArray>
#include <functional>

class claComm;

// Count of foreground exchanges in progress; the polling rests while above 0.
extern int gPocitadloKomunikacie;

// Sends the payload to the device and waits up to timeoutSec per try, at most
// `pokusy` times. The device's reply payload (checksum right, escapes undone,
// not empty), or the empty text when no try brought one. port may be null
// (communication off): nothing is sent and every try waits its time.
QByteArray PosliPrikaz(claComm* port, int sietovaAdresa, const QByteArray& prikaz, double timeoutSec, int pokusy);

void ZacniKomunikaciu();
// Counter - 1 (not below 0); at 0 every record pointer is forgotten and the
// polling starts afresh. False when that restart could not make what was
// read safe first (see ObnovVypytovanie).
bool UkonciKomunikaciu();
// Counter to 0, then what UkonciKomunikaciu does at 0.
bool ResetujKomunikaciu();
// ResetujKomunikaciu for a device that may be another one than before at its
// address (a lock replaced, a new device): once what was read before is on
// the disk, its pointer on the disk is forgotten, so that it is read from
// the pointer it names itself. While the disk refuses that, the pointer on
// the disk stays, for a start to read those records again from, and the
// device is not read until it is forgotten. False then. A device of the
// database (not `noveZariadenie`) still owed a reading again from it after a
// power cut keeps it (ZabudniUkazovatelZamku).
bool ResetujKomunikaciuZariadenia(int sietovaAdresa, bool noveZariadenie = false);

// The polling rests for as long as the object lives, whichever way the
// exchange ends; every pause of the program is one of these (a window that
// holds one while it is open keeps it in a std::optional member).
class PrestavkaVypytovania {
 public:
  PrestavkaVypytovania() { ZacniKomunikaciu(); }
  ~PrestavkaVypytovania() {
    if (drzi_) UkonciKomunikaciu();
  }
  PrestavkaVypytovania(const PrestavkaVypytovania&) = delete;
  PrestavkaVypytovania& operator=(const PrestavkaVypytovania&) = delete;
  // Ends every pause, this one with them, and restarts the polling
  // (ResetujKomunikaciu): a window after which the devices are read afresh.
  void UkonciVsetky() {
    drzi_ = false;
    ResetujKomunikaciu();
  }

 private:
  bool drzi_ = true;
};
// Plans the clock synchronisation of all devices for now.
void NaplanujSynchronizaciuCasu();

// The time of day in seconds since midnight, for the rules tied to midnight;
// waits and gaps run on the monotonic clock (platform::ElapsedMs).
double CasDna();
// Lets the message loop run once, sleeping until something happens: bytes
// on the port (when given), a window event, a timer, or the monotonic
// deadline terminMs (platform::ElapsedMs). Returns at once when the port may
// have input already. Every wait of the link is a loop over this call.
void CakajNaUdalosti(claComm* port, qint64 terminMs);

// Waits, with the message loop running, until no exchange has a frame on the
// line of this port (used before writing anything unframed, e.g. a wake-up).
void PockajNaVolnuLinku(claComm* port);

// The polling step's request on the line: until its reply is complete in
// `prijate` or the monotonic deadline (platform::ElapsedMs) has passed, a
// foreground exchange on the same port waits for it and appends what arrives
// to `prijate`, so the polling finds its reply there at its next tick. The
// buffer must live until ZrusPoziadavkuVypytovania.
void OznacPoziadavkuVypytovania(claComm* port, int sietovaAdresa, QByteArray* prijate, qint64 terminMs);
void ZrusPoziadavkuVypytovania();
