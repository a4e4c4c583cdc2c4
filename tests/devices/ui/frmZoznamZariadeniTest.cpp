// The device list window.

#include <QTableView>

#include "OknaFixture.h"
#include "common/ProgramovyAdresar.h"
#include "devices/ui/frmVlastnostiZariadenia.h"
#include "devices/ui/frmZoznamZariadeni.h"
#include "link/Alarmy.h"
#include "link/KomunikacnyPort.h"
#include "link/StavKomunikacie.h"

namespace devicestest {
namespace {

// Opens the window on three fixed devices and drives it the way a user would, with mouse clicks,
// keys and scripted dialog answers. Results are read back from the grid's model, the database and
// the recorders for boxes and opened windows. The helpers are static and find widgets by object
// name, so renaming a widget breaks them.
class frmZoznamZariadeniTest : public OknaTest {
 protected:
  // The three rows cover the cases the grid tells apart: 3 answers and is polled, 7 is silent, 12
  // is left out of polling. Row numbers used in the tests follow the address order, so 3, 7 and 12
  // are rows 0, 1 and 2.
  void SetUp() override {
    OknaTest::SetUp();
    zariadenie(3, 1, QString::fromUtf8("Vrátnica"));
    zariadenie(7, 4, "Sklad", false);
    zariadenie(12, 3, "Hala", true, true);
  }
  // The window is shown before it is handed over, because clicks and visibility checks need a
  // laid-out, visible widget. The caller owns it and it closes when the pointer goes out of scope.
  std::unique_ptr<frmZoznamZariadeni> otvor() {
    auto okno = std::make_unique<frmZoznamZariadeni>();
    okno->show();
    return okno;
  }
  static QTableView* grid(QWidget* okno) { return prvok<QTableView>(okno, "grdFlexgrid"); }
  // Turns the grid into text, one string per row with cells joined by '|'. Element 0 is the
  // header, so model row r is element r + 1; with no devices the header is still there.
  static QStringList bunky(QWidget* okno) {
    QStringList out;
    auto* m = grid(okno)->model();
    QStringList hlavicka;
    for (int c = 0; c < m->columnCount(); ++c) hlavicka << m->headerData(c, Qt::Horizontal).toString();
    out << hlavicka.join('|');
    for (int r = 0; r < m->rowCount(); ++r) {
      QStringList riadok;
      for (int c = 0; c < m->columnCount(); ++c) riadok << m->index(r, c).data().toString();
      out << riadok.join('|');
    }
    return out;
  }
  // Sends a real click instead of setting the selection, so the window's own handlers run.
  // visualRect gives viewport coordinates, which is why the click goes to the viewport and not to
  // the grid itself.
  static void vyber(QWidget* okno, int riadok, int stlpec = 0) {
    QTableView* g = grid(okno);
    const QRect r = g->visualRect(g->model()->index(riadok, stlpec));
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
  }
  static QString pocetKlucov(QWidget* okno) {
    return prvok<QLabel>(okno, "lblPozadovanyPocetKlucovNaZariadeni")->text();
  }
  // Keeps the names of the modal windows opened, in order and across several clicks, and runs a
  // step queued with then() inside the next one. A step has to be queued before the click that
  // opens the window, since that click returns after the window has closed.
  testing_support::ModalWindows modalne;
};

TEST_F(frmZoznamZariadeniTest, ListsTheDevicesWithTheirStateAndTheKeyCountOfTheSelectedOne) {
  // Two keys under address 7 and none under 3, so the count shown must change when the selection
  // moves.
  sql("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca) VALUES (7, 'a'), (7, 'b')");
  auto okno = otvor();
  EXPECT_EQ(okno->windowTitle(), "Zariadenia");
  EXPECT_TRUE(okno->isMaximized());
  EXPECT_EQ(bunky(okno.get()), QStringList({QString::fromUtf8("Sieťová adresa|Umiestnenie zariadenia|Nevypytovať|"
                                                              "Komunikácia"),
                                            QString::fromUtf8("3|Vrátnica||"), "7|Sklad||nekomunikuje",
                                            QString::fromUtf8("12|Hala|nevypytovať|")}));
  // Nothing has been clicked yet: opening the list selects its first row by itself.
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 3);
  EXPECT_EQ(pocetKlucov(okno.get()), QString::fromUtf8("Počet kľúčov na zariadení: 0"));
  // The click lands in the third column, yet the address read is that of the row.
  vyber(okno.get(), 1, 2);
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 7);
  EXPECT_EQ(pocetKlucov(okno.get()), QString::fromUtf8("Počet kľúčov na zariadení: 2"));
  // The battery module's offline button needs the bus port.
  EXPECT_FALSE(prvok(okno.get(), "cmdOfflineKomunikacia")->isVisible());
  // The port object exists but is not opened here; its presence is enough for the button to show.
  auto port = std::make_unique<claComm>();
  // After the swap the local pointer holds the former global value, and the second swap puts it
  // back before the local one is destroyed. The checks between them are EXPECT, which does not
  // return early, so the second swap is reached even when one fails.
  std::swap(port, gKomunikacnyPort);
  vyber(okno.get(), 0);
  EXPECT_FALSE(prvok(okno.get(), "cmdOfflineKomunikacia")->isVisible());
  // Visibility is worked out again at each selection: row 0 is of type 1 and hides the button, row
  // 1 is of type 4 and shows it.
  vyber(okno.get(), 1);
  EXPECT_TRUE(prvok(okno.get(), "cmdOfflineKomunikacia")->isVisible());
  std::swap(port, gKomunikacnyPort);
  // Journal and events of the row clicked, whichever column.
  vyber(okno.get(), 2, 1);
  klik(okno.get(), "cmdZurnal");
  klik(okno.get(), "cmdUdalostiSKlucami");
  EXPECT_EQ(otvorene, QStringList({"zurnal:12", "udalosti:12"}));
}

