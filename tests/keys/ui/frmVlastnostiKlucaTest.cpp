// The key properties window driven through its controls: its three modes,
// the polling pause, the generators, saving, and a key typed by a reader on
// the simulated bus.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "devices/ui/ctlCasoveZony.h"
#include "keys/OznamyKlucov.h"
#include "keys/ui/KeyWindows.h"
#include "keys/ui/frmVlastnostiKluca.h"
#include "support/ui/ModalWindows.h"
#include "ui/OblastFotky.h"
#include "ui/ctlFotkaUzivatela.h"

namespace keystest {
namespace {

// Prepares time zones, two devices with zones and two groups, then drives the key properties
// window as a new key, an existing key and a copy of an existing key. A test constructs the window
// and then calls PripravNovyKluc or NaplnKluc, which puts it in its mode. A window that takes a
// new identifier pauses the polling and reads the bus itself until it is rejected; one for an
// existing key does neither. Saving is checked by the boxes shown, the signal sent and the rows
// stored.
class frmVlastnostiKlucaTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    systemZones();
    zonedDevice(3, QStringLiteral("Vchod"));
    // Address 0 is a valid device, so it must get a row and a zone control like any other.
    zonedDevice(0, QStringLiteral("Brána"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Správa')"));
  }
  template <typename T>
  T* c(QWidget& w, const char* name) {
    T* x = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(x) << name;
    return x;
  }
  QLineEdit* box(QWidget& w, const char* name) { return c<QLineEdit>(w, name); }
  bool shown(QWidget& w, const char* name) { return !c<QWidget>(w, name)->isHidden(); }
  void click(QWidget& w, const char* name) { c<QPushButton>(w, name)->click(); }
  // Makes the row current before ticking it, because a device's zone control shows only when its
  // row is both current and ticked.
  void tick(QListWidget* list, const QString& text) {
    QListWidgetItem* r = Row(list, text);
    ASSERT_TRUE(r) << text.toStdString();
    list->setCurrentItem(r);
    r->setCheckState(Qt::Checked);
  }
};

TEST_F(frmVlastnostiKlucaTest, NewKeyMode) {
  // Braces are needed: with parentheses the line would declare a function that returns a window.
  frmVlastnostiKluca w{QString()};
  w.PripravNovyKluc();
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Vlastnosti kľúča"));
  EXPECT_FALSE(box(w, "txtIdentifikatorKluca")->isReadOnly());
  EXPECT_EQ(box(w, "txtIdentifikatorKluca")->maxLength(), 16);
  EXPECT_EQ(box(w, "txtMenoMajitela")->maxLength(), 50);
  EXPECT_EQ(box(w, "txtCisloBytu")->maxLength(), 5);
  EXPECT_TRUE(shown(w, "cmdGenerovanieKoduPreKlavesnicu"));
  EXPECT_TRUE(shown(w, "chkAutomatickyGenerovatNoveMenoAPoradoveCislo"));
  EXPECT_FALSE(shown(w, "cmdPodobnyKluc"));
  EXPECT_TRUE(c<QTimer>(w, "timZadanieIdentifikatora")->isActive());
  // An interval of 1 ms, so input from the bus is looked at almost continuously.
  EXPECT_EQ(c<QTimer>(w, "timZadanieIdentifikatora")->interval(), 1);
  // Paused although the window was never shown; the pause depends on the mode and not on
  // visibility.
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  // Groups shown first, the devices listed with their zone controls, nothing ticked.
  EXPECT_TRUE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_FALSE(shown(w, "fraPriradenieNaZariadenie"));
  EXPECT_FALSE(shown(w, "fraRozhodovaciModul"));
  auto* zariadenia = c<QListWidget>(w, "lstZariadenia");
  ASSERT_EQ(zariadenia->count(), 2);
  EXPECT_TRUE(Row(zariadenia, QStringLiteral("3-Vchod")));
  // Zone controls are indexed by device address and not by list position, so two rows have the
  // indexes 0 and 3.
  EXPECT_TRUE(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 0));
  EXPECT_TRUE(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3));
  EXPECT_EQ(c<QLabel>(w, "lblHlasovaVyzva")->text(), QStringLiteral("hlasová výzva nie je definovaná"));
  EXPECT_FALSE(c<QLabel>(w, "lblHlasovaVyzva")->font().bold());
  w.reject();
  // reject() must release the pause and stop the timer even for a window that was never shown.
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_FALSE(c<QTimer>(w, "timZadanieIdentifikatora")->isActive());
}

