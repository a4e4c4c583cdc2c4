// The port class on real pseudo-terminals: raw bytes both ways, exclusive
// use, error numbers, line settings, debug box and daily log files.

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>

#include "LinkFixture.h"
#include "link/BusFrame.h"
#include "link/claComm.h"

namespace {

using porttest::PtyBusTest;
using porttest::ReadUntil;
using porttest::WaitUntil;

// The counter is an int because a char could not count to 256; the cast keeps the bit pattern of
// values above 127.
QByteArray AllBytes() {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  return all;
}

// The device is added before the request goes out, since the simulator answers only addresses it
// knows. With no keys stored, the count in the reply is 0.
TEST_F(PtyBusTest, FrameRoundTripAt9600) {
  EXPECT_TRUE(port_.Opened());
  EXPECT_EQ(port_.BaudRate(), 9600);
  sim_.AddDevice(5, 1);
  const QByteArray frame = VytvorSpravu(5, "M?");
  port_.CommOutput(frame);
  const QByteArray reply = ReadUntil(port_, "\r\n");
  EXPECT_EQ(reply, bussim::ReplyFrame(5, "M=0,1000"));
  // The simulator works on its own thread, so its frame list is waited for, and ASSERT ends the
  // test before [0] could index an empty list.
  ASSERT_TRUE(sim_.WaitForFrames(1, 1000));
  EXPECT_EQ(sim_.Frames()[0].raw, frame);
  EXPECT_TRUE(sim_.Frames()[0].checksumOk);
}

// A terminal left in its usual mode would turn 0x0d into 0x0a, swallow 0x11 and 0x13 as flow
// control and take 0x03 as an interrupt; the full set of values catches each of these.
TEST_F(PtyBusTest, EveryByteValuePassesUnchangedBothWays) {
  // No echo, no CR/LF translation, no flow-control or signal characters.
  port_.CommOutput(AllBytes());
  // Waiting for at least 256 bytes lets surplus ones through to the comparison, which then fails,
  // instead of running into the timeout.
  ASSERT_TRUE(WaitUntil([&] { return sim_.RawReceived().size() >= 256; }));
  EXPECT_EQ(sim_.RawReceived(), AllBytes());
  sim_.SendRaw(AllBytes());
  QByteArray got;
  ASSERT_TRUE(WaitUntil([&] {
    got += port_.CommInput();
    return got.size() >= 256;
  }));
  EXPECT_EQ(got, AllBytes());
}

TEST_F(PtyBusTest, MoreThanOneChunkComesInOneCall) {
  const QByteArray big(3000, 'x');
  sim_.SendRaw(big);
  // Only once all 3000 bytes are counted as waiting can a single read be required to return them
  // all; the second read shows that the first emptied the buffer.
  ASSERT_TRUE(WaitUntil([&] { return port_.InBufferCount() >= 3000; }));
  EXPECT_EQ(port_.CommInput(), big);
  EXPECT_TRUE(port_.CommInput().isEmpty());
}

// The fixture's port_ already holds path_, so a second object must be refused, and must succeed as
// soon as the first one closes.
TEST_F(PtyBusTest, HeldPortGives8000) {
  claComm second;
  second.setPortName(path_);
  EXPECT_FALSE(second.OpenPort());
  EXPECT_EQ(second.Err().number, 8000);
  EXPECT_EQ(second.Err().description, "The hardware is not available");
  EXPECT_FALSE(second.Opened());
  // Released, the line opens for the next holder.
  port_.ClosePort();
  // The old 8000 is cleared so that the zero below speaks for the second attempt alone.
  second.ClearErr();
  EXPECT_TRUE(second.OpenPort());
  EXPECT_EQ(second.Err().number, 0);
}

// Text put in by the program shares the queue with received bytes: it survives a read on the
// closed port and the opening, and comes out ahead of what the line delivers later.
TEST_F(PtyBusTest, InjectedInputComesFirst) {
  port_.ClosePort();
  port_.PutToInputBuffer("*** note ***\r\n");
  EXPECT_TRUE(port_.CommInput().isEmpty());  // closed: stays queued
  ASSERT_TRUE(port_.OpenPort());
  sim_.SendRaw("abc");
  // The note is 12 characters plus CR LF, so 14, and "abc" adds 3; the count covers injected and
  // received bytes together.
  ASSERT_TRUE(WaitUntil([&] { return port_.InBufferCount() >= 14 + 3; }));
  EXPECT_EQ(port_.CommInput(), "*** note ***\r\nabc");
}

// On an open port a setter refuses a bad value with error 380 and keeps the old one. The two
// signals are set to 1 first because the table below expects that value to survive.
TEST_F(PtyBusTest, LineSettersFollowTheirRules) {
  // Signals a pseudo-terminal lacks are recorded and ignored.
  port_.setDtrControl(1);
  port_.setRtsControl(1);
  EXPECT_EQ(port_.Err().number, 0);
  EXPECT_EQ(port_.DtrControl(), 1);
  EXPECT_EQ(port_.RtsControl(), 1);
  EXPECT_FALSE(port_.CTSStatus());
  EXPECT_FALSE(port_.DSRStatus());

  // Each row pairs a setter call with the getter of the same setting; expected is the value held
  // before the call, not the one passed.
  struct Case {
    const char* name;
    std::function<void()> set;
    std::function<int()> get;
    int expected;
  } rejected[] = {
      {"DTR 5", [&] { port_.setDtrControl(5); }, [&] { return port_.DtrControl(); }, 1},
      {"RTS 4", [&] { port_.setRtsControl(4); }, [&] { return port_.RtsControl(); }, 1},
      {"baud 12345", [&] { port_.setBaudRate(12345); }, [&] { return port_.BaudRate(); }, 9600},
      {"byte size 4", [&] { port_.setByteSize(4); }, [&] { return port_.ByteSize(); }, 8},
      {"parity 9", [&] { port_.setParity(9); }, [&] { return port_.Parity(); }, 0},
  };
  for (const Case& c : rejected) {
    // Without this, the 380 of the previous row would let a setter that reports nothing pass.
    port_.ClearErr();
    c.set();
    EXPECT_EQ(port_.Err().number, 380) << c.name;
    EXPECT_EQ(c.get(), c.expected) << c.name;
  }
  // Cleared after the last rejected row, so the zero below shows that neither of the next two
  // setters failed.
  port_.ClearErr();
  port_.setBaudRate(19200);
  port_.setStopBits(2);
  EXPECT_EQ(port_.Err().number, 0);
  EXPECT_EQ(port_.BaudRate(), 19200);
  EXPECT_EQ(port_.StopBits(), 2);
  EXPECT_TRUE(port_.IgnoredSignals().contains("DTR"));
  // A value equal to the stored one does nothing, even an invalid-looking one.
  port_.setBaudRate(19200);
  EXPECT_EQ(port_.Err().number, 0);
}

// While the port is closed the setters check nothing: DTR 5, which gives error 380 on an open
// port, is stored without an error here and is still the stored value after opening.
TEST(ClaComm, ClosedPortStoresAnyValue) {
  claComm port;
  EXPECT_EQ(port.PortName(), "COM1");
  EXPECT_EQ(port.BaudRate(), 9600);
  EXPECT_EQ(port.ByteSize(), 8);
  EXPECT_FALSE(port.Opened());
  port.setDtrControl(5);
  EXPECT_EQ(port.DtrControl(), 5);
  EXPECT_EQ(port.Err().number, 0);
  EXPECT_FALSE(port.CTSStatus());
  EXPECT_EQ(port.OutBufferCount(), 0);
  EXPECT_EQ(port.InBufferCount(), 0);
  // It still opens, with DTR simply off.
  bussim::BusSimulator sim;
  port.setPortName(sim.StartPty());
  EXPECT_TRUE(port.OpenPort());
  EXPECT_EQ(port.DtrControl(), 5);
}

// A name that leads to no usable line gives 8000, and so does a plain file. /dev/null gives 8002
// instead: it is a character device, but has no line settings to read.
TEST(ClaComm, OpenFailures) {
  testing_support::TempProgramFolder folder;
  folder.write("plain.txt", "not a line");
  struct Case {
    const char* name;
    QString portName;
    int number;
    QString description;
  } cases[] = {
      {"COM99 without such a device", "COM99", 8000, "The hardware is not available"},
      {"path that names nothing", folder.file("nothing"), 8000, "The hardware is not available"},
      {"relative name", "ttyUSB7", 8000, "The hardware is not available"},
      {"a plain file is no line", folder.file("plain.txt"), 8000, "The hardware is not available"},
      {"a device that is no line", "/dev/null", 8002, "Get comm state failed"},
  };
  // A new object for each row, so no error number or open state carries over.
  for (const Case& c : cases) {
    claComm port;
    port.setPortName(c.portName);
    EXPECT_FALSE(port.OpenPort()) << c.name;
    EXPECT_EQ(port.Err().number, c.number) << c.name;
    EXPECT_EQ(port.Err().description, c.description) << c.name;
    EXPECT_FALSE(port.Opened()) << c.name;
  }
  // A failed opening must leave no trace: no file created under the wanted name, in the temporary
  // folder or the working directory, and the plain file's content unchanged.
  EXPECT_FALSE(QFile::exists(folder.file("nothing")));
  EXPECT_FALSE(QFile::exists(folder.file("COM99")));
  EXPECT_FALSE(QFile::exists("COM99"));
  EXPECT_EQ(folder.read("plain.txt"), "not a line");
}

// By default COMn stands for /dev/ttyS(n-1), in either letter case, so com3 is ttyS2. An absolute
// path passes through, and any other name tested gives an empty path.
TEST(ClaComm, ComNamesMapThroughTheTable) {
  EXPECT_EQ(platform::SerialDevicePath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(platform::SerialDevicePath("com3"), "/dev/ttyS2");
  EXPECT_EQ(platform::SerialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(platform::SerialDevicePath("NOCOM"), "");
  platform::SetComDevice(2, "/dev/ttyUSB1");
  EXPECT_EQ(platform::SerialDevicePath("COM2"), "/dev/ttyUSB1");
  // An empty device drops the override and brings the default back; the table outlives this test,
  // so it must not keep the entry.
  platform::SetComDevice(2, {});
  EXPECT_EQ(platform::SerialDevicePath("COM2"), "/dev/ttyS1");

  // The INI section names the device of a COM name.
  testing_support::TempProgramFolder folder;
  // gIniSubor is global, so its file name is put back at the end. The checks in this test are
  // EXPECT, not ASSERT, so that a failure still reaches that last line.
  const QString previous = gIniSubor.FileName();
  gIniSubor.setFileName(folder.file("kalvort.ini"));
  bussim::BusSimulator sim;
  gIniSubor.setIniString("SERIOVE_PORTY", "COM7", sim.StartPty());
  claComm port;
  port.setPortName("COM7");
  EXPECT_TRUE(port.OpenPort()) << port.Err().description.toStdString();
  port.CommOutput("hi");
  EXPECT_TRUE(WaitUntil([&] { return sim.RawReceived() == "hi"; }));
  gIniSubor.setFileName(previous);
}

// CR and LF show as names, with a real line break after the pair; other control bytes and 0xE1
// show as unpadded hexadecimal, while 0x7f stays as it is. The length 7 is given because the data
// begins with a zero byte.
TEST(ClaComm, DebugRendering) {
  EXPECT_EQ(claComm::ZobrazenieLadenia("\r\n"), "<Cr><Lf>\r\n");
  EXPECT_EQ(claComm::ZobrazenieLadenia(QByteArray("\x00\x1b\x7f\xe1 A~", 7)), "<0><1B>\x7f<E1> A~");
  EXPECT_EQ(claComm::ZobrazenieLadenia(""), "");
}

// Output reaches the display even though the port was never opened. An empty function detaches it,
// and later output no longer arrives there.
TEST(ClaComm, TheTrafficDisplayGetsEveryByteInAndOutRendered) {
  claComm port;
  QString shown;
  port.setDebugTextbox([&](const QString& text) { shown += text; });
  port.CommOutput("x\r\n");  // closed port: shown, not sent
  port.CommOutput(QByteArray("\x00y", 2));
  EXPECT_EQ(shown, "x<Cr><Lf>\r\n<0>y");
  port.setDebugTextbox({});
  EXPECT_FALSE(port.HasDebugTextbox());
  port.CommOutput("after");
  EXPECT_FALSE(shown.contains("after"));
}

// The log takes raw bytes, not the rendered form, and is written although the port is closed. The
// path nests port, year and month folders; in the port name each dot becomes one underscore and
// the colon two.
TEST(ClaComm, DailyLogFiles) {
  testing_support::TempProgramFolder folder;
  testing_support::TestClock clock(QDateTime(QDate(2005, 3, 1), QTime(10, 0, 0)));
  claComm port;
  port.setPortName("TCPIP10.0.0.5:4001");
  port.setDebugFileOn(true);
  port.CommOutput(QByteArray("U@ff05P?c0\r\n"));
  port.CommOutput(QByteArray("\x00\xff", 2));
  const QString rel =
      "DEBUG_TCPIP10_0_0_5__4001/DEBUG_TCPIP10_0_0_5__4001_2005/DEBUG_TCPIP10_0_0_5__4001_200503/"
      "DEBUG_TCPIP10_0_0_5__4001_20050301.log";
  EXPECT_EQ(claComm::CestaLadiacehoSuboru(port.PortName(), QDate(2005, 3, 1)), folder.file(rel));
  // Both writes land in one file, 12 bytes and then 2; the explicit 14 keeps the zero byte from
  // ending the expected text early.
  EXPECT_EQ(folder.read(rel), QByteArray("U@ff05P?c0\r\n\x00\xff", 14));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(folder.file(rel)).constData(), &st), 0);
  // The mask strips the file type bits, leaving read and write for the owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  // The next day goes to a new file.
  clock.advanceSecs(86400);
  port.CommOutput("x");
  EXPECT_EQ(folder.read("DEBUG_TCPIP10_0_0_5__4001/DEBUG_TCPIP10_0_0_5__4001_2005/"
                        "DEBUG_TCPIP10_0_0_5__4001_200503/DEBUG_TCPIP10_0_0_5__4001_20050302.log"),
            "x");

  // COM1 and device paths stay one folder below the program folder.
  struct Case {
    QString portName;
    QString first;
  } cases[] = {{"COM1", "DEBUG_COM1"}, {"/dev/pts/7", "DEBUG__dev_pts_7"}, {"../../etc/x", "DEBUG_______etc_x"}};
  // Slashes and dots become underscores, so "../../etc/x" yields one folder name and cannot climb
  // out of the program folder.
  for (const Case& c : cases) {
    const QString p = claComm::CestaLadiacehoSuboru(c.portName, QDate(2004, 12, 21));
    EXPECT_TRUE(p.startsWith(folder.path() + '/' + c.first + '/')) << p.toStdString();
    EXPECT_EQ(QFileInfo(p).absoluteFilePath(), p);
    EXPECT_FALSE(p.mid(folder.path().size()).contains("..")) << p.toStdString();
  }
  EXPECT_TRUE(claComm::CestaLadiacehoSuboru("COM1", QDate(2004, 12, 21))
                  .endsWith("DEBUG_COM1/DEBUG_COM1_2004/DEBUG_COM1_200412/DEBUG_COM1_20041221.log"));
}

}  // namespace
