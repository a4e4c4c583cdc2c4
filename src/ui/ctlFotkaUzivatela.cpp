/*
 * Shows an owner's photo in a frame, or the frame's cross. Each call of identifikator_kluca looks
 * the photo up, decodes it and then either fits the picture into the frame and keeps the bytes in
 * fotka_, or falls back to BezFotky, which clears both.
 */
#include "ui/ctlFotkaUzivatela.h"

#include <QLabel>
#include <QPixmap>

#include "ui/RamFotky.h"

ctlFotkaUzivatela::ctlFotkaUzivatela(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ctlFotkaUzivatela"));
  picFotkaUzivatela_ = new RamFotky(this);
  picFotkaUzivatela_->setObjectName(QStringLiteral("picFotkaUzivatela"));
  tmpFotka_ = new QLabel(this);
  tmpFotka_->setObjectName(QStringLiteral("tmpFotka"));
  tmpFotka_->hide();
  imgFotka_ = new QLabel(picFotkaUzivatela_);
  imgFotka_->setObjectName(QStringLiteral("imgFotka"));
  imgFotka_->setScaledContents(true);
  identifikator_kluca(QString(), -1);
}

void ctlFotkaUzivatela::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  picFotkaUzivatela_->setGeometry(rect());
}

// Returns false so that identifikator_kluca can pass it on as its own result.
bool ctlFotkaUzivatela::BezFotky() {
  fotka_.reset();
  imgFotka_->clear();
  imgFotka_->hide();
  tmpFotka_->clear();
  picFotkaUzivatela_->NastavBezFotky(true);
  return false;
}

bool ctlFotkaUzivatela::identifikator_kluca(const QString& id, int adresa) {
  // The frame fills the control also before its first showing.
  picFotkaUzivatela_->setGeometry(rect());
  imgFotka_->clear();
  auto fotka = NajdiFotkuMajitela(id, adresa);
  if (!fotka) return BezFotky();
  const QPixmap obrazok = ObrazokFotky(*fotka);
  if (obrazok.isNull()) return BezFotky();
  // The bytes are kept after the picture has been decoded, so Fotka() does not offer bytes that
  // could not be shown.
  fotka_ = std::move(fotka);
  tmpFotka_->setPixmap(obrazok);
  tmpFotka_->resize(obrazok.size());
  const QRect plocha = picFotkaUzivatela_->contentsRect();
  // The label stretches its pixmap to its own size, so this geometry is what keeps the aspect
  // ratio.
  imgFotka_->setGeometry(QRect(plocha.topLeft(), VelkostFotkyVPloche(obrazok.size(), plocha.size())));
  imgFotka_->setPixmap(obrazok);
  imgFotka_->show();
  picFotkaUzivatela_->NastavBezFotky(false);
  return true;
}
