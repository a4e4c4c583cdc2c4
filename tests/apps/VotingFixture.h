/*
 * Each test gets its own INI file, folder and database through the program's three globals, which
 * the code under test reads by itself. SetUp points the globals at the temporary folder before it
 * opens the database, and TearDown closes the database again before the folder member is
 * destroyed. Tests then add owners, devices, presentees, voters and events with the helpers, which
 * write rows directly and skip the program's own rules.
 */
#pragma once

// A program folder with a fresh database and INI file for the voting rules
// and windows, scripted boxes and a frozen clock, and helpers to fill the
// tables the voting reads.

#include <gtest/gtest.h>

#include <QVariantList>
#include <memory>
#include <ostream>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// GoogleTest finds this overload through QString's own namespace, the global one, so it must not
// move into votingtest. Failure messages then show the quoted text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace votingtest {

class VotingTest : public ::testing::Test {
 private:
  // Declared before the other members, so it is built first and destroyed last, after folder,
  // boxes and clock.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString> stav_{gIniSubor, gGlobalnaDatabaza,
                                                                                       gAdresarAplikacie};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    // One Yes is queued in case opening a database in the empty folder asks a question. Clearing
    // the boxes afterwards keeps it out of the test's own count.
    boxes.answer(platform::MsgResult::Yes);
    // A fatal failure in SetUp skips the test body, but TearDown still runs.
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
    // The test starts with no key rows, so the owners found later are those it added.
    sql(QStringLiteral("DELETE FROM zoznam_klucov"));
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    // The pointer may be empty here, since a test can close and release the database itself.
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    // A failed statement prints its SQL and the database's description, but ends only this helper;
    // the calling test goes on.
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
  // Returns the first field of the rows as text. A query that cannot be opened is recorded as a
  // failure and gives an empty list.
  QStringList column(const QString& s, const QVariantList& p = {}) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << s.toStdString();
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString();
    return out;
  }
  // With no row at all the result is -1, so it cannot pass for a count of 0.
  int count(const QString& s, const QVariantList& p = {}) {
    const QStringList c = column(s, p);
    return c.isEmpty() ? -1 : c[0].toInt();
  }

  static void ini(const char* key, const QString& value, const char* section = "MAIN") {
    gIniSubor.setIniString(QString::fromLatin1(section), QString::fromLatin1(key), value);
  }
  // Sets the voting state without going through the steps that normally lead to it, so a test must
  // fill the matching tables itself.
  static void state(int s) { ini("STATUS_HLASOVACIEHO_SYSTEMU", QString::number(s)); }

  // An owner row of a key.
  void owner(const QString& id, const QVariant& meno, const QVariant& cislo = {}, const QVariant& poschodie = {},
             const QVariant& byt = {}, bool pravo = true) {
    // Adds an ordinary key, neither a system key nor a visit. A second call with the same
    // identifier adds a second owner of that key; it does not replace the first.
    sql(QStringLiteral(
            "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
            "poschodie, cislo_bytu, pravo_na_hlasovanie, typ_systemoveho_kluca, flag_navsteva) "
            "VALUES (?, ?, ?, ?, ?, ?, 0, False)"),
        {id, meno, cislo, poschodie, byt, pravo});
  }
  void device(int adresa, const QString& umiestnenie, int typ = 1) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, nevypytovat, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, ?, ?, True, False, False, False)"),
        {adresa, typ, umiestnenie});
  }
  void presentee(const QString& id) {
    sql(QStringLiteral("INSERT INTO prezentacia (identifikator_kluca) VALUES (?)"), {id});
  }
  void voter(const QString& id, int status) {
    sql(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, ?)"), {id, status});
  }
  // Stores a finished event for the evaluations that read history. It does not pass through the
  // online processing, so no presentee or vote comes of it.
  void event(int adresa, const QDateTime& kedy, const QString& id, int kod) {
    sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                       "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
        {adresa, kedy, id, kod});
  }
  // A file of the program folder decoded from the code page.
  QString text(const QString& name) const { return platform::fromCp1250(folder.read(name)); }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  // Tests rely on this date: the default period of the long-term evaluation is February 2026, and
  // "today" is 15.3.2026.
  testing_support::TestClock clock{QDateTime(QDate(2026, 3, 15), QTime(14, 5, 9))};
};

}  // namespace votingtest
