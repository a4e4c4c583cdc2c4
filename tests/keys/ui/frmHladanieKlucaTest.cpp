// The key search driven through its controls: the lookup at every change,
// the photo, the polling pause while it is open, a key read from the
// simulated bus, and the way to the key's properties.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/OznamyKlucov.h"
#include "keys/ui/frmHladanieKluca.h"
#include "keys/ui/frmZoznamKlucov.h"
#include "support/ui/ModalWindows.h"
#include "ui/ctlFotkaUzivatela.h"

namespace keystest {
namespace {

// Stores one key with a name, serial number 2 and a photo and one key without an owner, then
// checks what the search window shows for each and how the window uses the polling counter and the
// bus. The helpers find controls by object name, so renaming a control in the form breaks these
// tests even though they still compile.
class frmHladanieKlucaTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    // Stored in upper case while the tests enter kKlucA as it stands, so a lookup that depended on
    // letter case would not find a key with letters in it.
    key(kKlucA.toUpper(), QStringLiteral("Zora"), 2, false, false,
        ZlozZaznamFotky({QStringLiteral("png"), Picture(60, 80)}));
    key(kKlucB, QString());
  }
  QLineEdit* box(QWidget& w) { return w.findChild<QLineEdit*>(QStringLiteral("txtIdentifikatorKluca")); }
  QString label(QWidget& w) { return w.findChild<QLabel*>(QStringLiteral("lblVlastnostiKluca"))->text(); }
  QPushButton* properties(QWidget& w) { return w.findChild<QPushButton*>(QStringLiteral("cmdUkazatVlastnostiKluca")); }
  bool photoShown(QWidget& w) {
    // isHidden() and not isVisible(): children of a window that was never shown are not visible,
    // whatever their own state.
    return !w.findChild<ctlFotkaUzivatela*>(QStringLiteral("ctlFotkaUzivatela1"))->isHidden();
  }
};

TEST_F(frmHladanieKlucaTest, EveryChangeLooksTheKeyUp) {
  frmHladanieKluca w;
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Hľadanie kľúča"));
  EXPECT_EQ(box(w)->toolTip(), QStringLiteral("Zadajte identifikátor kľúča, prípadne priložte k dotykovej ploche"));
  EXPECT_TRUE(label(w).isEmpty());
  EXPECT_FALSE(properties(w)->isEnabled());
  EXPECT_FALSE(photoShown(w));

  // keyClicks sends one character at a time, so the window has already looked up unfinished
  // identifiers by now; four characters give the not-found text.
  QTest::keyClicks(box(w), kKlucA.left(4));
  EXPECT_EQ(label(w), QStringLiteral("Žiaľ, tento kľúč\r\nsa nenachádza v databáze"));
  EXPECT_FALSE(properties(w)->isEnabled());
  QTest::keyClicks(box(w), kKlucA.mid(4));
  EXPECT_EQ(label(w), QStringLiteral("Meno: Zora\r\nPoradové číslo: 2\r\n"));
  EXPECT_TRUE(properties(w)->isEnabled());
  EXPECT_TRUE(photoShown(w));

  // The spaces around the identifier must not spoil the lookup. Key B has an empty name, which
  // gives the unassigned text but still enables the button.
  box(w)->setText(" " + kKlucB + " ");
  EXPECT_EQ(label(w), QStringLiteral("Tento kľúč nie je priradený\r\nku konkrétnemu užívateľovi"));
  EXPECT_TRUE(properties(w)->isEnabled());
  EXPECT_FALSE(photoShown(w));
  // Spaces alone count as no input: the label goes empty instead of saying not found.
  box(w)->setText(QStringLiteral("   "));
  EXPECT_TRUE(label(w).isEmpty());
  EXPECT_FALSE(properties(w)->isEnabled());
}

// The identifier of an intercom call names the called flat, whose photo the
// intercom directory holds: shown beside the not-found text.
TEST_F(frmHladanieKlucaTest, AnIntercomCallersPhotoIsShown) {
  // Flat code 12: participant B = 4096 + 4 * 12 = 0x1030, bytes 3 and 4 low first.
  sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, fotka_subor) VALUES "
                     "(255, 12, 'Byt 12', ?)"),
      {ZlozZaznamFotky({QStringLiteral("png"), Picture(50, 50)})});
  frmHladanieKluca w;
  // Characters 9 to 12 are "3010"; with the low byte 30 first they read 0x1030 = 4144 = 4096 + 48,
  // the participant of flat 12.
  box(w)->setText(QStringLiteral("D100010030100a00"));
  EXPECT_EQ(label(w), QStringLiteral("Žiaľ, tento kľúč\r\nsa nenachádza v databáze"));
  EXPECT_TRUE(photoShown(w));
  box(w)->setText(QStringLiteral("D100010001000a00"));  // a door station has no photo
  EXPECT_FALSE(photoShown(w));
}

