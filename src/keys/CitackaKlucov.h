#pragma once

// The key reader on the device bus: a reader sends a line ending in CR LF
// when a key touches it, "K=", "K1=", "K2=" or "K0" somewhere in the line
// followed by the identifier. A window that waits for a key (while it holds
// the polling pause) feeds what the bus port received to one of these at every
// tick of its timer.

#include <QByteArray>
#include <QString>
#include <optional>

class claComm;

class CitackaKlucov {
 public:
  // `ajK0`: the "K0" prefix counts too (the key properties window; the key
  // search takes only the other three).
  explicit CitackaKlucov(bool ajK0) : ajK0_(ajK0) {}

  // Forgets what was received and not yet taken.
  void Vyprazdni() { buffer_.clear(); }
  const QByteArray& Buffer() const { return buffer_; }

  // One tick: appends `prijate` to the buffer and takes at most one complete
  // line from it. The identifier after the first prefix found (in the order
  // "K=", "K1=", "K2=", "K0", any letter case), cut to 16 characters; nothing
  // when no line is complete or the line has no prefix (the line is dropped).
  std::optional<QString> Krok(const QByteArray& prijate);
  // The same with what the port received since the last read; nothing at all
  // (the port not read) when there is no port.
  std::optional<QString> Krok(claComm* port);

 private:
  bool ajK0_;
  QByteArray buffer_;
};
