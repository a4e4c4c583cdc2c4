// The voice-prompt list and the properties dialog offscreen: marking, the
// key filter, several prompts deleted at once, a new prompt saved and
// selected, the dialog's checks, preview and file choice, and the save after
// a failed one.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "doors/DoorsFixture.h"
#include "doors/ui/DoorWindows.h"
#include "doors/ui/Prvok.h"
#include "doors/ui/frmHlasoveVyzvy.h"
#include "doors/ui/frmVlastnostiHlasovejVyzvy.h"
#include "keys/ui/KeyWindows.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace doorstest {
namespace {

using platform::MsgResult;
using testing_support::UlozSnimku;

// Drives the prompt list and the properties dialog through their widgets and click handlers, then
// reads the tables to see what was stored. Opening a modal dialog blocks the caller, so the
// handler that works inside it and the answers to its message boxes are queued beforehand. The
// prompts, keys and devices a window shows are inserted before it is built. The file in wav really
// exists, since the dialog refuses a path that does not.
class VoicePromptWindowsTest : public DoorsTest {
 public:
  void SetUp() override {
    DoorsTest::SetUp();
    folder.write("hlas.wav", "RIFF");
    wav = folder.file("hlas.wav");
  }
  QString wav;
  testing_support::ModalWindows modal;
};

TEST_F(VoicePromptWindowsTest, TheListMarksFiltersAndDeletesTheMarkedRows) {
  key(kKluc, QStringLiteral("Anna"));
  prompt(1, kKluc, 2, 2);                                                                          // exhausted
  prompt(2, kKluc2, 9, 0);                                                                         // unlimited
  prompt(3, QStringLiteral("0000000000000003"), 0, 0, QDateTime(QDate(2020, 1, 1), QTime(0, 0)));  // expired
  prompt(4, QStringLiteral("0000000000000004"), 1, 2);                                             // one play left
  // The braces matter: with parentheses this line would declare a function taking a function, not
  // create a window. The empty key means no key was given, so the box for filtering by key is
  // hidden.
  frmHlasoveVyzvy vsetky{QString()};
  EXPECT_TRUE(prvok<QCheckBox>(&vsetky, "chkLenVyzvySKlucom")->isHidden());
  auto* grid = prvok<QTableView>(&vsetky, "grdFlexgrid");
  ASSERT_EQ(grid->model()->rowCount(), 4);
  QStringList oznacene;
  // Column 7 holds the prompt's id. Ids are collected and sorted, so the check does not depend on
  // where the list puts the rows.
  for (int r = 0; r < 4; ++r)
    if (vsetky.RiadokJeOznaceny(r)) oznacene << grid->model()->index(r, 7).data().toString();
  oznacene.sort();
  EXPECT_EQ(oznacene, (QStringList{"1", "3"}));
  EXPECT_EQ(grid->model()->index(0, 0).data(Qt::BackgroundRole), QVariant());
  EXPECT_EQ(grid->currentIndex().row(), 0);
  EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("   od   "));

  // Three rows marked from the bottom upwards are all deleted.
  grid->setCurrentIndex(grid->model()->index(3, 0));
  for (int r : {2, 1})
    grid->selectionModel()->select(grid->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Read now, because the deletion reloads the grid and its row numbers change.
  const QString zostane = grid->model()->index(0, 7).data().toString();
  // Refused first: the four prompts must stay and the selection must survive, as the second call
  // relies on the same marked rows.
  boxes.answer(MsgResult::No);
  vsetky.cmdVymazatVyzvu_Click();
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy")).toInt(), 4);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Želáte si vymazať označené hlasové výzvy?"));
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  boxes.answer(MsgResult::Yes);
  vsetky.cmdVymazatVyzvu_Click();
  EXPECT_EQ(column(QStringLiteral("SELECT id_hlasovej_vyzvy FROM hlasove_vyzvy")), QStringList{zostane});
  EXPECT_EQ(grid->model()->rowCount(), 1);

  // From the key editor: only that key's prompt until the box is unticked.
  sql(QStringLiteral("DELETE FROM hlasove_vyzvy"));
  // The key is stored in lower case and handed to the window with spaces around it. The list must
  // still match it, so the filter ignores both differences.
  prompt(5, kKluc2.toLower(), 0, 0);
  prompt(6, kKluc, 0, 0);
  frmHlasoveVyzvy kluca(QStringLiteral(" ") + kKluc2 + QStringLiteral(" "));
  auto* chk = prvok<QCheckBox>(&kluca, "chkLenVyzvySKlucom");
  EXPECT_FALSE(chk->isHidden());
  EXPECT_TRUE(chk->isChecked());
  EXPECT_EQ(prvok<QTableView>(&kluca, "grdFlexgrid")->model()->rowCount(), 1);
  // Unticking the box reloads the list without the filter, which brings in the prompt of the other
  // key.
  chk->click();
  EXPECT_EQ(prvok<QTableView>(&kluca, "grdFlexgrid")->model()->rowCount(), 2);
}

