// The program as the system runs it: the real program started on a folder of
// its own, then stopped by the signals a service manager, a terminal or the
// end of a session send.

#include <gtest/gtest.h>
#include <signal.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <cstring>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

namespace {

struct JournalLine {
  int address = -1;
  QString text;
};

class StopSignalTest : public ::testing::Test {
 protected:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>> stav{gIniSubor, gGlobalnaDatabaza};
  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs dialogs;

  // A database and an INI file without a bus port: the start asks nothing.
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    dialogs.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    gIniSubor.setFileName({});
    folder.write("kalvort.ini", "[MAIN]\r\nPORT=NOCOM\r\n");
  }

  QString ini() const { return platform::fromCp1250(folder.read("kalvort.ini")); }

  JournalLine lastJournalLine() const {
    auto db = jet::Database::OpenDatabase(folder.file("kalvort.mdb"));
    if (!db) return {};
    auto rs = db->OpenRecordset("SELECT sietova_adresa, udalost FROM zurnal", {}, jet::RecordsetType::Snapshot);
    if (!rs || !rs->MoveLast()) return {};
    return {rs->Fields(0).toInt(), rs->Fields(1).toString()};
  }

  // Starts the program and waits until its start-up has written its last key.
  bool startProgram(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KALVORT_HOME", folder.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral(KALVORT_PROGRAM), {});
    if (!p.waitForStarted(5000)) return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
      if (ini().contains("STARTOVAT_S_ONLINE_SLEDOVANIM=FALSE")) return true;
      if (p.state() != QProcess::Running) return false;
      QThread::msleep(20);
    }
    return false;
  }
};

TEST_F(StopSignalTest, EachStopSignalRunsTheShutdownWithoutTheQuestion) {
  struct Case {
    int signal;
    const char* minimized;  // as the INI holds it before the start
  } cases[] = {{SIGTERM, "FALSE"}, {SIGINT, "FALSE"}, {SIGHUP, "TRUE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.signal));
    folder.write("kalvort.ini", QByteArray("[MAIN]\r\nPORT=NOCOM\r\nMINIMIZED=") + c.minimized + "\r\n");
    QProcess p;
    ASSERT_TRUE(startProgram(p));
    ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.signal), 0);
    ASSERT_TRUE(p.waitForFinished(15000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = ini();
    // No question was asked, but the key it sets on the way is there.
    EXPECT_TRUE(text.contains("BEZ_UKONCOVACIEHO_DIALOGU=FALSE\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("MINIMIZED=%1\r\n").arg(c.minimized))) << text.toStdString();
    const JournalLine last = lastJournalLine();
    EXPECT_EQ(last.text, QString::fromUtf8("ukončenie aplikácie"));
    EXPECT_EQ(last.address, 255);
  }
}

}  // namespace
