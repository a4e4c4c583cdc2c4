/*
 * Edits one voice prompt, new or stored, and saves it. The constructor builds the fields and, for
 * an id above 0, loads the stored values into them; cmdOk_Click gathers the fields, has them
 * checked, saves them and closes the dialog. Two members carry the outcome: aktualnaVyzva_ holds
 * the id, 0 until a new prompt is saved, and vyzvaUlozena_ turns true only after a successful
 * save. NovaVyzva and UkazVlastnostiVyzvy read both once the modal loop has ended.
 */
#include "doors/ui/frmVlastnostiHlasovejVyzvy.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/VlastnostiHlasovejVyzvy.h"
#include "doors/ui/PrvkyDveri.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/ui/VyberPriradenia.h"
#include "link/Sirena.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "ui/HlavneOkno.h"
#include "ui/PrelozFormular.h"
#include "ui/SuboroveDialogy.h"
#include "ui/Twips.h"

namespace {

// In twips: fields begin at 2400, and the widest reach to 2400 + 4200 = 6600.
constexpr int kSirkaOkna = 7200, kStlpecPoli = 2400, kSirkaPoli = 4200;

QLineEdit* Pole(QWidget* okno, const char* nazov, const char* tip, int y, int sirka = kSirkaPoli) {
  auto* t = new QLineEdit(okno);
  t->setObjectName(QLatin1String(nazov));
  t->setToolTip(QString::fromUtf8(tip));
  UmiestniVTwipoch(t, kStlpecPoli, y, sirka, 330);
  return t;
}

QPushButton* Maly(QWidget* okno, const char* nazov, const char* text, const char* tip, int x, int y, int sirka) {
  auto* b = new QPushButton(QString::fromUtf8(text), okno);
  b->setObjectName(QLatin1String(nazov));
  b->setToolTip(QString::fromUtf8(tip));
  // Keeps Enter on OK: an auto-default button would take it over while it has the focus.
  b->setAutoDefault(false);
  UmiestniVTwipoch(b, x, y, sirka, 330);
  return b;
}

}  // namespace

