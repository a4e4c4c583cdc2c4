/*
 * Lays out the photo area and keeps the chosen photo in fotka_, from which everything shown is
 * derived. The buttons change it only through NastavFotku, which stores the photo and redraws.
 * RozmiestniPas has to run before ZobrazFotku, because the space left for the photo is measured
 * from the place where the strip put the picture label; the constructor and resizeEvent both keep
 * that order.
 */
#include "ui/OblastFotky.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "ui/Twips.h"

namespace {
constexpr int kVyskaPasu = 360;  // twips: the photo starts at the foot of the strip
constexpr int kSirkaTlacidla = 375, kSirkaVymazat = 1020;
}  // namespace

OblastFotky::OblastFotky(QWidget* parent) : RamFotky(parent) {
  setObjectName(QStringLiteral("picFotka"));
  cmdZmenitFotku_ = new QPushButton(QStringLiteral("..."), this);
  cmdZmenitFotku_->setObjectName(QStringLiteral("cmdZmenitFotku"));
  cmdZmenitFotku_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte zmodifikovať fotku majiteľa kľúča"));
  cmdVymazatFotku_ = new QPushButton(QStringLiteral("Vymazať"), this);
  cmdVymazatFotku_->setObjectName(QStringLiteral("cmdVymazatFotku"));
  cmdVymazatFotku_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte vymazať fotku"));
  lblFotka_ = new QLabel(QStringLiteral("Fotka"), this);
  lblFotka_->setObjectName(QStringLiteral("lblPopis"));
  lblFotka_->setProperty("index", 6);
  lblFotka_->setAlignment(Qt::AlignCenter);
  imgFotka_ = new QLabel(this);
  imgFotka_->setObjectName(QStringLiteral("imgFotka"));
  imgFotka_->setScaledContents(true);
  tmpFotka_ = new QLabel(this);
  tmpFotka_->setObjectName(QStringLiteral("tmpFotka"));
  tmpFotka_->hide();
  connect(cmdZmenitFotku_, &QPushButton::clicked, this, &OblastFotky::cmdZmenitFotku_Click);
  connect(cmdVymazatFotku_, &QPushButton::clicked, this, &OblastFotky::cmdVymazatFotku_Click);
  RozmiestniPas();
  ZobrazFotku();
}

void OblastFotky::RozmiestniPas() {
  const QRect r = contentsRect();
  const int vyska = TwipsNaPixely(kVyskaPasu);
  cmdZmenitFotku_->setGeometry(r.left(), r.top(), TwipsNaPixely(kSirkaTlacidla), vyska);
  // QRect::right() is the last column inside, hence the 1: in an area from 0 to 199 a button of 68
  // pixels starts at 132 and ends at 199.
  cmdVymazatFotku_->setGeometry(r.right() + 1 - TwipsNaPixely(kSirkaVymazat), r.top(), TwipsNaPixely(kSirkaVymazat),
                                vyska);
  // The caption takes what the buttons leave: between a change button ending at 24 and a delete
  // button starting at 132 it starts at 25 and is 107 wide.
  lblFotka_->setGeometry(cmdZmenitFotku_->geometry().right() + 1, r.top(),
                         cmdVymazatFotku_->x() - cmdZmenitFotku_->geometry().right() - 1, vyska);
  // Only the position is set here; the size depends on the photo and is set in ZobrazFotku.
  imgFotka_->move(r.left(), r.top() + vyska);
}

void OblastFotky::resizeEvent(QResizeEvent* e) {
  RamFotky::resizeEvent(e);
  RozmiestniPas();
  ZobrazFotku();
}

void OblastFotky::NastavFotku(std::optional<FotkaMajitela> fotka) {
  fotka_ = std::move(fotka);
  ZobrazFotku();
}

void OblastFotky::ZobrazFotku() {
  // Emptied and hidden first, so that the early return below leaves no earlier photo on view.
  imgFotka_->clear();
  imgFotka_->hide();
  // Bytes that give no picture are shown like a missing photo, but fotka_ stays set, so
  // ZaznamFotky still returns their record.
  const QPixmap obrazok = fotka_ ? ObrazokFotky(*fotka_) : QPixmap();
  if (obrazok.isNull()) {
    tmpFotka_->clear();
    NastavBezFotky(true);
    return;
  }
  // The hidden label holds the picture at its own size, beside the scaled one on view.
  tmpFotka_->setPixmap(obrazok);
  tmpFotka_->resize(obrazok.size());
  const QRect r = contentsRect();
  // The height runs from the picture label's top to the bottom edge inclusive: with the bottom at
  // 199 and the top at 24 it is 176.
  const QSize plocha(r.width(), r.bottom() + 1 - imgFotka_->y());
  imgFotka_->resize(VelkostFotkyVPloche(obrazok.size(), plocha));
  imgFotka_->setPixmap(obrazok);
  imgFotka_->show();
  NastavBezFotky(false);
}

void OblastFotky::cmdZmenitFotku_Click() {
  platform::FileDialogRequest ziadost;
  ziadost.filter = Preloz(QStringLiteral("Obrázkové súbory")) +
                   QStringLiteral(" (*.bmp *.jpg *.gif *.ico *.wmf *.cur *.emf *.rle);;") +
                   Preloz(QStringLiteral("Všetky súbory")) + QStringLiteral(" (*.*) (*)");
  for (;;) {
    const QString cesta = platform::dialogs().fileDialog(ziadost);
    if (cesta.isEmpty()) return;
    // The bytes tested are the bytes kept: the file may change or go before
    // the owner is saved.
    QString chyba;
    auto fotka = FotkaZoSuboru(cesta, &chyba);
    // Reading the file is not enough, it must also give a picture. Either step can fill chyba, and
    // the second runs only when the first succeeded.
    if (!fotka || ObrazokFotky(*fotka, &chyba).isNull()) {
      platform::MsgBox(Preloz(QStringLiteral("Nebolo možné načítať súbor ako obrázok")) + QStringLiteral("\r\n") +
                           cesta + QStringLiteral("\r\n") + chyba,
                       platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      // The next round's request carries the path that failed.
      ziadost.fileName = cesta;
      continue;
    }
    // Reached only with a photo that has been read and decoded, so a cancelled or failed choice
    // leaves the current one in place.
    NastavFotku(std::move(fotka));
    return;
  }
}

void OblastFotky::cmdVymazatFotku_Click() {
  // No and Cancel both keep the photo.
  if (platform::MsgBox(Preloz(QStringLiteral("Vymazať fotku?")), platform::MsgButtons::YesNoCancel,
                       platform::MsgIcon::Question, {}, 1) != platform::MsgResult::Yes)
    return;
  NastavFotku(std::nullopt);
}