TEST_F(frmVlastnostiKlucaTest, ExistingKeyModeAndSimilarKey) {
  folder.write("x.png", Picture(40, 20));
  key(kKlucA, QStringLiteral("Anna"), 3, true, false, ZlozZaznamFotky({QStringLiteral("png"), folder.read("x.png")}));
  // Needs no WHERE, as this is the only key in the table so far.
  sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '2', rozhodovaci_modul = 1"));
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Správa')"),
      {kKlucA});
  // Deliberately not the case of the group "Byt 1", to check that ticking compares names exactly.
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'byt 1')"),
      {kKlucA});
  sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                     "kod_povolenych_casovych_zon) VALUES (?, 3, 5)"),
      {kKlucA});
  voicePrompt(kKlucA, 1);

  frmVlastnostiKluca w(kKlucA);
  // The constructor alone does not fill the window; the identifier is given again here to load the
  // record.
  w.NaplnKluc(kKlucA);
  EXPECT_TRUE(box(w, "txtIdentifikatorKluca")->isReadOnly());
  EXPECT_EQ(box(w, "txtIdentifikatorKluca")->text(), kKlucA);
  EXPECT_FALSE(shown(w, "cmdGenerovanieKoduPreKlavesnicu"));
  EXPECT_FALSE(shown(w, "chkAutomatickyGenerovatNoveMenoAPoradoveCislo"));
  EXPECT_TRUE(shown(w, "cmdPodobnyKluc"));
  EXPECT_FALSE(c<QTimer>(w, "timZadanieIdentifikatora")->isActive());
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  EXPECT_EQ(box(w, "txtMenoMajitela")->text(), QStringLiteral("Anna"));
  EXPECT_EQ(box(w, "txtPoradoveCislo")->text(), QStringLiteral("3"));
  EXPECT_EQ(box(w, "txtPoschodie")->text(), QStringLiteral("2"));
  EXPECT_TRUE(c<QCheckBox>(w, "chkVyvolatAlarmPriPouzitiKluca")->isChecked());
  EXPECT_TRUE(c<QCheckBox>(w, "chkRozhodovaciModul")->isChecked());
  EXPECT_TRUE(shown(w, "fraRozhodovaciModul"));
  // The stored value 1 selects the option with index 0.
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optRozhodovaciModulAnoNie", 0)->isChecked());
  // Both kinds of rows: the device option wins; a membership in another letter case is not ticked.
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optPriradenie", 1)->isChecked());
  EXPECT_TRUE(shown(w, "fraPriradenieNaZariadenie"));
  EXPECT_EQ(Row(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Správa"))->checkState(), Qt::Checked);
  EXPECT_EQ(Row(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"))->checkState(), Qt::Unchecked);
  EXPECT_EQ(Row(c<QListWidget>(w, "lstZariadenia"), QStringLiteral("3-Vchod"))->checkState(), Qt::Checked);
  // The zone code is read back from the control of device 3 and must equal the 5 in the row.
  EXPECT_EQ(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3)->ZistiKodOznacenychCasovychZon(), 5);
  EXPECT_EQ(c<QLabel>(w, "lblHlasovaVyzva")->text(), QStringLiteral("Existuje hlasová výzva"));
  EXPECT_TRUE(c<QLabel>(w, "lblHlasovaVyzva")->font().bold());
  // Compares the extension and the raw file bytes, so a picture encoded again on loading would
  // fail.
  EXPECT_EQ(c<OblastFotky>(w, "picFotka")->Fotka(), (FotkaMajitela{QStringLiteral("png"), folder.read("x.png")}));
  EXPECT_FALSE(c<QLabel>(w, "imgFotka")->isHidden());

  // The zone control of the device clicked last shows while it is ticked.
  auto* zariadenia = c<QListWidget>(w, "lstZariadenia");
  zariadenia->setCurrentItem(Row(zariadenia, QStringLiteral("3-Vchod")));
  EXPECT_FALSE(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3)->isHidden());
  // Moving to device 0 hides the control of device 3. That of device 0 stays hidden too, because
  // its row is not ticked.
  zariadenia->setCurrentItem(Row(zariadenia, QStringLiteral("0-Brána")));
  EXPECT_TRUE(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3)->isHidden());
  EXPECT_TRUE(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 0)->isHidden());

  // Similar key: the identifier and owner go, the rest stays, the polling pauses once.
  click(w, "cmdPodobnyKluc");
  EXPECT_FALSE(box(w, "txtIdentifikatorKluca")->isReadOnly());
  EXPECT_TRUE(box(w, "txtIdentifikatorKluca")->text().isEmpty());
  EXPECT_TRUE(box(w, "txtMenoMajitela")->text().isEmpty());
  // The serial number is kept even though the name it belonged to is gone.
  EXPECT_EQ(box(w, "txtPoradoveCislo")->text(), QStringLiteral("3"));
  EXPECT_EQ(box(w, "txtPoschodie")->text(), QStringLiteral("2"));
  EXPECT_TRUE(c<QCheckBox>(w, "chkVyvolatAlarmPriPouzitiKluca")->isChecked());
  EXPECT_FALSE(shown(w, "cmdPodobnyKluc"));
  EXPECT_TRUE(shown(w, "chkAutomatickyGenerovatNoveMenoAPoradoveCislo"));
  EXPECT_FALSE(shown(w, "cmdGenerovanieKoduPreKlavesnicu"));
  EXPECT_TRUE(c<QLabel>(w, "imgFotka")->isHidden());
  EXPECT_TRUE(c<QTimer>(w, "timZadanieIdentifikatora")->isActive());
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  click(w, "cmdPodobnyKluc");  // hidden now, but a second run would not pause again
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  // Neither run of the button may reset the zones, since the new key is to inherit them.
  EXPECT_EQ(Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3)->ZistiKodOznacenychCasovychZon(), 5);

  // Saving the similar key adds a second key with the same devices and zones.
  box(w, "txtIdentifikatorKluca")->setText(kKlucB);
  box(w, "txtMenoMajitela")->setText(QStringLiteral("Boris"));
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdOk");
  // Just the confirmation appears: device 3 is still ticked under the device option, so there is
  // no question about a key without an assignment.
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Nový kľúč bol vložený do databázy")});
  EXPECT_EQ(value(QStringLiteral("SELECT kod_povolenych_casovych_zon FROM kluce_na_zariadeniach_priamo WHERE "
                                 "identifikator_kluca = ?"),
                  {kKlucB})
                .toInt(),
            5);
  // The voice prompt belongs to the first key and is not copied to the second.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy WHERE identifikator_kluca = ?"), {kKlucB}).toInt(),
            0);
  // Saving a new key leaves the window open, so the pause lasts until this call.
  w.reject();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

