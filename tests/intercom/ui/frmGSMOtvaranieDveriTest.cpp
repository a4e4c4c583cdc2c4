// The numbers allowed to open doors offscreen: the list with its devices'
// locations, the dialog's checks in their order, the one device marked,
// editing with and without a new number, a refused save, delete on Yes only.

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>

#include "intercom/DdsFixture.h"
#include "intercom/TelefonyGSM.h"
#include "intercom/ui/IntercomWindows.h"
#include "intercom/ui/frmGSMOtvaranieDveri.h"
#include "intercom/ui/frmVlastnostiGSMTelefonu.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace ddstest {
namespace {

using platform::MsgResult;
using testing_support::UlozSnimku;

// The tests fill the device and phone number tables directly, then work the list window and its
// dialog as a user would, and compare the table's rows with what was entered. The dialog opens
// modally from the list, so what is to be done in it is handed to the modal helper before the
// click that opens it, and replies to message boxes are queued the same way. The base set-up has
// to come first, since the devices inserted here need its database. Network addresses 3 and 9 can
// be offered for opening doors, address 4 cannot.
class GsmNumbers : public DdsTest {
 public:
  void SetUp() override {
    DdsTest::SetUp();
    device(3, 1, QString::fromUtf8("Hlavný vchod"));
    device(9, 3, QString::fromUtf8("Dochádzka"));
    device(4, 2, QString::fromUtf8("Jedáleň"));  // a lunch terminal opens nothing
  }
  void device(int address, int type, const QString& place) {
    sql(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (?, ?, ?)"),
        {address, type, place});
  }
  // Writes the row past the dialog and its checks, so a test can also set up a number whose device
  // does not exist.
  void number(const QString& n, int address, const QString& owner) {
    sql(QStringLiteral("INSERT INTO gsm_otvaranie_dveri (telefonne_cislo, sietova_adresa, popis) VALUES (?, ?, ?)"),
        {n, address, owner});
  }
  // "number address owner" by number.
  QStringList rows() {
    QStringList out;
    // Reads the table itself and not the window's list, so the tests see what was really saved.
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT telefonne_cislo, sietova_adresa, popis FROM gsm_otvaranie_dveri ORDER BY "
                       "telefonne_cislo"),
        {}, jet::RecordsetType::Snapshot);
    // The three parts are joined by single spaces, so a row without an owner ends in a space, as
    // in "00421911222333 9 ".
    for (; rs && !rs->Eof(); rs->MoveNext())
      out << rs->Fields(0).toString() + ' ' + rs->Fields(1).toString() + ' ' + rs->Fields(2).toString();
    return out;
  }
  static QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); }
  static QListWidget* devices(QWidget* w) { return w->findChild<QListWidget*>(QStringLiteral("lstZoznamZamkov")); }
  static void click(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
  }
  // The rectangle of an item is in the coordinates of the viewport, so the click has to go to the
  // viewport and not to the list widget.
  static void clickLine(QListWidget* l, int row) {
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  }
  // A click on the line's check box rather than on its text.
  static void clickBox(QListWidget* l, int row) {
    QStyleOptionViewItem o;
    o.initFrom(l->viewport());
    o.rect = l->visualItemRect(l->item(row));
    // The style leaves room for a check box only when the option says there is one. Without this
    // flag the rectangle asked for below would not be that of the box.
    o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    o.text = l->item(row)->text();
    // The place of the box depends on the style in use, so it is asked for and not assumed.
    const QRect box = l->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, l);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, box.center());
  }
  // Goes by the check state and not by the selected line, since the mark is what names the device.
  static QStringList marked(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
      if (l->item(i)->checkState() == Qt::Checked) out << l->item(i)->text();
    return out;
  }

  // Each then() serves one window to come, and shown() lists the names of those that opened.
  testing_support::ModalWindows modal;
};

