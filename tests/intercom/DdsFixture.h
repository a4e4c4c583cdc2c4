#pragma once

// A program folder with a fresh database and INI file, the intercom port
// open on the intercom simulator's pseudo-terminal, a frozen test clock and
// scripted boxes; helpers to run the link's ticks and read the stored events.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "ddssim/DdsSimulator.h"
#include "intercom/IntercomServices.h"
#include "intercom/ModuleDDS.h"
#include "intercom/VypadokDatabazy.h"
#include "link/OznamyLinky.h"
#include "link/PoruchaUkladania.h"
#include "platform/jet/Jet.h"
#include "support/FailingDisk.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ddstest {

// The events handed to the online processing.
class SpracovaneUdalosti : public QObject {
 public:
  SpracovaneUdalosti() {
    connect(&Oznamy(), &OznamyLinky::udalostPreOnlineSledovanie, this,
            [this](int adresa, const QDateTime& cas, const QString& id, int kod) {
              udalosti.push_back({adresa, cas, id, kod});
            });
  }
  struct Udalost {
    int adresa;
    QDateTime cas;
    QString id;
    int kod;
  };
  std::vector<Udalost> udalosti;
};

class DdsTest : public ::testing::Test {
 private:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString, std::unique_ptr<claComm>, StavDDS>
      stav_{gIniSubor, gGlobalnaDatabaza, gAdresarAplikacie, gDDSPort, gStavDDS};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
    VynulujPoruchuUkladania();
    sql(QStringLiteral("DELETE FROM udalosti_s_klucami"));
    sql(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    gDDSPort.reset();
    sim.Stop();
    VynulujPoruchuUkladania();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  // A case on a disk of its own (its power-cut seam): the clock at the
  // start of 2024, nothing handed on, no stall, the database opened again
  // on it. The case closes the database before its disk goes.
  void naVlastnomDisku(testing_support::FailingDisk& disk) {
    clock.set(QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)));
    handed.udalosti.clear();
    VynulujPoruchuUkladania();
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    disk.keepDurableContent();
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
  }
  // A type-0 module's case on a disk of its own, the log empty, its event
  // code 0x0A recorded.
  void typ0NaVlastnomDisku(testing_support::FailingDisk& disk) {
    naVlastnomDisku(disk);
    sql(QStringLiteral("DELETE FROM udalosti_s_klucami"));
    plugIn(0);
    record({0x0A});
  }
  void vypadokADalsiStart(testing_support::FailingDisk& disk) {
    VypadokADalsiStart(disk, folder.file("kalvort.mdb"));
  }
  // How many times the event of this identifier was handed on.
  long odovzdane(const QString& id) const {
    return std::count_if(handed.udalosti.begin(), handed.udalosti.end(), [&](const auto& u) { return u.id == id; });
  }
  // The module of this type on the line, the port open on it.
  void plugIn(int type) {
    sim.SetType(type);
    setType(type);
    const QString path = sim.StartPty();
    ASSERT_FALSE(path.isEmpty());
    gDDSPort = std::make_unique<claComm>();
    gDDSPort->setPortName(path);
    ASSERT_TRUE(gDDSPort->OpenPort()) << gDDSPort->Err().description.toStdString();
  }
  // The next case of a table starts on an empty log with a module plugged
  // in anew that knows nothing of the last one.
  void unplugAfterCase() {
    sql(QStringLiteral("DELETE FROM udalosti_s_klucami"));
    sql(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
    gDDSPort.reset();
    sim.Stop();
    sim.ClearLog();
    VynulujDDS();
  }
  void setType(int type) {
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), QString::number(type));
  }
  void record(std::initializer_list<int> codes) {
    for (int c : codes) sql(QStringLiteral("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (?)"), {c});
  }
  void phone(int code, bool notRecorded, int address = 255) {
    sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, "
                       "nezaznamenat_udalosti) VALUES (?, ?, ?, ?)"),
        {address, code, QStringLiteral("Nový"), notRecorded});
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // Stored intercom events, oldest first: "identifier datetime".
  QStringList stored() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT identifikator_kluca, datumcas, sietova_adresa, smer_vstupu_kod FROM "
                       "udalosti_s_klucami ORDER BY datumcas, identifikator_kluca"),
        {}, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs);
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      EXPECT_EQ(rs->Fields(2).toInt(), 255);
      EXPECT_EQ(rs->Fields(3).toInt(), 1);
      out << rs->Fields(0).toString() + ' ' +
                 rs->Fields(1).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return out;
  }

  QStringList journal() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT udalost FROM zurnal ORDER BY datumcas"), {},
                                               jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }

  // Ticks of the link, with the message loop running between them, until
  // the condition holds or the real time is up.
  bool tickUntil(const std::function<bool()>& done, int timeoutMs = 4000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > timeoutMs) return false;
      ObsluzKomunikaciuDDS();
      QTest::qWait(1);  // asleep in the message loop, as between two ticks of timDDS
    }
    return true;
  }
  // Ticks for a while (nothing is expected to change).
  void tickFor(int ms) {
    tickUntil([] { return false; }, ms);
  }
  QByteArray answers() { return sim.Answers(); }
  bool answered(int n) {
    return tickUntil([&] { return answers().size() >= n; });
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock{QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0))};
  ddssim::DdsSimulator sim;
  SpracovaneUdalosti handed;
};

}  // namespace ddstest