// Another owner's photo shown elsewhere while the key is open, with the same
// extension, does not reach the key: the window saves the bytes it read.
TEST_F(frmVlastnostiKlucaTest, SavingKeepsTheKeysOwnPhotoWhileAnotherControlShowsAnother) {
  // Both photos have the same extension and different pixels, so a mix-up would show in the stored
  // bytes and not in the extension.
  const FotkaMajitela vlastna{QStringLiteral("jpeg"), Picture(40, 20, "JPG")};
  const FotkaMajitela cudzia{QStringLiteral("jpeg"), Picture(30, 60, "JPG")};
  key(kKlucA, QStringLiteral("Anna"), {}, false, false, ZlozZaznamFotky(vlastna));
  key(kKlucB, QStringLiteral("Boris"), {}, false, false, ZlozZaznamFotky(cudzia));
  frmVlastnostiKluca w(kKlucA);
  w.NaplnKluc(kKlucA);
  EXPECT_FALSE(c<QLabel>(w, "imgFotka")->isHidden());  // a "jpeg;" record shows
  ctlFotkaUzivatela inyOwner;
  // Loads Boris's photo into a separate control between the opening of Anna's key and its saving.
  ASSERT_TRUE(inyOwner.identifikator_kluca(kKlucB, -1));
  boxes.answer(platform::MsgResult::Yes);  // no group ticked: save all the same
  click(w, "cmdOk");
  // The stored record must match the original exactly, so saving may neither take the other photo
  // nor encode this one again.
  EXPECT_EQ(
      value(QStringLiteral("SELECT fotka_subor FROM zoznam_klucov WHERE identifikator_kluca = ?"), {kKlucA}).toString(),
      ZlozZaznamFotky(vlastna));
}

