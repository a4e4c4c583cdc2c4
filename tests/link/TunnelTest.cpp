// The TCP/IP tunnel: its line format and escapes, the simulator's gateway as
// the peer, and the end of the program when the connection fails.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include "LinkFixture.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/BusFrame.h"
#include "link/TCPIPClientPort.h"
#include "link/claComm.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

using porttest::WaitUntil;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

TEST(TunnelLine, WorkedExamplesAndEscapes) {
  // The CR LF of the payload travels as #3#4, so the only raw CR LF is the one that ends the
  // tunnel line.
  EXPECT_EQ(TCPIPRiadokSend(QByteArray("A@B\r\n")), "@SEND=A#2B#3#4\r\n");
  QByteArray buf = "@RECV=OK#3#4\r\n", payload;
  ASSERT_TRUE(TCPIPVyberRiadok(buf, payload));
  EXPECT_EQ(payload, "OK\r\n");
  EXPECT_TRUE(buf.isEmpty());
  // A bus frame keeps its own escapes and is escaped once more.
  EXPECT_EQ(TCPIPRiadokSend(VytvorSpravu(3, "J0=A#B@C")), "@SEND=U#2ff03J0=A#11B#10C53#3#4\r\n");
  // The last two cases fix the order of unescaping: undoing #1 before the other codes would turn
  // "#12" into "#2" and then wrongly into "@".
  struct Case {
    QByteArray plain, escaped;
  } cases[] = {{"#", "#1"}, {"@", "#2"}, {"\r", "#3"}, {"\n", "#4"}, {"#2", "#12"}, {"#1", "#11"}};
  for (const Case& c : cases) {
    EXPECT_EQ(NahradZakazaneZnakyTCPIP(c.plain), c.escaped);
    EXPECT_EQ(ObnovZakazaneZnakyTCPIP(c.escaped), c.plain);
  }
}

TEST(TunnelLine, LineCases) {
  // A true result means that a whole line left the buffer, even if it carried no payload, so an
  // empty payload does not mean that the input is used up. The binary case gives its length, 6 + 2
  // + 4 + 2 = 14 bytes, because a plain literal would end at the zero byte.
  struct Case {
    const char* name;
    QByteArray buffer;
    bool consumed;
    QByteArray payload;
    QByteArray rest;
  } cases[] = {
      {"two lines: one per call", "@RECV=a\r\n@RECV=b\r\n", true, "a", "@RECV=b\r\n"},
      {"partial line waits", "@RECV=ab", false, "", "@RECV=ab"},
      {"recv= in lower case", "@recv=x\r\n", true, "x", ""},
      {"another keyword is consumed", "@STATUS=1\r\n@RECV=y\r\n", true, "", "@RECV=y\r\n"},
      {"line without @", "RECV=x\r\n", true, "", ""},
      {"empty line", "\r\n", true, "", ""},
      {"only the mark", "@\r\n", true, "", ""},
      {"binary payload", QByteArray("@RECV=\x00\xff#1#2\r\n", 14), true, QByteArray("\x00\xff#@", 4), ""},
  };
  for (const Case& c : cases) {
    QByteArray b = c.buffer, payload;
    EXPECT_EQ(TCPIPVyberRiadok(b, payload), c.consumed) << c.name;
    EXPECT_EQ(payload, c.payload) << c.name;
    EXPECT_EQ(b, c.rest) << c.name;
  }
}

TEST(TunnelLine, ArbitraryInputNeverBreaksTheParser) {
  // The fixed seed gives the same 20000 inputs in each run, so a failure can be repeated.
  QRandomGenerator rng(777);
  const QByteArray alphabet = "@#1234RECVrecv=SEND\r\n";
  for (int i = 0; i < 20000; ++i) {
    QByteArray b;
    const int len = static_cast<int>(rng.bounded(40));
    // About one byte in five is arbitrary and the rest come from the alphabet, which makes marks,
    // escapes and line ends frequent enough to reach the parser's branches. The length runs from 0
    // to 39, so empty buffers occur too.
    for (int k = 0; k < len; ++k)
      b.append(rng.bounded(5) == 0 ? static_cast<char>(rng.bounded(256)) : alphabet[rng.bounded(alphabet.size())]);
    const QByteArray before = b;
    QByteArray payload;
    if (TCPIPVyberRiadok(b, payload)) {
      // A call that reports a line must shorten the buffer, or a caller looping until false would
      // never finish.
      EXPECT_LT(b.size(), before.size());
      EXPECT_LE(payload.size(), before.size());
    } else {
      // An incomplete line has to stay as it is, since its remaining bytes are appended later.
      EXPECT_EQ(b, before);
    }
    EXPECT_EQ(ObnovZakazaneZnakyTCPIP(NahradZakazaneZnakyTCPIP(before)), before);
  }
}

