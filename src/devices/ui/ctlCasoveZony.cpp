/*
 * Turns a time-zone code into ticked rows and the ticks back into a code, leaving both conversions
 * to ZonyPreZoznam and KodOznacenychZon. The rows are the only state kept between the two, so the
 * code read back reflects whatever the operator has ticked since the last fill.
 */
#include "devices/ui/ctlCasoveZony.h"

#include <QEvent>
#include <QLabel>
#include <QListWidget>

#include "common/Preloz.h"
#include "devices/CasoveZony.h"
#include "ui/Twips.h"

ctlCasoveZony::ctlCasoveZony(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ctlCasoveZony"));
  lblCasoveZony_ = new QLabel(Preloz(QString::fromUtf8("Preverované časové zóny:")), this);
  lblCasoveZony_->setObjectName(QStringLiteral("lblCasoveZony"));
  UmiestniVTwipoch(lblCasoveZony_, 0, 0, 4500, 255);
  lstCasoveZony_ = new QListWidget(this);
  lstCasoveZony_->setObjectName(QStringLiteral("lstCasoveZony"));
  lstCasoveZony_->setSelectionMode(QAbstractItemView::NoSelection);
  // Only the top edge matters here: resizeEvent reads it back through y() and gives the list the
  // remaining height.
  lstCasoveZony_->move(0, TwipsNaPixely(285));
  lstCasoveZony_->installEventFilter(this);
  lstCasoveZony_->hide();
}

void ctlCasoveZony::ZobrazZonyZariadenia(int sietovaAdresa, quint8 kodPovolenychCasovychZon, bool zobrazitVsetkyZony,
                                         bool zobrazitAjStaleOtvoreneDvere) {
  lstCasoveZony_->clear();
  const ObsahZoznamuZon obsah =
      ZonyPreZoznam(sietovaAdresa, kodPovolenychCasovychZon, zobrazitVsetkyZony, zobrazitAjStaleOtvoreneDvere);
  lstCasoveZony_->setVisible(obsah.viditelny);
  for (const PolozkaZony& p : obsah.polozky) {
    auto* polozka = new QListWidgetItem(p.text, lstCasoveZony_);
    polozka->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    polozka->setCheckState(p.zaskrtnuta ? Qt::Checked : Qt::Unchecked);
  }
  BezAktualnejPolozky();
}

// Rebuilds the items from the text and tick of the rows present; a zone that the last fill left
// out is not passed on.
quint8 ctlCasoveZony::ZistiKodOznacenychCasovychZon() const {
  std::vector<PolozkaZony> polozky;
  for (int i = 0; i < lstCasoveZony_->count(); ++i) {
    const QListWidgetItem* p = lstCasoveZony_->item(i);
    polozky.push_back({p->text(), p->checkState() == Qt::Checked});
  }
  return KodOznacenychZon(polozky);
}

void ctlCasoveZony::BezAktualnejPolozky() {
  lstCasoveZony_->setCurrentItem(nullptr);
  lstCasoveZony_->clearSelection();
}

void ctlCasoveZony::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int hore = lstCasoveZony_->y();
  // The clamp keeps the height from going negative: a control 10 pixels high with the list
  // starting at 19 gives 0, not -9.
  lstCasoveZony_->setGeometry(0, hore, width(), std::max(0, height() - hore));
}

bool ctlCasoveZony::eventFilter(QObject* o, QEvent* e) {
  // Leaving the list leaves no item highlighted; the ticks stay.
  if (o == lstCasoveZony_ && e->type() == QEvent::FocusOut) BezAktualnejPolozky();
  return QWidget::eventFilter(o, e);
}
