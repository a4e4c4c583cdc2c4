/*
 * Lets the user choose the period, locks and key groups for an attendance report, then starts the
 * report. The constructor builds the widgets, wires the signals and finishes with Form_Load, which
 * translates the form and fills in the defaults. The fields themselves hold the state: the
 * calendar handlers write dates into them, and cmdDochadzka_Click copies them as they are into a
 * PoziadavkaDochadzky. GenerujDochadzku takes that request together with callbacks through which
 * it can move the focus, show a percentage and switch the busy state.
 */
#include "apps/ui/frmDochadzkaKonfiguracia.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

#include "apps/Dochadzka.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/AppWindows.h"
#include "common/Preloz.h"
#include "keys/VlastnostiKluca.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"
#include "ui/ZobrazStav.h"
#include "ui/frmCalendar.h"

using vyber::Prvok;

namespace {

QLabel* Popis(QWidget* okno, int index, const QString& text, int x, int y, int sirka) {
  auto* l = Prvok<QLabel>(okno, "l", index);
  l->setText(text);
  UmiestniVTwipoch(l, x, y, sirka, 255);
  return l;
}

// Gives the calendar a day to open on: the date typed in the field if ParseGeneralDate can read
// it, otherwise the current time. Text that does not parse therefore does not stop the calendar
// from opening.
QDateTime DatumPolaAleboTeraz(const QLineEdit* pole) {
  const auto datum = platform::ParseGeneralDate(pole->text());
  return datum ? *datum : platform::Now();
}

}  // namespace