TEST_F(frmZoznamZariadeniTest, FollowsTheCommunicationStateWhileOpen) {
  // Declared before the window, so it is destroyed after it and outlasts whatever the window still
  // does with the flag.
  testing_support::UlozenyStav<bool> alarmy{gZobrazitAlarmy};
  auto okno = otvor();
  vyber(okno.get(), 2);
  // The polling finds the silent module answering again, and the gate silent.
  NastavStavKomunikacie(7, true);
  // The grid is not told to redraw between these calls and the comparison; the open window has to
  // pick up the new states itself.
  NastavStavKomunikacie(3, false);
  EXPECT_EQ(bunky(okno.get()).mid(1), QStringList({QString::fromUtf8("3|Vrátnica||nekomunikuje"), "7|Sklad||",
                                                   QString::fromUtf8("12|Hala|nevypytovať|")}));
  // Updating the state cells must not move the selection away from the row clicked earlier.
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 12);
  // A rebuild reads the same from the table.
  okno->PrekresliZoznamZariadeni(12);
  EXPECT_EQ(bunky(okno.get()).mid(1), QStringList({QString::fromUtf8("3|Vrátnica||nekomunikuje"), "7|Sklad||",
                                                   QString::fromUtf8("12|Hala|nevypytovať|")}));
  NastavStavKomunikacie(3, true);
  EXPECT_EQ(bunky(okno.get())[1], QString::fromUtf8("3|Vrátnica||"));
}

