/*
 * Asks for a password in a modal window and hands back the typed text. ZadajteHeslo builds the
 * window, sets the prompt and runs it. The result in vysledok_ starts empty and is filled by
 * cmdOK_Click, so leaving the window in another way yields the empty text.
 */
#include "ui/frmHeslo.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/Preloz.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmHeslo::frmHeslo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmHeslo"));
  setWindowTitle(QStringLiteral("Heslo"));
  setFixedSize(TwipsNaPixely(4830), TwipsNaPixely(1560));

  lblPrompt_ = new QLabel(this);
  lblPrompt_->setObjectName(QStringLiteral("lblPrompt"));
  lblPrompt_->setWordWrap(true);
  // The prompt's last line stands right above the box; longer prompts take
  // the room above.
  lblPrompt_->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  UmiestniVTwipoch(lblPrompt_, 120, 120, 3255, 855);

  txtHeslo_ = new QLineEdit(this);
  txtHeslo_->setObjectName(QStringLiteral("txtHeslo"));
  txtHeslo_->setEchoMode(QLineEdit::Password);
  txtHeslo_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // "*"
  UmiestniVTwipoch(txtHeslo_, 120, 1080, 3255, 315);

  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOK_->setDefault(true);
  UmiestniVTwipoch(cmdOK_, 3495, 120, 1215, 375);

  cmdCancel_ = new QPushButton(QString::fromUtf8("Naspäť"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  // Keeps cmdOK_ the default button when the focus moves to this one.
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 3495, 1050, 1215, 375);

  connect(txtHeslo_, &QLineEdit::textChanged, this, &frmHeslo::txtHeslo_Change);
  connect(cmdOK_, &QPushButton::clicked, this, &frmHeslo::cmdOK_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Load.
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  txtHeslo_->setFocus();
}

void frmHeslo::NastavPrompt(const QString& prompt) {
  vysledok_.clear();
  lblPrompt_->setText(prompt);
}

// Blanks alone count as nothing typed, in line with the trimming in cmdOK_Click: a change to "  "
// disables the OK button, a change to " a" enables it.
void frmHeslo::txtHeslo_Change() { cmdOK_->setEnabled(!txtHeslo_->text().trimmed().isEmpty()); }

void frmHeslo::cmdOK_Click() {
  // Blanks inside the text are kept: " ab c " becomes "ab c".
  vysledok_ = txtHeslo_->text().trimmed();
  accept();
}

QString frmHeslo::ZadajteHeslo(const QString& prompt) {
  // The active window becomes the parent, so the prompt stands over it and blocks it; with none
  // active the main window takes its place.
  frmHeslo okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.NastavPrompt(prompt);
  okno.exec();
  return okno.Vysledok();
}