// A gateway written in the test: the exact bytes on the wire both ways.
class RawGateway : public porttest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    // The lower-case prefix and the spaces around the address are part of the test: the name must
    // still be read as a tunnel name. Listening on port 0 above lets the system pick a free port.
    port_.setPortName(QStringLiteral("tcpip 127.0.0.1 :%1").arg(server_.serverPort()));
    ASSERT_TRUE(port_.OpenPort());
    ASSERT_TRUE(WaitUntil([&] { return server_.hasPendingConnections(); }));
    // The server object owns this socket, so the fixture never deletes it.
    peer_ = server_.nextPendingConnection();
    ASSERT_NE(peer_, nullptr);
  }
  // TCP may deliver a line in pieces, so they are gathered until n bytes are there. On a timeout
  // the shorter text is returned and the caller's comparison shows what did arrive.
  QByteArray ReadAtGateway(int n) {
    QByteArray got;
    WaitUntil([&] {
      got += peer_->readAll();
      return got.size() >= n;
    });
    return got;
  }
  // CommInput takes data out of the port, so the condition itself keeps what it read. A line that
  // yields no payload looks like no input, and the polling goes on.
  QByteArray NextInput() {
    QByteArray got;
    WaitUntil([&] { return !(got = port_.CommInput()).isEmpty(); }, 1000);
    return got;
  }
  QTcpServer server_;
  QTcpSocket* peer_ = nullptr;
  claComm port_;
};

TEST_F(RawGateway, BytesOnTheWire) {
  EXPECT_TRUE(port_.Opened());
  port_.CommOutput("A@B\r\n");
  // The expected line has 6 + 8 + 2 = 16 bytes: keyword, escaped payload and CR LF.
  EXPECT_EQ(ReadAtGateway(16), "@SEND=A#2B#3#4\r\n");
  // Payload with "#", "@", CR, LF and the text "#2" itself, echoed back.
  const QByteArray tricky = "#@\r\n#2";
  port_.CommOutput(tricky);
  const QByteArray line = ReadAtGateway(19);
  EXPECT_EQ(line, "@SEND=#1#2#3#4#12\r\n");
  // Cutting the 6 bytes of "@SEND=" leaves the escaped payload with its line end, so the echo is a
  // complete line.
  peer_->write("@RECV=" + line.mid(6));
  EXPECT_EQ(NextInput(), tricky);
}

TEST_F(RawGateway, LinesArriveOnePerCall) {
  // Injected input comes first, the gateway's line after it.
  port_.PutToInputBuffer("note;");
  peer_->write("@RECV=one\r\n@RECV=two\r\n@STATUS=1\r\n@rec");
  peer_->flush();
  QByteArray first;
  // The injected text may be returned before the gateway's line has arrived, so the pieces are
  // added up to 5 + 3 = 8 bytes. Stopping there leaves "two" for the next call.
  WaitUntil([&] {
    first += port_.CommInput();
    return first.size() >= 8;
  });
  EXPECT_EQ(first, "note;one");
  EXPECT_EQ(port_.CommInput(), "two");
  EXPECT_EQ(port_.CommInput(), "");  // STATUS line consumed, yields nothing
  EXPECT_EQ(port_.CommInput(), "");  // partial line waits
  // Completes the waiting "@rec" to a lower-case "@recv=three", so the keyword is recognised
  // across two deliveries and in either case.
  peer_->write("v=three\r\n");
  EXPECT_EQ(NextInput(), "three");
  port_.ClosePort();
  EXPECT_FALSE(port_.Opened());
}

