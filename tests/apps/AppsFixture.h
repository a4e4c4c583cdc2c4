#pragma once

// A program folder with a fresh database and INI file for the reports of the
// applications, scripted boxes, a recording desktop, a test clock and small
// helpers to fill tables and read the written files.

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

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace appstest {

// Valid identifiers of the personal-check station (their last byte is the
// checksum of the others).
inline const QString kKlucAno = QStringLiteral("010203040506070f");
inline const QString kKlucNie = QStringLiteral("0a0b0c0d0e0f10be");
inline const QString kKlucNovaka = QStringLiteral("aabbccddeeff0021");

class AppsTest : public ::testing::Test {
 private:
  testing_support::UlozenyStav<CVexIni, std::unique_ptr<jet::Database>, QString> stav_{gIniSubor, gGlobalnaDatabaza,
                                                                                       gAdresarAplikacie};

 public:
  void SetUp() override {
    gIniSubor.setFileName(folder.file("kalvort.ini"));
    gAdresarAplikacie = folder.path() + '/';
    boxes.answer(platform::MsgResult::Yes);
    ASSERT_TRUE(OtvorGlobalnuDatabazu(folder.file("kalvort.mdb"), nullptr));
    boxes.clear();
  }
  void TearDown() override {
    if (gGlobalnaDatabaza) gGlobalnaDatabaza->Close();
    gGlobalnaDatabaza.reset();
  }

  void sql(const QString& s, const QVariantList& p = {}) {
    ASSERT_TRUE(gGlobalnaDatabaza->Execute(s, p))
        << s.toStdString() << ": " << gGlobalnaDatabaza->lastError().description.toStdString();
  }

  // An ordinary key (or a visitor's) as the key editor stores it.
  void key(const QString& id, const QVariant& meno, const QVariant& poradove = {}, bool navsteva = false,
           int rozhodovaciModul = 0) {
    sql(QStringLiteral(
            "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
            "typ_systemoveho_kluca, flag_navsteva, nezahrnut_do_dochadzky, rozhodovaci_modul) "
            "VALUES (?, ?, ?, 0, ?, False, ?)"),
        {id, meno, poradove, navsteva, rozhodovaciModul});
  }
  void device(int adresa, const QVariant& umiestnenie, int typ = 1) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, nevypytovat, "
                       "treba_aktualizovat, ignorovat_alarmy) VALUES (?, ?, ?, True, False, False, False)"),
        {adresa, typ, umiestnenie});
  }
  void loaded(int adresa, const QString& id) {
    sql(QStringLiteral(
            "INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) VALUES (?, ?)"),
        {adresa, id});
  }
  void group(const QString& nazov) {
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {nazov});
  }
  void member(const QString& id, const QString& skupina) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
        {id, skupina});
  }
  void event(int adresa, const QDateTime& kedy, const QString& id, int kod) {
    sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                       "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
        {adresa, kedy, id, kod});
  }

  // A personal-check station: device 4 holding its YES and NO keys of a
  // decision module, device 12 holding none, and a registered owner's key.
  void station() {
    device(4, QStringLiteral("Vrátnica"));
    device(12, QStringLiteral("Vchod"));
    key(kKlucAno, QStringLiteral("ÁNO"), {}, false, 1);
    key(kKlucNie, QStringLiteral("NIE"), {}, false, 2);
    key(kKlucNovaka, QStringLiteral(" Ján Novák "), 2);
    loaded(4, kKlucAno);
    loaded(4, kKlucNie);
  }
  // A written file, decoded from the installation's code page.
  QString file(const QString& name) const { return platform::fromCp1250(folder.read(name)); }

  testing_support::TempProgramFolder folder;
  testing_support::ScriptedDialogs boxes;
  testing_support::RecordingDesktop desktop;
};

inline QDateTime At(int day, int h, int m = 0, int s = 0, int month = 5) {
  return QDateTime(QDate(2026, month, day), QTime(h, m, s));
}

}  // namespace appstest
