/*
 * Runs the splash window in its two modes, the plain splash and the modal About mode, against a
 * temporary program folder and a desktop that only records what it is asked to open. A test that
 * needs a distributor.ini writes it before it makes the window. inAboutMode() then does the clicks
 * while the window is modal, and desktop.urls shows afterwards which addresses they led to.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/ProgramSettings.h"
#include "platform/Dialogs.h"
#include "shell/frmSplash.h"
#include "support/Harness.h"

namespace {

class frmSplashTest : public ::testing::Test {
 protected:
  testing_support::TempProgramFolder folder;
  testing_support::RecordingDesktop desktop;
  // The distributor's TITLE becomes the application title of the whole process, so it is emptied
  // here or the next test would start with it.
  void TearDown() override { platform::SetApplicationTitle({}); }

  // Shows the window in About mode, runs `inside` while it is modal, closes it.
  void inAboutMode(frmSplash& w, const std::function<void()>& inside) {
    // UkazOAplikacii() blocks until the window is closed, so the clicks are queued first and run
    // from its event loop. Capturing by reference holds because the call returns only after the
    // lambda has closed the window.
    QTimer::singleShot(0, &w, [&] {
      inside();
      w.findChild<QPushButton*>("cmdNaspat")->click();
    });
    w.UkazOAplikacii();
  }
  void click(frmSplash& w, const char* name) {
    QTest::mouseClick(w.findChild<QLabel*>(name), Qt::LeftButton, {}, QPoint(1, 1));
  }
};

TEST_F(frmSplashTest, WithoutDistributorTheColumnGoesAndTitleHasVersion) {
  frmSplash w;
  EXPECT_EQ(w.width(), 5160 / 15);
  const ProgramVersion v = Version();
  EXPECT_EQ(w.lblTitle()->text(), QStringLiteral("kalvort - %1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
  EXPECT_TRUE(w.findChild<QPushButton*>("cmdNaspat")->isHidden());
  // Splash mode: no click opens anything.
  for (const char* name : {"lblVyrobca", "lblTitle", "lblDistributor"}) click(w, name);
  EXPECT_TRUE(desktop.urls.isEmpty());
  inAboutMode(w, [&] {
    EXPECT_TRUE(w.JeVModeOAplikacii());
    click(w, "lblDistributor");  // no WWW: the maker's address
    click(w, "lblLog");
  });
  EXPECT_EQ(desktop.urls, QStringList({MakerUrl(), MakerUrl()}));
}

TEST_F(frmSplashTest, DistributorBrandingTitleTextAndAddress) {
  folder.write("distributor.ini",
               "[MAIN]\r\nTITLE=Dozor\r\nTEXT=a`b``c\r\nWWW=www.dozor.example\r\nX_PIXEL=20\r\nY_PIXEL=10\r\n");
  frmSplash w;
  EXPECT_TRUE(w.lblTitle()->text().startsWith("Dozor - "));
  EXPECT_EQ(platform::ApplicationTitle(), "Dozor");
  auto* text = w.findChild<QLabel*>("lblDistributor");
  // Each backquote in TEXT becomes a line break, so the two in a row leave an empty line between b
  // and c.
  EXPECT_EQ(text->text().split('\n'), QStringList({"a", "b", "", "c"}));
  // 525 pixels against the 344 without a distributor: the column takes 181.
  EXPECT_EQ(w.width(), 7875 / 15);  // the column stays
  const auto* logo = w.findChild<QLabel*>("imgDistributor");
  EXPECT_EQ(logo->size(), QSize(20, 10));
  EXPECT_GT(text->y(), logo->y() + logo->height());
  inAboutMode(w, [&] { click(w, "lblDistributor"); });
  EXPECT_EQ(desktop.urls, QStringList({"http://www.dozor.example"}));
}

TEST_F(frmSplashTest, TheNetworkNameAndTheDistributorsLogoOpenNothing) {
  folder.write("distributor.ini", "[MAIN]\r\nTEXT=x\r\nWWW=www.dozor.example\r\nX_PIXEL=20\r\nY_PIXEL=10\r\n");
  frmSplash w;
  inAboutMode(w, [&] {
    click(w, "lblNazovSiete");
    click(w, "imgDistributor");
  });
  EXPECT_TRUE(desktop.urls.isEmpty()) << desktop.urls.join(' ').toStdString();
}

TEST_F(frmSplashTest, TheIconIsTheProgramsOwn) {
  frmSplash w;
  const QPixmap icon = w.findChild<QLabel*>("imgIcon")->pixmap();
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(495 / 15, 495 / 15));
  EXPECT_FALSE(w.windowIcon().isNull());
  // A drawing, not an empty square.
  const QImage image = icon.toImage();
  EXPECT_NE(image.pixelColor(image.width() / 2, image.height() / 2), image.pixelColor(0, 0));
  // scripts/screenshot keeps a picture of the window.
  const QString dir = qEnvironmentVariable("KALVORT_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    w.show();
    EXPECT_TRUE(w.grab().save(dir + "/frmSplash.png"));
  }
}

TEST_F(frmSplashTest, OnlyWebAddressesAreOpened) {
  for (const char* www : {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "smb://server/share"}) {
    SCOPED_TRACE(www);
    // Addresses recorded for one case must not count against the next one.
    desktop.urls.clear();
    folder.write("distributor.ini", QByteArray("[MAIN]\r\nTEXT=x\r\nWWW=") + www + "\r\n");
    frmSplash w;
    inAboutMode(w, [&] { click(w, "lblDistributor"); });
    EXPECT_TRUE(desktop.urls.isEmpty());
  }
}

TEST_F(frmSplashTest, EscapeClosesOnlyTheAboutWindow) {
  frmSplash w;
  w.show();
  // The window was shown with show(), not UkazOAplikacii(), so this is splash mode, where Escape
  // must leave it open.
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
}

}  // namespace