TEST_F(RawGateway, ALineThatNeverEndsIsDroppedWithAJournalLine) {
  testing_support::UlozenyStav<std::unique_ptr<jet::Database>> db{gGlobalnaDatabaza};
  testing_support::ScriptedDialogs boxes;
  boxes.answer(platform::MsgResult::Yes);
  ASSERT_TRUE(OtvorGlobalnuDatabazu(folder_.file("kalvort.mdb"), nullptr));
  // Reads the whole journal afresh on each call, so the count of one below also rules out any
  // other entry. A recordset that could not be opened gives an empty list.
  auto journal = [] {
    QStringList lines;
    auto rs = gGlobalnaDatabaza->OpenRecordset("SELECT udalost FROM zurnal", {}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) lines << rs->Fields(0).toString();
    return lines;
  };
  // A complete line, then one that goes on past the bound in pieces, its
  // CR cut from its LF, then a good line again.
  peer_->write("@RECV=before\r\n" + QByteArray(kMaxDlzkaRiadkuTCPIP, 'x'));
  peer_->flush();
  EXPECT_EQ(NextInput(), "before");
  // This piece pushes the unfinished line past the bound. Its "@RECV=" stands in the middle of
  // that line and must not be taken for the start of a new one.
  peer_->write("@RECV=still the long one");
  peer_->flush();
  ASSERT_TRUE(WaitUntil([&] {
    EXPECT_EQ(port_.CommInput(), "");
    return journal().size() == 1;
  }));
  // The end of the dropped line is split between the two pieces. If the CR were forgotten with the
  // discarded bytes, the LF would end nothing and "after" would be lost with the rest.
  for (const QByteArray& piece : {QByteArray("@RECV=tail\r"), QByteArray("\n@RECV=after\r\n")}) {
    peer_->write(piece);
    peer_->flush();
    // The first piece should yield nothing, which cannot be waited for, so both pieces get a fixed
    // time to arrive.
    QTest::qWait(50);
    EXPECT_EQ(port_.CommInput(), piece.startsWith('\n') ? "after" : "");
  }
  const QStringList lines = journal();
  // The pieces dropped after the bound was passed add no further entries: one line for one
  // overlong line.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0], QString::fromUtf8("Brána 127.0.0.1:%1 poslala riadok dlhší ako 65536 bajtov, riadok bol zahodený")
                          .arg(server_.serverPort()));
  gGlobalnaDatabaza->Close();
}

TEST(Tunnel, MalformedNamesContactNobody) {
  // The names lack a port, have one that is not a number, or give port 0. Each is refused with
  // error 5 and no program end, unlike a well-formed name whose gateway refuses.
  for (const QString& name :
       {QStringLiteral("TCPIP10.0.0.5"), QStringLiteral("TCPIP10.0.0.5:abc"), QStringLiteral("TCPIP127.0.0.1:0")}) {
    claComm port;
    port.setPortName(name);
    EXPECT_FALSE(port.OpenPort()) << name.toStdString();
    EXPECT_EQ(port.Err().number, 5) << name.toStdString();
    EXPECT_FALSE(port.Opened());
    // Output on a port that did not open is discarded and input stays empty; neither call throws.
    port.CommOutput("dropped");
    EXPECT_EQ(port.CommInput(), "");
  }
}

TEST(Tunnel, RefusedConnectionEndsTheProgram) {
  testing_support::UlozenyStav<int> pauza{gPocitadloKomunikacie};
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 free = probe.serverPort();
  // Closing the probe leaves a port number on which nobody listens, so the connect is refused at
  // once.
  probe.close();
  testing_support::ScriptedDialogs dialogs;
  dialogs.answer(platform::MsgResult::OK);
  testing_support::CatchProgramEnd end;
  claComm port;
  port.setPortName(QStringLiteral("TCPIP127.0.0.1:%1").arg(free));
  // Without setNedostupnaBranaJeChyba, OpenPort does not return false on a refusal: it shows one
  // critical box and ends the program, which CatchProgramEnd turns into an exception.
  EXPECT_THROW(port.OpenPort(), testing_support::ProgramEnded);
  EXPECT_EQ(end.calls(), 1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, QString::fromUtf8("127.0.0.1:%1\r\nBrána odmietla spojenie").arg(free));
  EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
}

