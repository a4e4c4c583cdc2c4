#pragma once

// A program folder with a fresh database and INI file for the rules of the
// key subsystem, scripted boxes, and small helpers to fill and read tables.

#include <gtest/gtest.h>

#include <QVariantList>
#include <memory>
#include <ostream>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "db/ModuleDB.h"
#include "devices/StavZariadeni.h"
#include "platform/AppPaths.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"
#include "support/UlozenyStav.h"

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace keystest {

class KeysTest : public ::testing::Test {
 private:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString, bool> stav_{
      gIniSubor, gGlobalnaDatabaza, gAdresarAplikacie, gZmenaPriradeniaKlucov};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
    // The special pseudo-keys of the default records stay out of the way of the tests.
    sql(QStringLiteral("DELETE FROM zoznam_klucov"));
  }
  void TearDown() override {
    jet::Database::FailNthCall(0);
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }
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

  // An ordinary key as the key editor stores it.
  void key(const QString& id, const QString& meno, const QVariant& poradove = {}, bool alarm = false,
           bool hlasovanie = false, const QString& fotka = {}) {
    sql(QStringLiteral(
            "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
            "vyvolat_alarm_pri_pouziti_kluca, pravo_na_hlasovanie, typ_systemoveho_kluca, flag_navsteva, "
            "fotka_subor, rozhodovaci_modul) VALUES (?, ?, ?, ?, ?, 0, False, ?, 0)"),
        {id, meno, poradove, alarm, hlasovanie, fotka});
  }
  void device(int adresa, const QString& umiestnenie) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, nevypytovat, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, 1, ?, True, False, False, False)"),
        {adresa, umiestnenie});
  }
  void voicePrompt(const QString& id, int cislo) {
    sql(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, hlasova_vyzva_subor, max_pocet_prehravani, "
                       "pocet_prehravani, id_hlasovej_vyzvy) VALUES (?, 'x.wav', 0, 0, ?)"),
        {id, cislo});
    sql(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (?, 3)"),
        {cislo});
  }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
};

// Valid identifiers (their last byte is the checksum of the others).
inline const QString kKlucA = QStringLiteral("010203040506070f");
inline const QString kKlucB = QStringLiteral("0a0b0c0d0e0f10be");
inline const QString kKlucC = QStringLiteral("aabbccddeeff0021");
inline const QString kKlucD = QStringLiteral("11223344556677ff");
// An ordinary key that happens to begin like an intercom event.
inline const QString kKlucD100 = QStringLiteral("d100010030100069");
}  // namespace keystest
