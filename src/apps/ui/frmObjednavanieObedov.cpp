/*
 * Shows a dialog that collects a period and a set of terminals and passes them to the summary
 * generator. The fields are preset from the clock and the terminal list, so the summary can be
 * started at once. The dialog does not check the input itself: it hands over the raw texts with
 * two callbacks, through which the generator can move the focus to a field and switch the wait
 * cursor.
 */
#include "apps/ui/frmObjednavanieObedov.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "apps/Obedy.h"
#include "apps/ui/AppWindows.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

using vyber::Prvok;

namespace {

void Popis(QWidget* okno, const char* nazov, const QString& text, int x, int y, int sirka) {
  auto* l = Prvok<QLabel>(okno, nazov);
  l->setText(text);
  UmiestniVTwipoch(l, x, y, sirka, 255);
}

}  // namespace

frmObjednavanieObedov::frmObjednavanieObedov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmObjednavanieObedov"));
  setWindowTitle(QStringLiteral("Objednávanie obedov"));
  setFixedSize(TwipsNaPixely(6120), TwipsNaPixely(4500));

  Popis(this, "lblOd", QStringLiteral("Od:"), 120, 120, 2700);
  txtOd_ = Prvok<QLineEdit>(this, "txtOd");
  txtOd_->setToolTip(QStringLiteral("Zadajte dátum/čas, od kedy prebieha objednávanie"));
  UmiestniVTwipoch(txtOd_, 120, 390, 2820, 315);
  Popis(this, "lblDo", QStringLiteral("Do:"), 3180, 120, 2700);
  txtDo_ = Prvok<QLineEdit>(this, "txtDo");
  txtDo_->setToolTip(QStringLiteral("Zadajte dátum/čas, do kedy prebieha objednávanie"));
  UmiestniVTwipoch(txtDo_, 3180, 390, 2820, 315);

  Popis(this, "lblZoznamObjednavacovObedov", QStringLiteral("Zoznam zariadení na objednávanie obedov"), 120, 900, 5880);
  lstZoznamObjednavacovObedov_ = vyber::ZoznamNaVyber(this, "lstZoznamObjednavacovObedov");
  lstZoznamObjednavacovObedov_->setToolTip(
      QStringLiteral("Označte zariadenia, na ktorých mohli zákazníci objednávať obedy"));
  UmiestniVTwipoch(lstZoznamObjednavacovObedov_, 120, 1170, 5880, 2520);

  cmdGenerovatSumar_ = Prvok<QPushButton>(this, "cmdGenerovatSumar");
  cmdGenerovatSumar_->setText(QStringLiteral("Generovat sumár"));
  cmdGenerovatSumar_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte vygenerovať sumár objednávok"));
  // Enter starts the summary, and the back button gives up auto-default so that it does not take
  // this role when focused.
  cmdGenerovatSumar_->setDefault(true);
  UmiestniVTwipoch(cmdGenerovatSumar_, 2580, 3870, 1860, 450);
  cmdNaspat_ = Prvok<QPushButton>(this, "cmdNaspat");
  cmdNaspat_->setText(QStringLiteral("&Naspäť"));
  cmdNaspat_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNaspat_, 4560, 3870, 1440, 450);

  connect(cmdGenerovatSumar_, &QPushButton::clicked, this, &frmObjednavanieObedov::cmdGenerovatSumar_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  Form_Load();
}

// Runs after the controls exist and presets a period from midnight today to the present moment.
void frmObjednavanieObedov::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  lstZoznamObjednavacovObedov_->clear();
  lstZoznamObjednavacovObedov_->addItems(TerminalyObedov());
  // Everything starts out selected, so the user only has to remove the terminals that should not
  // count.
  for (int i = 0; i < lstZoznamObjednavacovObedov_->count(); ++i)
    lstZoznamObjednavacovObedov_->item(i)->setSelected(true);
  // The clock is read once for both fields; two readings around midnight could put the start on a
  // later day than the end.
  const QDateTime teraz = platform::Now();
  txtDo_->setText(platform::GeneralDateText(teraz));
  txtOd_->setText(platform::GeneralDateText(QDateTime(teraz.date(), QTime(0, 0))));
}

// Both dates travel as typed, so their interpretation is left to the generator.
void frmObjednavanieObedov::cmdGenerovatSumar_Click() {
  PoziadavkaObedov p{txtOd_->text(), txtDo_->text(), vyber::Vybrane(lstZoznamObjednavacovObedov_)};
  GenerujSumarObedov(
      p,
      [this](PoleObedov pole) {
        switch (pole) {
          // Each case moves the focus to the matching control; PoleObedov::Po stands for the end
          // of the period, held in txtDo_.
          case PoleObedov::Terminaly:
            lstZoznamObjednavacovObedov_->setFocus();
            break;
          case PoleObedov::Od:
            txtOd_->setFocus();
            break;
          case PoleObedov::Po:
            txtDo_->setFocus();
            break;
        }
      },
      [](bool ano) {
        // Qt stacks override cursors, so each call with true needs one matching call with false,
        // or the wait cursor remains over the whole application.
        if (ano)
          QApplication::setOverrideCursor(Qt::WaitCursor);
        else
          QApplication::restoreOverrideCursor();
      });
}

void UkazObjednavanieObedov() {
  frmObjednavanieObedov okno(HlavneOknoAplikacie());
  okno.exec();
}
