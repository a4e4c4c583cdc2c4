/*
 * Lets the operator pick a period and the locks a vote ran at, then has the result computed and
 * written to a file. The constructor builds the controls and fills in a default period and the
 * list of locks. The calendar buttons only rewrite the text of the two date boxes, so that text is
 * the one place the period is kept. The result button parses it again, checks the input and runs
 * the evaluation. UkazVyhodnotenieDlhodobehoHlasovania shows the form modally over the main
 * window.
 */
#include "apps/ui/frmVyhodnotenieDlhodobehoHlasovania.h"

#include <QApplication>
#include <QLineEdit>
#include <optional>

#include "apps/DlhodobeHlasovanie.h"
#include "apps/ModuleHlasovanie.h"
#include "apps/ZostavyAplikacii.h"
#include "apps/ui/AppWindows.h"
#include "apps/ui/PrvkyHlasovania.h"
#include "common/Preloz.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/frmCalendar.h"

using namespace hlasovanie_ui;

namespace {

// Both date boxes get the same left edge and width: 2040 + 2640 ends at 4680, which leaves 60
// twips before the calendar button at 4740. The parent widget owns the box.
QLineEdit* PoleDatumu(QWidget* rodic, const char* nazov, const QString& tip, int top) {
  auto* t = new QLineEdit(rodic);
  t->setObjectName(QLatin1String(nazov));
  t->setToolTip(tip);
  UmiestniVTwipoch(t, 2040, top, 2640, 345);
  return t;
}

// The day picked in the calendar, which starts at the box's date when it
// holds one, otherwise at today.
QDate ZvolenyDen(const QLineEdit* pole) {
  const std::optional<QDateTime> datum = platform::ParseGeneralDate(pole->text());
  return frmCalendar::Ukaz(datum ? *datum : platform::Now());
}

// Returns void so that a check in cmdVysledok_Click can warn and leave in one return statement.
// The text must be UTF-8, as the messages carry Slovak diacritics.
void Upozorni(QWidget* fokus, const char* text) {
  fokus->setFocus();
  zostavy::Upozornenie(QString::fromUtf8(text));
}

}  // namespace

