/*
 * Shows a looked-up photo in one child label that fills the widget; each lookup first blanks the
 * label, so a failed one leaves no earlier photo standing.
 */
#include "link/ui/FotkaVProhliadaci.h"

#include <QLabel>
#include <QPixmap>

#include "link/FotkaMajitela.h"

FotkaVProhliadaci::FotkaVProhliadaci(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ctlFotkaUzivatela"));
  picFotkaUzivatela_ = new QLabel(this);
  picFotkaUzivatela_->setObjectName(QStringLiteral("picFotkaUzivatela"));
  picFotkaUzivatela_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picFotkaUzivatela_->setFrameShape(QFrame::Box);
}

void FotkaVProhliadaci::resizeEvent(QResizeEvent* e) {
  picFotkaUzivatela_->setGeometry(rect());
  QWidget::resizeEvent(e);
}

bool FotkaVProhliadaci::identifikator_kluca(const QString& identifikator, qint32 sietovaAdresa) {
  picFotkaUzivatela_->clear();
  const auto fotka = NajdiFotkuMajitela(identifikator, sietovaAdresa);
  QPixmap obrazok;
  // Tested left to right: the photo's bytes are read only once a photo was found, and bytes that
  // do not decode as an image count as no photo.
  if (!fotka || !obrazok.loadFromData(fotka->data) || obrazok.isNull()) return false;
  // Scaled to fit; the free strip stays at the right or at the bottom.
  picFotkaUzivatela_->setPixmap(
      obrazok.scaled(picFotkaUzivatela_->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
  return true;
}