TEST_F(frmHladanieKlucaTest, PollingPausedWhileOpen) {
  {
    frmHladanieKluca w;
    EXPECT_EQ(gPocitadloKomunikacie, 1);
    EXPECT_TRUE(w.findChild<QTimer*>(QStringLiteral("timZadanieIdentifikatora"))->isActive());
    // The counter must drop here, before the destructor runs; the check after the block shows that
    // the destructor does not lower it a second time.
    w.reject();
    EXPECT_EQ(gPocitadloKomunikacie, 0);
  }
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  {
    frmHladanieKluca w;  // goes without being closed
    EXPECT_EQ(gPocitadloKomunikacie, 1);
  }
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

TEST_F(frmHladanieKlucaTest, KeyReadFromTheBus) {
  startBus();
  frmHladanieKluca w;
  // Four more characters follow the identifier; the box must take kKlucA without them.
  sim->SendRaw("K2=" + kKlucA.toLatin1() + "ABCD\r\n");
  ASSERT_TRUE(WaitUntil([&] { return box(w)->text() == kKlucA; }));
  EXPECT_EQ(label(w), QStringLiteral("Meno: Zora\r\nPoradové číslo: 2\r\n"));
  // The keypad reader's lines are not taken here.
  sim->SendRaw(bussim::ReaderLine("K0", kKlucB.toLatin1()));
  QTest::qWait(100);
  EXPECT_EQ(box(w)->text(), kKlucA);
  // The prefix is accepted in lower case and with another digit as well.
  sim->SendRaw(bussim::ReaderLine("k1=", kKlucB.toLatin1()));
  EXPECT_TRUE(WaitUntil([&] { return box(w)->text() == kKlucB; }));
}

TEST_F(frmHladanieKlucaTest, PropertiesButtonClosesTheSearchAndOpensTheKey) {
  frmHladanieKluca w;
  w.show();
  QSignalSpy prekreslenie(&OznamyKlucovSystemu(), &OznamyKlucov::zoznamKlucovZmeneny);
  testing_support::ModalWindows okna;
  bool hladanieZatvorene = false;
  int pauza = -1;
  // Runs while the properties window is open, inside the click() below, so the state is kept in
  // locals. Their starting values, false and -1, differ from the expected ones, so a step that
  // never ran fails the test.
  okna.then([&](QWidget* vlastnosti) {
    hladanieZatvorene = !w.isVisible();
    pauza = gPocitadloKomunikacie;
    EXPECT_EQ(vlastnosti->findChild<QLineEdit*>(QStringLiteral("txtIdentifikatorKluca"))->text(), kKlucA);
    vlastnosti->close();
  });
  box(w)->setText(" " + kKlucA + " ");
  properties(w)->click();
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmVlastnostiKluca")});
  EXPECT_TRUE(hladanieZatvorene);
  EXPECT_EQ(pauza, 0);
  // The list is told to redraw once, with the trimmed identifier, although nothing was saved.
  ASSERT_EQ(prekreslenie.size(), 1);
  EXPECT_EQ(prekreslenie[0][0].toString(), kKlucA);
}

TEST_F(frmHladanieKlucaTest, TheKeyListOpensIt) {
  frmZoznamKlucov zoznam;
  testing_support::ModalWindows okna;
  int pauza = -1;
  okna.then([&](QWidget* hladanie) {
    // A value of 1 means the search window alone holds the pause; the list that opened it adds
    // none.
    pauza = gPocitadloKomunikacie;
    hladanie->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  });
  zoznam.findChild<QPushButton*>(QStringLiteral("cmdHladanieKluca"))->click();
  EXPECT_EQ(okna.shown(), QStringList{QStringLiteral("frmHladanieKluca")});
  EXPECT_EQ(pauza, 1);
  EXPECT_EQ(gPocitadloKomunikacie, 0);
}

}  // namespace
}  // namespace keystest
