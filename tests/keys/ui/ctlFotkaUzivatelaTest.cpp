// The owner photo control and the photo area of the owner editors.

#include <QLabel>
#include <QPushButton>

#include "KeyWindowsFixture.h"
#include "keys/ui/OblastFotky.h"
#include "keys/ui/RamFotky.h"
#include "keys/ui/ctlFotkaUzivatela.h"

namespace keystest {
namespace {

// Checks how an owner's photo is scaled, replaced and removed, in the display control and in the
// editors' photo area. The first test stores photos with keys and asks the control for them by
// identifier; the second picks files through scripted dialogs. In both, BezFotky() tells whether
// the no-photo state is on, and the geometry of the inner label shows the scaling.
class PhotoControlTest : public KeyWindowsTest {};

TEST_F(PhotoControlTest, ScaledToTheControlAtTheTopLeftOrACross) {
  key(kKlucA, QStringLiteral("Anna"), {}, false, false, ZlozZaznamFotky(QStringLiteral("png"), Picture(100, 50)));
  key(kKlucB, QStringLiteral("Boris"), {}, false, false,
      ZlozZaznamFotky(QStringLiteral("jpeg"), Picture(50, 100, "JPG")));
  key(kKlucC, QStringLiteral("Cyril"), {}, false, false, QStringLiteral("png;not a picture"));
  ctlFotkaUzivatela c;
  c.resize(300, 300);
  auto* ram = c.findChild<RamFotky*>(QStringLiteral("picFotkaUzivatela"));
  auto* img = c.findChild<QLabel*>(QStringLiteral("imgFotka"));
  EXPECT_TRUE(ram->BezFotky());  // a new control shows no photo
  EXPECT_TRUE(c.identifikator_kluca(kKlucA, -1));
  const QRect vnutro = ram->contentsRect();
  EXPECT_EQ(ram->geometry(), c.rect());
  EXPECT_FALSE(ram->BezFotky());
  // The 100 by 50 picture is twice as wide as high, so the width limits it: an area 298 wide would
  // give 298 by 149, placed at the top left.
  EXPECT_EQ(img->geometry(), QRect(vnutro.topLeft(), QSize(vnutro.width(), vnutro.width() / 2)));
  EXPECT_TRUE(c.identifikator_kluca(kKlucB.toUpper(), -1));  // four-letter extension shown
  // The 50 by 100 picture is limited by the height instead, and its width is half of that.
  EXPECT_EQ(img->geometry(), QRect(vnutro.topLeft(), QSize(vnutro.height() / 2, vnutro.height())));
  // An unreadable photo, a key that is not stored and an empty identifier all end the same way.
  // The first of them also has to clear the photo still shown for kKlucB.
  for (const QString& id : {kKlucC, kKlucD, QString()}) {
    EXPECT_FALSE(c.identifikator_kluca(id, -1));
    EXPECT_TRUE(ram->BezFotky());
    EXPECT_TRUE(img->isHidden());
  }
}

TEST_F(PhotoControlTest, PhotoAreaChangeAndDelete) {
  folder.write("a.png", Picture(60, 60));
  folder.write("text.jpg", "just text");
  OblastFotky o;
  o.resize(200, 260);
  auto* img = o.findChild<QLabel*>(QStringLiteral("imgFotka"));
  // A twip is 1/1440 inch, so at 96 dots per inch 360 / 15 = 24 pixels.
  EXPECT_EQ(img->y() - o.contentsRect().top(), 24);  // below the strip of 360 twips
  EXPECT_TRUE(o.BezFotky());

  // A text file is refused with its path, the dialog comes back with it; Cancel keeps the photo as it was.
  boxes.answerFile(folder.file("text.jpg")).answer(platform::MsgResult::OK).answerFile(QString());
  o.findChild<QPushButton*>(QStringLiteral("cmdZmenitFotku"))->click();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith(QStringLiteral("Nebolo možné načítať súbor ako obrázok\r\n") +
                                               folder.file("text.jpg") + QStringLiteral("\r\n")));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Exclamation);
  EXPECT_TRUE(o.FotkaSubor().isEmpty());

  boxes.clear();
  boxes.answerFile(folder.file("a.png"));
  o.findChild<QPushButton*>(QStringLiteral("cmdZmenitFotku"))->click();
  EXPECT_EQ(o.FotkaSubor(), folder.file("a.png"));
  EXPECT_FALSE(o.BezFotky());
  const QRect r = o.contentsRect();
  // bottom() is the last row inside the rectangle, hence the + 1. A square picture fills the
  // smaller of the width and the height left under the strip: without a frame, min(200, 260 - 24)
  // = 200.
  const int dostupne = std::min(r.width(), r.bottom() + 1 - img->y());
  EXPECT_EQ(img->size(), QSize(dostupne, dostupne));
  EXPECT_EQ(img->x(), r.left());

  boxes.clear();
  boxes.answer(platform::MsgResult::No).answer(platform::MsgResult::Yes);
  o.findChild<QPushButton*>(QStringLiteral("cmdVymazatFotku"))->click();
  // The first answer was No, so the chosen file must still be there; only the Yes that follows
  // empties it.
  EXPECT_EQ(o.FotkaSubor(), folder.file("a.png"));
  o.findChild<QPushButton*>(QStringLiteral("cmdVymazatFotku"))->click();
  EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Vymazať fotku?"), QStringLiteral("Vymazať fotku?")}));
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_TRUE(o.FotkaSubor().isEmpty());
  EXPECT_TRUE(o.BezFotky());
}

}  // namespace
}  // namespace keystest