frmVyhodnotenieDlhodobehoHlasovania::frmVyhodnotenieDlhodobehoHlasovania(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmVyhodnotenieDlhodobehoHlasovania"));
  setWindowTitle(QStringLiteral("Vyhodnotenie dlhodobého hlasovania"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(6600), TwipsNaPixely(6300));

  lblZaciatok_ = Popis(this, "lblZaciatokHladania", QStringLiteral("Začiatok hlasovania:"), 120, 165, 1860, 255);
  txtZaciatokHladania_ =
      PoleDatumu(this, "txtZaciatokHladania", QStringLiteral("Zadajte dátum/čas, od kedy prebieha hlasovanie"), 120);
  cmdOdKalendar_ =
      Tlacidlo(this, "cmdOdKalendar", QStringLiteral("..."),
               QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť začiatočný dátum voľbou z kalendára"), 4740,
               120, 420, 345);
  lblKoniec_ = Popis(this, "lblKoniecHladania", QStringLiteral("Koniec hlasovania:"), 120, 630, 1860, 255);
  txtKoniecHladania_ =
      PoleDatumu(this, "txtKoniecHladania", QStringLiteral("Zadajte dátum/čas, do kedy prebieha hlasovanie"), 585);
  cmdDoKalendar_ =
      Tlacidlo(this, "cmdDoKalendar", QStringLiteral("..."),
               QStringLiteral("Stlačte toto tlačítko, ak si želáte nastaviť koncový dátum voľbou z kalendára"), 4740,
               585, 420, 345);

  lblZoznamZamkov_ = Popis(this, "lblZoznamZamkov", QStringLiteral("Zoznam zámkov"), 120, 1110, 6360, 255);
  lstZoznamZamkov_ = ZoznamSoZnackami(this, "lstZoznamZamkov");
  lstZoznamZamkov_->setFont(PevnePismo(lstZoznamZamkov_->font()));
  lstZoznamZamkov_->setToolTip(QStringLiteral("Označte tie zámky, na ktorých prebiehalo hlasovanie"));
  UmiestniVTwipoch(lstZoznamZamkov_, 120, 1380, 6360, 3960);

  cmdVysledok_ =
      Tlacidlo(this, "cmdVysledok", QStringLiteral("&Generovať výsledok hlasovania"),
               QStringLiteral("Stlačte tlačítko ak si želáte vygenerovať súbor obsahujúci výsledok hlasovania"), 120,
               5520, 3600, 600);
  cmdCancel_ = Tlacidlo(this, "cmdCancel", QStringLiteral("Naspäť"), QString(), 4080, 5520, 2400, 600);

  connect(cmdOdKalendar_, &QPushButton::clicked, this, &frmVyhodnotenieDlhodobehoHlasovania::cmdOdKalendar_Click);
  connect(cmdDoKalendar_, &QPushButton::clicked, this, &frmVyhodnotenieDlhodobehoHlasovania::cmdDoKalendar_Click);
  connect(cmdVysledok_, &QPushButton::clicked, this, &frmVyhodnotenieDlhodobehoHlasovania::cmdVysledok_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
  PrelozFormular(this);
  // The default period is derived from today and written in the same text form as the calendar
  // handlers use, because cmdVysledok_Click reads it back from the boxes.
  const ObdobieHlasovania obdobie = PredvoleneObdobieHlasovania(platform::Now().date());
  txtZaciatokHladania_->setText(zostavy::TextDatumuCasu(obdobie.od));
  txtKoniecHladania_->setText(zostavy::TextDatumuCasu(obdobie.doKedy));
  NaplnZoznam(lstZoznamZamkov_, ZaznamySietovychZamkov());
}

// A picked start day counts from midnight; a time typed in the box before is replaced.
void frmVyhodnotenieDlhodobehoHlasovania::cmdOdKalendar_Click() {
  txtZaciatokHladania_->setText(zostavy::TextDatumuCasu(QDateTime(ZvolenyDen(txtZaciatokHladania_), QTime(0, 0))));
}

// The end day runs to 23:59:59, so picking the same day in both calendars still gives a start
// before the end and passes the check in cmdVysledok_Click.
void frmVyhodnotenieDlhodobehoHlasovania::cmdDoKalendar_Click() {
  txtKoniecHladania_->setText(zostavy::TextDatumuCasu(QDateTime(ZvolenyDen(txtKoniecHladania_), QTime(23, 59, 59))));
}

// The checks run from the top of the form down and stop at the first failure, which takes the
// focus; nothing is evaluated until all of them pass.
void frmVyhodnotenieDlhodobehoHlasovania::cmdVysledok_Click() {
  const std::optional<QDateTime> od = platform::ParseGeneralDate(txtZaciatokHladania_->text());
  if (!od) return Upozorni(txtZaciatokHladania_, "Začiatočný dátum/čas nie je korektný");
  const std::optional<QDateTime> doKedy = platform::ParseGeneralDate(txtKoniecHladania_->text());
  if (!doKedy) return Upozorni(txtKoniecHladania_, "Koncový dátum/čas nie je korektný");
  // Strictly earlier: a period from 10:00 to 10:00 of one day is refused too.
  if (!(*od < *doKedy))
    return Upozorni(txtZaciatokHladania_, "Začiatočný dátum/čas musí byť menší ako koncový dátum/čas");
  const QStringList zamky = Oznacene(lstZoznamZamkov_);
  if (zamky.isEmpty()) return Upozorni(lstZoznamZamkov_, "Treba označiť aspoň jeden zámok, kde prebiehalo hlasovanie");

  // The override cursor holds for the whole application and is stacked, so it is taken off right
  // after the evaluation, before either outcome shows a message.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ChybaSuboru chyba = VyhodnotDlhodobeHlasovanie(*od, *doKedy, zamky);
  QApplication::restoreOverrideCursor();
  const QString cesta = CestaVysledkuDlhodobehoHlasovania();
  // After a failed write the form stays open with its period and marked locks, so the operator can
  // try again.
  if (chyba.failed()) {
    platform::MsgBox(TextChybyZapisu(cesta, chyba), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  platform::OpenFile(cesta);
  // Only the sentence goes through the translation; the path is appended afterwards, unchanged.
  platform::MsgBox(Preloz(QStringLiteral("Výsledok hlasovania bol uložený do súboru")) + QLatin1Char('\n') + cesta,
                   platform::MsgButtons::OK, platform::MsgIcon::Information);
}

// The form lives on the stack and exec() blocks until it is closed. A finished evaluation doesn't
// close it, so several can be run in turn.
void UkazVyhodnotenieDlhodobehoHlasovania() {
  frmVyhodnotenieDlhodobehoHlasovania okno(HlavneOknoAplikacie());
  okno.exec();
}
