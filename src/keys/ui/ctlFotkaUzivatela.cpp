/*
 * Fetches an owner's photo through a temporary file and lays it out at the top-left of the frame,
 * or puts the frame in its no-photo state. The constructor makes one lookup with an empty
 * identifier, so the control has a defined state from the start.
 */
#include "keys/ui/ctlFotkaUzivatela.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

#include "keys/FotkaMajitela.h"
#include "keys/ui/RamFotky.h"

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

// Returns false in every case, so identifikator_kluca can reset the display and report failure in
// a single return.
bool ctlFotkaUzivatela::BezFotky() {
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
  const QString subor = ZapisDocasnuFotku(NajdiZaznamFotky(id, adresa));
  // No path, a missing file and an unreadable image end alike.
  if (subor.isEmpty() || !QFileInfo::exists(subor)) return BezFotky();
  QPixmap obrazok;
  if (!obrazok.load(subor)) return BezFotky();
  tmpFotka_->setPixmap(obrazok);
  tmpFotka_->resize(obrazok.size());
  const QRect plocha = picFotkaUzivatela_->contentsRect();
  // The label stretches its pixmap to this rectangle, so the rectangle alone sets the shown size.
  imgFotka_->setGeometry(QRect(plocha.topLeft(), VelkostFotkyVPloche(obrazok.size(), plocha.size())));
  imgFotka_->setPixmap(obrazok);
  imgFotka_->show();
  picFotkaUzivatela_->NastavBezFotky(false);
  return true;
}
