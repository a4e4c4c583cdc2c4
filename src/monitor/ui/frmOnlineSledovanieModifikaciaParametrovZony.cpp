/*
 * Edits the name and device marks of one monitoring zone in a modal dialog and hands them back
 * only when OK accepts them. The constructor fills two checkable device lists from the global
 * database, then splits the definition string and checks the matching rows. OK reads the checked
 * rows of both lists back into a new definition string. ModifikaciaParametrov wraps the whole
 * exchange: the caller's strings go in as copies and are overwritten only after acceptance, so any
 * other way of closing leaves them as they were.
 */
#include "monitor/ui/frmOnlineSledovanieModifikaciaParametrovZony.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "monitor/Pritomnost.h"
#include "monitor/ZonySledovania.h"
#include "monitor/ui/ZoznamZariadeniZony.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// Builds one device list; entries and exits differ only in object name, tooltip and left edge.
// Selection is switched off because the choice is carried by the check marks, so a highlighted row
// would mean nothing.
QListWidget* ZoznamZariadeni(QWidget* parent, const char* meno, const QString& tip, int left) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QLatin1String(meno));
  l->setToolTip(tip);
  l->setSelectionMode(QAbstractItemView::NoSelection);
  UmiestniVTwipoch(l, left, 1200, 2055, 3180);
  return l;
}

void Nadpis(QWidget* parent, const QString& text, int left, int top, int width) {
  auto* l = new QLabel(text, parent);
  UmiestniVTwipoch(l, left, top, width, 240);
}

}  // namespace

frmOnlineSledovanieModifikaciaParametrovZony::frmOnlineSledovanieModifikaciaParametrovZony(const QString& nazov,
                                                                                           const QString& definicia,
                                                                                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      nazov_(nazov),
      definicia_(definicia) {
  setObjectName(QStringLiteral("frmOnlineSledovanieModifikaciaParametrovZony"));
  setWindowTitle(QString::fromUtf8("Modifikácia parametrov zóny"));
  setFixedSize(TwipsNaPixely(6060), TwipsNaPixely(4560));

  Nadpis(this, QString::fromUtf8("Označenie zóny"), 120, 120, 4215);
  txtOznacenieZony_ = new QLineEdit(this);
  txtOznacenieZony_->setObjectName(QStringLiteral("txtOznacenieZony"));
  txtOznacenieZony_->setToolTip(QString::fromUtf8("Zadajte názov sledovanej zóny"));
  UmiestniVTwipoch(txtOznacenieZony_, 240, 360, 4215, 375);

  Nadpis(this, QString::fromUtf8("Sledovať vstupy"), 240, 960, 2055);
  Nadpis(this, QString::fromUtf8("Sledovať výstupy"), 2400, 960, 2055);
  lstVstupy_ = ZoznamZariadeni(this, "lstVstupy",
                               QString::fromUtf8("Označte zariadenia, na ktorých želáte sledovať udalosti VSTUP"), 240);
  lstVystupy_ = ZoznamZariadeni(
      this, "lstVystupy", QString::fromUtf8("Označte zariadenia, na ktorých želáte sledovať udalosti VÝSTUP"), 2400);

  cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOk_->setObjectName(QStringLiteral("cmdOk"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 4680, 3360, 1215, 495);
  cmdCancel_ = new QPushButton(QString::fromUtf8("Naspäť"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  // Without auto-default this button doesn't become the default one when it takes the focus, so
  // Enter keeps meaning OK.
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 4680, 3960, 1215, 495);
  connect(cmdOk_, &QPushButton::clicked, this, &frmOnlineSledovanieModifikaciaParametrovZony::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Runs before the name and the devices are filled in, so it meets only the form's fixed texts
  // and not the user's data.
  PrelozFormular(this);
  txtOznacenieZony_->setText(nazov.trimmed());
  // The rows must exist before the definition is applied below, which looks each device up by its
  // text. Without a database both lists stay empty.
  if (gGlobalnaDatabaza) NaplnZoznamyZariadeni(ZariadeniaZony(*gGlobalnaDatabaza, false), {lstVstupy_, lstVystupy_});
  for (const PolozkaDefinicie& p : RozlozDefiniciuZony(definicia)) {
    // Direction 1 is an entry; every other value goes to the exits.
    QListWidget* l = p.smer == 1 ? lstVstupy_ : lstVystupy_;
    for (int i = 0; i < l->count(); ++i) {
      // The dash belongs to the comparison: address "1" finds "1-..." but not "12-...". The first
      // match ends the search, and an address without a row marks nothing.
      if (l->item(i)->text().startsWith(p.adresa + QLatin1Char('-'))) {
        l->item(i)->setCheckState(Qt::Checked);
        break;
      }
    }
  }
}

void frmOnlineSledovanieModifikaciaParametrovZony::cmdOk_Click() {
  // A zone without a name cannot be stored: refused here rather than by the
  // layout's save, which would then keep failing for every zone.
  const QString nazov = txtOznacenieZony_->text().trimmed();
  if (nazov.isEmpty()) {
    platform::MsgBox(Preloz(QString::fromUtf8("Zadajte označenie zóny")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    txtOznacenieZony_->setFocus();
    return;
  }
  // The members change only here, past the name check, so a refused OK leaves the dialog open with
  // its earlier results intact.
  nazov_ = nazov;
  definicia_ = ZlozDefiniciuZony(OznaceneAdresy(lstVstupy_), OznaceneAdresy(lstVystupy_));
  accept();
}

bool frmOnlineSledovanieModifikaciaParametrovZony::ModifikaciaParametrov(QWidget* parent, QString& nazov,
                                                                         QString& definicia) {
  frmOnlineSledovanieModifikaciaParametrovZony okno(nazov, definicia, parent);
  // Cancel, Escape and the window's close button all end here, before either argument is written.
  if (okno.exec() != QDialog::Accepted) return false;
  nazov = okno.Nazov();
  definicia = okno.Definicia();
  return true;
}
