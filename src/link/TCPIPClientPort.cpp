#include "link/TCPIPClientPort.h"

#include "common/Preloz.h"
#include "link/OznamyLinky.h"
#include "link/PosliPrikaz.h"
#include "link/ZakazaneZnaky.h"
#include "link/Zurnal.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Process.h"

namespace {
// "@" -> "#2", CR -> "#3", LF -> "#4".
constexpr TabulkaZakazanychZnakov kZnakyRiadku{'2', '3', '4'};
}  // namespace

QByteArray NahradZakazaneZnakyTCPIP(const QByteArray& text) { return NahradZnaky(text, kZnakyRiadku); }

QByteArray ObnovZakazaneZnakyTCPIP(const QByteArray& text) { return ObnovZnaky(text, kZnakyRiadku); }

QByteArray TCPIPRiadokSend(const QByteArray& payload) {
  return '@' + NahradZakazaneZnakyTCPIP("SEND=" + payload) + "\r\n";
}

QByteArray TCPIPRiadokRecv(const QByteArray& payload) {
  return '@' + NahradZakazaneZnakyTCPIP("RECV=" + payload) + "\r\n";
}

bool TCPIPVyberRiadok(QByteArray& buffer, QByteArray& payload) {
  payload.clear();
  const qsizetype end = buffer.indexOf("\r\n");
  if (end < 0) return false;
  const QByteArray line = buffer.left(end);
  buffer.remove(0, end + 2);
  if (!line.contains('@')) return true;
  const QByteArray body = ObnovZakazaneZnakyTCPIP(line.mid(1));
  if (body.size() >= 5 && body.left(5).toUpper() == "RECV=") payload = body.mid(5);
  return true;
}

TCPIPClientPort::TCPIPClientPort(Linka linka) : linka_(linka) {
  sckClient.setObjectName(QStringLiteral("sckClient"));
  connect(&sckClient, &QAbstractSocket::errorOccurred, this, &TCPIPClientPort::OnSocketError);
  connect(&sckClient, &QAbstractSocket::disconnected, this, &TCPIPClientPort::sckClient_Close);
  connect(&sckClient, &QIODevice::readyRead, this, &TCPIPClientPort::prislo);
}

TCPIPClientPort::~TCPIPClientPort() {
  // Closing from this side raises no notification.
  sckClient.disconnect(this);
  sckClient.abort();
}

void TCPIPClientPort::PokracujUkoncenim() const {
  if (endException_) std::rethrow_exception(endException_);
}

void TCPIPClientPort::Ukonci(const QString& text) {
  if (ended_) return;
  ended_ = true;
  sckClient.disconnect(this);
  // Nothing more is to happen once the connection is lost: the polling
  // pauses for good and the windows stop their timers before the box shows
  // (its message loop would serve them).
  ZacniKomunikaciu();
  emit Oznamy().spojenieStratene();
  try {
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Critical);
    platform::EndProgram(1);  // the gateway is gone: a fatal end
  } catch (...) {
    // Only a test's end-of-program double returns here; keep its exception
    // for the next call from the program's code.
    endException_ = std::current_exception();
  }
}

QString PricinaChybyBrany(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return Preloz(QString::fromUtf8("Brána odmietla spojenie"));
    case QAbstractSocket::HostNotFoundError:
      return Preloz(QString::fromUtf8("Počítač brány sa nenašiel"));
    case QAbstractSocket::SocketTimeoutError:
      return Preloz(QString::fromUtf8("Brána neodpovedala včas"));
    case QAbstractSocket::NetworkError:
      return Preloz(QString::fromUtf8("Sieť nie je dostupná"));
    case QAbstractSocket::RemoteHostClosedError:
      return Preloz(QString::fromUtf8("Brána ukončila spojenie"));
    default:
      // The number tells the rest apart for whoever looks into it further.
      return Preloz(QString::fromUtf8("Chyba spojenia TCP/IP č. ~!1"), static_cast<int>(error));
  }
}

QString TextStratenejBrany(const QString& host, int port, Linka linka, const QString& pricina) {
  const QString co =
      pricina.isEmpty()
          ? Preloz(QString::fromUtf8("Spojenie s bránou TCP/IP ~!1:~!2 bolo ukončené."), host, port)
          : Preloz(QString::fromUtf8("Spojenie s bránou TCP/IP ~!1:~!2 bolo ukončené (~!3)."), host, port, pricina);
  // What the next start does with the port while the gateway stays gone: it
  // asks for another bus port, but goes on without the intercom or the GSM
  // modem.
  const QString dalej =
      linka == Linka::Zbernica
          ? Preloz(QString::fromUtf8(
                "Aplikácia sa teraz ukončí.~!cSpustite bránu znova a potom aplikáciu. Ak brána zostane nedostupná, "
                "aplikácia sa pri ďalšom štarte opýta na iný komunikačný port (NOCOM: bez komunikácie so "
                "zariadeniami)."))
          : Preloz(QString::fromUtf8(
                       "Aplikácia sa teraz ukončí.~!cSpustite bránu znova a potom aplikáciu. Ak brána zostane "
                       "nedostupná, aplikácia pri ďalšom štarte nebude môcť otvoriť komunikačný port na ~!1 a nebude "
                       "podporovať túto funkcionalitu."),
                   linka == Linka::DDS ? QStringLiteral("DDS") : QStringLiteral("GSM"));
  return co + QStringLiteral("\r\n") + dalej;
}