TEST_F(frmZoznamZariadeniTest, AnEmptyListOffersNothingToActOn) {
  // The rows go before the window opens, so the case is a list empty from the start, not one
  // emptied while open.
  sql("DELETE FROM zariadenia");
  auto okno = otvor();
  EXPECT_EQ(grid(okno.get())->model()->rowCount(), 0);
  // With no device selected the label is blank; it does not claim a count of 0.
  EXPECT_TRUE(pocetKlucov(okno.get()).isEmpty());
  // click() acts on a hidden button too, which lets the loop reach the offline button. It does
  // nothing on a disabled one, so a disabled button and a handler that returns early both pass.
  for (const char* b :
       {"cmdVlastnostiZariadenia", "cmdVymazatZariadenie", "cmdZurnal", "cmdUdalostiSKlucami", "cmdOfflineKomunikacia"})
    prvok<QPushButton>(okno.get(), b)->click();
  EXPECT_TRUE(otvorene.isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(modalne.shown().isEmpty());
  EXPECT_FALSE(prvok(okno.get(), "cmdOfflineKomunikacia")->isVisible());
}

TEST_F(frmZoznamZariadeniTest, NewDeviceAddressPrompt) {
  auto okno = otvor();
  const QString nekorektna = QString::fromUtf8("Treba zadať korektnú sieťovú adresu <0;254>");
  // 255 and -1 lie just outside the two ends of the range, and "abc" is no number at all.
  for (const char* zla : {"255", "-1", "abc", "300"}) {
    SCOPED_TRACE(zla);
    boxes.clear();
    boxes.answerInput(zla).answer(MsgResult::OK);
    klik(okno.get(), "cmdNoveZariadenie");
    // The input prompt counts as a shown box, so the prompt and the message make two. A third
    // would mean the address was asked for again. ASSERT protects the indexing below.
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Zadajte sieťovú adresu nového zariadenia"));
    EXPECT_EQ(boxes.shown()[1].text, nekorektna);
    EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Exclamation);
  }
  boxes.clear();
  boxes.answerInput("7").answer(MsgResult::OK);
  klik(okno.get(), "cmdNoveZariadenie");
  EXPECT_EQ(boxes.texts()[1], QString::fromUtf8("Už existuje sieťová adresa:7\r\nSklad"));
  EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::None);
  boxes.clear();
  boxes.cancelInput();
  klik(okno.get(), "cmdNoveZariadenie");
  // The recorder has not been cleared since the start, so this covers the four bad addresses, the
  // duplicate and the cancelled prompt together.
  EXPECT_TRUE(modalne.shown().isEmpty());
  // 254 is accepted: the properties window opens for it; closed without
  // saving, the list stays as it was.
  boxes.clear();
  boxes.answerInput("254");
  QString adresa;
  // The address is copied out inside the step, because the same step then closes the window it is
  // read from.
  modalne.then([&](QWidget* w) {
    adresa = w->findChild<QLineEdit*>("txtSietovaAdresa")->text();
    w->findChild<QPushButton*>("cmdNaspat")->click();
  });
  klik(okno.get(), "cmdNoveZariadenie");
  EXPECT_EQ(modalne.shown(), QStringList({"frmVlastnostiZariadenia"}));
  EXPECT_EQ(adresa, "254");
  EXPECT_EQ(pocet("zariadenia"), 3);
}

TEST_F(frmZoznamZariadeniTest, ASavedDeviceIsListedAndSelected) {
  auto okno = otvor();
  boxes.answerInput("5");
  modalne.then([](QWidget* w) {
    w->findChild<QLineEdit*>("txtUmiestnenie")->setText("Brána");
    w->findChild<QPushButton*>("cmdOK")->click();
  });
  klik(okno.get(), "cmdNoveZariadenie");
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 5);
  // Address 5 sorts between 3 and 7, which makes it model row 1 and element 2 after the header.
  EXPECT_EQ(bunky(okno.get())[2], QString::fromUtf8("5|Brána||nekomunikuje"));  // not heard from yet
  // Properties by double click on a row, saved: that row stays selected.
  const QRect r = grid(okno.get())->visualRect(grid(okno.get())->model()->index(3, 1));
  modalne.then([](QWidget* w) {
    w->findChild<QPushButton*>("cmdStandardneNastavenia")->click();  // it has no parameters yet
    w->findChild<QLineEdit*>("txtUmiestnenie")->setText("Hala 2");
    w->findChild<QPushButton*>("cmdOK")->click();
  });
  QTest::mouseClick(grid(okno.get())->viewport(), Qt::LeftButton, {}, r.center());
  QTest::mouseDClick(grid(okno.get())->viewport(), Qt::LeftButton, {}, r.center());
  // One entry comes from adding device 5, the other from the double click.
  EXPECT_EQ(modalne.shown(), QStringList({"frmVlastnostiZariadenia", "frmVlastnostiZariadenia"}));
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 12);
  EXPECT_EQ(bunky(okno.get())[4], QString::fromUtf8("12|Hala 2|nevypytovať|"));
}