// A listening socket whose queue of connections not yet taken is full: the
// next connect gets no answer at all, as from a gateway that hangs.
class HangingGateway {
 public:
  HangingGateway() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    // The port in the address is zero, so bind picks a free one and getsockname reads it back.
    // With a backlog of 0, Linux queues a single connection, which the filler below takes. If a
    // call fails, port_ stays 0.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), len) != 0 || ::listen(fd_, 0) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      return;
    port_ = ntohs(a.sin_port);
    filler_.connectToHost(QHostAddress::LocalHost, port_);
    filler_.waitForConnected(2000);
  }
  ~HangingGateway() {
    filler_.abort();
    if (fd_ >= 0) ::close(fd_);
  }
  // Reports 0 unless the filler holds the queue's place; otherwise the next connect would succeed
  // and the caller would test the wrong thing.
  quint16 port() const { return filler_.state() == QAbstractSocket::ConnectedState ? port_ : 0; }

 private:
  int fd_ = -1;
  quint16 port_ = 0;
  QTcpSocket filler_;  // queued, never taken
};

// At start-up a gateway that cannot be reached is a port that does not open;
// the operator reads why in words of the system, whatever the cause.
TEST(Tunnel, AGatewayThatCannotBeReachedAtStartUpSaysWhy) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 free = probe.serverPort();
  probe.close();
  HangingGateway hanging;
  ASSERT_GT(hanging.port(), 0);
  // The three causes are a port nobody listens on, a name under the reserved domain .invalid that
  // cannot resolve, and the full queue. Only the last has no error of its own and ends by the time
  // limit.
  struct Case {
    QString host;
    quint16 port;
    const char* cause;
    bool hangs;
  } cases[] = {
      {QStringLiteral("127.0.0.1"), free, "Brána odmietla spojenie", false},
      {QStringLiteral("gateway.invalid"), 4001, "Počítač brány sa nenašiel", false},
      {QStringLiteral("127.0.0.1"), hanging.port(), "Brána neodpovedala včas", true},
  };
  testing_support::ScriptedDialogs dialogs;
  testing_support::CatchProgramEnd end;
  testing_support::TestClock clock;
  for (const Case& c : cases) {
    claComm port;
    // Turns an unreachable gateway into a false result with a description in Err, so no box
    // appears and the program goes on, as the two checks after the loop confirm.
    port.setNedostupnaBranaJeChyba(true);
    port.setPortName(QStringLiteral("TCPIP%1:%2").arg(c.host).arg(c.port));
    // The connect that hangs waits out its seconds on the test clock; the
    // others end on their error however long it takes.
    QTimer advance;
    QObject::connect(&advance, &QTimer::timeout, [&] { clock.advanceMs(1000); });
    // Each 50 ms of real time adds a test second, and the timer can fire only because OpenPort
    // handles events while it waits. In the other cases a moving clock could let the time limit
    // overtake, say, a slow name lookup.
    if (c.hangs) advance.start(50);
    EXPECT_FALSE(port.OpenPort()) << c.cause;
    EXPECT_EQ(port.Err().description,
              QString::fromUtf8("Brána TCP/IP %1:%2 nie je dostupná (%3)").arg(c.host).arg(c.port).arg(U(c.cause)));
  }
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_EQ(end.calls(), 0);
}

