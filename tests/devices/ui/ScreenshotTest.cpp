// Pictures of the device windows on a small database, saved when
// KALVORT_SCREENSHOT_DIR names a folder (scripts/screenshot); otherwise only
// drawn.

#include <QGroupBox>
#include <QProgressBar>

#include "OknaFixture.h"
#include "devices/TypZariadenia.h"
#include "devices/ui/frmCasoveZonySystemu.h"
#include "devices/ui/frmOfflineKomunikacia.h"
#include "devices/ui/frmVlastnostiZariadenia.h"
#include "devices/ui/frmZoznamZariadeni.h"
#include "ui/ZobrazStav.h"

namespace devicestest {
namespace {

// Seeds one small database for the whole run; the single test then builds each window in its own
// scope, so one is destroyed before the next is created.
class ScreenshotTest : public OknaTest {
 protected:
  void SetUp() override {
    OknaTest::SetUp();
    // Zone bounds are seconds since midnight: zone 1 runs from 07:00:00 to 15:59:59 (57599), zone
    // 2 the whole day up to 86399, zone 4 from 18:00:00 to 21:00:59.
    zona(1, 7 * 3600, 15 * 3600 + 59 * 60 + 59, false, false, false, 1);
    zona(2, 0, 86399, true);
    zona(4, 18 * 3600, 21 * 3600 + 59, false, true, false, 2);
    zariadenie(1, 1, QString::fromUtf8("Hlavný vchod"));
    zariadenie(2, 2, QString::fromUtf8("Jedáleň"), false);
    zariadenie(5, 3, QString::fromUtf8("Dochádzka - vrátnica"));
    zariadenie(9, 4, QString::fromUtf8("Archív"), true, true);
    parametre(1, 0x03);
    parametre(5, 0x09);
    nazov(5, 1, QString::fromUtf8("Príchod"));
    nazov(5, 2, "Odchod");
    nazov(5, 101, "Obed");
    nazov(5, 102, QString::fromUtf8("Lekár"));
  }
  // The wait runs the event loop so that pending layout and paint events are handled before the
  // grab. An unset or empty variable skips the save but still checks that the picture isn't null;
  // a named folder must already exist, or the save fails the test.
  void uloz(QWidget* okno, const QString& nazov) {
    QTest::qWait(30);
    const QPixmap obrazok = okno->grab();
    EXPECT_FALSE(obrazok.isNull());
    const QString priecinok = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
    if (!priecinok.isEmpty()) {
      EXPECT_TRUE(obrazok.save(priecinok + '/' + nazov + ".png"));
    }
  }
};

TEST_F(ScreenshotTest, Screenshot) {
  {
    frmZoznamZariadeni okno;
    okno.show();
    // A maximised state is cleared first, so that the size set next decides the picture's size.
    okno.setWindowState(Qt::WindowNoState);
    okno.resize(760, 420);
    uloz(&okno, "frmZoznamZariadeni");
  }
  {
    frmCasoveZonySystemu okno;
    okno.show();
    uloz(&okno, "frmCasoveZonySystemu");
  }
  {
    // Drawn without showing it: a shown window starts its run.
    frmOfflineKomunikacia okno(9);
    okno.findChild<QLabel*>(QStringLiteral("lblLog"))->setText(QString::fromUtf8("Poslanie kľúča (12/40)"));
    ZobrazPriebeh(okno.findChild<QProgressBar*>(QStringLiteral("prgPriebeh")), 11, 40);
    uloz(&okno, "frmOfflineKomunikacia");
  }
  for (int typ : {1, 2, 3, 4}) {
    frmVlastnostiZariadenia okno;
    // Indexed by type, with slot 0 as filler: type 3 opens address 5, matching the devices added
    // in SetUp.
    const int adresa[] = {0, 1, 2, 5, 9};
    okno.PripravZariadenie(adresa[typ]);
    if (typ == 2) okno.Kopia<QLineEdit>("txtPomenovanieDPObjednavacaObedov", 0)->setText("Menu #1");
    okno.show();
    // Type 1 keeps the plain name; the others get a suffix, such as frmVlastnostiZariadenia_3, so
    // no picture overwrites another.
    uloz(&okno,
         typ == 1 ? QStringLiteral("frmVlastnostiZariadenia") : QStringLiteral("frmVlastnostiZariadenia_%1").arg(typ));
  }
}

}  // namespace
}  // namespace devicestest
