// The owner photo control and the photo area of the owner editors: each keeps
// the bytes of the photo it shows.

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "UiFixture.h"
#include "support/ui/Picture.h"
#include "ui/OblastFotky.h"
#include "ui/RamFotky.h"
#include "ui/ctlFotkaUzivatela.h"

namespace {

using testing_support::Picture;
using uitest::MsgResult;
using uitest::UiDbTest;

// Sixteen characters, as wide as identifikator_kluca in the fixture's table. The letters in kKlucB
// matter: the table holds "aa", so a lookup with "AA" proves that letter case does not count.
const QString kKlucA = QStringLiteral("0123456789abcdef"), kKlucB = QStringLiteral("00000000000000aa"),
              kKlucC = QStringLiteral("00000000000000bb");

class PhotoControlTest : public UiDbTest {
 protected:
  // Stores one key row with its photo encoded by ZlozZaznamFotky, the function whose result
  // ZaznamFotky is compared with below. It must run before a control is asked for that key.
  void key(const QString& id, const FotkaMajitela& fotka) {
    sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                       "fotka_subor) VALUES (?, 'x', 0, ?)"),
        {id, ZlozZaznamFotky(fotka)});
  }
};

TEST(PhotoSizeTest, ScaledToFitTheArea) {
  // The smaller of the two ratios decides: 300/100 = 3 and 300/50 = 6, so both sides grow by 3 to
  // 300 x 150. Small pictures are enlarged, large ones reduced.
  EXPECT_EQ(VelkostFotkyVPloche({100, 50}, {300, 300}), QSize(300, 150));
  EXPECT_EQ(VelkostFotkyVPloche({1000, 500}, {300, 300}), QSize(300, 150));
  EXPECT_EQ(VelkostFotkyVPloche({50, 100}, {300, 300}), QSize(150, 300));
  // A picture without size has no ratio to scale by; the answer is the invalid QSize(), which is
  // -1 x -1 and not 0 x 0.
  EXPECT_EQ(VelkostFotkyVPloche({0, 0}, {300, 300}), QSize());
}

TEST_F(PhotoControlTest, ScaledToTheControlAtTheTopLeftOrACross) {
  key(kKlucA, {"png", Picture(100, 50)});
  key(kKlucB, {"jpeg", Picture(50, 100, "JPG")});
  key(kKlucC, {"png", "not a picture"});
  ctlFotkaUzivatela c;
  c.resize(300, 300);
  auto* ram = c.findChild<RamFotky*>(QStringLiteral("picFotkaUzivatela"));
  auto* img = c.findChild<QLabel*>(QStringLiteral("imgFotka"));
  EXPECT_TRUE(ram->BezFotky());  // a new control shows no photo
  EXPECT_TRUE(c.identifikator_kluca(kKlucA, -1));
  const QRect vnutro = ram->contentsRect();
  EXPECT_EQ(ram->geometry(), c.rect());
  EXPECT_FALSE(ram->BezFotky());
  EXPECT_EQ(img->geometry(), QRect(vnutro.topLeft(), QSize(vnutro.width(), vnutro.width() / 2)));
  EXPECT_TRUE(c.identifikator_kluca(kKlucB.toUpper(), -1));  // a four-letter extension is shown
  EXPECT_EQ(img->geometry(), QRect(vnutro.topLeft(), QSize(vnutro.height() / 2, vnutro.height())));
  // A photo is still showing when this starts, so the first miss must also clear it: bytes that
  // are no picture, then an unknown key, then an empty one.
  for (const QString& id : {kKlucC, QStringLiteral("1111222233334444"), QString()}) {
    EXPECT_FALSE(c.identifikator_kluca(id, -1));
    EXPECT_TRUE(ram->BezFotky());
    EXPECT_TRUE(img->isHidden());
    EXPECT_EQ(c.Fotka(), std::nullopt);
  }
}