frmVlastnostiHlasovejVyzvy::frmVlastnostiHlasovejVyzvy(int idVyzvy, const QString& identifikatorKluca, QWidget* parent)
    : QDialog(parent), aktualnaVyzva_(idVyzvy) {
  setObjectName(QStringLiteral("frmVlastnostiHlasovejVyzvy"));
  setWindowTitle(QStringLiteral("Vlastnosti hlasovej výzvy"));
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  setFixedSize(TwipsNaPixely(kSirkaOkna), TwipsNaPixely(6300));

  // Left edge of the small buttons: 2400 + 2700 = 5100. The fields beside them are 2580 wide and
  // end at 4980, which leaves a gap of 120. The preview button starts at 5100 + 480 = 5580 and
  // ends at 6600.
  const int x2 = kStlpecPoli + 2700;
  Popis(this, 0, "Identifikátor kľúča", 120, 150, 2200);
  txtIdentifikatorKluca_ = Pole(this, "txtIdentifikatorKluca",
                                "Zadajte identifikátor kľúča, prípadne priložte k dotykovej ploche", 120, 2580);
  Popis(this, 1, "Hlasová výzva", 120, 570, 2200);
  txtHlasovaVyzva_ =
      Pole(this, "txtHlasovaVyzva",
           "Sem môžete zadať názov zvukového súboru, ktorý sa ozve, keď sa nastane udalosť s kľúčom", 540, 2580);
  cmdZmenitHlasovuVyzvu_ =
      Maly(this, "cmdZmenitHlasovuVyzvu", "...",
           "Stlačte toto tlačítko, ak si želáte zmodifikovať názov hlasového súboru", x2, 540, 420);
  cmdUkazka_ =
      Maly(this, "cmdUkazka", "Ukážka", "Stlačte toto tlačítko, ak si želáte vypočuť zvuk", x2 + 480, 540, 1020);
  Popis(this, 2, "Od", 120, 990, 2200);
  txtOd_ = Pole(this, "txtOd", "Zadajte dátum/čas, od ktorého dátumu má byť hlasová výzva aktívna (nie je to povinné)",
                960, 2580);
  cmdVlozitDnesnyDatumOd_ = Maly(this, "cmdVlozitDnesnyDatumOd", "...",
                                 "Stlačte toto tlačítko, ak si želáte vložiť dnešný dátum 'od'", x2, 960, 420);
  Popis(this, 3, "Do", 120, 1410, 2200);
  txtDo_ = Pole(this, "txtDo", "Zadajte dátum/čas, do ktorého dátumu má byť hlasová výzva aktívna (nie je to povinné)",
                1380, 2580);
  cmdVlozitZajtrajsiDatumDo_ = Maly(this, "cmdVlozitZajtrajsiDatumDo", "...",
                                    "Stlačte toto tlačítko, ak si želáte vložiť zajtrajší dátum 'do'", x2, 1380, 420);
  Popis(this, 4, "Max. počet prehrávaní", 120, 1830, 2200);
  txtMaxPocetPrehravani_ = Pole(this, "txtMaxPocetPrehravani",
                                "Zadajte maximálny počet prehrávaní hlasovej výzvy (nie je to povinné)", 1800, 1200);

  auto* fra = vyber::Prvok<QGroupBox>(this, "fraPriradenieNaZariadenie");
  fra->setTitle(QStringLiteral("Zoznam zariadení"));
  fra->setToolTip(
      QStringLiteral("Označte zariadenia, na ktorých sa má vzťahovať hlasová výzva(ak neoznačíte, tak "
                     "to znamená všetky zariadenia)"));
  UmiestniVTwipoch(fra, 120, 2280, kSirkaOkna - 240, 3000);
  lstZariadenia_ = vyber::ZoznamNaVyber(fra, "lstZariadenia");
  UmiestniVTwipoch(lstZariadenia_, 120, 300, kSirkaOkna - 480, 2580);

  cmdOk_ = TlacidloDialogu(this, "cmdOk", "OK", kSirkaOkna - 3120, 5400);
  cmdOk_->setToolTip(QStringLiteral("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOk_->setDefault(true);
  cmdNaspat_ = TlacidloDialogu(this, "cmdNaspat", "&Naspäť", kSirkaOkna - 1560, 5400);

  connect(cmdZmenitHlasovuVyzvu_, &QPushButton::clicked, this,
          &frmVlastnostiHlasovejVyzvy::cmdZmenitHlasovuVyzvu_Click);
  connect(cmdUkazka_, &QPushButton::clicked, this, &frmVlastnostiHlasovejVyzvy::cmdUkazka_Click);
  connect(cmdVlozitDnesnyDatumOd_, &QPushButton::clicked, this,
          &frmVlastnostiHlasovejVyzvy::cmdVlozitDnesnyDatumOd_Click);
  connect(cmdVlozitZajtrajsiDatumDo_, &QPushButton::clicked, this,
          &frmVlastnostiHlasovejVyzvy::cmdVlozitZajtrajsiDatumDo_Click);
  connect(cmdOk_, &QPushButton::clicked, this, &frmVlastnostiHlasovejVyzvy::cmdOk_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PrelozFormular(this);
  // The devices must be in the list before a stored prompt is loaded, because loading selects
  // among these items.
  vyber::NaplnZariadenia(lstZariadenia_);
  // The proposed key goes in first; a stored prompt replaces it with its own just below.
  txtIdentifikatorKluca_->setText(identifikatorKluca);
  if (aktualnaVyzva_ > 0 && gGlobalnaDatabaza) {
    if (const auto u = CitajHlasovuVyzvu(*gGlobalnaDatabaza, aktualnaVyzva_)) {
      txtIdentifikatorKluca_->setText(u->kluc);
      txtOd_->setText(u->od);
      txtDo_->setText(u->do_);
      txtHlasovaVyzva_->setText(u->subor);
      txtMaxPocetPrehravani_->setText(u->limit);
      for (const int adresa : u->zariadenia) {
        // Items are matched by the address and the dash at the start of their text. The dash
        // matters: address 1 looks for "1-" and so does not match an item that begins with "12-".
        const QString zaciatok = QString::number(adresa) + QLatin1Char('-');
        for (int i = 0; i < lstZariadenia_->count(); ++i)
          if (lstZariadenia_->item(i)->text().startsWith(zaciatok)) {
            lstZariadenia_->item(i)->setSelected(true);
            // One item per address is enough, so the search ends at the first match.
            break;
          }
      }
    }
  }
}

int frmVlastnostiHlasovejVyzvy::NovaVyzva(const QString& identifikatorKluca, QWidget* parent) {
  frmVlastnostiHlasovejVyzvy okno(0, identifikatorKluca, parent ? parent : HlavneOknoAplikacie());
  okno.exec();
  // The flag decides, not the id alone, so a dialog left without saving gives the caller 0.
  return okno.vyzvaUlozena_ ? okno.aktualnaVyzva_ : 0;
}

int frmVlastnostiHlasovejVyzvy::UkazVlastnostiVyzvy(int idVyzvy, QWidget* parent) {
  frmVlastnostiHlasovejVyzvy okno(idVyzvy, QString(), parent ? parent : HlavneOknoAplikacie());
  okno.exec();
  // The flag is needed here: aktualnaVyzva_ holds the id from the start, so without it a cancelled
  // dialog would look saved and the caller would refill its list.
  return okno.vyzvaUlozena_ ? okno.aktualnaVyzva_ : 0;
}

void frmVlastnostiHlasovejVyzvy::cmdZmenitHlasovuVyzvu_Click() {
  const QString subor = OtvorSuborDialog(QString(), this, FilterZvukovychSuborov());
  // An empty name means that no file was chosen, and the field keeps what it had.
  if (!subor.isEmpty()) txtHlasovaVyzva_->setText(subor);
}

// Plays what the field holds now, so a sound can be heard before the prompt is saved.
void frmVlastnostiHlasovejVyzvy::cmdUkazka_Click() { PrehrajZvukPopriSirene(txtHlasovaVyzva_->text()); }

void frmVlastnostiHlasovejVyzvy::cmdVlozitDnesnyDatumOd_Click() {
  // Takes the start of the day, not the present moment, so the validity covers the whole of today.
  txtOd_->setText(platform::GeneralDateText(platform::Today().startOfDay()));
}

void frmVlastnostiHlasovejVyzvy::cmdVlozitZajtrajsiDatumDo_Click() {
  txtDo_->setText(platform::GeneralDateText(platform::Now().addSecs(24 * 3600).date().startOfDay()));
}

void frmVlastnostiHlasovejVyzvy::cmdOk_Click() {
  // The key is checked before anything is gathered; a refused one keeps the dialog open with the
  // focus in its field.
  if (!JeKorektnyIdentifikatorKluca(txtIdentifikatorKluca_->text(), true)) {
    txtIdentifikatorKluca_->setFocus();
    return;
  }
  // The texts go on as typed, with no conversion here; SkontrolujHlasovuVyzvu judges them. An
  // empty list of devices is allowed and, as the frame's tooltip says, stands for all of them.
  UdajeHlasovejVyzvy u;
  u.kluc = txtIdentifikatorKluca_->text();
  u.subor = txtHlasovaVyzva_->text();
  u.od = txtOd_->text();
  u.do_ = txtDo_->text();
  u.limit = txtMaxPocetPrehravani_->text();
  u.zariadenia = vyber::VybraneAdresy(lstZariadenia_);
  if (const auto chyba = SkontrolujHlasovuVyzvu(u)) {
    using P = ChybaUdajov::Pole;
    // Leads the operator to the field at fault. The last branch takes every value not named before
    // it, so a new value of Pole needs a branch of its own or the focus lands on the play limit.
    QLineEdit* pole = chyba->pole == P::Subor ? txtHlasovaVyzva_
                      : chyba->pole == P::Od  ? txtOd_
                      : chyba->pole == P::Do  ? txtDo_
                                              : txtMaxPocetPrehravani_;
    // The focus is set before the message, so the cursor is already in the right field when the
    // message closes.
    pole->setFocus();
    platform::MsgBox(chyba->sprava, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return;
  }
  if (!gGlobalnaDatabaza) return;
  // A failed save of a new prompt leaves its id at 0: the row it named was
  // rolled back, and the next OK must create the prompt again.
  const VysledokUlozenia v = UlozHlasovuVyzvu(*gGlobalnaDatabaza, aktualnaVyzva_, u);
  // The dialog stays open with its entries after a failed save, and OK can be pressed again.
  if (v.chyba) return UkazChybuDatabazy(*v.chyba);
  // From here the prompt exists under this id, which a new prompt did not have before.
  aktualnaVyzva_ = v.id;
  platform::MsgBox(Preloz(QStringLiteral("Hlasová výzva bola úspešne nastavená")), platform::MsgButtons::OK,
                   platform::MsgIcon::Information);
  // Set before accept ends the modal loop, because the static functions read it right after exec
  // returns.
  vyzvaUlozena_ = true;
  accept();
}
