// The device properties window: opening modes, type switch, mirrored
// copies, exit reasons, linked windows and the save through "OK".

#include <QGroupBox>
#include <functional>

#include "OknaFixture.h"
#include "devices/TypZariadenia.h"
#include "devices/ui/ctlCasoveZony.h"
#include "devices/ui/frmVlastnostiZariadenia.h"
#include "link/Vypytovanie.h"

namespace devicestest {
namespace {

// The window is built in SetUp but not filled: a test first calls PripravNoveZariadenie or
// PripravZariadenie and then shows it. Fields that appear on several type panels exist in several
// copies under one name, which Kopia tells apart by index; the helpers text() and box() wrap it
// for the two commonest kinds.
class frmVlastnostiZariadeniaTest : public OknaTest {
 protected:
  QLineEdit* text(const char* nazov, int index = 0) { return okno().Kopia<QLineEdit>(nazov, index); }
  QCheckBox* box(const char* nazov, int index = 0) { return okno().Kopia<QCheckBox>(nazov, index); }
  QComboBox* typ() { return prvok<QComboBox>(okno_.get(), "cboTypZariadenia"); }
  // The entry is found by the code in its data, as the visible text does not contain it. If no
  // entry has the code, the selection silently stays as it was.
  void zvolTyp(int kod) {
    for (int i = 0; i < typ()->count(); ++i)
      if (KodTypuZTextu(typ()->itemData(i).toString()) == kod) typ()->setCurrentIndex(i);
  }
  QStringList dovody() {
    QStringList out;
    auto* l = prvok<QListWidget>(okno_.get(), "lstDovodyOdchodov");
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  // The names are joined without a separator, so two panels showing at once, or none, give a
  // string that matches no single name and the comparison fails.
  QString viditelnyPanel() {
    QString out;
    for (const QString& p : PaneleTypov())
      if (!okno().findChild<QGroupBox*>(p)->isHidden()) out += p;
    return out;
  }
  void SetUp() override {
    OknaTest::SetUp();
    // Built after the base SetUp, so that the fixture's environment stands before the window's
    // constructor runs. TearDown goes the opposite way and destroys the window first.
    okno_ = std::make_unique<frmVlastnostiZariadenia>();
  }
  void TearDown() override {
    okno_.reset();
    OknaTest::TearDown();
  }
  std::unique_ptr<frmVlastnostiZariadenia> okno_;
  frmVlastnostiZariadenia& okno() { return *okno_; }
};

TEST_F(frmVlastnostiZariadeniaTest, ANewDeviceShowsTheStandardSettings) {
  parametre(20, 0x02);  // a parameter row left at the address gives the zones
  zona(1, 0, 59);
  zona(2, 60, 119);
  okno().PripravNoveZariadenie(20);
  okno().show();
  EXPECT_EQ(okno().windowTitle(), "Vlastnosti zariadenia");
  EXPECT_EQ(typ()->count(), 4);
  EXPECT_EQ(KodTypuZTextu(typ()->currentData().toString()), 1);
  // The list shows the descriptions only; the codes stay in the entries' data.
  for (int i = 0; i < typ()->count(); ++i) {
    EXPECT_FALSE(typ()->itemText(i).contains(u'-')) << typ()->itemText(i).toStdString();
    EXPECT_EQ(typ()->itemText(i), typ()->itemText(i).trimmed());
  }
  EXPECT_EQ(viditelnyPanel(), "fraStandardnySietovyZamok");
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtSietovaAdresa")->text(), "20");
  EXPECT_TRUE(prvok<QLineEdit>(okno_.get(), "txtSietovaAdresa")->isReadOnly());
  EXPECT_EQ(text("txtPomenovanieDP1Zamku")->text(), "Vstup");
  EXPECT_EQ(text("txtPomenovanieDP2Zamku", 1)->text(), QString::fromUtf8("Výstup"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(text("txtZatvaraciCasVSec", i)->text(), "60");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(text("txtPomenovanieDPObjednavacaObedov", i)->text(), "Menu #" + QString::number(i + 1));
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtDochadzkaVstup")->text(), "Vstup");
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtDochadzkaVystup")->text(), QString::fromUtf8("Výstup"));
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtCasAktualizovanehoTlacitka")->text(), "10");
  // Nine numbered places are always listed; those without a standard reason keep their number with
  // an empty text.
  EXPECT_EQ(dovody(), QStringList({"1:Odchod na obed", QString::fromUtf8("2:Služobná cesta"),
                                   QString::fromUtf8("3:Zdravotné dôvody"), "4:", "5:", "6:", "7:", "8:", "9:"}));
  // A new device starts with the recorder reset ticked, unlike an existing one, where the standard
  // settings clear it.
  EXPECT_TRUE(box("chkNulovatZaznamnikPriNajblizsejKomunikacii")->isChecked());
  EXPECT_TRUE(prvok<QLineEdit>(okno_.get(), "txtUmiestnenie")->text().isEmpty());
  EXPECT_TRUE(prvok<QLineEdit>(okno_.get(), "txtKontaktnaOsoba")->text().isEmpty());
  // The stored mask 0x02 ticks zone 2 only, although zone 1 is defined and listed too.
  EXPECT_EQ(okno().findChild<ctlCasoveZony*>()->ZistiKodOznacenychCasovychZon(), 0x02);
  // The events of the device not yet saved.
  okno().Kopia<QPushButton>("cmdUdalostiSKlucami", 0)->click();
  EXPECT_EQ(otvorene, QStringList({"udalosti:20"}));
}

TEST_F(frmVlastnostiZariadeniaTest, TheTypeSwitchShowsOnePanelAndHidesWhatTheTypeLacks) {
  okno().PripravNoveZariadenie(20);
  okno().show();
  auto* zony = okno().findChild<ctlCasoveZony*>();
  struct Pripad {
    int typ;
    const char* panel;
    bool zony, boxy;
  };
  // A new device opens as type 1, so that type comes last and every step is a real change. The
  // time zones are missing only for type 2, the three check boxes only for type 4.
  for (const Pripad& p :
       {Pripad{2, "fraStandardnyObjdenavacObedov", false, true}, Pripad{4, "fraStandardnyBateriovyModul", true, false},
        Pripad{3, "fraStandardnyDochadzkovyModul", true, true}, Pripad{1, "fraStandardnySietovyZamok", true, true}}) {
    SCOPED_TRACE(p.typ);
    zvolTyp(p.typ);
    EXPECT_EQ(viditelnyPanel(), p.panel);
    // isVisible() also requires the window itself to be shown, which is why show() comes before
    // the loop.
    EXPECT_EQ(zony->isVisible(), p.zony);
    for (const char* b : {"chkDocasneVypnutPolling", "chkIgnorovatAlarmySuvisiaceSoZariadenim", "chkKomunikaciaOK"})
      EXPECT_EQ(prvok(okno_.get(), b)->isVisible(), p.boxy) << b;
  }
}

TEST_F(frmVlastnostiZariadeniaTest, CopiesOfOneFieldStayEqual) {
  okno().PripravNoveZariadenie(20);
  okno().show();
  zvolTyp(3);
  box("chkOpakovanyAlarm", 1)->click();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(box("chkOpakovanyAlarm", i)->isChecked());
  // The change now comes from another copy and from code instead of a click, so the copies must
  // follow each other in every direction and whatever the source of the change.
  box("chkOpakovanyAlarm", 2)->setChecked(false);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(box("chkOpakovanyAlarm", i)->isChecked());
  zvolTyp(4);
  text("txtZatvaraciCasVSec", 2)->clear();
  QTest::keyClicks(text("txtZatvaraciCasVSec", 2), "45");
  EXPECT_EQ(text("txtZatvaraciCasVSec", 0)->text(), "45");
  EXPECT_EQ(text("txtZatvaraciCasVSec", 1)->text(), "45");
  box("chkZariadenieJeVystupove", 1)->click();
  EXPECT_TRUE(box("chkZariadenieJeVystupove", 0)->isChecked());
  text("txtPomenovanieDP1Zamku", 1)->setText("Brána");
  EXPECT_EQ(text("txtPomenovanieDP1Zamku", 0)->text(), "Brána");
  // The menus are four fields of their own.
  text("txtPomenovanieDPObjednavacaObedov", 1)->setText("Polievka");
  EXPECT_EQ(text("txtPomenovanieDPObjednavacaObedov", 0)->text(), "Menu #1");
}

TEST_F(frmVlastnostiZariadeniaTest, ExitReasonEditing) {
  okno().PripravNoveZariadenie(20);
  okno().show();
  zvolTyp(3);
  auto* zoznam = prvok<QListWidget>(okno_.get(), "lstDovodyOdchodov");
  auto* zmenit = prvok<QPushButton>(okno_.get(), "cmdZmenitDovodOdchodu");
  EXPECT_TRUE(zmenit->isVisible());
  // Without a selected reason the button has nothing to edit, so the click opens no input box and
  // hides the button until a row is selected.
  zmenit->click();  // nothing selected: the button goes
  EXPECT_FALSE(zmenit->isVisible());
  zoznam->setCurrentRow(3);
  EXPECT_TRUE(zmenit->isVisible());
  // One answer for each click on reason 4. The spaces around the first are trimmed, the second is
  // cut from 20 to 16 characters, the single space empties the reason, and the cancelled input
  // leaves it empty.
  boxes.answerInput("  Lekár  ").answerInput("12345678901234567890").answerInput(" ").cancelInput();
  for (int i = 0; i < 4; ++i) zmenit->click();
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_EQ(boxes.shown()[0].text,
            QString::fromUtf8("Zadajte dôvod odchodu\r\n(Ak len medzeru zadáte, tak dôvod odchodu s požadovaným "
                              "poradovým číslom nebude povolený)"));
  EXPECT_EQ(boxes.shown()[0].defaultText, "");
  // Each box offers the current text of the reason, so the default of one box shows what was
  // stored from the answer before it.
  EXPECT_EQ(boxes.shown()[1].defaultText, QString::fromUtf8("Lekár"));
  EXPECT_EQ(boxes.shown()[2].defaultText, "1234567890123456");
  EXPECT_EQ(dovody()[3], "4:");
  // A double click edits the reason clicked.
  boxes.answerInput("Obchod");
  const QRect r = zoznam->visualItemRect(zoznam->item(0));
  // Item views take the mouse on their viewport, so the position is one within it. The single
  // click selects the row before the double click edits it.
  QTest::mouseClick(zoznam->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(zoznam->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(dovody()[0], "1:Obchod");
  // The standard settings replace the reasons in place.
  okno().Kopia<QPushButton>("cmdStandardneNastavenia", 2)->click();
  EXPECT_EQ(dovody()[0], "1:Odchod na obed");
  // Still nine rows: the standard reasons overwrite the old ones rather than being added after
  // them.
  EXPECT_EQ(dovody().size(), 9);
}

TEST_F(frmVlastnostiZariadeniaTest, AnExistingAttendanceModuleIsShownAsStored) {
  zona(1, 0, 59);
  zona(3, 0, 59);
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, nevypytovat, komm_ok, ignorovat_alarmy) "
      "VALUES (12, 3, ' Hala ', True, True, False)");
  parametre(12, 0x04, 30);
  nazov(12, 1, "Príchod");
  nazov(12, 2, "Odchod");
  // Names 101 to 109 hold the reasons 1 to 9, so " R109" becomes "9:R109" with its leading space
  // trimmed.
  for (int k = 101; k <= 109; ++k) nazov(12, k, " R" + QString::number(k));
  okno().PripravZariadenie(12);
  okno().show();
  EXPECT_EQ(viditelnyPanel(), "fraStandardnyDochadzkovyModul");
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtUmiestnenie")->text(), "Hala");
  EXPECT_TRUE(box("chkDocasneVypnutPolling")->isChecked());
  // A ticked box that takes the device out of polling is written in red; the alarm box below is
  // unticked and stays black.
  EXPECT_EQ(box("chkDocasneVypnutPolling")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  EXPECT_EQ(box("chkIgnorovatAlarmySuvisiaceSoZariadenim")->palette().color(QPalette::WindowText), QColor(0, 0, 0));
  EXPECT_TRUE(box("chkKomunikaciaOK")->isChecked());
  // The communication state is shown for information and cannot be changed here.
  EXPECT_FALSE(box("chkKomunikaciaOK")->isEnabled());
  EXPECT_EQ(text("txtZatvaraciCasVSec", 1)->text(), "30");
  EXPECT_EQ(prvok<QLineEdit>(okno_.get(), "txtDochadzkaVstup")->text(), QString::fromUtf8("Príchod"));
  EXPECT_EQ(dovody().size(), 9);
  EXPECT_EQ(dovody()[8], "9:R109");
  // The attendance panel is open, but no reason is selected yet, so the button to change one is
  // hidden.
  EXPECT_FALSE(prvok(okno_.get(), "cmdZmenitDovodOdchodu")->isVisible());
  // 0x04 is the bit of zone 3; zone 1 is listed but not ticked.
  EXPECT_EQ(okno().findChild<ctlCasoveZony*>()->ZistiKodOznacenychCasovychZon(), 0x04);
  // The standard settings of an existing device leave the recorder reset off.
  box("chkNulovatZaznamnikPriNajblizsejKomunikacii")->setChecked(true);
  okno().Kopia<QPushButton>("cmdStandardneNastavenia", 2)->click();
  EXPECT_FALSE(box("chkNulovatZaznamnikPriNajblizsejKomunikacii")->isChecked());
}

TEST_F(frmVlastnostiZariadeniaTest, LinkedWindowsGetTheDeviceAddress) {
  zariadenie(12, 1);
  okno().PripravZariadenie(12);
  okno().show();
  klik(okno_.get(), "cmdZurnal");
  // The button has a copy on each panel. Here the one with index 3 is used although the device is
  // of type 1, and it must pass on the same address.
  okno().Kopia<QPushButton>("cmdUdalostiSKlucami", 3)->click();
  klik(okno_.get(), "cmdZoznamTelefonov");
  EXPECT_EQ(otvorene, QStringList({"zurnal:12", "udalosti:12", "telefony:12"}));
}

TEST_F(frmVlastnostiZariadeniaTest, AFailedCheckKeepsTheWindowOpen) {
  okno().PripravNoveZariadenie(20);
  okno().show();
  okno().activateWindow();
  // With no type selected the save stops at its first obstacle, with one box and the focus on the
  // type list.
  typ()->setCurrentIndex(-1);
  boxes.answer(MsgResult::OK);
  klik(okno_.get(), "cmdOK");
  EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("Treba si zvoliť typ zariadenia")}));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(okno().focusWidget(), typ());
  zvolTyp(3);
  prvok<QLineEdit>(okno_.get(), "txtCasAktualizovanehoTlacitka")->setText("61");
  klik(okno_.get(), "cmdOK");
  // The count is still that of the first attempt. An answer was prepared for one box only, and
  // this failure must not need another.
  EXPECT_EQ(boxes.shown().size(), 1u);  // no box for the attendance rules, only the focus
  EXPECT_EQ(okno().focusWidget(), prvok(okno_.get(), "txtCasAktualizovanehoTlacitka"));
  EXPECT_TRUE(okno().isVisible());
  EXPECT_FALSE(okno().Ulozene());
  // Neither attempt left a row behind, so the checks come before anything is written.
  EXPECT_EQ(pocet("zariadenia"), 0);
}

TEST_F(frmVlastnostiZariadeniaTest, OkSavesClosesAndRestartsThePolling) {
  zona(2, 0, 59);
  okno().PripravNoveZariadenie(20);
  okno().show();
  zvolTyp(4);
  prvok<QLineEdit>(okno_.get(), "txtUmiestnenie")->setText("Sklad");
  // Zone 2 is the only one defined, so it is item 0 of the list. Its bit is 1 << 1 = 2, the mask
  // expected in the table below.
  okno().findChild<ctlCasoveZony*>()->lstCasoveZony()->item(0)->setCheckState(Qt::Checked);
  // The polling state is set to the opposite of what the save must leave, so that each value
  // checked below is the work of the click.
  gPrvyCyklusVypytovania = true;
  gNacitavanieStarychZaznamov = false;
  gPocitadloKomunikacie = 2;
  gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "20", "5");
  gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "21", "7");
  klik(okno_.get(), "cmdOK");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(okno().Ulozene());
  EXPECT_FALSE(okno().isVisible());
  EXPECT_EQ(riadky("SELECT typ_zariadenia, umiestnenie, treba_aktualizovat FROM zariadenia"),
            QStringList({"4 | Sklad | true"}));
  EXPECT_EQ(riadky("SELECT kod_povolenych_casovych_zon, nulovat_zaznamnik FROM parametre_zamkov"),
            QStringList({"2 | true"}));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  EXPECT_FALSE(gPrvyCyklusVypytovania);
  EXPECT_TRUE(gNacitavanieStarychZaznamov);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  // The device at the address is another one than the records on the disk
  // were read from: its pointer on the disk is forgotten, the others' stay.
  EXPECT_EQ(gIniSubor.IniString("UKAZOVATELE_NA_DISKU", "20"), "");
  EXPECT_EQ(gIniSubor.IniString("UKAZOVATELE_NA_DISKU", "21"), "7");
}

TEST_F(frmVlastnostiZariadeniaTest, ARolledBackSaveShowsTheErrorAndKeepsTheEntries) {
  // The table already holds address 20 when the window tries to add it, so the insert fails with
  // the database's duplicate key error 3022.
  zariadenie(20, 1);  // the address is taken meanwhile
  okno().PripravNoveZariadenie(20);
  okno().show();
  boxes.answer(MsgResult::OK);
  klik(okno_.get(), "cmdOK");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith("3022\r\n"));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(okno().isVisible());
  // No parameters remain either: the device and its parameters are saved together or not at all.
  EXPECT_EQ(pocet("parametre_zamkov"), 0);
  // Naspäť closes without saving and still restarts the polling.
  gNacitavanieStarychZaznamov = false;
  klik(okno_.get(), "cmdNaspat");
  EXPECT_FALSE(okno().isVisible());
  EXPECT_FALSE(okno().Ulozene());
  EXPECT_TRUE(gNacitavanieStarychZaznamov);
}