bool TCPIPClientPort::OpenPort(const QString& host, int port, bool nedostupnaJeChyba) {
  PokracujUkoncenim();
  errorReported_ = false;
  pripojeny_ = false;
  chyba_.clear();
  sckClient.abort();
  host_ = host.trimmed();
  port_ = port;
  sckClient.connectToHost(host_, static_cast<quint16>(port));
  // A clock of whole seconds: the wait lasts between 4 and 5 seconds.
  const qint64 deadline = platform::ElapsedMs() / 1000 + 5;
  // When an unreachable gateway is to be reported, a socket error meanwhile
  // only ends the wait.
  hlasiNedostupnost_ = nedostupnaJeChyba;
  for (;;) {
    PokracujUkoncenim();
    const auto state = sckClient.state();
    const bool connecting = state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState;
    if (!connecting || errorReported_ || platform::ElapsedMs() / 1000 >= deadline) break;
    CakajNaUdalosti(nullptr, deadline * 1000);
  }
  hlasiNedostupnost_ = false;
  PokracujUkoncenim();
  if (errorReported_ || sckClient.state() != QAbstractSocket::ConnectedState) {
    // Still connecting at the deadline: the gateway did not answer in time.
    const auto state = sckClient.state();
    const bool uplynulo =
        !errorReported_ && (state == QAbstractSocket::HostLookupState || state == QAbstractSocket::ConnectingState);
    const QString error = PricinaChybyBrany(uplynulo ? QAbstractSocket::SocketTimeoutError : sckClient.error());
    sckClient.disconnect(this);
    sckClient.abort();
    if (nedostupnaJeChyba) {
      chyba_ = Preloz(QString::fromUtf8("Brána TCP/IP ~!1:~!2 nie je dostupná (~!3)"), host, port, error);
      return false;
    }
    Ukonci(host + ':' + QString::number(port) + QStringLiteral("\r\n") + error);
    PokracujUkoncenim();
    return false;
  }
  pripojeny_ = true;
  return true;
}

QByteArray TCPIPClientPort::CommInput() {
  PokracujUkoncenim();
  if (!JePripojeny()) return {};
  PrijmiDoBuffera(sckClient.readAll());
  QByteArray payload;
  TCPIPVyberRiadok(lineBuffer_, payload);
  return payload;
}

void TCPIPClientPort::PrijmiDoBuffera(const QByteArray& data) {
  QByteArray in = data;
  if (zahadzujemRiadok_) {
    // The rest of the dropped line goes, up to and with its CR LF.
    if (crNaKonci_ && in.startsWith('\n')) {
      in.remove(0, 1);
    } else {
      const qsizetype end = in.indexOf("\r\n");
      if (end < 0) {
        crNaKonci_ = in.endsWith('\r') || (crNaKonci_ && in.isEmpty());
        return;
      }
      in.remove(0, end + 2);
    }
    zahadzujemRiadok_ = false;
    crNaKonci_ = false;
  }
  if (in.isEmpty()) return;
  lineBuffer_.append(in);
  const qsizetype lastEnd = lineBuffer_.lastIndexOf("\r\n");
  const qsizetype tail = lastEnd < 0 ? 0 : lastEnd + 2;
  if (lineBuffer_.size() - tail <= kMaxDlzkaRiadkuTCPIP) return;
  // Complete lines before it still come out, one per call.
  crNaKonci_ = lineBuffer_.endsWith('\r');
  lineBuffer_.truncate(tail);
  zahadzujemRiadok_ = true;
  ZapisDoZurnalu(Preloz(QString::fromUtf8("Brána ~!1:~!2 poslala riadok dlhší ako ~!3 bajtov, riadok bol zahodený"),
                        host_, port_, kMaxDlzkaRiadkuTCPIP),
                 255);
}

void TCPIPClientPort::CommOutput(const QByteArray& text) {
  PokracujUkoncenim();
  SendLine("SEND=" + text);
}

bool TCPIPClientPort::MaVstup() const {
  // A caught end of the program is raised again by the next read.
  if (endException_) return true;
  return JePripojeny() && (sckClient.bytesAvailable() > 0 || lineBuffer_.contains("\r\n"));
}

bool TCPIPClientPort::JePripojeny() const {
  PokracujUkoncenim();
  return sckClient.state() == QAbstractSocket::ConnectedState;
}

void TCPIPClientPort::SendLine(const QByteArray& text) {
  if (text.isEmpty() || sckClient.state() != QAbstractSocket::ConnectedState) return;
  sckClient.write('@' + NahradZakazaneZnakyTCPIP(text) + "\r\n");
  sckClient.flush();
}

void TCPIPClientPort::OnSocketError(QAbstractSocket::SocketError error) {
  errorReported_ = true;
  if (hlasiNedostupnost_) return;
  // The gateway closing the connection is its own notification.
  if (error == QAbstractSocket::RemoteHostClosedError)
    sckClient_Close();
  else
    sckClient_Error(error);
}

void TCPIPClientPort::sckClient_Close() {
  if (ended_ || hlasiNedostupnost_) return;
  Ukonci(TextStratenejBrany(host_, port_, linka_));
}

void TCPIPClientPort::sckClient_Error(QAbstractSocket::SocketError error) {
  if (ended_) return;
  sckClient.disconnect(this);
  sckClient.abort();
  const QString pricina = PricinaChybyBrany(error);
  // A connection never made was not lost: the box names the gateway and why.
  Ukonci(pripojeny_ ? TextStratenejBrany(host_, port_, linka_, pricina)
                    : host_ + ':' + QString::number(port_) + QStringLiteral("\r\n") + pricina);
}