TEST_F(frmZoznamZariadeniTest, DeletingADeviceAsksAndRemovesEverythingOfIt) {
  // Gives device 7 rows in the tables checked below, so that their zero counts after the deletion
  // prove something.
  parametre(7, 1);
  nazov(7, 1, "Vstup");
  auto okno = otvor();
  vyber(okno.get(), 1);
  // No and Cancel change nothing.
  boxes.answer(MsgResult::No).answer(MsgResult::Cancel);
  klik(okno.get(), "cmdVymazatZariadenie");
  klik(okno.get(), "cmdVymazatZariadenie");
  EXPECT_EQ(pocet("zariadenia"), 3);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Želáte si vymazať zariadenie?\r\nSieťová adresa:7\r\nSklad"));
  EXPECT_EQ(boxes.shown()[0].buttons, MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  // The Delete key in the grid, answered Yes.
  boxes.answer(MsgResult::Yes);
  // The key goes to the grid itself, not to the viewport as the mouse events do, because the grid
  // is the widget that takes keyboard input.
  QTest::keyClick(grid(okno.get()), Qt::Key_Delete);
  EXPECT_EQ(pocet("zariadenia", "sietova_adresa = 7"), 0);
  EXPECT_EQ(pocet("parametre_zamkov"), 0);
  EXPECT_EQ(pocet("pomenovanie_dp", "sietova_adresa = 7"), 0);
  // The journal is not emptied along with the device: one entry under address 7 is there after the
  // deletion.
  EXPECT_EQ(pocet("zurnal", "sietova_adresa = 7"), 1);
  EXPECT_EQ(bunky(okno.get()).size(), 3);
  // The selected row is gone, so the selection falls back to the first device.
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 3);
  // A failing deletion shows the error and keeps the list.
  vyber(okno.get(), 1);
  // The first answer is for the question, the second for the error box.
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  // Armed after the row has been selected, so that database calls made by selecting are not
  // counted. It is disarmed before the checks, which read the database themselves.
  jet::Database::FailNthCall(4);
  klik(okno.get(), "cmdVymazatZariadenie");
  jet::Database::FailNthCall(0);
  EXPECT_TRUE(boxes.shown().back().text.startsWith("3999\r\n"));
  EXPECT_EQ(boxes.shown().back().icon, MsgIcon::Critical);
  EXPECT_EQ(pocet("zariadenia"), 2);
  // Row 1 is device 12 now that 7 is gone, and the failed deletion leaves it selected.
  EXPECT_EQ(okno->AdresaVybranehoZariadenia(), 12);
}

TEST_F(frmZoznamZariadeniTest, TheTimeZoneButtonOpensTheEditorAndBackCloses) {
  auto okno = otvor();
  klik(okno.get(), "cmdCasoveZony");
  EXPECT_EQ(modalne.shown(), QStringList({"frmCasoveZonySystemu"}));
  klik(okno.get(), "cmdNaspat");
  // Closing hides the window without destroying it; the pointer still owns it, so it can be asked.
  EXPECT_FALSE(okno->isVisible());
}

TEST_F(frmZoznamZariadeniTest, TheExportButtonWritesTheListAndOpensIt) {
  testing_support::UlozenyStav<QString> adresar{gAdresarAplikacie};
  // The trailing slash matters, as the code appends names such as EXPORT/ straight to this folder.
  gAdresarAplikacie = folder.path() + '/';
  testing_support::RecordingDesktop desktop;
  auto okno = otvor();
  boxes.answer(MsgResult::OK);
  klik(okno.get(), "cmdExportovatZoznamZariadeni");
  const QString cesta = folder.file(QStringLiteral("EXPORT/zariadenia.260420093000.txt"));
  EXPECT_EQ(desktop.files, QStringList{cesta});
  EXPECT_TRUE(folder.read(QStringLiteral("EXPORT/zariadenia.260420093000.txt")).contains("#3\r\n"));
  // value(0) gives an empty string when no box was shown, so the check fails instead of reading
  // past the end.
  EXPECT_TRUE(boxes.texts().value(0).startsWith(QString::fromUtf8("Vlastnosti zariadení boli exportované do súboru")));
  // Qt stacks override cursors, and this is null only when each one set has been restored.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the hourglass is gone
}

}  // namespace
}  // namespace devicestest
