/*
 * Lets the user pick one of three intercom module types and initialise the module with it. The
 * constructor checks the option for the stored type; cmdInicializovat_Click writes the chosen type
 * to the ini file, runs InicializujDDS, and closes the window on success or restores the former
 * type on failure.
 */
#include "intercom/ui/frmTypDDS.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "intercom/ModuleDDS.h"
#include "intercom/ui/IntercomWindows.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmTypDDS::frmTypDDS(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmTypDDS"));
  setWindowTitle(QStringLiteral("Typ DDS"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(4440), TwipsNaPixely(2700));

  auto* lbl = new QLabel(QStringLiteral("Zvoľte si typ pripojeného DDS modulu"), this);
  lbl->setObjectName(QStringLiteral("Label1"));
  UmiestniVTwipoch(lbl, 240, 120, 3960, 255);
  const char* typy[] = {"Typ 00 bez offline záznamníka", "Typ 01 bez offline záznamníka",
                        "Typ 02 s offline záznamníkom"};
  for (int i = 0; i < 3; ++i) {
    auto* opt = new QRadioButton(QString::fromUtf8(typy[i]), this);
    opt->setObjectName(QStringLiteral("optTypDDS"));
    opt->setProperty("index", i);
    // Rows are 375 twips apart: options 0, 1 and 2 start at 480, 855 and 1230.
    UmiestniVTwipoch(opt, 360, 480 + 375 * i, 3840, 315);
    optTypDDS_.push_back(opt);
  }
  cmdInicializovat_ = new QPushButton(QString::fromUtf8("Inicializovať"), this);
  cmdInicializovat_->setObjectName(QStringLiteral("cmdInicializovat"));
  cmdInicializovat_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte inicializovať DDS modul"));
  UmiestniVTwipoch(cmdInicializovat_, 480, 1800, 1560, 495);
  cmdCancel_ = new QPushButton(QString::fromUtf8("Naspäť"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 2400, 1800, 1560, 495);
  connect(cmdInicializovat_, &QPushButton::clicked, this, &frmTypDDS::cmdInicializovat_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  // The option captions are the module's names: not translated.
  const QStringList povodne = {optTypDDS_[0]->text(), optTypDDS_[1]->text(), optTypDDS_[2]->text()};
  PrelozFormular(this);
  for (int i = 0; i < 3; ++i) optTypDDS_[size_t(i)]->setText(povodne[i]);
  int typ = TypDDS();
  // A stored type outside 0-2 has no option, so the first one is checked; 5, for instance, shows
  // as type 0.
  if (typ < 0 || typ > 2) typ = 0;
  optTypDDS_[size_t(typ)]->setChecked(true);
}

void frmTypDDS::cmdInicializovat_Click() {
  // The options share one parent, so Qt keeps a single one checked; 0 is just the starting value.
  int zvoleny = 0;
  for (size_t i = 0; i < optTypDDS_.size(); ++i)
    if (optTypDDS_[i]->isChecked()) {
      zvoleny = int(i);
      break;
    }
  if (platform::MsgBox(Preloz(QString::fromUtf8("Inicializovať DDS modul?")) + QStringLiteral("\r\n") +
                           optTypDDS_[size_t(zvoleny)]->text(),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question) != platform::MsgResult::Yes)
    return;
  // Read before the write below, because it is the value to restore. It is kept as TypDDS gave it,
  // without the constructor's limit to 0-2.
  const int povodny = TypDDS();
  // InicializujDDS takes no type as an argument, so the choice is stored before the call.
  gIniSubor.setIniNumeric(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), zvoleny);
  if (InicializujDDS()) {
    accept();
    return;
  }
  // The window stays open after a failure, so the user can try again or choose another type.
  gIniSubor.setIniNumeric(QStringLiteral("MAIN"), QStringLiteral("TYP_DDS"), povodny);
}