TEST_F(GsmNumbers, TheListShowsEachNumberWithItsDevicesLocation) {
  number(QStringLiteral("00421905123456"), 3, QString::fromUtf8("Ján Novák"));
  // No device has address 77. The number must still be listed, with an empty location, and comes
  // first because the list is ordered by number and not by insertion.
  number(QStringLiteral("00420111222333"), 77, QStringLiteral("Bez zariadenia"));
  frmGSMOtvaranieDveri okno;
  EXPECT_EQ(okno.windowTitle(), QString::fromUtf8("Zoznam GSM telefónych čísel"));
  auto* grid = okno.findChild<QTableView*>(QStringLiteral("grdFlexgrid"));
  ASSERT_TRUE(grid);
  QAbstractItemModel* m = grid->model();
  ASSERT_EQ(m->columnCount(), 4);
  QStringList titles;
  for (int c = 0; c < 4; ++c) titles << m->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(titles, QStringList({QString::fromUtf8("Telefónne číslo"), QString::fromUtf8("Majiteľ telefónu"),
                                 QStringLiteral("SA"), QStringLiteral("Umiestnenie zariadenia")}));
  ASSERT_EQ(m->rowCount(), 2);
  EXPECT_EQ(m->index(0, 0).data().toString(), "00420111222333");
  EXPECT_EQ(m->index(0, 3).data().toString(), "");
  EXPECT_EQ(m->index(1, 2).data().toString(), "3");
  EXPECT_EQ(m->index(1, 3).data().toString(), QString::fromUtf8("Hlavný vchod"));
  // A freshly opened list has no current number. One becomes current when the list is redrawn with
  // a number to select.
  EXPECT_EQ(okno.AktualneCislo(), std::nullopt);
  okno.PrekresliZoznamTelefonov(QStringLiteral("00421905123456"));
  EXPECT_EQ(okno.AktualneCislo(), QStringLiteral("00421905123456"));
  for (const char* name :
       {"cmdNoveTelefonneCislo", "cmdVlastnostiTelefonehoCisla", "cmdVymazatTelefonneCislo", "cmdNaspat"})
    EXPECT_TRUE(okno.findChild<QPushButton*>(QLatin1String(name))) << name;
  EXPECT_TRUE(okno.findChild<QPushButton*>(QStringLiteral("cmdVlastnostiTelefonehoCisla"))->isDefault());
}

TEST_F(GsmNumbers, TheDialogChecksTheNumberInItsOrder) {
  number(QStringLiteral("00421905123456"), 3, QStringLiteral("Ján"));
  // An empty number opens the dialog for a new entry; an existing one opens it for editing.
  frmVlastnostiGSMTelefonu okno(QString(), {});
  okno.show();
  QLineEdit* txt = edit(&okno, "txtTelefonneCislo");
  EXPECT_EQ(txt->text(), "0042190");  // the default prefix, the caret after it
  // Lets the events that follow show() run, as a selection made on receiving the focus would
  // appear only then.
  QTest::qWait(20);
  EXPECT_FALSE(txt->hasSelectedText());
  // Seven is the length of the prefix "0042190", so typing carries straight on after it.
  EXPECT_EQ(txt->cursorPosition(), 7);
  EXPECT_EQ(txt->maxLength(), 14);
  EXPECT_EQ(devices(&okno)->count(), 2);  // types 1 and 3 only
  EXPECT_EQ(devices(&okno)->item(0)->text(), QString::fromUtf8("3-Hlavný vchod"));
  EXPECT_TRUE(marked(devices(&okno)).isEmpty());
  // The rows also fix which check speaks first. "0042190" has no device chosen either, yet its
  // length is reported; "+421905111222" has a character that is no digit, yet the missing 00 is
  // reported. "0000012345678" is thirteen characters long but counts as too short, since only
  // eight digits are left after its leading zeros.
  const struct {
    const char* typed;
    bool device;
    const char* message;
  } cases[] = {
      {"0042190", false, "Telefónne číslo je príliš krátke"},
      {"+421905111222", true, "Medzinárodné telefónne číslo musí začínať číslicami 00"},
      {"0421905111222", true, "Medzinárodné telefónne číslo musí začínať číslicami 00"},
      {"00421 905111", true, "Telefónne číslo môže obsahovať len znaky 0..9"},
      {"0042190511'", true, "Telefónne číslo môže obsahovať len znaky 0..9"},
      {"0000012345678", true, "Telefónne číslo je príliš krátke"},  // eight digits would never open
      {"00421905123456", true, "Už existuje zadané telefónne číslo v databáze"},
      {"00421905111222", false, "Treba označiť zariadenie"},
  };
  for (const auto& c : cases) {
    boxes.clear();
    txt->setText(QString::fromUtf8(c.typed));
    // Row -1 leaves no line current. Setting the row from code is not a click, so the handler is
    // called by hand on the next line.
    devices(&okno)->setCurrentRow(c.device ? 1 : -1);
    okno.lstZoznamZamkov_Click();
    boxes.answer(MsgResult::OK);
    okno.cmdOk_Click();
    ASSERT_EQ(boxes.shown().size(), 1u) << c.typed;
    EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8(c.message)) << c.typed;
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
    EXPECT_TRUE(okno.isVisible());
    // The focus must land where the mistake is: on the device list when the device is missing, on
    // the number field for the other messages.
    const bool naZariadenie = QString::fromUtf8(c.message).startsWith(QLatin1String("Treba"));
    EXPECT_EQ(okno.focusWidget(), naZariadenie ? static_cast<QWidget*>(devices(&okno)) : txt) << c.typed;
  }
  // None of the refused entries reached the table, which still holds just the row from the
  // beginning.
  EXPECT_EQ(rows().size(), 1);
}