TEST_F(VoicePromptWindowsTest, TheKeyEditorOpensTheListOfItsKey) {
  prompt(1, kKluc, 0, 0);
  prompt(2, kKluc2, 0, 0);
  // Connects the door windows to the entry point that the key editor uses. Without it the call
  // below would have no window to open.
  PripojOknaDveri();
  modal.then([](QWidget* w) {
    EXPECT_EQ(w->objectName(), "frmHlasoveVyzvy");
    EXPECT_TRUE(prvok<QCheckBox>(w, "chkLenVyzvySKlucom")->isChecked());
    EXPECT_EQ(prvok<QTableView>(w, "grdFlexgrid")->model()->rowCount(), 1);
    // Lets the blocked call to UkazHlasoveVyzvyKluca return.
    w->close();
  });
  UkazHlasoveVyzvyKluca(kKluc);
  // Takes the connection away again, so that it does not outlast this test.
  NastavOknoHlasovychVyziev({});
  EXPECT_EQ(modal.shown(), QStringList{"frmHlasoveVyzvy"});
}

TEST_F(VoicePromptWindowsTest, ANewPromptIsCheckedSavedAndSelected) {
  device(3, 1, QStringLiteral("Vchod"));
  device(5, 3, QStringLiteral("Dochádzka"));
  // Occupies kKluc2, which the dialog below will try to use a second time. It also fixes the new
  // prompt's id at 8, the one after 7.
  prompt(7, kKluc2, 0, 0);
  frmHlasoveVyzvy zoznam(kKluc);
  const QString wavCesta = wav;
  modal.then([this, wavCesta](QWidget* w) {
    // The cast is unchecked and relies on the next modal window being the properties dialog.
    auto* dialog = static_cast<frmVlastnostiHlasovejVyzvy*>(w);
    EXPECT_EQ(prvok<QLineEdit>(w, "txtIdentifikatorKluca")->text(), kKluc);  // proposed though unticked
    auto* ok = prvok<QPushButton>(w, "cmdOk");
    // A wrong limit stops before anything is written.
    prvok<QLineEdit>(w, "txtHlasovaVyzva")->setText(wavCesta);
    prvok<QLineEdit>(w, "txtMaxPocetPrehravani")->setText(QStringLiteral("-1"));
    boxes.answer(MsgResult::OK);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Treba zadať korektný maximálny počet"));
    // The key of another prompt: the save fails, the dialog stays, no id is kept.
    prvok<QLineEdit>(w, "txtMaxPocetPrehravani")->setText(QStringLiteral("2"));
    // This input passes the dialog's own checks, and the failure comes from the save itself, hence
    // the critical icon.
    prvok<QLineEdit>(w, "txtIdentifikatorKluca")->setText(kKluc2);
    boxes.answer(MsgResult::OK);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes.shown().back().icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(w->isVisible());
    // The id must still be 0. Otherwise the next OK would try to update a prompt that was rolled
    // back, and not create one.
    EXPECT_EQ(dialog->AktualnaVyzva(), 0);
    // Corrected, the next OK creates the prompt with the devices marked.
    prvok<QLineEdit>(w, "txtIdentifikatorKluca")->setText(kKluc);
    // Item 1 is the device with address 5, the one row expected in the device table at the end.
    prvok<QListWidget>(w, "lstZariadenia")->item(1)->setSelected(true);
    boxes.answer(MsgResult::OK);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Hlasová výzva bola úspešne nastavená"));
  });
  prvok<QCheckBox>(&zoznam, "chkLenVyzvySKlucom")->click();  // unticked: all prompts listed
  // Returns only after the dialog has closed, so the handler above has finished by the next line.
  zoznam.cmdNovaVyzva_Click();
  // Confirms that the handler really ran. If no dialog had opened, the expectations inside it
  // would have been skipped silently.
  EXPECT_EQ(modal.pending(), 0u);
  EXPECT_EQ(value(QStringLiteral("SELECT max_pocet_prehravani FROM hlasove_vyzvy WHERE id_hlasovej_vyzvy = 8")).toInt(),
            2);
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia")), QStringList{"5"});
  EXPECT_EQ(zoznam.AktualnaVyzva(), 8);
}