TEST_F(PhotoControlTest, EachControlKeepsItsOwnPhotoAndWritesNoFile) {
  const QByteArray a = Picture(100, 50), b = Picture(40, 80);
  key(kKlucA, {"png", a});
  key(kKlucB, {"png", b});
  ctlFotkaUzivatela prvy, druhy;
  ASSERT_TRUE(prvy.identifikator_kluca(kKlucA, -1));
  ASSERT_TRUE(druhy.identifikator_kluca(kKlucB, -1));
  EXPECT_EQ(prvy.Fotka(), (FotkaMajitela{"png", a}));
  EXPECT_EQ(druhy.Fotka(), (FotkaMajitela{"png", b}));
  // Both photos are loaded at this point, so a temporary file left for either would be found here.
  EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("tmpfotka*")}, QDir::Files), QStringList());
}

TEST_F(PhotoControlTest, PhotoAreaChangeAndDelete) {
  folder.write("a.png", Picture(60, 60));
  folder.write("text.jpg", "just text");
  OblastFotky o;
  o.resize(200, 260);
  auto* img = o.findChild<QLabel*>(QStringLiteral("imgFotka"));
  EXPECT_EQ(img->y() - o.contentsRect().top(), 24);  // below the strip of 360 twips
  EXPECT_TRUE(o.BezFotky());

  // A text file is refused with its path, the dialog comes back with it; Cancel keeps the photo as it was.
  dialogs.answerFile(folder.file("text.jpg")).answer(MsgResult::OK).answerFile(QString());
  // The click returns after the three queued answers are used: the chosen text file, OK to the
  // message, and an empty path that stands for Cancel.
  o.findChild<QPushButton*>(QStringLiteral("cmdZmenitFotku"))->click();
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_TRUE(dialogs.shown()[1].text.startsWith(QStringLiteral("Nebolo možné načítať súbor ako obrázok\r\n") +
                                                 folder.file("text.jpg") + QStringLiteral("\r\n")));
  EXPECT_EQ(dialogs.shown()[1].icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(dialogs.shown()[2].defaultText.endsWith(folder.file("text.jpg")));
  EXPECT_EQ(o.Fotka(), std::nullopt);
  EXPECT_EQ(o.ZaznamFotky(), QString());

  // The chosen file's bytes are kept: the file may change or go before the save.
  dialogs.clear();
  dialogs.answerFile(folder.file("a.png"));
  o.findChild<QPushButton*>(QStringLiteral("cmdZmenitFotku"))->click();
  const FotkaMajitela zvolena{"png", Picture(60, 60)};
  // The file is replaced by another picture, so reading it again instead of using the kept bytes
  // would fail the next checks.
  folder.write("a.png", Picture(10, 10));
  EXPECT_EQ(o.Fotka(), zvolena);
  EXPECT_EQ(o.ZaznamFotky(), ZlozZaznamFotky(zvolena));
  EXPECT_FALSE(o.BezFotky());
  const QRect r = o.contentsRect();
  // A square picture is limited by the shorter side. QRect::bottom() is the last row inside, hence
  // the + 1: without a frame, 260 - 24 = 236 rows are left against 200 columns, giving 200 x 200.
  const int dostupne = std::min(r.width(), r.bottom() + 1 - img->y());
  EXPECT_EQ(img->size(), QSize(dostupne, dostupne));
  EXPECT_EQ(img->x(), r.left());

  dialogs.clear();
  // No comes first: the same click must leave the photo alone once before Yes removes it.
  dialogs.answer(MsgResult::No).answer(MsgResult::Yes);
  o.findChild<QPushButton*>(QStringLiteral("cmdVymazatFotku"))->click();
  EXPECT_EQ(o.Fotka(), zvolena);
  o.findChild<QPushButton*>(QStringLiteral("cmdVymazatFotku"))->click();
  EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Vymazať fotku?"), QStringLiteral("Vymazať fotku?")}));
  EXPECT_EQ(dialogs.shown()[0].defaultButton, 1);
  EXPECT_EQ(o.Fotka(), std::nullopt);
  EXPECT_TRUE(o.BezFotky());
}

}  // namespace
