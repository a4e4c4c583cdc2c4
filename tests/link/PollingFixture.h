#pragma once

// A program folder with a fresh database and INI file, a test clock, and
// (for the polling tests) the bus simulator on a pseudo-terminal opened as the
// program's bus port. Small doubles of the windows the online processing
// notifies record what reached them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/ModuleDB.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/OznamyLinky.h"
#include "link/PoruchaUkladania.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/ini/Profile.h"
#include "platform/jet/Jet.h"
#include "platform/sound/RecordingSound.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"
#include "support/ZatvorenieDatabazy.h"

namespace linktest {

// The monitoring window as the online processing sees it: a listener of the
// link's notifier while it exists.
class MonitorDouble : public QObject {
 public:
  MonitorDouble() {
    connect(&Oznamy(), &OznamyLinky::udalostPreOnlineSledovanie, this,
            [this](int adresa, const QDateTime& datumCas, const QString& id, int kod) {
              udalosti.push_back({adresa, datumCas, id, kod});
            });
  }
  struct Udalost {
    int adresa;
    QDateTime datumCas;
    QString id;
    int kod;
  };
  std::vector<Udalost> udalosti;
};

inline bussim::Fault Chyba(bussim::FaultKind kind, int address, int count, const QByteArray& bytes = {}) {
  bussim::Fault f;
  f.kind = kind;
  f.address = address;
  f.count = count;
  f.bytes = bytes;
  return f;
}

using testing_support::ZatvorenieDatabazy;

class LinkTest : public ::testing::Test {
 private:
  // Declared first, so the program's state is put back after everything else.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, std::unique_ptr<claComm>, int, QDateTime, bool,
                               bool, bool, bool>
      stav_{gIniSubor,
            gGlobalnaDatabaza,
            gKomunikacnyPort,
            gPocitadloKomunikacie,
            gCasSynchronizacie,
            gPrvyCyklusVypytovania,
            gNacitavanieStarychZaznamov,
            gZobrazitAlarmy,
            gZmenaZurnalu};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
    gPocitadloKomunikacie = 0;
    gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
    gPrvyCyklusVypytovania = true;
    gNacitavanieStarychZaznamov = false;
    gZobrazitAlarmy = false;
    gZmenaZurnalu = false;
    VynulujVypytovanie();
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    platform::SetProfileSaveFaultForTest({});
    platform::SetProfileStepFaultForTest({});
    VynulujPoruchuUkladania();
    gKomunikacnyPort.reset();
    sim.reset();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    VynulujVypytovanie();
  }

  // A fresh database, INI file and bus (when the fixture starts one) for the
  // next case of a table.
  void restart() {
    TearDown();
    QFile::remove(folder.file("kalvort.mdb"));
    QFile::remove(folder.file("kalvort.ini"));
    SetUp();
  }

  // The simulator on a pseudo-terminal, opened as the bus port.
  void startBus() {
    sim = std::make_unique<bussim::BusSimulator>();
    const QString path = sim->StartPty();
    ASSERT_FALSE(path.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(path);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort()) << gKomunikacnyPort->Err().description.toStdString();
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  int count(const QString& s, const QVariantList& p = {}) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    if (!rs) {
      ADD_FAILURE() << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
      return -1;
    }
    return rs->Eof() ? 0 : rs->Fields(0).toInt();
  }
  QStringList column(const QString& s, const QVariantList& p = {}) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << s.toStdString();
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }

  // A device row as the device editor leaves it.
  void device(int adresa, int typ, bool kommOk = true, bool nevypytovat = false, const QVariant& umiestnenie = {}) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, umiestnenie, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, ?, ?, ?, ?, False, False)"),
        {adresa, typ, kommOk, nevypytovat, umiestnenie});
  }
  // Device and simulator alike.
  void busDevice(int adresa, int typ, bool kommOk = true) {
    device(adresa, typ, kommOk);
    sim->AddDevice(adresa, typ);
  }

  QString ini(const char* sekcia, int adresa) {
    return gIniSubor.IniString(QString::fromLatin1(sekcia), QString::number(adresa));
  }

  // One polling step. A step that sends a request is noted with the program
  // clock's readings before and after it: the request left in between.
  struct Poziadavka {
    qint64 predMs, poMs;
  };
  std::vector<Poziadavka> poziadavky;
  void krok() {
    const bool cakal = gStavVypytovania == StavVypytovaniaOdpoved;
    const qint64 pred = platform::ElapsedMs();
    KrokVypytovania();
    if (!cakal && gStavVypytovania == StavVypytovaniaOdpoved) poziadavky.push_back({pred, platform::ElapsedMs()});
  }

  // Runs polling steps (with the message loop) until the condition holds or
  // the real time is up; true when it held.
  bool pollUntil(const std::function<bool()>& hotovo, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      krok();
      QCoreApplication::processEvents();
      if (hotovo()) return true;
      QThread::usleep(200);
    }
    return hotovo();
  }
  // Same with a frozen clock moved on by `krokMs` at every step.
  bool pollSteppingWith(testing_support::TestClock& hodiny, const std::function<bool()>& hotovo, int krokMs,
                        int maxKrokov) {
    for (int i = 0; i < maxKrokov; ++i) {
      hodiny.advanceMs(krokMs);
      KrokVypytovania();
      QCoreApplication::processEvents();
      if (hotovo()) return true;
      QThread::usleep(300);
    }
    return hotovo();
  }

  std::vector<QByteArray> payloads(int adresa) { return sim->Payloads(adresa); }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)), true};
  platform::RecordingSound zvuk;
  std::unique_ptr<bussim::BusSimulator> sim;
};

// The same with the bus simulator on a pseudo-terminal from the start.
class BusLinkTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    startBus();
  }
  // The pointer of the device has reached `slot` (the device is read out).
  bool pointerIs(int adresa, int slot) { return ini("IDENTIFIKATORY_ZAZNAMOV", adresa) == QString::number(slot); }
  // What the simulator received framed, as "address:payload".
  std::vector<QByteArray> polledPayloads() {
    std::vector<QByteArray> out;
    for (const auto& f : sim->Frames())
      if (f.framed) out.push_back(QByteArray::number(f.address) + ':' + f.payload);
    return out;
  }
};

}  // namespace linktest