TEST_F(GsmNumbers, ANewNumberIsSavedWithTheDeviceClickedLastAndSelected) {
  frmGSMOtvaranieDveri okno;
  okno.show();
  modal.then([](QWidget* w) {
    QListWidget* l = devices(w);
    // Two lines are clicked one after the other, and the mark must move along, since a number
    // belongs to a single device.
    clickLine(l, 0);
    clickLine(l, 1);
    EXPECT_EQ(marked(l), QStringList{QString::fromUtf8("9-Dochádzka")});
    // Thirteen digits and a space just fill the fourteen characters allowed. The space at the end
    // is trimmed before the digits are checked, while one in the middle is refused in the test
    // above.
    edit(w, "txtTelefonneCislo")->setText(QStringLiteral("0042190512345 "));
    edit(w, "txtPopis")->setText(QString::fromUtf8("  Eva Malá "));
    click(w, "cmdOk");
  });
  okno.cmdNoveTelefonneCislo_Click();
  EXPECT_EQ(modal.shown(), QStringList{"frmVlastnostiGSMTelefonu"});
  EXPECT_EQ(rows(), QStringList{QString::fromUtf8("0042190512345 9 Eva Malá")});
  // The list is redrawn after the save with the new number as its current row.
  EXPECT_EQ(okno.AktualneCislo(), QStringLiteral("0042190512345"));
}

TEST_F(GsmNumbers, ANewNumberIsSavedForTheDeviceWhoseBoxWasClicked) {
  frmGSMOtvaranieDveri okno;
  okno.show();
  modal.then([](QWidget* w) {
    QListWidget* l = devices(w);
    // A click on the box must mark the device just as a click on the text does, and not leave it
    // unmarked.
    clickBox(l, 1);
    EXPECT_EQ(marked(l), QStringList{QString::fromUtf8("9-Dochádzka")});
    clickBox(l, 0);
    // Goes back to a device that was marked before, to see that its box can be marked a second
    // time.
    clickBox(l, 1);
    EXPECT_EQ(marked(l), QStringList{QString::fromUtf8("9-Dochádzka")});
    edit(w, "txtTelefonneCislo")->setText(QStringLiteral("00421911222333"));
    click(w, "cmdOk");
    // If the save was refused the dialog would stay open and the call below would never return.
    // Rejecting it lets the checks after it report the failure.
    if (w->isVisible()) static_cast<QDialog*>(w)->reject();
  });
  okno.cmdNoveTelefonneCislo_Click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.texts().join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(rows(), QStringList{QStringLiteral("00421911222333 9 ")});
}

TEST_F(GsmNumbers, EditingKeepsOrChangesTheNumberButNeverOntoAnotherListedOne) {
  number(QStringLiteral("00421905123456"), 3, QStringLiteral("Ján"));
  number(QStringLiteral("00421911000111"), 9, QStringLiteral("Eva"));
  frmGSMOtvaranieDveri okno;
  okno.PrekresliZoznamTelefonov(QStringLiteral("00421905123456"));
  // Unchanged number: no uniqueness check; the device shows marked.
  modal.then([](QWidget* w) {
    EXPECT_EQ(edit(w, "txtTelefonneCislo")->text(), "00421905123456");
    EXPECT_EQ(edit(w, "txtPopis")->text(), QString::fromUtf8("Ján"));
    EXPECT_EQ(marked(devices(w)), QStringList{QString::fromUtf8("3-Hlavný vchod")});
    // Only the owner changes. The number is in the table already, its own row being the one that
    // holds it, and that must not count as a duplicate.
    edit(w, "txtPopis")->setText(QStringLiteral("Ján Novák"));
    click(w, "cmdOk");
  });
  okno.cmdVlastnostiTelefonehoCisla_Click();
  // Still two rows: editing changes the row in place and adds none.
  EXPECT_EQ(rows(),
            QStringList({QStringLiteral("00421905123456 3 Ján Novák"), QStringLiteral("00421911000111 9 Eva")}));
  // Onto the other listed number: refused, the dialog stays; then a new one.
  boxes.answer(MsgResult::OK);
  // One visit to the dialog tries both numbers, which shows that a refusal leaves it usable for a
  // second attempt.
  modal.then([](QWidget* w) {
    edit(w, "txtTelefonneCislo")->setText(QStringLiteral("00421911000111"));
    click(w, "cmdOk");
    EXPECT_TRUE(w->isVisible());
    edit(w, "txtTelefonneCislo")->setText(QStringLiteral("00421905999888"));
    click(w, "cmdOk");
  });
  okno.cmdVlastnostiTelefonehoCisla_Click();
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Už existuje zadané telefónne číslo v databáze")});
  // The new number takes the place of the old one in the same row, with device 3 and the owner
  // kept.
  EXPECT_EQ(rows(),
            QStringList({QStringLiteral("00421905999888 3 Ján Novák"), QStringLiteral("00421911000111 9 Eva")}));
  // The old number no longer exists, so the list has to select the row by the new one.
  EXPECT_EQ(okno.AktualneCislo(), QStringLiteral("00421905999888"));
}