frmDochadzkaKonfiguracia::frmDochadzkaKonfiguracia(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDochadzkaKonfiguracia"));
  setWindowTitle(QStringLiteral("Konfigurácia parametrov dochádzky"));
  // A twip is 1/1440 inch. The layout has three columns with gaps of 240: the first starts at 120
  // and is 3000 wide, so the second starts at 3360 and the third at 6600. The third is 2760 wide
  // and ends at 9360, which leaves a margin of 120 in the width of 9480.
  setFixedSize(TwipsNaPixely(9480), TwipsNaPixely(5280));

  Popis(this, 0, QStringLiteral("Začiatok dochádzky:"), 120, 150, 2400);
  cmdOdKalendar_ = Prvok<QPushButton>(this, "cmdOdKalendar");
  cmdOdKalendar_->setText(QStringLiteral("..."));
  cmdOdKalendar_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť začiatočný dátum voľbou z kalendára"));
  UmiestniVTwipoch(cmdOdKalendar_, 2700, 90, 420, 285);
  txtZaciatokHladania_ = Prvok<QLineEdit>(this, "txtZaciatokHladania");
  txtZaciatokHladania_->setToolTip(QStringLiteral("Zadajte dátum/čas, od kedy má byť generovaná dochádzka"));
  UmiestniVTwipoch(txtZaciatokHladania_, 120, 420, 3000, 315);

  Popis(this, 1, QStringLiteral("Koniec dochádzky:"), 3360, 150, 2400);
  cmdDoKalendar_ = Prvok<QPushButton>(this, "cmdDoKalendar");
  cmdDoKalendar_->setText(QStringLiteral("..."));
  cmdDoKalendar_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť koncový dátum voľbou z kalendára"));
  UmiestniVTwipoch(cmdDoKalendar_, 5940, 90, 420, 285);
  txtKoniecHladania_ = Prvok<QLineEdit>(this, "txtKoniecHladania");
  txtKoniecHladania_->setToolTip(QStringLiteral("Zadajte dátum/čas, do kedy má byť generovaná dochádzka"));
  UmiestniVTwipoch(txtKoniecHladania_, 3360, 420, 3000, 315);

  Popis(this, 2, QStringLiteral("Zoznam zámkov"), 120, 960, 3000);
  lstZoznamZamkov_ = vyber::ZoznamNaVyber(this, "lstZoznamZamkov");
  lstZoznamZamkov_->setToolTip(QStringLiteral("Označte tie zámky, na ktorých má byť vygenerovaná dochádzka"));
  UmiestniVTwipoch(lstZoznamZamkov_, 120, 1260, 3000, 3420);

  chkPonuknutSkupiny_ = Prvok<WrapButton>(this, "chkPonuknutSkupiny");
  chkPonuknutSkupiny_->setCheckable(true);
  chkPonuknutSkupiny_->setAutoDefault(false);
  chkPonuknutSkupiny_->setToolTip(
      QStringLiteral("Po stlačení tlačítka môžete určiť, ktoré kľúče majú byť zahrnuté do dochádzky"));
  UmiestniVTwipoch(chkPonuknutSkupiny_, 3360, 1260, 3000, 660);
  fraZoznamSkupin_ = Prvok<QGroupBox>(this, "fraZoznamSkupin");
  fraZoznamSkupin_->setTitle(QStringLiteral("Zoznam skupín"));
  UmiestniVTwipoch(fraZoznamSkupin_, 3360, 2040, 3000, 2160);
  lstZoznamSkupin_ = vyber::ZoznamNaVyber(fraZoznamSkupin_, "lstZoznamSkupin");
  // Coordinates here count from the frame, not from the dialog, because the list is a child of
  // fraZoznamSkupin_; hiding the frame hides the list with it.
  UmiestniVTwipoch(lstZoznamSkupin_, 120, 300, 2760, 1740);
  chkLenSumar_ = Prvok<QCheckBox>(this, "chkLenSumar");
  chkLenSumar_->setText(QStringLiteral("Len sumár"));
  chkLenSumar_->setToolTip(
      QStringLiteral("Označte toto políčko, ak si želáte len sumár zobraziť(nebudú uvedené vstupy/výstupy)"));
  UmiestniVTwipoch(chkLenSumar_, 3360, 4380, 3000, 300);

  cmdDochadzka_ = Prvok<QPushButton>(this, "cmdDochadzka");
  cmdDochadzka_->setText(QStringLiteral("&Generovať dochádzku"));
  cmdDochadzka_->setToolTip(QStringLiteral("Stlačte tlačítko ak si želáte vygenerovať dochádzkový súbor"));
  cmdDochadzka_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  cmdDochadzka_->setDefault(true);
  UmiestniVTwipoch(cmdDochadzka_, 6600, 420, 2760, 720);
  cmdNaspat_ = Prvok<QPushButton>(this, "cmdNaspat");
  cmdNaspat_->setText(QStringLiteral("&Naspäť"));
  cmdNaspat_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNaspat_, 6600, 1260, 2760, 450);

  lblLog_ = Prvok<QLabel>(this, "lblLog");
  UmiestniVTwipoch(lblLog_, 120, 4860, 3000, 285);

  connect(cmdOdKalendar_, &QPushButton::clicked, this, &frmDochadzkaKonfiguracia::cmdOdKalendar_Click);
  connect(cmdDoKalendar_, &QPushButton::clicked, this, &frmDochadzkaKonfiguracia::cmdDoKalendar_Click);
  connect(chkPonuknutSkupiny_, &QPushButton::clicked, this, &frmDochadzkaKonfiguracia::chkPonuknutSkupiny_Click);
  connect(cmdDochadzka_, &QPushButton::clicked, this, &frmDochadzkaKonfiguracia::cmdDochadzka_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  // Form_Load uses the member pointers, which have no initial value, so it runs after the widgets
  // have been created.
  Form_Load();
}

void frmDochadzkaKonfiguracia::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  lblLog_->clear();

  const ObdobieDochadzky obdobie = PredvoleneObdobieDochadzky(platform::Now());
  txtZaciatokHladania_->setText(platform::GeneralDateText(obdobie.zaciatok));
  txtKoniecHladania_->setText(platform::GeneralDateText(obdobie.koniec));

  lstZoznamZamkov_->clear();
  for (const ZariadenieDochadzky& z : ZariadeniaDochadzky()) {
    lstZoznamZamkov_->addItem(z.text);
    if (z.ponuknut) lstZoznamZamkov_->item(lstZoznamZamkov_->count() - 1)->setSelected(true);
  }
  QStringList skupiny = SkupinyMajitelov();
  // Ignoring case puts "alfa" before "Beta"; a plain comparison would put the capital letter
  // first.
  skupiny.sort(Qt::CaseInsensitive);
  lstZoznamSkupin_->clear();
  lstZoznamSkupin_->addItems(skupiny);

  // With no owner groups there is nothing to filter by, so the toggle is hidden and, being
  // unchecked, leaves filterSkupin false in the request.
  chkPonuknutSkupiny_->setVisible(!skupiny.isEmpty());
  chkPonuknutSkupiny_->setChecked(false);
  // setChecked does not emit clicked, so the handler is called here to hide the frame and give the
  // button its first caption.
  chkPonuknutSkupiny_Click();
}

