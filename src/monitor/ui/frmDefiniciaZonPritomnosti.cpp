/*
 * Edits the presence zones straight in the global database. Form_Load fills the zone list and both
 * lock lists, vyber picks a zone by name, and lstZonyPritomnosti_Click ticks the locks stored for
 * it. A tick made by the user goes through zamky_Click, which writes that whole list back. Ticks
 * set by code raise the same signal, so nacitavanie_ is true while the lists are being filled and
 * zamky_Click then stores nothing. Without an open database the window still opens, but its lists
 * stay empty and its commands do nothing.
 */
#include "monitor/ui/frmDefiniciaZonPritomnosti.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/CVexIni.h"
#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "monitor/Pritomnost.h"
#include "monitor/ui/ZoznamZariadeniZony.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// The rows cannot be selected: only the check boxes carry meaning here, and they are what
// OznaceneAdresy reads.
QListWidget* ZoznamZamkov(QGroupBox* ram, const char* meno, const QString& tip) {
  auto* l = new QListWidget(ram);
  l->setObjectName(QLatin1String(meno));
  l->setToolTip(tip);
  l->setSelectionMode(QAbstractItemView::NoSelection);
  UmiestniVTwipoch(l, 120, 300, 2535, 3300);
  return l;
}

// Buttons in a QDialog are auto-default unless told otherwise, and Enter in the zone list would
// then press one of them.
QPushButton* Tlacidlo(QWidget* okno, const char* meno, const QString& text, const QString& tip, int top) {
  auto* b = new QPushButton(text, okno);
  b->setObjectName(QLatin1String(meno));
  b->setToolTip(tip);
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, 8880, top, 1695, 495);
  return b;
}

}  // namespace

