#include "apps/ui/frmHlasovanieVysledok.h"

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

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  NastavLog(txtLog_, log_);
  // The result is taken: a secret ballot keeps only its counts from now on.
  if (JeTajneHlasovanie()) ZabudniKtoAkoHlasoval();
}

void frmHlasovanieVysledok::done(int r) {
  // Every way of closing (the button, the frame, Esc) asks first.
  if (!MozeSaZatvorit()) return;
  QDialog::done(r);
}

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
