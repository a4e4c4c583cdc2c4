/*
 * Edits one GSM number with its owner and the single device it opens. An empty upravovane_ means a
 * new entry, and the same member is passed on as the old number when checking and saving. The
 * chosen device is held in the check marks of the list: Form_Load and lstZoznamZamkov_Click set
 * them, ZvolenyRiadok reads them. cmdOk_Click checks, saves, reports the number through ulozene_
 * and then closes; a failure at either of the first two steps leaves the window open.
 */
#include "intercom/ui/frmVlastnostiGSMTelefonu.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "common/Preloz.h"
#include "intercom/TelefonyGSM.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

frmVlastnostiGSMTelefonu::frmVlastnostiGSMTelefonu(const QString& upravovane,
                                                   std::function<void(const QString&)> ulozene, QWidget* parent)
    : QDialog(parent), upravovane_(upravovane), ulozene_(std::move(ulozene)) {
  setObjectName(QStringLiteral("frmVlastnostiGSMTelefonu"));
  setWindowTitle(QString::fromUtf8("Vlastnosti telefónneho čísla"));
  setFixedSize(TwipsNaPixely(6900), TwipsNaPixely(4620));

  const auto popisok = [this](const char* nazov, const char* text, int y, QWidget* pre) {
    auto* lbl = new QLabel(QString::fromUtf8(text), this);
    lbl->setObjectName(QLatin1String(nazov));
    lbl->setBuddy(pre);
    UmiestniVTwipoch(lbl, 120, y, 4800, 285);
  };
  txtTelefonneCislo_ = new QLineEdit(this);
  txtTelefonneCislo_->setObjectName(QStringLiteral("txtTelefonneCislo"));
  txtTelefonneCislo_->setToolTip(
      QString::fromUtf8("Zadajte telefónne číslo v medzinárodnom tvare(napr. 00421905......)"));
  UmiestniVTwipoch(txtTelefonneCislo_, 120, 405, 3000, 345);
  popisok("lblTelefonneCislo", "Telefónne číslo v medzinárodnom tvare", 120, txtTelefonneCislo_);
  txtPopis_ = new QLineEdit(this);
  txtPopis_->setObjectName(QStringLiteral("txtPopis"));
  UmiestniVTwipoch(txtPopis_, 120, 1155, 4800, 345);
  popisok("lblPopis", "Popis majiteľa telefónu", 870, txtPopis_);
  lstZoznamZamkov_ = new QListWidget(this);
  lstZoznamZamkov_->setObjectName(QStringLiteral("lstZoznamZamkov"));
  UmiestniVTwipoch(lstZoznamZamkov_, 120, 1905, 4800, 2520);
  popisok("lblZoznamZamkov", "Zariadenie na diaľkové otváranie", 1620, lstZoznamZamkov_);

  const auto tlacidlo = [this](const char* nazov, const char* text, int y) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QLatin1String(nazov));
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, 5160, y, 1575, 420);
    return b;
  };
  cmdOk_ = tlacidlo("cmdOk", "OK", 405);
  cmdOk_->setDefault(true);
  cmdCancel_ = tlacidlo("cmdCancel", "Naspäť", 945);

  connect(cmdOk_, &QPushButton::clicked, this, &frmVlastnostiGSMTelefonu::cmdOk_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
  // A click on the line that is already current changes no row, and moving with the keys makes no
  // click, so both signals are needed. A click that changes the row runs the slot twice with the
  // same result.
  connect(lstZoznamZamkov_, &QListWidget::itemClicked, this, &frmVlastnostiGSMTelefonu::lstZoznamZamkov_Click);
  connect(lstZoznamZamkov_, &QListWidget::currentRowChanged, this, &frmVlastnostiGSMTelefonu::lstZoznamZamkov_Click);

  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmVlastnostiGSMTelefonu::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  const int dlzka = DlzkaCislaGSM();
  // A length of zero or less sets no real limit: 32767 is QLineEdit's own default.
  txtTelefonneCislo_->setMaxLength(dlzka > 0 ? dlzka : 32767);
  txtTelefonneCislo_->setText(upravovane_.isEmpty() ? PredvolbaGSM() : upravovane_);
  txtTelefonneCislo_->setCursorPosition(txtTelefonneCislo_->text().size());

  qint32 zariadenie = -1;
  if (!upravovane_.isEmpty()) {
    // When no record comes back the number stays in its box, the description is blank and no
    // device is marked.
    if (const auto z = CitajTelefonGSM(upravovane_)) {
      txtPopis_->setText(z->popis);
      zariadenie = z->sietovaAdresa;
    }
  }
  // While signals are blocked, setCurrentRow does not reach lstZoznamZamkov_Click, so the mark is
  // set by hand below. The block lasts to the end of this method.
  const QSignalBlocker ticho(lstZoznamZamkov_);
  lstZoznamZamkov_->clear();
  int riadokZariadenia = -1;
  for (const ZariadenieGSM& z : ZariadeniaNaOtvaranieGSM()) {
    // The box shows the mark; a click on it, as on the text, only makes the
    // line the current one, and the current line is the one marked. A box
    // the user could tick would be turned over by the click after the line
    // has been marked, leaving no line marked.
    auto* polozka = new QListWidgetItem(z.riadok, lstZoznamZamkov_);
    polozka->setFlags(polozka->flags() & ~Qt::ItemIsUserCheckable);
    polozka->setCheckState(Qt::Unchecked);
    // The item has just been appended by its constructor, so its row is the count less one: the
    // third line gives row 2. If two lines had the same address, the later would win.
    if (z.sietovaAdresa == zariadenie) riadokZariadenia = lstZoznamZamkov_->count() - 1;
  }
  lstZoznamZamkov_->setCurrentRow(-1);
  if (riadokZariadenia >= 0) {
    lstZoznamZamkov_->setCurrentRow(riadokZariadenia);
    lstZoznamZamkov_->item(riadokZariadenia)->setCheckState(Qt::Checked);
  }
  txtTelefonneCislo_->setFocus();
}

