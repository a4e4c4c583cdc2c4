/*
 * Prepares the global state that the monitoring code works on and takes it down again after each
 * test. SetUp points the INI file, the program folder and the global database at a temporary
 * folder, and the helpers then write rows straight into the tables through that database. A
 * derived fixture with its own SetUp has to call this one first, because the helpers dereference
 * the global database.
 */
#pragma once

// A program folder with a fresh database and INI file for the monitoring
// rules and windows, and small helpers to fill and read tables.

#include <gtest/gtest.h>

#include <QRect>
#include <QVariantList>
#include <memory>
#include <ostream>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// GoogleTest finds this overload by argument type and prints the text itself when a comparison of
// strings fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace monitortest {

class MonitorTest : public ::testing::Test {
 private:
  // Declared first and so destroyed last, after the folder and the dialogs.
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString> stav_{gIniSubor, gGlobalnaDatabaza,
                                                                                       gAdresarAplikacie};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    // Ends with a slash, so a file name can be appended directly.
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    // Closed here because the temporary folder is destroyed only after TearDown, and the database
    // file should not be open by then.
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }
  jet::Database& db() { return *gGlobalnaDatabaza; }

  // A failed assertion leaves only this helper, not the test that called it, so the test runs on
  // with the row missing.
  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(db().Execute(s, p)) << s.toStdString() << ": " << db().lastError().description.toStdString();
  }
  // Returns one string per row with the fields joined by "|", such as "1|B|30|40|100|90". If the
  // query fails, the failure is recorded and the list stays empty.
  QStringList column(const QString& s, const QVariantList& p = {}) {
    QStringList out;
    auto rs = db().OpenRecordset(s, p, jet::RecordsetType::Snapshot);
    EXPECT_TRUE(rs) << s.toStdString();
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      QStringList row;
      for (int i = 0; i < rs->FieldCount(); ++i) row << rs->Fields(i).toString();
      out << row.join(QLatin1Char('|'));
    }
    return out;
  }
  // The location is a QVariant so that a test can store NULL, which differs from an empty text.
  void device(int adresa, const QVariant& umiestnenie, int typ = 1) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, umiestnenie, typ_zariadenia) VALUES (?, ?, ?)"),
        {adresa, umiestnenie, typ});
  }
  // Adds an ordinary key, that is one of system type 0. An empty photo name is stored as NULL.
  void key(const QString& id, const QString& meno, const QString& poschodie = {}, const QString& byt = {},
           const QString& fotka = {}) {
    sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poschodie, cislo_bytu, "
                       "typ_systemoveho_kluca, flag_navsteva, fotka_subor) VALUES (?, ?, ?, ?, 0, False, ?)"),
        {id, meno, poschodie, byt, fotka.isEmpty() ? QVariant() : QVariant(fotka)});
  }
  void zone(int id, const QString& nazov, QRect r) {
    sql(QStringLiteral("INSERT INTO online_sledovanie_udalosti_zony (id_zony, oznacenie, px_left, px_top, px_width, "
                       "px_height) VALUES (?, ?, ?, ?, ?, ?)"),
        {id, nazov, r.left(), r.top(), r.width(), r.height()});
  }
  // Ties a direction and a lock address to a zone; watch(5, 1, 15) later reads back as the item
  // "115,".
  void watch(int id, int smer, int adresa) {
    sql(QStringLiteral("INSERT INTO online_sledovanie_udalosti_definicie (id_zony, smer_vstupu_kod, sietova_adresa) "
                       "VALUES (?, ?, ?)"),
        {id, smer, adresa});
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
};

}  // namespace monitortest