TEST_F(VoicePromptWindowsTest, PropertiesShowThePromptPreviewAndChooseTheFile) {
  // Fixes today as the last day of March, so that "tomorrow" has to cross into the next month and
  // give 1.4.2026.
  testing_support::TestClock hodiny(QDateTime(QDate(2026, 3, 31), QTime(18, 0)));
  device(3, 1, QStringLiteral("Vchod"));
  device(5, 3, QStringLiteral("Dochádzka"));
  // The prompt has been played 6 times with no limit. The limit of 0 appears as an empty box, and
  // the end is shown with its seconds.
  prompt(4, kKluc, 6, 0, QDateTime(QDate(2026, 4, 2), QTime(12, 30)), wav);
  sql(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (4, 5)"));
  frmVlastnostiHlasovejVyzvy okno(4, QString());
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtIdentifikatorKluca")->text(), kKluc);
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtDo")->text(), QStringLiteral("2.4.2026 12:30:00"));
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtOd")->text(), QString());
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtMaxPocetPrehravani")->text(), QString());
  auto* zariadenia = prvok<QListWidget>(&okno, "lstZariadenia");
  EXPECT_FALSE(zariadenia->item(0)->isSelected());
  EXPECT_TRUE(zariadenia->item(1)->isSelected());
  EXPECT_EQ(zariadenia->item(1)->text(), QString::fromUtf8("5-Dochádzka"));

  okno.cmdUkazka_Click();
  ASSERT_EQ(zvuk.requests.size(), 1u);
  EXPECT_EQ(zvuk.requests[0].path, wav);
  EXPECT_FALSE(zvuk.requests[0].loop);

  // An empty answer stands for a cancelled file choice, and the path already in the box must then
  // stay.
  boxes.answerFile(QString());
  okno.cmdZmenitHlasovuVyzvu_Click();
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtHlasovaVyzva")->text(), wav);
  boxes.answerFile(QStringLiteral("/iny.wav"));
  okno.cmdZmenitHlasovuVyzvu_Click();
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtHlasovaVyzva")->text(), QStringLiteral("/iny.wav"));
  EXPECT_TRUE(boxes.shown()[0].filter.contains(QStringLiteral("*.wav")));

  okno.cmdVlozitDnesnyDatumOd_Click();
  // Replaces the whole earlier end, time included: 2.4.2026 12:30:00 becomes the bare date.
  okno.cmdVlozitZajtrajsiDatumDo_Click();
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtOd")->text(), QStringLiteral("31.3.2026"));
  EXPECT_EQ(prvok<QLineEdit>(&okno, "txtDo")->text(), QStringLiteral("1.4.2026"));

  // Saved unchanged but for the file: the count starts again.
  prvok<QLineEdit>(&okno, "txtHlasovaVyzva")->setText(wav);
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  EXPECT_TRUE(okno.VyzvaUlozena());
  // The save resets the 6 plays to 0 even though the limit was not touched, while the marked
  // device is kept.
  EXPECT_EQ(value(QStringLiteral("SELECT pocet_prehravani FROM hlasove_vyzvy")).toInt(), 0);
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa FROM hlasove_vyzvy_zariadenia")), QStringList{"5"});
}

// Pictures of the list and the dialog, without expectations. The prompts cover an exhausted one,
// an unlimited one ending in the future and an expired one whose key has no owner.
TEST_F(VoicePromptWindowsTest, Screenshot) {
  device(3, 1, QStringLiteral("Vchod"));
  device(5, 3, QStringLiteral("Dochádzka"));
  key(kKluc, QStringLiteral("Ján Novák"), 1);
  key(kKluc2, QStringLiteral("Eva Malá"));
  prompt(1, kKluc, 2, 2, {}, wav);
  prompt(2, kKluc2, 5, 0, QDateTime(QDate(2030, 6, 30), QTime(0, 0)), wav);
  prompt(3, QStringLiteral("0000000000000003"), 0, 0, QDateTime(QDate(2020, 1, 1), QTime(0, 0)), wav);
  frmHlasoveVyzvy zoznam{QString()};
  UlozSnimku(zoznam, QStringLiteral("frmHlasoveVyzvy"));
  frmVlastnostiHlasovejVyzvy vlastnosti(2, QString());
  UlozSnimku(vlastnosti, QStringLiteral("frmVlastnostiHlasovejVyzvy"));
}

}  // namespace
}  // namespace doorstest
