#pragma once

// The client end of the TCP/IP tunnel to a gateway on the serial line. Every
// write of the port goes to the gateway as one line "@SEND=<bytes>" CR LF and
// every line "@RECV=<bytes>" CR LF from it is one read, the bytes escaped so
// that "@" only starts a line and CR LF only ends one. There is no
// reconnection: a connection that cannot be made, that the gateway closes or
// that fails ends the program after a message, which tells the operator how
// to go on. Only a start-up may instead be told that the gateway cannot be
// reached (see OpenPort), so that it can treat it as a port that does not
// open.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <exception>

#include "link/Linka.h"

// Escapes of a line body: "#" -> "#1", "@" -> "#2", CR -> "#3", LF -> "#4".
QByteArray NahradZakazaneZnakyTCPIP(const QByteArray& text);
QByteArray ObnovZakazaneZnakyTCPIP(const QByteArray& text);

// The line that carries bytes to the gateway, start mark to CR LF.
QByteArray TCPIPRiadokSend(const QByteArray& payload);
// The line a gateway sends with received bytes.
QByteArray TCPIPRiadokRecv(const QByteArray& payload);

// Takes the first complete line out of the buffer. False when the buffer
// holds no CR LF (the partial line stays). True when a line was consumed:
// payload then holds the bytes of a "RECV=" line, or is empty for any other.
bool TCPIPVyberRiadok(QByteArray& buffer, QByteArray& payload);

// Why the gateway cannot be reached or the connection to it failed, in words
// for the operator: the common socket errors by name, any other by its
// number.
QString PricinaChybyBrany(QAbstractSocket::SocketError error);

// The box that ends the program when the connection to the gateway of the
// link's port is lost while it runs (closed by the gateway, or failed for
// `pricina`): what happened and what the operator can do about it, with what
// the next start does with that port if the gateway stays gone.
QString TextStratenejBrany(const QString& host, int port, Linka linka, const QString& pricina = {});

// The longest unfinished line kept from a gateway: a gateway that never ends
// its line must not take memory without limit. A longer one is dropped up to
// its CR LF, with a journal line.
constexpr qsizetype kMaxDlzkaRiadkuTCPIP = 64 * 1024;

class TCPIPClientPort : public QObject {
  Q_OBJECT

 public:
  // The port of `linka`: a lost connection's box tells what the next start
  // does with it.
  explicit TCPIPClientPort(Linka linka = Linka::Zbernica);
  ~TCPIPClientPort() override;  // closes the socket without a notification

  // Connects; true when connected. A connection that cannot be made ends the
  // program (message with host, port and the error) instead of returning,
  // unless `nedostupnaJeChyba`: then it returns false and Chyba() tells why.
  bool OpenPort(const QString& host, int port, bool nedostupnaJeChyba = false);
  // Why the last OpenPort could not connect (empty after a connect).
  QString Chyba() const { return chyba_; }
  // The payload of the next complete "RECV=" line, or empty.
  QByteArray CommInput();
  // Sends the bytes as one "SEND=" line; dropped while not connected.
  void CommOutput(const QByteArray& text);
  bool JePripojeny() const;
  // A line is complete in the buffer, or bytes wait in the socket.
  bool MaVstup() const;

 signals:
  // Bytes arrived from the gateway.
  void prislo();

 private:
  void SendLine(const QByteArray& text);
  void sckClient_Close();
  void sckClient_Error(QAbstractSocket::SocketError error);
  void OnSocketError(QAbstractSocket::SocketError error);
  void Ukonci(const QString& text);
  void PokracujUkoncenim() const;

  QTcpSocket sckClient{this};  // found by its name as a child of the port
  // Takes what arrived into the line buffer, dropping a line that outgrew
  // kMaxDlzkaRiadkuTCPIP.
  void PrijmiDoBuffera(const QByteArray& data);

  QByteArray lineBuffer_;
  bool zahadzujemRiadok_ = false;  // the rest of a dropped line, up to its CR LF
  bool crNaKonci_ = false;         // the dropped part ended in CR
  Linka linka_;                    // whose port it is
  QString host_;
  int port_ = 0;
  bool errorReported_ = false;
  bool pripojeny_ = false;  // the last OpenPort connected
  bool ended_ = false;
  // Inside an OpenPort that reports an unreachable gateway instead of ending.
  bool hlasiNedostupnost_ = false;
  QString chyba_;
  // When the end of the program was caught (tests), it is raised again at
  // the next call from the program's own code rather than through the
  // socket's notification.
  std::exception_ptr endException_;
};
