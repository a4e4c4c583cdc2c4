/*
 * Points the program's global objects at private ones for the length of a test, so production
 * functions that use those globals can be called unchanged. SetUp has to come first, because
 * sql(), value() and column() work through gGlobalnaDatabaza, and the row helpers go through
 * sql(). A test that talks to devices calls startBus() next and then adds them to sim. TearDown
 * releases the port, the simulator and the database in that order, while the folder with their
 * files still exists.
 */
#pragma once

// A program folder with a fresh database and INI file for the remote-opening
// subsystem, scripted boxes, a sound double, and (for the door commands) the
// bus simulator on a pseudo-terminal opened as the program's bus port.

#include <gtest/gtest.h>

#include <QVariantList>
#include <memory>
#include <ostream>

#include "bussim/BusSimulator.h"
#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/Vypytovanie.h"
#include "link/claComm.h"
#include "platform/jet/Jet.h"
#include "platform/sound/RecordingSound.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Lets GoogleTest print a QString as text in failure messages instead of as a container of
// characters. It stands in the global namespace because argument-dependent lookup searches that of
// QString.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace doorstest {

// A valid key identifier (its last byte is the check byte) and a second one.
inline const QString kKluc = QStringLiteral("010203040506070F");
inline const QString kKluc2 = QStringLiteral("0A0B0C0D0E0F10BE");

class DoorsTest : public ::testing::Test {
 private:
  // Being the first member, it is built before the others and destroyed after them, so the globals
  // are held for the fixture's whole life. The types follow the order of the globals below.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, std::unique_ptr<claComm>, QString, int, bool>
      stav_{gIniSubor,         gGlobalnaDatabaza,     gKomunikacnyPort,
            gAdresarAplikacie, gPocitadloKomunikacie, gNacitavanieStarychZaznamov};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    // The database file does not exist yet, so opening it may ask a question; Yes is queued for
    // that. The clear() afterwards lets tests count boxes from zero.
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
    sql(QStringLiteral("DELETE FROM zoznam_klucov"));
    VynulujVypytovanie();
  }
  void TearDown() override {
    // Disarmed first, since a test that stopped early may have left a failure waiting that would
    // hit the calls below.
    jet::Database::FailNthCall(0);
    gKomunikacnyPort.reset();
    sim.reset();
    // TearDown also runs after a failed SetUp, when there may be no database.
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    VynulujVypytovanie();
  }

  void startBus() {
    sim = std::make_unique<bussim::BusSimulator>();
    const QString path = sim->StartPty();
    ASSERT_FALSE(path.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(path);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort()) << gKomunikacnyPort->Err().description.toStdString();
  }

  // ASSERT leaves just this function: a failed statement fails the test, but the caller carries
  // on.
  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // First column of the first row, or an invalid QVariant when there is no row or the query fails.
  QVariant value(const QString& s, const QVariantList& p = {}) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << s.toStdString();
    return rs && !rs->Eof() ? rs->Fields(0) : QVariant();
  }
  QStringList column(const QString& s, const QVariantList& p = {}) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << s.toStdString();
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  // A device row as the device editor leaves it.
  void device(int adresa, int typ, const QVariant& umiestnenie = {}) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, komm_ok, nevypytovat, umiestnenie, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, ?, True, False, ?, False, False)"),
        {adresa, typ, umiestnenie});
  }
  void key(const QString& id, const QString& meno, const QVariant& poradove = {}) {
    sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, "
                       "poradove_cislo_pre_rovnake_meno, typ_systemoveho_kluca, flag_navsteva) VALUES (?, ?, ?, 0, "
                       "False)"),
        {id, meno, poradove});
  }
  // The count comes before the limit in the parameters, but the limit is bound first because the
  // column list has it first.
  void prompt(int id, const QString& kluc, int pocet, int limit, const QVariant& koniec = {},
              const QString& subor = QStringLiteral("/x.wav")) {
    sql(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, effective_date, expiration_date, "
                       "hlasova_vyzva_subor, max_pocet_prehravani, pocet_prehravani, id_hlasovej_vyzvy) VALUES (?, "
                       "Null, ?, ?, ?, ?, ?)"),
        {kluc, koniec, subor, limit, pocet, id});
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  platform::RecordingSound zvuk;
  std::unique_ptr<bussim::BusSimulator> sim;
};

}  // namespace doorstest
