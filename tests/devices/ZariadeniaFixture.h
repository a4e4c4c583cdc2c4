/*
 * Gives each test its own folder, database and INI file, and puts the global state that device
 * code works through into a known condition. SetUp points the globals at the new files, the
 * helpers then write and read rows by plain SQL through the same global database, and TearDown
 * closes it. Reading back by SQL keeps the expectations independent of the loading code under
 * test.
 */
#pragma once

// A program folder with a fresh database and INI file for the device rules
// and windows, and small helpers to put rows in and read them back.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QStringList>
#include <memory>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "db/DbRiadky.h"
#include "db/ModuleDB.h"
#include "devices/CasoveZony.h"
#include "devices/StavZariadeni.h"
#include "link/PosliPrikaz.h"
#include "link/StavVypytovania.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Lets a failed comparison show readable text. It stays in the global namespace because the test
// library finds it by the namespace of QString.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace devicestest {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

inline const QString kCrLf = QStringLiteral("\r\n");

class ZariadeniaTest : public ::testing::Test {
 private:
  // Types and globals pair up by position, so a new global needs an entry at the same place in
  // both lists. As the first member it is built before the folder, dialogs and clock, and
  // destroyed after them.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, bool, QString, QString, QString, QDateTime, int,
                               bool, bool, bool>
      stav_{gIniSubor,     gGlobalnaDatabaza,      gZmenaPriradeniaKlucov,     gNazovKazdyDen,
            gNazovPonPia,  gNazovSobNed,           gCasSynchronizacie,         gPocitadloKomunikacie,
            gZmenaZurnalu, gPrvyCyklusVypytovania, gNacitavanieStarychZaznamov};

 protected:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    // The answer has to be queued before the opening that may ask for it; the clear afterwards
    // lets a test start without boxes from the setup.
    boxes.answer(MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb")));
    boxes.clear();
    NastavNazvyDniVTyzdni();
    // Lies far beyond the test clock's 2026, so a synchronisation planned by the code shows up as
    // a changed time.
    gCasSynchronizacie = QDateTime(QDate(2100, 1, 1), QTime(0, 0));
  }
  void TearDown() override {
    // The failure counter is static and a test can leave early on an ASSERT, so it is reset before
    // the database is closed and the next test begins.
    jet::Database::FailNthCall(0);
    // The database may be null when opening failed, since TearDown runs even then.
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
    EXPECT_EQ(boxes.pending(), 0u) << "answers queued for boxes that never came";
  }

  jet::Database& db() { return *gGlobalnaDatabaza; }
  void sql(const QString& s, const QVariantList& p = {}) {
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(db().Execute(s, p)) << s.toStdString() << ": " << db().lastError().description.toStdString();
  }
  QVariant hodnota(const QString& s, const QVariantList& p = {}) { return dbtest::Hodnota(db(), s, p); }
  QStringList riadky(const QString& s, const QVariantList& p = {}) { return dbtest::Riadky(db(), s, p); }
  // Table and condition become part of the SQL text, while values belong in p, one for each
  // question mark.
  int pocet(const QString& tabulka, const QString& podmienka = QString(), const QVariantList& p = {}) {
    return hodnota(QStringLiteral("SELECT COUNT(*) FROM ") + tabulka +
                       (podmienka.isEmpty() ? QString() : QStringLiteral(" WHERE ") + podmienka),
                   p)
        .toInt();
  }

  // A device as the properties window leaves it.
  void zariadenie(int adresa, int typ, const QString& umiestnenie = QString(), bool kommOk = true,
                  bool nevypytovat = false) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, nevypytovat, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, ?, ?, ?, ?, False, False)"),
        {adresa, typ, umiestnenie, kommOk, nevypytovat});
  }
  // Columns not named here stay Null, unlike in a row written by the save.
  void parametre(int adresa, int kodZon, int zatvaraciCas = 60) {
    sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, kod_povolenych_casovych_zon, "
                       "zatvaraci_cas_v_sec, opakovany_alarm, cas_aktualizovaneho_tlacidla_sec) "
                       "VALUES (?, ?, ?, False, 1)"),
        {adresa, kodZon, zatvaraciCas});
  }
  void zona(int cislo, int od, int po, bool dvere = false, bool zakazVstup = false, bool zakazVystup = false,
            int dni = 0) {
    sql(QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                       "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {cislo, od, po, dvere, dni, zakazVstup, zakazVystup});
  }
  void nazov(int adresa, int kod, const QString& text) {
    sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, ?, ?)"),
        {adresa, kod, text});
  }
  // Names of the event codes of a device: "code=text", by code.
  QStringList nazvy(int adresa) {
    QStringList out;
    auto rs = db().OpenRecordset(
        QStringLiteral("SELECT index_dp, pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = ? ORDER BY index_dp"),
        {adresa}, jet::RecordsetType::Snapshot);
    // A query that fails gives an empty list, the same as a device without names.
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString() + '=' + rs->Fields(1).toString();
    return out;
  }
  bool trebaAktualizovat(int adresa) {
    return hodnota(QStringLiteral("SELECT treba_aktualizovat FROM zariadenia WHERE sietova_adresa = ?"), {adresa})
        .toBool();
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::TestClock clock{QDateTime(QDate(2026, 4, 20), QTime(9, 30, 0))};
};

}  // namespace devicestest
