/*
 * Gives the upgrade tests their own INI file, byte-level access to the database file and a
 * conversion chain that is reset after each test. SetUp points the global gIniSubor into the
 * test's folder, so the network name helpers read and write there. TearDown puts the program's own
 * chain back before the base class cleans up, so steps replaced by one test do not reach the next.
 */
#pragma once

// The program folder, INI file and scripted boxes for the upgrade tests.

#include <QFile>

#include "../DbFixture.h"
#include "StaraDatabaza.h"
#include "common/CVexIni.h"
#include "db/KonverziaTabuliek.h"
#include "support/UlozenyStav.h"

namespace upgradetest {

using dbtest::kCrLf;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

class UpgradeTest : public dbtest::DbTest {
 protected:
  void SetUp() override { gIniSubor.setFileName(folder.file("kalvort.ini")); }
  void TearDown() override {
    db::NastavRetazecKonverziiPreTest(std::nullopt);
    DbTest::TearDown();
  }
  testing_support::UlozenyStav<CVexIni> stav_{gIniSubor};

  QString iniNazovSiete() const { return gIniSubor.IniString("MAIN", "NAZOV_SIETE"); }
  void setIniNazovSiete(const QString& nazov) const { gIniSubor.setIniString("MAIN", "NAZOV_SIETE", nazov); }

  QByteArray bytes(const QString& name = QStringLiteral("kalvort.mdb")) const { return folder.read(name); }
  void restore(const QByteArray& obsah, const QString& name = QStringLiteral("kalvort.mdb")) const {
    QFile::remove(dbPath(name));
    folder.write(name, obsah);
  }

  // The last box shown, or an empty one.
  testing_support::ShownBox lastBox() const {
    return boxes.shown().empty() ? testing_support::ShownBox{} : boxes.shown().back();
  }

 private:
};

}  // namespace upgradetest