TEST_F(GsmNumbers, ARefusedSaveShowsTheErrorAndKeepsTheDialog) {
  number(QStringLiteral("00421905123456"), 3, QStringLiteral("Ján"));
  frmVlastnostiGSMTelefonu okno(QStringLiteral("00421905123456"), {});
  okno.show();
  // The row went away meanwhile: no current record to edit.
  sql(QStringLiteral("DELETE FROM gsm_otvaranie_dveri"));
  boxes.answer(MsgResult::OK);
  okno.cmdOk_Click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  // The first line of the message, up to the line break, must not be "0", which would mean that no
  // error was reported.
  EXPECT_NE(boxes.shown()[0].text.section(QStringLiteral("\r\n"), 0, 0), "0");
  EXPECT_TRUE(okno.isVisible());
  // The failed edit must not bring the deleted number back as a new row.
  EXPECT_TRUE(rows().isEmpty());
}

TEST_F(GsmNumbers, DeleteAsksOnceAndRemovesOnlyOnYes) {
  // The owner is stored with spaces around it, while the question below shows it trimmed.
  number(QStringLiteral("00421905123456"), 3, QStringLiteral(" Ján "));
  frmGSMOtvaranieDveri okno;
  okno.cmdVymazatTelefonneCislo_Click();  // no current row: nothing
  EXPECT_TRUE(boxes.shown().empty());
  okno.PrekresliZoznamTelefonov(QStringLiteral("00421905123456"));
  // Both No and Cancel keep the number. The queue gets one reply per round, so a second question
  // would find none waiting.
  for (const MsgResult keep : {MsgResult::No, MsgResult::Cancel}) {
    boxes.answer(keep);
    okno.cmdVymazatTelefonneCislo_Click();
    EXPECT_EQ(rows().size(), 1);
  }
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Želáte si vymazať telefónne číslo?\r\n00421905123456\r\nJán"));
  EXPECT_EQ(boxes.shown().back().defaultButton, 1);
  EXPECT_EQ(boxes.shown().back().buttons, platform::MsgButtons::YesNoCancel);
  boxes.answer(MsgResult::Yes);
  okno.cmdVymazatTelefonneCislo_Click();
  EXPECT_TRUE(rows().isEmpty());
  // With its only row deleted the list has no current number again.
  EXPECT_EQ(okno.AktualneCislo(), std::nullopt);
}

TEST_F(GsmNumbers, TheMainWindowsButtonOpensTheList) {
  // The list opens modally, so it must be closed from the inside before the call below can return.
  modal.then([](QWidget* w) { click(w, "cmdNaspat"); });
  UkazGSMOtvaranieDveri();
  EXPECT_EQ(modal.shown(), QStringList{"frmGSMOtvaranieDveri"});
}

TEST_F(GsmNumbers, Screenshot) {
  number(QStringLiteral("00421905123456"), 3, QString::fromUtf8("Ľubica Šťastná"));
  number(QStringLiteral("00421911222333"), 9, QString::fromUtf8("Ondrej Čierny"));
  number(QStringLiteral("00436641234567"), 3, QString::fromUtf8("Správa budovy"));
  frmGSMOtvaranieDveri zoznam;
  zoznam.show();
  QTest::qWait(50);
  // The window is put into its normal state first, so that the size set next applies rather than
  // that of a maximised window.
  zoznam.showNormal();
  zoznam.resize(760, 420);
  zoznam.PrekresliZoznamTelefonov(QStringLiteral("00421911222333"));
  UlozSnimku(zoznam, QStringLiteral("frmGSMOtvaranieDveri"));
  frmVlastnostiGSMTelefonu vlastnosti(QStringLiteral("00421905123456"), {});
  UlozSnimku(vlastnosti, QStringLiteral("frmVlastnostiGSMTelefonu"));
}

}  // namespace
}  // namespace ddstest