void frmVlastnostiGSMTelefonu::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The box takes the focus as the window comes up, which would select its
  // text: the prefix is there to be typed on, so the caret goes after it.
  QTimer::singleShot(0, txtTelefonneCislo_, [t = txtTelefonneCislo_] { t->end(false); });
}

void frmVlastnostiGSMTelefonu::lstZoznamZamkov_Click() {
  // With no current line the row is -1, which matches no index, so every mark is cleared.
  const int aktualny = lstZoznamZamkov_->currentRow();
  for (int i = 0; i < lstZoznamZamkov_->count(); ++i)
    lstZoznamZamkov_->item(i)->setCheckState(i == aktualny ? Qt::Checked : Qt::Unchecked);
}

int frmVlastnostiGSMTelefonu::ZvolenyRiadok() const {
  for (int i = 0; i < lstZoznamZamkov_->count(); ++i)
    if (lstZoznamZamkov_->item(i)->checkState() == Qt::Checked) return i;
  return -1;
}

void frmVlastnostiGSMTelefonu::cmdOk_Click() {
  // Spaces around the number are dropped before checking and saving; the description is passed on
  // as typed.
  const QString cislo = txtTelefonneCislo_->text().trimmed();
  const int riadok = ZvolenyRiadok();
  if (const auto chyba = SkontrolujTelefonGSM(cislo, upravovane_, riadok >= 0)) {
    // The focus goes to the field concerned before the message appears. The cast is needed because
    // the two widget pointer types do not convert to each other.
    QWidget* pole = chyba->pole == PoleGSM::Zariadenie ? static_cast<QWidget*>(lstZoznamZamkov_) : txtTelefonneCislo_;
    pole->setFocus();
    platform::MsgBox(Preloz(chyba->text), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  // The address is taken from the text of the marked line. item gives null for -1, so this relies
  // on the check above refusing an entry without a device.
  const ZaznamTelefonuGSM z{cislo, txtPopis_->text(), AdresaZRiadkuGSM(lstZoznamZamkov_->item(riadok)->text())};
  // The old number goes along with the record, so that the number itself can be changed.
  if (const auto c = UlozTelefonGSM(upravovane_, z)) {
    platform::MsgBox(QString::number(c->cislo) + QStringLiteral("\r\n") + c->popis, platform::MsgButtons::OK,
                     platform::MsgIcon::Critical);
    return;
  }
  // Calling an empty std::function throws, hence the test.
  if (ulozene_) ulozene_(cislo);
  accept();
}

void frmVlastnostiGSMTelefonu::NovyTelefon(std::function<void(const QString&)> ulozene, QWidget* parent) {
  frmVlastnostiGSMTelefonu okno(QString(), std::move(ulozene), parent);
  okno.exec();
}

void frmVlastnostiGSMTelefonu::VlastnostiTelefonu(const QString& cislo, std::function<void(const QString&)> ulozene,
                                                  QWidget* parent) {
  frmVlastnostiGSMTelefonu okno(cislo, std::move(ulozene), parent);
  okno.exec();
}