frmDefiniciaZonPritomnosti::frmDefiniciaZonPritomnosti(const QString& zvolenaZona, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      zvolenaZona_(zvolenaZona) {
  setObjectName(QStringLiteral("frmDefiniciaZonPritomnosti"));
  setWindowTitle(QString::fromUtf8("Definícia zón prítomnosti"));
  setFixedSize(TwipsNaPixely(10740), TwipsNaPixely(4260));

  auto* lblZony = new QLabel(QString::fromUtf8("Zóny"), this);
  UmiestniVTwipoch(lblZony, 120, 120, 2535, 240);
  lstZonyPritomnosti_ = new QListWidget(this);
  lstZonyPritomnosti_->setObjectName(QStringLiteral("lstZonyPritomnosti"));
  UmiestniVTwipoch(lstZonyPritomnosti_, 120, 420, 2535, 3660);

  fraZamkyVstupove_ = new QGroupBox(QString::fromUtf8("Zámky vstupové"), this);
  fraZamkyVstupove_->setObjectName(QStringLiteral("fraZamkyVstupove"));
  UmiestniVTwipoch(fraZamkyVstupove_, 2880, 120, 2775, 3960);
  lstVstupoveZamky_ = ZoznamZamkov(fraZamkyVstupove_, "lstVstupoveZamky",
                                   QString::fromUtf8("Označte zámky, ktoré znamenajú VSTUP do zóny"));
  fraZamkyVystupove_ = new QGroupBox(QString::fromUtf8("Zámky výstupové"), this);
  fraZamkyVystupove_->setObjectName(QStringLiteral("fraZamkyVystupove"));
  UmiestniVTwipoch(fraZamkyVystupove_, 5880, 120, 2775, 3960);
  lstVystupoveZamky_ = ZoznamZamkov(fraZamkyVystupove_, "lstVystupoveZamky",
                                    QString::fromUtf8("Označte zámky, ktoré znamenajú VÝSTUP zo zóny"));
  // Hidden until a zone is selected, because ticks without a zone would have nowhere to be stored.
  fraZamkyVstupove_->hide();
  fraZamkyVystupove_->hide();

  cmdNovaZona_ = Tlacidlo(this, "cmdNovaZona", QString::fromUtf8("Nová zóna"),
                          QString::fromUtf8("Stlačte toto tlačítko, ak si želáte vytvoriť novú zónu"), 120);
  cmdPremenovatZonu_ = Tlacidlo(this, "cmdPremenovatZonu", QString::fromUtf8("Premenovať zónu"),
                                QString::fromUtf8("Stlačte toto tlačítko, ak si želáte premenovať zónu"), 720);
  cmdVymazatZonu_ = Tlacidlo(this, "cmdVymazatZonu", QString::fromUtf8("Vymazať zónu"),
                             QString::fromUtf8("Stlačte toto tlačítko, ak si želáte vymazať označenú zónu"), 1320);
  cmdNaspat_ = Tlacidlo(this, "cmdNaspat", QString::fromUtf8("&Naspäť"), QString(), 3600);

  connect(lstZonyPritomnosti_, &QListWidget::itemSelectionChanged, this,
          &frmDefiniciaZonPritomnosti::lstZonyPritomnosti_Click);
  // itemChanged comes for a change made by code as well as for a click, hence the nacitavanie_
  // test in zamky_Click.
  connect(lstVstupoveZamky_, &QListWidget::itemChanged, this, [this] { zamky_Click(lstVstupoveZamky_); });
  connect(lstVystupoveZamky_, &QListWidget::itemChanged, this, [this] { zamky_Click(lstVystupoveZamky_); });
  connect(cmdNovaZona_, &QPushButton::clicked, this, &frmDefiniciaZonPritomnosti::cmdNovaZona_Click);
  connect(cmdPremenovatZonu_, &QPushButton::clicked, this, &frmDefiniciaZonPritomnosti::cmdPremenovatZonu_Click);
  connect(cmdVymazatZonu_, &QPushButton::clicked, this, &frmDefiniciaZonPritomnosti::cmdVymazatZonu_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  PripojKlavesuFormulara(this);
  // Comes last because it needs the finished lists. The signals are already connected by now, so
  // filling the lists does reach zamky_Click, which nacitavanie_ turns away.
  Form_Load();
}

void frmDefiniciaZonPritomnosti::Form_Load() {
  nacitavanie_ = true;
  // Clearing and refilling would otherwise report selection changes and load locks for a
  // half-filled list.
  lstZonyPritomnosti_->blockSignals(true);
  lstZonyPritomnosti_->clear();
  if (gGlobalnaDatabaza) {
    lstZonyPritomnosti_->addItems(NazvyZonPritomnosti(*gGlobalnaDatabaza));
    NaplnZoznamyZariadeni(ZariadeniaZony(*gGlobalnaDatabaza, true), {lstVstupoveZamky_, lstVystupoveZamky_});
  }
  lstZonyPritomnosti_->blockSignals(false);
  nacitavanie_ = false;
  // Runs after the signals and nacitavanie_ are restored. It goes back to the zone given to the
  // constructor; a name no longer in the list selects nothing.
  vyber(zvolenaZona_);
}

void frmDefiniciaZonPritomnosti::vyber(const QString& nazov) {
  for (int i = 0; i < lstZonyPritomnosti_->count(); ++i) {
    if (lstZonyPritomnosti_->item(i)->text() == nazov) {
      lstZonyPritomnosti_->setCurrentRow(i);
      // setCurrentRow raises the selection signal only when the selection really changes. The
      // direct call makes sure the locks are loaded in either case; a second load gives the same
      // ticks.
      lstZonyPritomnosti_Click();
      return;
    }
  }
}

QString frmDefiniciaZonPritomnosti::ZvolenaZona() const {
  const auto vybrane = lstZonyPritomnosti_->selectedItems();
  return vybrane.size() == 1 ? vybrane.first()->text() : QString();
}

// Loads the locks of the selected zone into both lists. nacitavanie_ must be reset on both ways
// out, or later ticks by the user would not be stored.
void frmDefiniciaZonPritomnosti::lstZonyPritomnosti_Click() {
  nacitavanie_ = true;
  const QString nazov = ZvolenaZona();
  if (nazov.isEmpty() || !gGlobalnaDatabaza) {
    fraZamkyVstupove_->hide();
    fraZamkyVystupove_->hide();
    nacitavanie_ = false;
    return;
  }
  // A zone that cannot be read counts as one without locks, so both lists come out unticked.
  const ZonaPritomnosti zona = NacitajZonuPritomnosti(*gGlobalnaDatabaza, nazov).value_or(ZonaPritomnosti{});
  // Unticks the whole list first, so nothing stays from the previously selected zone. Then it
  // ticks the first entry with each stored address; an address with no entry is passed over.
  const auto oznac = [](QListWidget* l, const QString& zoznam) {
    for (int i = 0; i < l->count(); ++i) l->item(i)->setCheckState(Qt::Unchecked);
    for (const QString& adresa : RozlozZoznamZamkov(zoznam)) {
      for (int i = 0; i < l->count(); ++i) {
        if (AdresaZaznamuZariadenia(l->item(i)->text()) == adresa) {
          l->item(i)->setCheckState(Qt::Checked);
          break;
        }
      }
    }
  };
  oznac(lstVstupoveZamky_, zona.vstupy);
  oznac(lstVystupoveZamky_, zona.vystupy);
  fraZamkyVstupove_->show();
  fraZamkyVystupove_->show();
  nacitavanie_ = false;
}

// Stores the complete set of ticked locks, not just the one that changed. With the entries of
// addresses 3 and 7 ticked, OznaceneAdresy gives {3, 7} and that replaces the stored list. Which
// list was passed decides between entry and exit locks.
void frmDefiniciaZonPritomnosti::zamky_Click(QListWidget* zoznam) {
  if (nacitavanie_ || !gGlobalnaDatabaza) return;
  const QString nazov = ZvolenaZona();
  if (nazov.isEmpty()) return;
  UlozZamkyZonyPritomnosti(*gGlobalnaDatabaza, nazov, zoznam == lstVstupoveZamky_,
                           ZlozZoznamZamkov(OznaceneAdresy(zoznam)));
}

// Asks again until the zone is created or the answer is empty, which is also what a name of spaces
// becomes after trimming. A refused name is offered again for correction.
void frmDefiniciaZonPritomnosti::cmdNovaZona_Click() {
  if (!gGlobalnaDatabaza) return;
  QString predvolene;
  for (;;) {
    const QString nazov =
        platform::InputBox(Preloz(QString::fromUtf8("Zadajte názov novej zóny")), {}, predvolene).trimmed();
    if (nazov.isEmpty()) return;
    jet::Error chyba;
    if (VytvorZonuPritomnosti(*gGlobalnaDatabaza, nazov, &chyba)) {
      // The reload selects the constructor's zone, so vyber has to follow it to end on the new
      // one.
      Form_Load();
      vyber(nazov);
      return;
    }
    UkazChybuDatabazy(chyba);
    predvolene = nazov;
  }
}

// Guards the commands that need a zone: it returns false after telling the user and putting the
// focus on the list.
bool frmDefiniciaZonPritomnosti::jednaZona() {
  if (!ZvolenaZona().isEmpty()) return true;
  lstZonyPritomnosti_->setFocus();
  platform::MsgBox(Preloz(QString::fromUtf8("Treba zvoliť jednu zónu")), platform::MsgButtons::OK,
                   platform::MsgIcon::Exclamation);
  return false;
}

void frmDefiniciaZonPritomnosti::cmdPremenovatZonu_Click() {
  if (!jednaZona() || !gGlobalnaDatabaza) return;
  const QString stary = ZvolenaZona();
  QString predvolene = stary;
  for (;;) {
    const QString novy =
        platform::InputBox(Preloz(QString::fromUtf8("Zadajte nový názov zóny")), {}, predvolene).trimmed();
    if (novy.isEmpty()) return;
    jet::Error chyba;
    if (PremenujZonuPritomnosti(*gGlobalnaDatabaza, stary, novy, &chyba)) {
      // The entry is renamed in place, so the selection and the ticks shown stay as they are and
      // no reload is needed.
      lstZonyPritomnosti_->selectedItems().first()->setText(novy);
      return;
    }
    UkazChybuDatabazy(chyba);
    predvolene = novy;
  }
}

void frmDefiniciaZonPritomnosti::cmdVymazatZonu_Click() {
  if (!jednaZona() || !gGlobalnaDatabaza) return;
  const QString nazov = ZvolenaZona();
  // Only Yes deletes; No, Cancel and closing the question leave the zone alone.
  if (platform::MsgBox(Preloz(QString::fromUtf8("Želáte si vymazať zónu~!c~!1"), nazov),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return;
  jet::Error chyba;
  if (!VymazZonuPritomnosti(*gGlobalnaDatabaza, nazov, &chyba)) {
    UkazChybuDatabazy(chyba);
    return;
  }
  Form_Load();
}

// QDialog brings accept, reject and the close box here, so this one place remembers the zone for
// them. With no zone selected an empty name is written.
void frmDefiniciaZonPritomnosti::done(int r) {
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"), ZvolenaZona());
  QDialog::done(r);
}
