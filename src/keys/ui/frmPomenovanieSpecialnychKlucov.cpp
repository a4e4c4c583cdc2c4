/*
 * Shows the special keys' names for editing, one row per identifier that SpecialneKluce() returns,
 * and hands every name to UlozNazvySpecialnychKlucov in a single call. Rows copy the geometry of a
 * hidden pair at index 0, so that pair must exist before the first row is added. Labels and boxes
 * grow in step, and each visible box carries its identifier in its tag property.
 */
#include "keys/ui/frmPomenovanieSpecialnychKlucov.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "keys/PomenovanieSpecialnychKlucov.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

template <typename T>
T* Prvok(QWidget* rodic, const char* nazov, int index) {
  auto* w = new T(rodic);
  w->setObjectName(QLatin1String(nazov));
  w->setProperty("index", index);
  return w;
}

}  // namespace

frmPomenovanieSpecialnychKlucov::frmPomenovanieSpecialnychKlucov(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPomenovanieSpecialnychKlucov"));
  setWindowTitle(QStringLiteral("Pomenovanie špeciálnych kľúčov"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  // Wide enough for the whole title.
  setFixedSize(TwipsNaPixely(4800), TwipsNaPixely(2160));

  // The template pair the rows are made from. The label reaches to the box's
  // right edge, so that the whole identifier fits in the program's font.
  lblIdentifikatorKluca_.push_back(Prvok<QLabel>(this, "lblIdentifikatorKluca", 0));
  UmiestniVTwipoch(lblIdentifikatorKluca_[0], 120, 120, 3135, 210);
  lblIdentifikatorKluca_[0]->hide();
  txtOznacenieKluca_.push_back(Prvok<QLineEdit>(this, "txtOznacenieKluca", 0));
  UmiestniVTwipoch(txtOznacenieKluca_[0], 600, 360, 2655, 375);
  txtOznacenieKluca_[0]->hide();

  cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOk_->setObjectName(QStringLiteral("cmdOk"));
  cmdOk_->setDefault(true);
  UmiestniVTwipoch(cmdOk_, 1920, 1500, 1260, 420);
  cmdCancel_ = new QPushButton(QStringLiteral("Naspäť"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 3315, 1500, 1260, 420);

  connect(cmdOk_, &QPushButton::clicked, this, &frmPomenovanieSpecialnychKlucov::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  // The rows come after PrelozFormular, which therefore runs while the form holds just the
  // template pair and the buttons, not the identifiers and stored names.
  for (const QString& id : SpecialneKluce()) PridajSpecialnyKluc(id);
}

// Row 1 keeps the template's place. A later row puts its label at the bottom edge of the box
// before it and its own box right under that label: with the template box at 360 and 375 high, row
// 2 has its label at about 735 twips and its box at 945, ending at 1320 above the buttons at 1500.
void frmPomenovanieSpecialnychKlucov::PridajSpecialnyKluc(const QString& identifikator) {
  const int i = int(lblIdentifikatorKluca_.size());
  QLabel* lbl = Prvok<QLabel>(this, "lblIdentifikatorKluca", i);
  lbl->setGeometry(lblIdentifikatorKluca_[0]->geometry());
  if (i > 1) {
    const QLineEdit* predosly = txtOznacenieKluca_[size_t(i - 1)];
    lbl->move(lbl->x(), predosly->y() + predosly->height());
  }
  lbl->setText(identifikator);
  lbl->show();
  lblIdentifikatorKluca_.push_back(lbl);

  QLineEdit* txt = Prvok<QLineEdit>(this, "txtOznacenieKluca", i);
  txt->setGeometry(txtOznacenieKluca_[0]->geometry());
  if (i > 1) txt->move(txt->x(), lbl->y() + lbl->height());
  txt->setText(NazovSpecialnehoKluca(identifikator));
  txt->setProperty("tag", identifikator);
  txt->show();
  txtOznacenieKluca_.push_back(txt);
}

void frmPomenovanieSpecialnychKlucov::cmdOk_Click() {
  std::vector<OznacenieKluca> nazvy;
  for (size_t i = 1; i < txtOznacenieKluca_.size(); ++i)
    nazvy.push_back({txtOznacenieKluca_[i]->property("tag").toString(), txtOznacenieKluca_[i]->text()});
  // The reported index counts from 0 in nazvy, which leaves the template out, so index 0 means box
  // 1. On failure the window stays open with the typed names.
  if (!UlozNazvySpecialnychKlucov(nazvy, [this](int index) { txtOznacenieKluca_[size_t(index) + 1]->setFocus(); }))
    return;
  accept();
}

void UkazPomenovanieSpecialnychKlucov() {
  frmPomenovanieSpecialnychKlucov okno(HlavneOknoAplikacie());
  okno.exec();
}
