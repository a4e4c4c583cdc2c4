/*
 * Builds a two-page dialog in code and connects its controls to handlers that edit a stop list,
 * save it, and evaluate a period. The rows of the list widget are the working copy of the route:
 * edits change their text, and saving hands the texts on in display order. Edits raise one shared
 * unsaved flag, which drives the blinking save button and the question on closing. The period
 * fields are parsed on each text change into two optional bounds, which the evaluation reads. A
 * timer refreshes the button states from the current selection, so the handlers need not do it
 * themselves.
 */
#include "apps/ui/frmKontrolaObchodzky.h"

#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include "apps/Obchodzka.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/AppWindows.h"
#include "common/Preloz.h"
#include "keys/VlastnostiKluca.h"
#include "keys/ui/VyberPriradenia.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"
#include "ui/frmCalendar.h"

using vyber::Prvok;

namespace {

// The height is fixed at 255 twips, so a caption needs a width that holds it on one line.
void Popis(QWidget* rodic, const char* nazov, const QString& text, int x, int y, int sirka) {
  auto* l = Prvok<QLabel>(rodic, nazov);
  l->setText(text);
  UmiestniVTwipoch(l, x, y, sirka, 255);
}

// The four buttons made here share one column: the list ends at 120 + 4200 = 4320 twips, so x =
// 4440 leaves a gap of 120. Callers step y by 540, which leaves 60 between buttons 480 high.
QPushButton* Obrazok(QWidget* rodic, const char* nazov, QStyle::StandardPixmap ikona, const QString& tip, int y) {
  auto* b = Prvok<QPushButton>(rodic, nazov);
  b->setIcon(rodic->style()->standardIcon(ikona));
  b->setToolTip(tip);
  // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a text field
  // could then press one of them.
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, 4440, y, 480, 480);
  return b;
}

// Recolours whichever palette role the widget paints its background with, so one helper serves
// both text fields and buttons. It returns early when the colour is already set, which spares a
// palette change and repaint on repeated calls, such as one per keystroke.
void Pozadie(QWidget* w, const QColor& farba) {
  QPalette p = w->palette();
  if (p.color(w->backgroundRole()) == farba) return;
  p.setColor(w->backgroundRole(), farba);
  w->setPalette(p);
}

}  // namespace