// A connection that fails while the program runs ends it with the same advice
// as one the gateway closes, and why in words of the system. Loopback cannot
// lose a network, so the socket's own notification brings the failure.
TEST(Tunnel, AConnectionThatFailsWhileRunningEndsTheProgramWithAdvice) {
  testing_support::UlozenyStav<int> pauza{gPocitadloKomunikacie};
  // The first two errors have wording of their own; the others fall back to a general text with
  // Qt's error number, 3 for SocketAccessError and -1 for UnknownSocketError.
  const std::pair<QAbstractSocket::SocketError, const char*> cases[] = {
      {QAbstractSocket::NetworkError, "Sieť nie je dostupná"},
      {QAbstractSocket::SocketTimeoutError, "Brána neodpovedala včas"},
      {QAbstractSocket::SocketAccessError, "Chyba spojenia TCP/IP č. 3"},
      {QAbstractSocket::UnknownSocketError, "Chyba spojenia TCP/IP č. -1"},
  };
  for (const auto& [error, cause] : cases) {
    QTcpServer gateway;
    ASSERT_TRUE(gateway.listen(QHostAddress::LocalHost, 0));
    testing_support::ScriptedDialogs dialogs;
    dialogs.answer(platform::MsgResult::OK);
    testing_support::CatchProgramEnd end;
    TCPIPClientPort tunnel;
    ASSERT_TRUE(tunnel.OpenPort(QStringLiteral("127.0.0.1"), gateway.serverPort()));
    // The socket is found by its object name, so renaming it in the tunnel breaks this test.
    auto* socket = tunnel.findChild<QTcpSocket*>(QStringLiteral("sckClient"));
    ASSERT_NE(socket, nullptr);
    // The notification may only record the failure: an exception thrown here would leave a Qt slot
    // and miss the check below. The next CommInput shows the box and ends the program.
    emit socket->errorOccurred(error);
    EXPECT_THROW(tunnel.CommInput(), testing_support::ProgramEnded) << cause;
    EXPECT_EQ(end.calls(), 1) << cause;
    ASSERT_EQ(dialogs.shown().size(), 1u) << cause;
    EXPECT_EQ(dialogs.shown()[0].text,
              U("Spojenie s bránou TCP/IP 127.0.0.1:%1 bolo ukončené (%2).\r\n"
                "Aplikácia sa teraz ukončí.\r\n"
                "Spustite bránu znova a potom aplikáciu. Ak brána zostane nedostupná, aplikácia sa "
                "pri ďalšom štarte opýta na iný komunikačný port (NOCOM: bez komunikácie so zariadeniami).")
                  .arg(gateway.serverPort())
                  .arg(U(cause)));
    EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
  }
}

class GatewayBus : public porttest::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    sim_.AddDevice(5, 1);
    sim_.AddDevice(9, 4);
    gatewayPort_ = sim_.StartTcp();
    ASSERT_GT(gatewayPort_, 0);
    port_.setPortName(QStringLiteral("TCPIP127.0.0.1:%1").arg(gatewayPort_));
    ASSERT_TRUE(port_.OpenPort());
  }
  // Declared before the port, so it is destroyed after it: the client disconnects while the
  // gateway still exists.
  bussim::BusSimulator sim_;
  claComm port_;
  int gatewayPort_ = 0;
};

TEST_F(GatewayBus, CommandsThroughTheGateway) {
  EXPECT_TRUE(port_.Opened());
  EXPECT_EQ(PosliPrikaz(&port_, 5, "C=5", 0.3, 3), "OK");
  EXPECT_EQ(PosliPrikaz(&port_, 5, "M?", 0.3, 3), "M=0,1000");
  // The simulator logs frames on its own side, so both must be there before the first is read.
  ASSERT_TRUE(sim_.WaitForFrames(2, 1000));
  // The frame reaches the bus byte for byte as VytvorSpravu built it, so the gateway has removed
  // the tunnel's escapes and left the frame's own.
  EXPECT_EQ(sim_.Frames()[0].raw, VytvorSpravu(5, "C=5"));
  EXPECT_EQ(sim_.DeviceState(5).closingTime, "C=5");
  EXPECT_FALSE(port_.CTSStatus());
  EXPECT_EQ(port_.OutBufferCount(), 0);
}

TEST_F(GatewayBus, GatewayClosingEndsTheProgram) {
  testing_support::ScriptedDialogs dialogs;
  dialogs.answer(platform::MsgResult::OK);
  testing_support::CatchProgramEnd end;
  sim_.DropTcpClient();
  // The condition never becomes true, so the wait ends by the exception or fails at its time
  // limit. The closing is noticed in CommInput, which therefore has to be called repeatedly.
  EXPECT_THROW(WaitUntil([&] {
                 port_.CommInput();
                 return false;
               }),
               testing_support::ProgramEnded);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  // The box is the operator's only guide: in Slovak, with what to do.
  EXPECT_EQ(dialogs.shown()[0].text,
            QString::fromUtf8("Spojenie s bránou TCP/IP 127.0.0.1:%1 bolo ukončené.\r\n"
                              "Aplikácia sa teraz ukončí.\r\n"
                              "Spustite bránu znova a potom aplikáciu. Ak brána zostane nedostupná, aplikácia sa "
                              "pri ďalšom štarte opýta na iný komunikačný port (NOCOM: bez komunikácie so "
                              "zariadeniami).")
                .arg(gatewayPort_));
  EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(end.calls(), 1);
  // The polling stays paused: nothing more goes to the devices.
  EXPECT_GT(gPocitadloKomunikacie, 0);
}

}  // namespace
