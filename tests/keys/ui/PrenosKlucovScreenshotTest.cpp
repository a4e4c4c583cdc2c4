// Draws the import, export and read-back windows, filled from a small
// database, into $KALVORT_SCREENSHOT_DIR (scripts/screenshot).

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmExportovatKluce.h"
#include "keys/ui/frmImportovatKluce.h"
#include "keys/ui/frmNacitanieIdentifikatorovKomunikacia.h"
#include "keys/ui/frmNacitanieIdentifikatorovKonfig.h"
#include "support/ui/Snimka.h"

namespace keystest {
namespace {

// Builds the key transfer windows over three devices and four groups, selects a few rows and
// options, and hands each window to UlozSnimku under the name of its picture. The import, export
// and read-back settings windows are shown and then rejected before the next one is built. The
// communication window is filled by hand and drawn unshown. Nothing is compared, so the test only
// fails if a step breaks.
class PrenosKlucovScreenshotTest : public KeyWindowsTest {
 public:
  void Save(QWidget& w, const QString& name, bool show = true) { testing_support::UlozSnimku(w, name, show); }
};

TEST_F(PrenosKlucovScreenshotTest, Screenshot) {
  device(1, QString::fromUtf8("Hlavný vchod"));
  device(2, QString::fromUtf8("Garáž"));
  device(14, QString::fromUtf8("Zadný vchod do dvora"));
  for (const char* g : {"Byt 1", "Byt 2", "Správa budovy", "O'Brien"})
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});

  // The import window asks for its file by itself, without a click, so the answer has to be queued
  // before the window is built.
  boxes.answerFile(folder.file(QStringLiteral("zamok.zm")));
  frmImportovatKluce import;
  import.findChild<QListWidget*>(QStringLiteral("lstSkupiny"))->item(2)->setSelected(true);
  Save(import, QStringLiteral("frmImportovatKluce"));
  Indexed<QRadioButton>(&import, "optPriradenie", 1)->click();
  Save(import, QStringLiteral("frmImportovatKluce_zariadenia"));
  import.reject();

  // The trailing underscore is needed because export is a C++ keyword.
  frmExportovatKluce export_;
  export_.findChild<QListWidget*>(QStringLiteral("lstSkupiny"))->item(0)->setSelected(true);
  Save(export_, QStringLiteral("frmExportovatKluce"));
  export_.reject();

  frmNacitanieIdentifikatorovKonfig konfig;
  Indexed<QRadioButton>(&konfig, "optPriradenie", 1)->click();
  // Row 2 exists only because three devices were stored above; item() returns null for a row that
  // is not there.
  konfig.findChild<QListWidget*>(QStringLiteral("lstZariadenia"))->item(2)->setSelected(true);
  Save(konfig, QStringLiteral("frmNacitanieIdentifikatorovKonfig"));
  konfig.reject();

  // Drawn without showing it: shown, it would start talking to the device.
  frmNacitanieIdentifikatorovKomunikacia komunikacia;
  komunikacia.findChild<QLabel*>(QStringLiteral("lblLog"))
      ->setText(QString::fromUtf8("Zistenie identifikátora 37/120"));
  auto* bar = komunikacia.findChild<QProgressBar*>(QStringLiteral("prgPriebeh"));
  bar->setRange(0, 120);
  bar->setValue(37);
  // Qt replaces %v with the value and %m with the maximum, so the bar reads 37/120 and agrees with
  // the label.
  bar->setFormat(QStringLiteral("%v/%m"));
  bar->setTextVisible(true);
  Save(komunikacia, QStringLiteral("frmNacitanieIdentifikatorovKomunikacia"), false);
}

}  // namespace
}  // namespace keystest