TEST_F(frmVlastnostiKlucaTest, SavingAnExistingKeyClosesTheWindowAndRedrawsTheList) {
  key(kKlucA.toUpper(), QStringLiteral("Anna"));
  // Attached before the save, because a spy records only the signals sent during its life.
  QSignalSpy prekreslenie(&OznamyKlucovSystemu(), &OznamyKlucov::zoznamKlucovZmeneny);
  frmVlastnostiKluca w(kKlucA.toUpper());
  w.NaplnKluc(kKlucA.toUpper());
  box(w, "txtPoznamka")->setText(QStringLiteral("  nová poznámka "));
  // Selects direct assignment, so the device ticked next is what the save writes.
  Indexed<QRadioButton>(&w, "optPriradenie", 1)->setChecked(true);
  tick(c<QListWidget>(w, "lstZariadenia"), QStringLiteral("3-Vchod"));
  auto* zony = Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", 3);
  EXPECT_FALSE(zony->isHidden());
  auto* zoznamZon = zony->findChild<QListWidget*>(QStringLiteral("lstCasoveZony"));
  ASSERT_EQ(zoznamZon->count(), 3);
  // Ticks the second of three zones, which is stored as code 2 and read below as "3:2".
  zoznamZon->item(1)->setCheckState(Qt::Checked);
  // Shown first, so that the window being invisible afterwards proves that the save closed it.
  w.show();
  click(w, "cmdOk");
  // Unlike a new key, an existing one is saved without a message.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  ASSERT_EQ(prekreslenie.size(), 1);
  // The window was opened with the upper-case identifier, but the signal carries kKlucA as the
  // constant spells it.
  EXPECT_EQ(prekreslenie[0][0].toString(), kKlucA);
  // The spaces around the note are dropped on saving.
  EXPECT_EQ(value(QStringLiteral("SELECT poznamka FROM zoznam_klucov")).toString(), QStringLiteral("nová poznámka"));
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa & ':' & kod_povolenych_casovych_zon FROM "
                                  "kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ?"),
                   {kKlucA}),
            QStringList{QStringLiteral("3:2")});
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(frmVlastnostiKlucaTest, ANoteLongerThanALineBoxHoldsIsSavedAndReadBackWhole) {
  key(kKlucA, QStringLiteral("Anna"));
  QString poznamka;
  // Numbered pieces make the text differ along its length, so a lost or repeated part is noticed.
  for (int i = 0; poznamka.size() < 40000; ++i) poznamka += QStringLiteral("riadok %1 poznámky; ").arg(i);
  // Exactly 40000 characters with a distinct last one. A QLineEdit holds 32767 by default, so the
  // box needs a higher limit to pass.
  poznamka = poznamka.left(39999) + QLatin1Char('X');
  {
    frmVlastnostiKluca w(kKlucA);
    w.NaplnKluc(kKlucA);
    box(w, "txtPoznamka")->setText(poznamka);
    EXPECT_EQ(box(w, "txtPoznamka")->text().size(), 40000);
    // Without a ticked group the save would ask a question, for which no answer is queued.
    tick(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"));
    w.show();
    click(w, "cmdOk");
    EXPECT_TRUE(boxes.shown().empty());
  }
  // (Compared as a truth, so that a failure does not print 40 000 characters.)
  const QString ulozena = value(QStringLiteral("SELECT poznamka FROM zoznam_klucov")).toString();
  EXPECT_TRUE(ulozena == poznamka) << ulozena.size();
  // A second window, opened after the first is gone, so the text can come only from the database.
  frmVlastnostiKluca w(kKlucA);
  w.NaplnKluc(kKlucA);
  EXPECT_TRUE(box(w, "txtPoznamka")->text() == poznamka) << box(w, "txtPoznamka")->text().size();
  // The text fields keep the sizes of their columns.
  EXPECT_EQ(box(w, "txtMenoMajitela")->maxLength(), 50);
  EXPECT_EQ(box(w, "txtCisloBytu")->maxLength(), 5);
}

TEST_F(frmVlastnostiKlucaTest, SeriesOfNewKeysWithGeneratedSerialNumbers) {
  frmVlastnostiKluca w{QString()};
  w.PripravNovyKluc();
  // With this set, the window keeps the owner after each save and works out the serial number
  // itself.
  c<QCheckBox>(w, "chkAutomatickyGenerovatNoveMenoAPoradoveCislo")->setChecked(true);
  box(w, "txtMenoMajitela")->setText(QStringLiteral("Hostia"));
  tick(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"));
  for (const QString& id : {kKlucA, kKlucB, kKlucC}) {
    // Upper case and a trailing space imitate careless input; the stored identifiers below are in
    // the form of the constants.
    box(w, "txtIdentifikatorKluca")->setText(id.toUpper() + QStringLiteral(" "));
    boxes.answer(platform::MsgResult::OK);
    click(w, "cmdOk");
    // After a save the window is ready for the next key: the identifier is empty and writable
    // while the name stays.
    EXPECT_TRUE(box(w, "txtIdentifikatorKluca")->text().isEmpty());
    EXPECT_FALSE(box(w, "txtIdentifikatorKluca")->isReadOnly());
    EXPECT_EQ(box(w, "txtMenoMajitela")->text(), QStringLiteral("Hostia"));
  }
  // The first key of the name gets no serial number, the second gets 2 and the third 3.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '/' & poradove_cislo_pre_rovnake_meno FROM "
                                  "zoznam_klucov ORDER BY identifikator_kluca")),
            (QStringList{kKlucA + "/", kKlucB + "/2", kKlucC + "/3"}));
  // The group was ticked once, before the loop, and applies to all three keys.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach WHERE nazov_skupiny = 'Byt 1'")).toInt(), 3);
  // Three saves in one window still count as a single pause.
  EXPECT_EQ(gPocitadloKomunikacie, 1);
  w.reject();
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(frmVlastnostiKlucaTest, RefusedSaveMovesTheFocusAndKeepsTheWindow) {
  key(kKlucA, QStringLiteral("Anna"), 4);
  frmVlastnostiKluca w{QString()};
  w.PripravNovyKluc();
  w.show();
  // Keyboard focus, which is checked below, needs an active window.
  QApplication::setActiveWindow(&w);
  box(w, "txtIdentifikatorKluca")->setText(kKlucB);
  // Anna with number 4 exists already; the lower-case name must still count as the same owner.
  box(w, "txtMenoMajitela")->setText(QStringLiteral("anna"));
  box(w, "txtPoradoveCislo")->setText(QStringLiteral("4"));
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdOk");
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Už existuje majiteľ kľúča s požadovaným poradovým číslom")});
  // The focus may arrive only after events are processed, so it is waited for.
  EXPECT_TRUE(WaitUntil([&] { return box(w, "txtPoradoveCislo")->hasFocus(); }));
  EXPECT_TRUE(w.isVisible());
  // Shows the yes/no choice and leaves it unmade, which is what the next save must refuse.
  c<QCheckBox>(w, "chkRozhodovaciModul")->setChecked(true);
  EXPECT_TRUE(shown(w, "fraRozhodovaciModul"));
  // A ticked group and an empty serial number remove the other reasons to stop, so the message can
  // come only from the open choice.
  tick(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"));
  box(w, "txtPoradoveCislo")->clear();
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdOk");
  EXPECT_EQ(boxes.texts(),
            QStringList{QStringLiteral("Treba zvoliť, či tento kľúč na rozhodovacom module znamená Áno/Nie")});
  // Counts kKlucA alone; neither refused save stored key B.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov")).toInt(), 1);
}

TEST_F(frmVlastnostiKlucaTest, GeneratorsAndVoicePromptButton) {
  key(kKlucA, QStringLiteral("Anna"), 1);
  key(kKlucB, QStringLiteral("Anna"), 3);
  frmVlastnostiKluca w{QString()};
  w.PripravNovyKluc();
  // Two inputs, taken in this order by one click on the generator.
  boxes.answerInput(QStringLiteral("7")).answerInput(QStringLiteral("1234"));
  click(w, "cmdGenerovanieKoduPreKlavesnicu");
  // The 7 appears as 07 and 1234 as 04D2, since 4 * 256 + 210 = 1234.
  EXPECT_EQ(box(w, "txtIdentifikatorKluca")->text(), QStringLiteral("00000704D2000009"));
  box(w, "txtMenoMajitela")->setText(QStringLiteral("Anna"));
  click(w, "cmdGenerujPoradoveCislo");
  // Anna has numbers 1 and 3: the next one follows the highest, and the gap at 2 is not filled.
  EXPECT_EQ(box(w, "txtPoradoveCislo")->text(), QStringLiteral("4"));
  box(w, "txtMenoMajitela")->setText(QStringLiteral(" "));
  click(w, "cmdGenerujPoradoveCislo");
  // Without a name there is nothing to count, so the old number is cleared and not left in place.
  EXPECT_TRUE(box(w, "txtPoradoveCislo")->text().isEmpty());

  // An owner picked from the list of names gets the next serial number; going back changes nothing.
  testing_support::ModalWindows okna;
  okna.then([](QWidget* volba) {
        auto* mena = volba->findChild<QListWidget*>(QStringLiteral("lstVolba"));
        // Two keys belong to Anna, yet the name is listed once.
        ASSERT_EQ(mena->count(), 1);
        mena->setCurrentRow(0);
        volba->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
      })
      .then([](QWidget* volba) { volba->findChild<QPushButton*>(QStringLiteral("cmdNaspat"))->click(); });
  click(w, "cmdVolbaMena");
  EXPECT_EQ(box(w, "txtMenoMajitela")->text(), QStringLiteral("Anna"));
  EXPECT_EQ(box(w, "txtPoradoveCislo")->text(), QStringLiteral("4"));
  // A value the generator would not give here, so finding it unchanged proves that going back left
  // the number alone.
  box(w, "txtPoradoveCislo")->setText(QStringLiteral("9"));
  click(w, "cmdVolbaMena");
  EXPECT_EQ(box(w, "txtPoradoveCislo")->text(), QStringLiteral("9"));
  EXPECT_EQ(okna.shown(), (QStringList{QStringLiteral("frmVolba"), QStringLiteral("frmVolba")}));

  // The voice-prompt button refuses an empty or wrong identifier and opens the prompts of a valid one.
  QString otvorene;
  // Puts a callback in place of the prompt window, so the test sees the identifier it would be
  // opened with.
  NastavOknoHlasovychVyziev([&](const QString& id) { otvorene = id; });
  boxes.clear();
  box(w, "txtIdentifikatorKluca")->setText(QStringLiteral("  "));
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdZmenitHlasovuVyzvu");
  // Sixteen characters, but with a checksum that does not fit, so it passes the check for an empty
  // box and fails the next one.
  box(w, "txtIdentifikatorKluca")->setText(QStringLiteral("010203040506070E"));
  boxes.answer(platform::MsgResult::OK);
  click(w, "cmdZmenitHlasovuVyzvu");
  EXPECT_EQ(boxes.texts(), (QStringList{QStringLiteral("Treba zadať identifikátor kľúča"),
                                        QStringLiteral("Kontrolná suma kľúča je zlá")}));
  EXPECT_TRUE(otvorene.isEmpty());
  // No answer is queued this time, because a valid identifier leads straight to the callback.
  box(w, "txtIdentifikatorKluca")->setText(kKlucC);
  click(w, "cmdZmenitHlasovuVyzvu");
  EXPECT_EQ(otvorene, kKlucC);
  // The callback holds a reference to a local variable, so it must be removed before the test
  // ends.
  NastavOknoHlasovychVyziev({});
}

TEST_F(frmVlastnostiKlucaTest, KeyReadFromTheBusFillsTheIdentifier) {
  startBus();
  frmVlastnostiKluca w{QString()};
  w.PripravNovyKluc();
  // The key arrives in two parts behind other text and another reading on the same line. The box
  // must end with the key after the last "K=", put together from both parts.
  sim->SendRaw("noise\r\nK2=1111111111111111 K=" + kKlucA.toUpper().toLatin1().left(6));
  sim->SendRaw(kKlucA.toUpper().toLatin1().mid(6) + "\r\n");
  // The box keeps the letters as they came from the bus, here in upper case.
  EXPECT_TRUE(WaitUntil([&] { return box(w, "txtIdentifikatorKluca")->text() == kKlucA.toUpper(); }));
  // A key sent at the keypad reader ("K0") too.
  sim->SendRaw(bussim::ReaderLine("K0", kKlucB.toLatin1()));
  EXPECT_TRUE(WaitUntil([&] { return box(w, "txtIdentifikatorKluca")->text() == kKlucB; }));
  // Ends this window's reading; otherwise it would take the line sent below, which has to stay on
  // the port.
  w.reject();

  // An existing key's window does not read the bus.
  key(kKlucC, QStringLiteral("Cyril"));
  frmVlastnostiKluca existujuci(kKlucC);
  existujuci.NaplnKluc(kKlucC);
  sim->SendRaw(bussim::ReaderLine("K=", kKlucD.toLatin1()));
  // A fixed wait, as the test expects that nothing happens to the box.
  QTest::qWait(100);
  EXPECT_EQ(box(existujuci, "txtIdentifikatorKluca")->text(), kKlucC);
  EXPECT_FALSE(gKomunikacnyPort->CommInput().isEmpty());  // still waiting on the port for the polling
}

}  // namespace
}  // namespace keystest
