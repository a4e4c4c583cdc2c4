/*
 * Runs one command sequence from inside a modal window: the first showing queues Form_Activate,
 * which runs SekvenciaDDS, keeps its result and closes the window, so UkazDDSKomunikaciu can read
 * Uspech after exec returns.
 */
#include "intercom/ui/frmDDSSpecialnaKomunikacia.h"

#include <QLabel>
#include <QTimer>

#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmDDSSpecialnaKomunikacia::frmDDSSpecialnaKomunikacia(RezimDDS rezim, QWidget* parent)
    : QDialog(parent), rezim_(rezim) {
  setObjectName(QStringLiteral("frmDDSSpecialnaKomunikacia"));
  setWindowTitle(QString::fromUtf8("DDS komunikácia"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(3600), TwipsNaPixely(900));
  lblLog_ = new QLabel(this);
  lblLog_->setObjectName(QStringLiteral("lblLog"));
  lblLog_->setAlignment(Qt::AlignCenter);
  UmiestniVTwipoch(lblLog_, 120, 240, 3360, 375);
  PrelozFormular(this);
}

void frmDDSSpecialnaKomunikacia::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The sequence runs once the window is on the screen.
  if (!aktivovany_) QTimer::singleShot(0, this, &frmDDSSpecialnaKomunikacia::Form_Activate);
}

void frmDDSSpecialnaKomunikacia::Form_Activate() {
  if (aktivovany_) return;
  // Set before the sequence starts, so a second queued call cannot start it again.
  aktivovany_ = true;
  // repaint draws the name at once; setText alone would wait for the event loop.
  uspech_ = SekvenciaDDS(rezim_, [this](const QString& nazov) {
    lblLog_->setText(nazov);
    lblLog_->repaint();
  });
  // Closes after a failure too: the outcome is in uspech_, not in the dialog result.
  accept();
}

bool UkazDDSKomunikaciu(RezimDDS rezim) {
  frmDDSSpecialnaKomunikacia okno(rezim, HlavneOknoAplikacie());
  okno.exec();
  return okno.Uspech();
}