void frmDochadzkaKonfiguracia::cmdOdKalendar_Click() {
  const QDate den = frmCalendar::Ukaz(DatumPolaAleboTeraz(txtZaciatokHladania_));
  // The calendar returns a bare day. The start gets 00:00:00 and the end, in cmdDoKalendar_Click,
  // 23:59:59, so choosing 5 March for both covers that whole day. A time typed earlier in the
  // field is replaced.
  txtZaciatokHladania_->setText(zostavy::TextDatumuCasu(QDateTime(den, QTime(0, 0))));
}

void frmDochadzkaKonfiguracia::cmdDoKalendar_Click() {
  const QDate den = frmCalendar::Ukaz(DatumPolaAleboTeraz(txtKoniecHladania_));
  txtKoniecHladania_->setText(platform::GeneralDateText(QDateTime(den, QTime(23, 59, 59))));
}

void frmDochadzkaKonfiguracia::chkPonuknutSkupiny_Click() {
  const bool zapnute = chkPonuknutSkupiny_->isChecked();
  fraZoznamSkupin_->setVisible(zapnute);
  // The caption changes after PrelozFormular has run over the form, so the text goes through
  // Preloz itself.
  chkPonuknutSkupiny_->setText(
      Preloz(zapnute ? QStringLiteral("Len kľúče, ktoré otvárajú označené zámky a patria do označených skupín")
                     : QStringLiteral("Zahrnúť všetky kľúče ktoré otvárajú označené zámky")));
}

void frmDochadzkaKonfiguracia::cmdDochadzka_Click() {
  PoziadavkaDochadzky p;
  p.lenSumar = chkLenSumar_->isChecked();
  p.zaciatok = txtZaciatokHladania_->text();
  p.koniec = txtKoniecHladania_->text();
  p.zariadenia = vyber::Vybrane(lstZoznamZamkov_);
  p.filterSkupin = chkPonuknutSkupiny_->isChecked();
  // The group selection is copied even when the frame is hidden. Groups marked before the toggle
  // was switched off are thus still in the request, and filterSkupin tells whether the filter is
  // on.
  p.skupiny = vyber::Vybrane(lstZoznamSkupin_);

  PriebehDochadzky priebeh;
  priebeh.presunFokus = [this](PoleDochadzky pole) {
    switch (pole) {
      case PoleDochadzky::Zaciatok:
        txtZaciatokHladania_->setFocus();
        break;
      case PoleDochadzky::Koniec:
        txtKoniecHladania_->setFocus();
        break;
      case PoleDochadzky::Zariadenia:
        lstZoznamZamkov_->setFocus();
        break;
      case PoleDochadzky::Skupiny:
        lstZoznamSkupin_->setFocus();
        break;
    }
  };
  priebeh.percento = [this](int percento) { ZobrazStav(lblLog_, QString::number(percento) + QLatin1Char('%')); };
  // Qt keeps override cursors on a stack, so each call with true needs one with false, or the wait
  // cursor stays. The label shows during the run and is hidden at its end, so the last percentage
  // does not remain on screen.
  priebeh.zaneprazdneny = [this](bool ano) {
    if (ano) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
      lblLog_->show();
    } else {
      lblLog_->hide();
      QApplication::restoreOverrideCursor();
    }
  };
  GenerujDochadzku(p, priebeh);
}

void UkazDochadzkaKonfiguracia() {
  frmDochadzkaKonfiguracia okno(HlavneOknoAplikacie());
  okno.exec();
}