// Creates the controls first, then the connections, and calls Form_Load last. That order matters:
// Form_Load fills the date fields with setText, and only the connected textChanged handlers turn
// those texts into the stored period bounds.
frmKontrolaObchodzky::frmKontrolaObchodzky(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmKontrolaObchodzky"));
  setWindowTitle(QStringLiteral("Kontrola obchôdzky"));
  setFixedSize(TwipsNaPixely(8400), TwipsNaPixely(7200));

  optFrame_[1] = Prvok<QRadioButton>(this, "optFrame", 1);
  optFrame_[1]->setText(QStringLiteral("Parametre"));
  UmiestniVTwipoch(optFrame_[1], 120, 120, 2400, 285);
  optFrame_[0] = Prvok<QRadioButton>(this, "optFrame", 0);
  optFrame_[0]->setText(QStringLiteral("Vyhodnotenie obchôdzky"));
  UmiestniVTwipoch(optFrame_[0], 2640, 120, 3600, 285);
  cmdCancel_ = Prvok<QPushButton>(this, "cmdCancel");
  cmdCancel_->setText(QStringLiteral("Naspäť"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 6840, 60, 1440, 405);

  // The route page.
  fraParametreObchodzky_ = Prvok<QGroupBox>(this, "fraParametreObchodzky");
  fraParametreObchodzky_->setTitle(QStringLiteral("Parametre obchôdzky"));
  UmiestniVTwipoch(fraParametreObchodzky_, 120, 540, 8160, 6540);
  QWidget* r = fraParametreObchodzky_;
  Popis(r, "lblSkupinaObchodzkarov", QStringLiteral("Skupina zabezpečujúca obchôdzku"), 120, 300, 4200);
  cboSkupinaObchodzkarov_ = Prvok<QComboBox>(r, "cboSkupinaObchodzkarov");
  cboSkupinaObchodzkarov_->setToolTip(QStringLiteral(
      "Zvoľte si skupinu majiteľov kľúčov, ktorí majú zabezpečiť obchôdzku(členovia tejto skupiny musia dané časy "
      "priložiť svoj kľúč k dotykovej ploche)"));
  UmiestniVTwipoch(cboSkupinaObchodzkarov_, 120, 570, 4200, 315);
  Popis(r, "lblPoradieZariadeni", QStringLiteral("Poradie zastávok obchôdzky"), 120, 1020, 4200);
  lstPoradieZariadeni_ = Prvok<QListWidget>(r, "lstPoradieZariadeni");
  QFont pevne = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  pevne.setFamilies({QStringLiteral("Courier New"), pevne.family()});
  lstPoradieZariadeni_->setFont(pevne);
  // The blanks push the address out of sight: cut off, not elided.
  lstPoradieZariadeni_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstPoradieZariadeni_->setTextElideMode(Qt::ElideNone);
  UmiestniVTwipoch(lstPoradieZariadeni_, 120, 1290, 4200, 4200);
  lblPocetZastavok_ = Prvok<QLabel>(r, "lblPocetZastavok");
  UmiestniVTwipoch(lblPocetZastavok_, 120, 5580, 4200, 255);
  cmdNovaZastavka_ = Obrazok(r, "cmdNovaZastavka", QStyle::SP_FileDialogNewFolder,
                             QStringLiteral("Stlačte toto tlačítko, ak si želáte pridať novú zastávku"), 1290);
  cmdVymazat_ =
      Obrazok(r, "cmdVymazat", QStyle::SP_TrashIcon,
              QStringLiteral("Stlačte toto tlačítko, ak si želáte vymazať označenú zastávku zo zoznamu"), 1830);
  cmdHore_ =
      Obrazok(r, "cmdHore", QStyle::SP_ArrowUp,
              QStringLiteral("Stlačte toto tlačítko, ak si želáte posúvať zastávku v zozname smerom hore"), 2370);
  cmdDole_ =
      Obrazok(r, "cmdDole", QStyle::SP_ArrowDown,
              QStringLiteral("Stlačte toto tlačítko, ak si želáte posúvať zastávku v zozname smerom dole"), 2910);

  fraVlastnostiZastavky_ = Prvok<QGroupBox>(r, "fraVlastnostiZastavky");
  fraVlastnostiZastavky_->setTitle(QStringLiteral("Vlastnosti zastávky"));
  UmiestniVTwipoch(fraVlastnostiZastavky_, 5040, 1200, 3000, 2460);
  Popis(fraVlastnostiZastavky_, "lblZoznamZariadeni", QStringLiteral("Zariadenie"), 120, 300, 2760);
  cboZoznamZariadeni_ = Prvok<QComboBox>(fraVlastnostiZastavky_, "cboZoznamZariadeni");
  UmiestniVTwipoch(cboZoznamZariadeni_, 120, 570, 2760, 315);
  Popis(fraVlastnostiZastavky_, "lblCasDorazeniaMin", QStringLiteral("Čas v minutách do dorazenia"), 120, 1020, 2760);
  txtCasDorazeniaMin_ = Prvok<QLineEdit>(fraVlastnostiZastavky_, "txtCasDorazeniaMin");
  txtCasDorazeniaMin_->setToolTip(QStringLiteral("Zadajte čas v minutách do dorazenia k tejto zastávky v minutách"));
  UmiestniVTwipoch(txtCasDorazeniaMin_, 120, 1290, 1200, 315);
  cmdAktualizovatZastavku_ = Prvok<QPushButton>(fraVlastnostiZastavky_, "cmdAktualizovatZastavku");
  cmdAktualizovatZastavku_->setText(QStringLiteral("Aktualizovať"));
  cmdAktualizovatZastavku_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte aktualizovať parametre zastávky v zozname"));
  cmdAktualizovatZastavku_->setAutoDefault(false);
  UmiestniVTwipoch(cmdAktualizovatZastavku_, 120, 1800, 1560, 405);
  cmdUlozitNastavenia_ = Prvok<QPushButton>(r, "cmdUlozitNastavenia");
  cmdUlozitNastavenia_->setText(QStringLiteral("Uložiť nastavenia"));
  cmdUlozitNastavenia_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte uložiť zoznam zastávok do databázy"));
  cmdUlozitNastavenia_->setAutoDefault(false);
  // Makes Qt fill the button's rectangle with its palette colour, which the timer switches to make
  // the button blink.
  cmdUlozitNastavenia_->setAutoFillBackground(true);
  UmiestniVTwipoch(cmdUlozitNastavenia_, 5040, 5040, 3000, 450);

  // The evaluation page, at the same place.
  fraVyhodnotenieObchodzky_ = Prvok<QGroupBox>(this, "fraVyhodnotenieObchodzky");
  fraVyhodnotenieObchodzky_->setTitle(QStringLiteral("Vyhodnotenie obchôdzky"));
  UmiestniVTwipoch(fraVyhodnotenieObchodzky_, 120, 540, 8160, 6540);
  QWidget* v = fraVyhodnotenieObchodzky_;
  Popis(v, "lblOd", QStringLiteral("Od"), 120, 300, 2400);
  txtOd_ = Prvok<QLineEdit>(v, "txtOd");
  UmiestniVTwipoch(txtOd_, 120, 570, 2400, 315);
  cmdOdKalendar_ = Prvok<QPushButton>(v, "cmdOdKalendar");
  cmdOdKalendar_->setText(QStringLiteral("..."));
  cmdOdKalendar_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť začiatočný dátum voľbou z kalendára"));
  cmdOdKalendar_->setAutoDefault(false);
  UmiestniVTwipoch(cmdOdKalendar_, 2580, 570, 420, 315);
  Popis(v, "lblDo", QStringLiteral("Do"), 3240, 300, 2400);
  txtDo_ = Prvok<QLineEdit>(v, "txtDo");
  UmiestniVTwipoch(txtDo_, 3240, 570, 2400, 315);
  cmdDoKalendar_ = Prvok<QPushButton>(v, "cmdDoKalendar");
  cmdDoKalendar_->setText(QStringLiteral("..."));
  cmdDoKalendar_->setToolTip(
      QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť koncový dátum voľbou z kalendára"));
  cmdDoKalendar_->setAutoDefault(false);
  UmiestniVTwipoch(cmdDoKalendar_, 5700, 570, 420, 315);
  cmdVyhodnotenie_ = Prvok<QPushButton>(v, "cmdVyhodnotenie");
  cmdVyhodnotenie_->setText(QStringLiteral("Vyhodnotenie"));
  cmdVyhodnotenie_->setAutoDefault(false);
  UmiestniVTwipoch(cmdVyhodnotenie_, 6360, 510, 1680, 435);
  txtVyhodnotenie_ = Prvok<QPlainTextEdit>(v, "txtVyhodnotenie");
  txtVyhodnotenie_->setReadOnly(true);
  txtVyhodnotenie_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtVyhodnotenie_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtVyhodnotenie_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  UmiestniVTwipoch(txtVyhodnotenie_, 120, 1140, 7920, 5220);
  // Stays hidden until an evaluation has returned a text.
  txtVyhodnotenie_->hide();

  timEnableDisable_ = new QTimer(this);
  timEnableDisable_->setObjectName(QStringLiteral("timEnableDisable"));
  // The buttons follow the chosen stop and the save button blinks once a
  // second: ten looks a second are plenty (a 1 ms timer woke the program a
  // thousand times a second, beside the polling, while the window was open).
  timEnableDisable_->setInterval(100);

  // Switching pages makes both radio buttons emit toggled, one with false and one with true. Only
  // the newly checked one may change the page, hence the test.
  for (int i = 0; i < 2; ++i)
    connect(optFrame_[i], &QRadioButton::toggled, this, [this, i](bool zapnute) {
      if (zapnute) optFrame_Click(i);
    });
  connect(cmdCancel_, &QPushButton::clicked, this, &frmKontrolaObchodzky::reject);
  // This signal also comes from selections made in code, so VyberRiadok loads the stop's fields
  // just as a mouse click does.
  connect(lstPoradieZariadeni_, &QListWidget::itemSelectionChanged, this,
          &frmKontrolaObchodzky::lstPoradieZariadeni_Click);
  connect(cmdNovaZastavka_, &QPushButton::clicked, this, &frmKontrolaObchodzky::cmdNovaZastavka_Click);
  connect(cmdVymazat_, &QPushButton::clicked, this, &frmKontrolaObchodzky::cmdVymazat_Click);
  // The argument is the step in row numbers: -1 towards the top, 1 towards the bottom.
  connect(cmdHore_, &QPushButton::clicked, this, [this] { Posun(-1); });
  connect(cmdDole_, &QPushButton::clicked, this, [this] { Posun(1); });
  connect(cmdAktualizovatZastavku_, &QPushButton::clicked, this, &frmKontrolaObchodzky::cmdAktualizovatZastavku_Click);
  // activated is emitted for a user's choice only, so preselecting the stored group in Form_Load
  // does not count as a change.
  connect(cboSkupinaObchodzkarov_, &QComboBox::activated, this, &frmKontrolaObchodzky::cboSkupinaObchodzkarov_Click);
  connect(cmdUlozitNastavenia_, &QPushButton::clicked, this, &frmKontrolaObchodzky::cmdUlozitNastavenia_Click);
  // textChanged fires for setText as well as for typing, so a date from Form_Load or from the
  // calendar reaches the bound by the same path.
  connect(txtOd_, &QLineEdit::textChanged, this, [this] { txtObdobie_Change(txtOd_, odPreSQL_); });
  connect(txtDo_, &QLineEdit::textChanged, this, [this] { txtObdobie_Change(txtDo_, doPreSQL_); });
  // The start takes the first second of the chosen day and the end the last one, so choosing the
  // same day twice covers that whole day to the second.
  connect(cmdOdKalendar_, &QPushButton::clicked, this, [this] { cmdKalendar_Click(txtOd_, QTime(0, 0)); });
  connect(cmdDoKalendar_, &QPushButton::clicked, this, [this] { cmdKalendar_Click(txtDo_, QTime(23, 59, 59)); });
  connect(cmdVyhodnotenie_, &QPushButton::clicked, this, &frmKontrolaObchodzky::cmdVyhodnotenie_Click);
  connect(timEnableDisable_, &QTimer::timeout, this, &frmKontrolaObchodzky::timEnableDisable_Timer);
  // Enter updates the stop while one of its fields has the focus.
  cboZoznamZariadeni_->installEventFilter(this);
  txtCasDorazeniaMin_->installEventFilter(this);

  PripojKlavesuFormulara(this);
  Form_Load();
}

// Fills the lists, the stored group and the default period, then declares this state unchanged and
// starts the timer. The period runs from today 00:00:00 to today 23:59:59, both built from one
// reading of the date.
void frmKontrolaObchodzky::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  cboZoznamZariadeni_->clear();
  cboZoznamZariadeni_->addItems(zostavy::ZaznamyZariadeni(false));
  cboZoznamZariadeni_->setCurrentIndex(-1);
  cboSkupinaObchodzkarov_->clear();
  cboSkupinaObchodzkarov_->addItems(SkupinyMajitelov());
  // When the stored group is not in the list, findText gives -1 and the box shows no choice;
  // saving in that state passes no group on.
  cboSkupinaObchodzkarov_->setCurrentIndex(
      cboSkupinaObchodzkarov_->findText(SkupinaObchodzkarov(), Qt::MatchExactly | Qt::MatchCaseSensitive));
  lstPoradieZariadeni_->clear();
  lstPoradieZariadeni_->addItems(NacitajTrasuObchodzky());
  optFrame_[1]->setChecked(true);
  // setChecked emits toggled only when the state really changes, so the direct call makes sure
  // that the pages match the button in either case.
  optFrame_Click(1);
  const QDate dnes = platform::Today();
  txtOd_->setText(zostavy::TextDatumuCasu(QDateTime(dnes, QTime(0, 0))));
  txtDo_->setText(zostavy::TextDatumuCasu(QDateTime(dnes, QTime(23, 59, 59))));
  // What was just loaded counts as saved.
  zmenaZastavok_ = false;
  cmdUlozitNastavenia_->hide();  // shown, blinking, only while something is to be saved
  // One tick by hand sets the buttons, the stop count and the frame before the window appears,
  // instead of one interval later.
  timEnableDisable_Timer();
  timEnableDisable_->start();
}

// Index 0 shows the evaluation page and 1 the route page; the two frames occupy the same
// rectangle, so only one may be visible. The result box is hidden on each switch, so returning to
// the evaluation page does not show the previous result.
void frmKontrolaObchodzky::optFrame_Click(int index) {
  fraVyhodnotenieObchodzky_->setVisible(index == 0);
  fraParametreObchodzky_->setVisible(index == 1);
  txtVyhodnotenie_->hide();
}

// Goes by the selection and not by the list's current row, because a row can stay current while
// nothing is selected. Callers must test for a negative result before using it as an index.
int frmKontrolaObchodzky::VybranyRiadok() const {
  const auto vybrane = lstPoradieZariadeni_->selectedItems();
  return vybrane.size() == 1 ? lstPoradieZariadeni_->row(vybrane.front()) : -1;
}

// Clears the selection first, so an index outside the list leaves nothing selected. Callers rely
// on this: deleting the only stop passes -1. Selecting a row triggers lstPoradieZariadeni_Click,
// which loads its values into the edit fields.
void frmKontrolaObchodzky::VyberRiadok(int riadok) {
  lstPoradieZariadeni_->clearSelection();
  if (riadok < 0 || riadok >= lstPoradieZariadeni_->count()) return;
  lstPoradieZariadeni_->setCurrentRow(riadok);
  lstPoradieZariadeni_->item(riadok)->setSelected(true);
}

// Copies the selected row into the edit fields. Without a single selected row the fields keep
// their values; when no device matches the row's address, both are emptied.
void frmKontrolaObchodzky::lstPoradieZariadeni_Click() {
  const int riadok = VybranyRiadok();
  if (riadok < 0) return;
  const QString text = lstPoradieZariadeni_->item(riadok)->text();
  const int minuty = MinutyZRiadkuZastavky(text);
  // The hyphen belongs to the search text so that one address cannot match a longer one: "5-" does
  // not match an entry starting with "51-".
  const QString zaciatok = QString::number(AdresaZRiadkuZastavky(text)) + QLatin1Char('-');
  for (int i = 0; i < cboZoznamZariadeni_->count(); ++i)
    if (cboZoznamZariadeni_->itemText(i).startsWith(zaciatok)) {
      cboZoznamZariadeni_->setCurrentIndex(i);
      // Zero or negative minutes are shown as an empty field, so a time has to be typed before the
      // stop can be updated.
      txtCasDorazeniaMin_->setText(minuty > 0 ? QString::number(minuty) : QString());
      return;
    }
  cboZoznamZariadeni_->setCurrentIndex(-1);
  txtCasDorazeniaMin_->clear();
}

// Appends an empty row and selects it; the next timer tick then shows the property frame, where
// the row is filled in by cmdAktualizovatZastavku_Click. The empty row already counts as an
// unsaved change.
void frmKontrolaObchodzky::cmdNovaZastavka_Click() {
  lstPoradieZariadeni_->addItem(QString());
  VyberRiadok(lstPoradieZariadeni_->count() - 1);
  zmenaZastavok_ = true;
}

// Rebuilds the selected row's text from the two edit fields. Device and time are checked first,
// each failure moving the focus to its field before the warning, and the list is touched only when
// both are usable. Changing the text leaves the selection alone, so the fields are not reloaded.
void frmKontrolaObchodzky::cmdAktualizovatZastavku_Click() {
  if (cboZoznamZariadeni_->currentIndex() < 0) {
    cboZoznamZariadeni_->setFocus();
    zostavy::Upozornenie(QStringLiteral("Zvoľte si zariadenie"));
    return;
  }
  const std::optional<int> minuty = CasDorazenia(txtCasDorazeniaMin_->text());
  if (!minuty) {
    txtCasDorazeniaMin_->setFocus();
    zostavy::Upozornenie(QStringLiteral("Treba zadať čas dorazenia k zastávke v minutách"));
    return;
  }
  const int riadok = VybranyRiadok();
  // The property frame is hidden by the timer, up to one interval after the selection goes, so a
  // click or Enter can still arrive with no row selected.
  if (riadok < 0) return;
  const QString zariadenie = cboZoznamZariadeni_->currentText();
  const int adresa = AdresaZRiadkuZariadenia(zariadenie);
  // Takes everything after the first hyphen, so hyphens inside the place name survive: "5-Hall -
  // north" gives "Hall - north".
  const QString miesto = zariadenie.section(u'-', 1).trimmed();
  lstPoradieZariadeni_->item(riadok)->setText(RiadokZastavky(*minuty, miesto, adresa));
  zmenaZastavok_ = true;
}

// Removes the selected stop, asking first if the row has been filled in. A row without a hyphen,
// such as a newly added empty one, goes without a question.
void frmKontrolaObchodzky::cmdVymazat_Click() {
  const int riadok = VybranyRiadok();
  if (riadok < 0) return;
  const QString text = lstPoradieZariadeni_->item(riadok)->text();
  // The question shows the text before the last hyphen, trimmed, which leaves out the address and
  // the blanks that push it out of sight. Only Yes deletes; No and Cancel both keep the stop.
  if (text.contains(u'-') && platform::MsgBox(Preloz(QStringLiteral("Odstrániť zastávku?")) + QStringLiteral("\r\n") +
                                                  text.left(text.lastIndexOf(u'-')).trimmed(),
                                              platform::MsgButtons::YesNoCancel) != platform::MsgResult::Yes)
    return;
  // takeItem only detaches the item and hands its ownership to the caller, so it must be deleted
  // here.
  delete lstPoradieZariadeni_->takeItem(riadok);
  // The following stop has moved up into the freed row and gets selected. After deleting row 4 of
  // five, the count is 4 and min(4, 3) selects the new last row; after deleting the only stop,
  // min(0, -1) selects nothing.
  VyberRiadok(std::min(riadok, lstPoradieZariadeni_->count() - 1));
  zmenaZastavok_ = true;
}

// Moves a stop by swapping texts with its neighbour, so the items themselves stay in place. The
// selection then follows the moved text, and repeated clicks carry the same stop further.
void frmKontrolaObchodzky::Posun(int smer) {
  const int riadok = VybranyRiadok();
  const int sused = riadok + smer;
  // The row needs its own test: with nothing selected and a step of 1, the neighbour would be -1 +
  // 1 = 0, which looks like a valid row.
  if (riadok < 0 || sused < 0 || sused >= lstPoradieZariadeni_->count()) return;
  QListWidgetItem* a = lstPoradieZariadeni_->item(riadok);
  QListWidgetItem* b = lstPoradieZariadeni_->item(sused);
  const QString text = a->text();
  a->setText(b->text());
  b->setText(text);
  VyberRiadok(sused);
  zmenaZastavok_ = true;
}

// Compares with the stored group, so picking the same one again raises no flag. Choosing the
// stored group does not lower the flag either, because edits of the stops may still be waiting to
// be saved.
void frmKontrolaObchodzky::cboSkupinaObchodzkarov_Click() {
  if (cboSkupinaObchodzkarov_->currentText() != SkupinaObchodzkarov()) zmenaZastavok_ = true;
}

// Hands over the row texts in display order, which is the order of the stops. The callback lets
// the saving code select a row of this list by its index.
void frmKontrolaObchodzky::cmdUlozitNastavenia_Click() {
  QStringList riadky;
  for (int i = 0; i < lstPoradieZariadeni_->count(); ++i) riadky << lstPoradieZariadeni_->item(i)->text();
  std::optional<QString> skupina;
  // No choice in the box is passed as an unset value, distinct from a group with an empty name.
  if (cboSkupinaObchodzkarov_->currentIndex() >= 0) skupina = cboSkupinaObchodzkarov_->currentText();
  // The flag falls only after a successful save; otherwise the save button goes on blinking and
  // closing still asks.
  if (UlozTrasuObchodzky(riadky, skupina, [this](int i) { VyberRiadok(i); })) zmenaZastavok_ = false;
}

// Keeps one period bound in step with its field. The bound is cleared first, so text that does not
// parse can never leave the previous date in force. Such text turns the field red, while an empty
// field keeps the normal colour because it is not treated as a typing error.
void frmKontrolaObchodzky::txtObdobie_Change(QLineEdit* pole, std::optional<QDateTime>& preSQL) {
  preSQL.reset();
  const auto datum = platform::ParseGeneralDate(pole->text());
  if (pole->text().trimmed().isEmpty() || datum) {
    Pozadie(pole, palette().color(QPalette::Base));
    preSQL = datum;
  } else {
    Pozadie(pole, QColor(255, 0, 0));
  }
}

// Opens the calendar at the date in the field, or at today when the text does not parse. Only the
// day is taken from the calendar: a start field holding 14:30 ends up at 00:00:00. Writing the
// field updates the bound through txtObdobie_Change.
void frmKontrolaObchodzky::cmdKalendar_Click(QLineEdit* pole, const QTime& cas) {
  const auto datum = platform::ParseGeneralDate(pole->text());
  const QDate den = frmCalendar::Ukaz(datum ? *datum : QDateTime(platform::Today(), QTime(0, 0)));
  pole->setText(zostavy::TextDatumuCasu(QDateTime(den, cas)));
}

// Clears and hides the previous result before evaluating, so a run that returns nothing leaves no
// old report on view. The callback lets the evaluation put the focus on the period field it names.
void frmKontrolaObchodzky::cmdVyhodnotenie_Click() {
  txtVyhodnotenie_->clear();
  txtVyhodnotenie_->hide();
  const std::optional<QString> vysledok = VyhodnotObchodzku(
      odPreSQL_, doPreSQL_, [this](PoleObchodzky pole) { (pole == PoleObchodzky::Od ? txtOd_ : txtDo_)->setFocus(); });
  if (!vysledok) return;
  // The result is const and replace works in place, so a copy is converted, giving one line break
  // per CR LF.
  txtVyhodnotenie_->setPlainText(QString(*vysledok).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  txtVyhodnotenie_->show();
}

// The part above the clock check runs on each tick, so buttons, frame and count follow the list
// within a tenth of a second. The rest runs once per clock second. With three stops, row 0 can
// only move down, row 2 only up, and row 1 both ways.
void frmKontrolaObchodzky::timEnableDisable_Timer() {
  const int riadok = VybranyRiadok();
  cmdHore_->setEnabled(riadok > 0);
  cmdDole_->setEnabled(riadok >= 0 && riadok < lstPoradieZariadeni_->count() - 1);
  fraVlastnostiZastavky_->setVisible(riadok >= 0);
  lblPocetZastavok_->setText(QStringLiteral("Počet zastávok: ") + QString::number(lstPoradieZariadeni_->count()));
  const int sekunda = platform::Now().time().second();
  // Several ticks fall into one second; only the first of them may touch the save button.
  if (sekunda == poslednaSekunda_) return;
  poslednaSekunda_ = sekunda;
  if (zmenaZastavok_) {
    // Even seconds are yellow and odd ones have the normal colour, and the alternation holds over
    // the minute's end, from 59 to 0.
    Pozadie(cmdUlozitNastavenia_, sekunda % 2 ? palette().color(QPalette::Button) : QColor(255, 255, 0));
    cmdUlozitNastavenia_->show();
  } else {
    cmdUlozitNastavenia_->hide();
  }
}

// The filter is installed on the two stop fields only, so it need not check which object sent the
// event. Moving between them gives a focus-out and then a focus-in, so the button ends up as the
// default again. Events are passed on and not consumed.
bool frmKontrolaObchodzky::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) cmdAktualizovatZastavku_->setDefault(true);
  if (e->type() == QEvent::FocusOut) cmdAktualizovatZastavku_->setDefault(false);
  return QDialog::eventFilter(watched, e);
}

// Besides the back button, Qt routes Escape and closing the window through reject, so the question
// about unsaved changes covers those ways out too. Answers other than Yes keep the window open
// with its timer still running.
void frmKontrolaObchodzky::reject() {
  if (zmenaZastavok_ &&
      platform::MsgBox(
          Preloz(QStringLiteral("Zmena bola v zozname zastávok obchôdzky. Zatvoriť okno bez uloženia zmien?")),
          platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {}, 1) != platform::MsgResult::Yes)
    return;
  timEnableDisable_->stop();
  QDialog::reject();
}

// Blocks until the dialog is closed; the window lives on the stack, so unsaved edits end with it.
void UkazKontrolaObchodzky() {
  frmKontrolaObchodzky okno(HlavneOknoAplikacie());
  okno.exec();
}
