/*
 * Shows the final counts of a vote, offers to save them as a protocol and, for a secret ballot,
 * has the record of individual answers erased. Zabudni runs once from the constructor and, if that
 * fails, again from a timer until it succeeds. Closing passes through done(), which lets
 * MozeSaZatvorit decide.
 */
#include "apps/ui/frmHlasovanieVysledok.h"

#include <QTimer>

#include "apps/ModuleHlasovanie.h"
#include "apps/ui/PrvkyHlasovania.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"

using namespace hlasovanie_ui;

frmHlasovanieVysledok::frmHlasovanieVysledok(const QString& tema, const QString& log, QWidget* parent)
    : QDialog(parent), tema_(tema), log_(log) {
  setObjectName(QStringLiteral("frmHlasovanieVysledok"));
  setWindowTitle(QStringLiteral("Hlasovací systém - výsledok"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6000), TwipsNaPixely(3660));

  txtLog_ = TextovyLog(this, "txtLog");
  UmiestniVTwipoch(txtLog_, 120, 120, 5760, 2700);
  cmdNaspat_ = Tlacidlo(this, "cmdNaspat", QStringLiteral("Naspäť"), QString(), 3480, 2940, 2400, 600);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::close);
  lblNevymazane_ = Popis(this, "lblNevymazane", QString(), 120, 2880, 3240, 720);
  lblNevymazane_->setWordWrap(true);
  lblNevymazane_->setStyleSheet(QStringLiteral("QLabel { color: rgb(192, 0, 0); }"));
  lblNevymazane_->hide();
  tmrZabudnutie_ = new QTimer(this);
  tmrZabudnutie_->setObjectName(QStringLiteral("tmrZabudnutie"));
  tmrZabudnutie_->setInterval(kOpakovanieZabudnutiaMs);
  connect(tmrZabudnutie_, &QTimer::timeout, this, &frmHlasovanieVysledok::Zabudni);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  NastavLog(txtLog_, log_);
  // The result is taken: a secret ballot keeps only its counts from now on.
  if (JeTajneHlasovanie()) Zabudni();
}

void frmHlasovanieVysledok::Zabudni() {
  jet::Error chyba;
  if (ZabudniKtoAkoHlasoval(&chyba)) {
    // On the first call the timer is not running and stop() does nothing. After a failure the
    // repeating timer fires every 2000 ms, and the first success stops it and removes the warning.
    tmrZabudnutie_->stop();
    lblNevymazane_->hide();
    return;
  }
  lblNevymazane_->setText(
      Preloz(QStringLiteral("Záznam o tom, kto ako hlasoval, sa nepodarilo vymazať. Skúša sa to znova.")));
  lblNevymazane_->setToolTip(chyba.description);
  lblNevymazane_->show();
  tmrZabudnutie_->start();
}

// Returning without calling the base class keeps the window open, because QDialog hides itself and
// ends exec() in done().
void frmHlasovanieVysledok::done(int r) {
  // Every way of closing (the button, the frame, Esc) asks first.
  if (!MozeSaZatvorit()) return;
  QDialog::done(r);
}

// A failed save reports the error and returns false, so the window stays and the operator can
// retry or answer No. Cancel falls under default and also keeps it open.
bool frmHlasovanieVysledok::MozeSaZatvorit() {
  switch (platform::MsgBox(Preloz(QStringLiteral("Uložiť protokol o hlasovaní?")), platform::MsgButtons::YesNoCancel,
                           platform::MsgIcon::Question, {}, 0)) {
    case platform::MsgResult::Yes: {
      const ChybaSuboru chyba = UlozProtokolOHlasovani(tema_, log_);
      if (!chyba.failed()) return true;
      platform::MsgBox(TextChybyZapisu(CestaProtokoluHlasovania(), chyba), platform::MsgButtons::OK,
                       platform::MsgIcon::Exclamation);
      return false;
    }
    case platform::MsgResult::No:
      return true;
    default:
      return false;
  }
}