// Left without saving, the window forgets its address's pointer on the disk
// as well: the lock at the address may have been replaced while it was
// open, and the one there now is read from the pointer it names itself. The
// other devices' pointers stay. So does that of a device of the database not
// read since the start: a power cut may have left it records to read again
// from there.
TEST_F(frmVlastnostiZariadeniaTest, LeftWithoutSavingItForgetsThePointerOnTheDiskOfItsAddressToo) {
  const struct {
    // Each case gives the way the window is left and whether it was opened for a new device. That
    // flag decides both how it is prepared and whether the pointer is expected to vanish.
    const char* name;
    std::function<void(frmVlastnostiZariadenia&)> odchod;
    bool nove;
  } pripady[] = {
      {"Naspäť", [](frmVlastnostiZariadenia& w) { klik(&w, "cmdNaspat"); }, true},
      {"the window closed", [](frmVlastnostiZariadenia& w) { w.close(); }, true},
      {"Naspäť, a device not read since the start", [](frmVlastnostiZariadenia& w) { klik(&w, "cmdNaspat"); },
       false},
  };
  // The row exists in all the cases, so what makes the difference is how the window was opened,
  // not what the table holds.
  zariadenie(20, 1);
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.name);
    ZahodOdlozeneUkazovatele();  // the polling as a start leaves it
    // The new window is built before the assignment destroys the previous one, which for the first
    // case is the one from SetUp.
    okno_ = std::make_unique<frmVlastnostiZariadenia>();
    if (p.nove) {
      okno().PripravNoveZariadenie(20);
    } else {
      okno().PripravZariadenie(20);
    }
    okno().show();
    // Written only after the window is open, so a pointer missing at the end was removed by
    // leaving it and not by opening it.
    gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "20", "5");
    gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "21", "7");
    p.odchod(okno());
    EXPECT_FALSE(okno().isVisible());
    EXPECT_FALSE(okno().Ulozene());
    // For a new device the entry is gone and reads as empty; for the stored one the 5 written
    // above must still be there.
    EXPECT_EQ(gIniSubor.IniString("UKAZOVATELE_NA_DISKU", "20"), QString::fromLatin1(p.nove ? "" : "5"));
    EXPECT_EQ(gIniSubor.IniString("UKAZOVATELE_NA_DISKU", "21"), "7");
  }
  // No way of leaving asks for a confirmation.
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace devicestest
