/*
 * Edits one intercom telephone of a network address: owner, floor, flat, note, photo and whether
 * its events go unrecorded. The pair sietovaAdresa_ and kod_ identifies the telephone; the code is
 * shown read-only and read back from its box when saving. NovyTelefon opens the window blank,
 * while VlastnostiTelefonu first calls NacitajTelefon to fill it. cmdOk_Click gathers the fields
 * into one record, saves it, reports the code through ulozene_ and closes.
 */
#include "intercom/ui/frmVlastnostiTelefonu.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/FotkaMajitela.h"
#include "common/Preloz.h"
#include "intercom/ZoznamTelefonov.h"
#include "link/ui/LinkWindows.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/OblastFotky.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

frmVlastnostiTelefonu::frmVlastnostiTelefonu(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene,
                                             QWidget* parent)
    : QDialog(parent), sietovaAdresa_(sietovaAdresa), kod_(kod), ulozene_(std::move(ulozene)) {
  setObjectName(QStringLiteral("frmVlastnostiTelefonu"));
  setWindowTitle(QString::fromUtf8("Vlastnosti telefónu"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(9480), TwipsNaPixely(3300));

  int y = 120;
  // Makes a label and its box, then moves y down 450 twips for the next pair. After five calls
  // starting from 120, y is 2370, where the check box goes.
  const auto pole = [&](const char* nazov, const char* popis, const char* tip, int sirka) {
    auto* lbl = new QLabel(QString::fromUtf8(popis), this);
    // The first three letters, txt, are skipped: txtPoschodie gives lblPoschodie.
    lbl->setObjectName(QLatin1String("lbl") + QLatin1String(nazov + 3));
    UmiestniVTwipoch(lbl, 120, y, 1440, 285);
    auto* txt = new QLineEdit(this);
    txt->setObjectName(QLatin1String(nazov));
    txt->setToolTip(QString::fromUtf8(tip));
    UmiestniVTwipoch(txt, 1620, y - 30, sirka, 345);
    lbl->setBuddy(txt);
    y += 450;
    return txt;
  };
  txtKodTelefonu_ = pole("txtKodTelefonu", "Kód telefónu", "Kód telefónu", 1200);
  txtMenoMajitela_ = pole("txtMenoMajitela", "Meno majiteľa", "Zadajte meno majiteľa kľúča", 3300);
  txtPoschodie_ = pole("txtPoschodie", "Poschodie", "Sem môžete zadať poschodie", 1200);
  txtCisloBytu_ = pole("txtCisloBytu", "Číslo bytu", "Sem môžete zadať číslo bytu", 1200);
  txtPoznamka_ = pole("txtPoznamka", "Poznámka", "Sem môžete napísať poznámku súvisiacu s majiteľom kľúča", 3300);
  // The code identifies the record, so it can be seen and copied but not changed.
  txtKodTelefonu_->setReadOnly(true);
  txtKodTelefonu_->setStyleSheet(QStringLiteral("background-color: palette(button)"));
  chkNezaznamenatUdalosti_ = new QCheckBox(QStringLiteral("Nezaznamenat udalosti"), this);
  chkNezaznamenatUdalosti_->setObjectName(QStringLiteral("chkNezaznamenatUdalosti"));
  chkNezaznamenatUdalosti_->setToolTip(QString::fromUtf8(
      "Označte toto políčko, ak si želáte aby aplikácia nezaznamenala udalosti súvisiace s týmto telefónom"));
  UmiestniVTwipoch(chkNezaznamenatUdalosti_, 1620, y, 3300, 285);

  picFotka_ = new OblastFotky(this);
  UmiestniVTwipoch(picFotka_, 5100, 120, 2340, 3060);

  const auto tlacidlo = [this](const char* nazov, const char* text, const char* tip, int top, int vyska) {
    auto* b = new WrapButton(QString::fromUtf8(text), this);
    b->setObjectName(QLatin1String(nazov));
    b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    UmiestniVTwipoch(b, 7620, top, 1740, vyska);
    return b;
  };
  cmdOk_ = tlacidlo("cmdOk", "OK", "Stlačte toto tlačítko, ak si želáte potvrdiť údaje", 120, 420);
  cmdOk_->setDefault(true);
  cmdNaspat_ = tlacidlo("cmdNaspat", "&Naspäť", "", 660, 420);
  cmdUdalostiSTelefonom_ = tlacidlo("cmdUdalostiSTelefonom", "Udalosti s telefónom",
                                    "Stlačte toto tlačítko, ak si želáte prezerať udalosti s telefónom", 1200, 660);

  connect(cmdOk_, &QPushButton::clicked, this, &frmVlastnostiTelefonu::cmdOk_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);
  connect(cmdUdalostiSTelefonom_, &QPushButton::clicked, this, &frmVlastnostiTelefonu::cmdUdalostiSTelefonom_Click);
  // Tab starts at the name and reaches the read-only code last, though that box was created first.
  // The pairs form a chain, each starting where the one before ended.
  setTabOrder(txtMenoMajitela_, txtPoschodie_);
  setTabOrder(txtPoschodie_, txtCisloBytu_);
  setTabOrder(txtCisloBytu_, txtPoznamka_);
  setTabOrder(txtPoznamka_, chkNezaznamenatUdalosti_);
  setTabOrder(chkNezaznamenatUdalosti_, cmdUdalostiSTelefonom_);
  setTabOrder(cmdUdalostiSTelefonom_, cmdOk_);
  setTabOrder(cmdOk_, cmdNaspat_);
  setTabOrder(cmdNaspat_, txtKodTelefonu_);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  // The two arrays run in parallel: entry i of polia names the field whose length limits box i. A
  // length of zero or less gives 32767, QLineEdit's default. The note gets no limit here.
  QLineEdit* dlzky[] = {txtCisloBytu_, txtMenoMajitela_, txtPoschodie_};
  const char* polia[] = {"cislo_bytu", "meno_majitela", "poschodie"};
  for (int i = 0; i < 3; ++i) {
    const int n = DlzkaPolaTelefonu(QLatin1String(polia[i]));
    dlzky[i]->setMaxLength(n > 0 ? n : 32767);
  }
  // Starts without a photo; NacitajTelefon puts in the stored one.
  picFotka_->NastavFotku(std::nullopt);
  txtKodTelefonu_->setText(TextKoduTelefonu(sietovaAdresa_, kod_));
  txtMenoMajitela_->setFocus();
}

void frmVlastnostiTelefonu::NacitajTelefon() {
  const auto z = CitajTelefon(sietovaAdresa_, kod_);
  // Without a record the window still opens, with its code and blank fields.
  if (!z) return;
  txtMenoMajitela_->setText(z->meno);
  txtPoschodie_->setText(z->poschodie);
  txtCisloBytu_->setText(z->cisloBytu);
  txtPoznamka_->setText(z->poznamka);
  chkNezaznamenatUdalosti_->setChecked(z->nezaznamenat);
  picFotka_->NastavFotku(RozlozZaznamFotky(z->fotka));
}

void frmVlastnostiTelefonu::cmdOk_Click() {
  ZaznamTelefonu z;
  z.sietovaAdresa = sietovaAdresa_;
  // toInt gives 0 for text that is not a plain number, so TextKoduTelefonu must yield digits that
  // read back as the code.
  z.kod = txtKodTelefonu_->text().toInt();
  z.meno = txtMenoMajitela_->text();
  z.poschodie = txtPoschodie_->text();
  z.cisloBytu = txtCisloBytu_->text();
  z.poznamka = txtPoznamka_->text();
  z.nezaznamenat = chkNezaznamenatUdalosti_->isChecked();
  z.fotka = picFotka_->ZaznamFotky();
  // A returned value means failure: the message is shown and the entry stays open for another try.
  if (const auto c = UlozTelefon(z)) {
    platform::MsgBox(QString::number(c->cislo) + QStringLiteral("\r\n") + c->popis, platform::MsgButtons::OK,
                     platform::MsgIcon::Critical);
    return;
  }
  // The callback is told the code before the window closes; an empty one is skipped, since calling
  // it would throw.
  if (ulozene_) ulozene_(z.kod);
  accept();
}

void frmVlastnostiTelefonu::cmdUdalostiSTelefonom_Click() {
  const qint32 kod = txtKodTelefonu_->text().toInt();
  // Only the address and the code go into the filter, and neither can be edited here, so unsaved
  // changes do not matter.
  UkazUdalostiSKlucamiSFiltrom(QString::number(sietovaAdresa_), VzorUdalostiTelefonu(sietovaAdresa_, kod));
}

void frmVlastnostiTelefonu::NovyTelefon(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene,
                                        QWidget* parent) {
  // Nothing is loaded for this code, so the fields start blank.
  frmVlastnostiTelefonu okno(sietovaAdresa, kod, std::move(ulozene), parent);
  okno.exec();
}

void frmVlastnostiTelefonu::VlastnostiTelefonu(int sietovaAdresa, qint32 kod, std::function<void(qint32)> ulozene,
                                               QWidget* parent) {
  frmVlastnostiTelefonu okno(sietovaAdresa, kod, std::move(ulozene), parent);
  // Filled before exec, which does not return until the window closes.
  okno.NacitajTelefon();
  okno.exec();
}
