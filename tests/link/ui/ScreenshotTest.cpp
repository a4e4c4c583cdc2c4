// Each window of the device link drawn from a small database, saved to
// KALVORT_SCREENSHOT_DIR (scripts/screenshot) so its layout can be looked at.

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "common/ProgramovyAdresar.h"
#include "link/PollingFixture.h"
#include "link/ui/frmAlarmy.h"
#include "link/ui/frmCommDebug.h"
#include "link/ui/frmUdalostiSKlucami.h"
#include "link/ui/frmZurnal.h"
#include "platform/Cp1250.h"
#include "support/ui/Snimka.h"

namespace linktest {
namespace {

// Seeds the test database with two doors, two key owners, eight key events, two journal lines and
// two alarms, then opens four windows in turn and saves a grab of each. SetUp does the seeding;
// the test only opens, arranges and saves. Each window lives in its own block, so it is destroyed
// before the next is built. The bus starts only for the last one, which shows port traffic.
class LinkWindowsScreenshot : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    gAdresarAplikacie = folder.path() + QLatin1Char('/');
    // The same day as the events below, so the event viewer, which opens on today's events, has
    // rows to list.
    clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 30)));
    device(3, 1, true, false, QString::fromUtf8("Hlavný vchod"));
    device(4, 1, true, false, QString::fromUtf8("Garáž"));
    sql(
        QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (3, 1, "
                       "'Príchod'), (3, 2, 'Odchod'), (4, 1, 'Vjazd')"));
    QImage image(90, 120, QImage::Format_RGB32);
    image.fill(QColor(70, 110, 160));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poschodie, cislo_bytu, "
                       "fotka_subor, typ_systemoveho_kluca, flag_navsteva) VALUES ('0123456789abcdef', 'Ján Kováč', "
                       "'3', '12', ?, 0, False), ('00000000000001aa', 'Mária Horná', '1', '4', NULL, 0, False)"),
        {QStringLiteral("png;") + platform::fromCp1250(png)});
    const QString ids[] = {"0123456789abcdef", "00000000000001aa", "1111111111111111", "D100030015101800",
                           "D100030015101a00", "3333333300000000", "555555555555003c", "0123456789abcdef"};
    // Identifiers starting with D1 get address 255, the others alternate between 3 and 4. For i =
    // 3 that gives address 255, 8:15:07 and direction code 2.
    for (int i = 0; i < 8; ++i)
      sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                         "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
          {ids[i].startsWith("D1") ? 255 : 3 + i % 2, QDateTime(QDate(2026, 1, 15), QTime(8, 5 * i, 7)), ids[i],
           1 + i % 2});
    ZapisDoZurnalu(QString::fromUtf8("Štart programu"), 255);
    ZapisDoZurnalu(QString::fromUtf8("Zariadenie nekomunikuje"), 3);
    ZaradAlarm(3, QString::fromUtf8("3-Hlavný vchod: Násilné vlámanie"), true);
    ZaradAlarm(4, QString::fromUtf8("!!! NIE JE KOMUNIKÁCIA !!! 4 Garáž"), false);
  }
  void save(QWidget& w, const char* name) {
    // Runs the event loop for a moment, so that pending painting and short timers are done before
    // the grab.
    QTest::qWait(80);
    testing_support::UlozObrazok(w.grab(), QString::fromUtf8(name));
  }
  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
};

TEST_F(LinkWindowsScreenshot, Screenshot) {
  {
    frmUdalostiSKlucami okno;
    okno.resize(1280, 720);
    okno.show();
    QTest::qWait(50);
    auto* grid = okno.findChild<QTableView*>("grdFlexgrid");
    // The newest event is listed first, so row 7 is the 8:00:07 one, whose key belongs to the
    // owner with a photo.
    grid->setCurrentIndex(grid->model()->index(7, 0));
    // With the date range shown (automatic refresh off).
    okno.findChild<QCheckBox*>("chkAutomatickaAktualizacia")->setChecked(false);
    save(okno, "frmUdalostiSKlucami");
  }
  {
    frmAlarmy okno;
    okno.resize(1024, 600);
    okno.show();
    save(okno, "frmAlarmy");
  }
  {
    frmZurnal okno;
    okno.show();
    save(okno, "frmZurnal");
  }
  {
    startBus();
    frmCommDebug okno;
    okno.show();
    // Sent after the window is shown, because the window displays traffic only from its opening
    // on.
    gKomunikacnyPort->CommOutput("@0703M?xx\r\n");
    save(okno, "frmCommDebug");
  }
}

}  // namespace
}  // namespace linktest
