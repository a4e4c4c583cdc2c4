// The group properties window driven through its controls: an existing group
// with its devices, zones and members, a new group, the zone control of the
// device clicked, the member panel, and the save with per-device codes.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "devices/ui/ctlCasoveZony.h"
#include "keys/ui/frmVlastnostiSkupinyMajitelov.h"
#include "ui/Twips.h"

namespace keystest {
namespace {

// Checks the group properties window from both ends: what its controls show for stored data and
// what its save writes back. The fixture stores one group holding one device and two keys. Tests
// open the window on that group, calling NaplnSkupinu before they read a control, or on an empty
// name for a new group. They find controls by object name and tick items as a user would. Results
// are then read from the controls, from the boxes recorded by the fixture, and from the database
// through deviceRows.
class frmVlastnostiSkupinyMajitelovTest : public KeyWindowsTest {
 public:
  // The base fixture is set up before its helpers are used. Device 3 alone is put in the group,
  // with code 5; devices 0 and 7 stay outside it, so a test has something new to tick.
  void SetUp() override {
    KeyWindowsTest::SetUp();
    systemZones();
    zonedDevice(3, QStringLiteral("Vchod"));
    zonedDevice(0, QStringLiteral("Brána"));
    device(7, QStringLiteral("Jedáleň"));  // a terminal without zones of its own
    sql(QStringLiteral("UPDATE zariadenia SET typ_zariadenia = 2 WHERE sietova_adresa = 7"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {kByt});
    sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                       "kod_povolenych_casovych_zon) VALUES (3, ?, 5)"),
        {kByt});
    // One key has an owner name and a number, the other an empty name, so the member list has to
    // show both forms of a row.
    key(kKlucA, QStringLiteral("Zora"), 2);
    key(kKlucB, QString());
    for (const QString& id : {kKlucA, kKlucB})
      sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
          {id, kByt});
  }
  // A missing control is recorded as a failure under its name, but the test goes on and the null
  // pointer is returned: ASSERT cannot be used in a function that returns a value.
  template <typename T>
  T* c(QWidget& w, const char* name) {
    T* x = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(x) << name;
    return x;
  }
  QListWidget* devices(QWidget& w) { return c<QListWidget>(w, "lstZariadenia"); }
  // Zone controls share one name and are told apart by the device's network address, not by the
  // row of the device in the list.
  ctlCasoveZony* zones(QWidget& w, int adresa) { return Indexed<ctlCasoveZony>(&w, "ctlCasoveZony", adresa); }
  QListWidget* zoneList(QWidget& w, int adresa) {
    return zones(w, adresa)->findChild<QListWidget*>(QStringLiteral("lstCasoveZony"));
  }
  QStringList ticked(QWidget& w) {
    QStringList out;
    for (int i = 0; i < devices(w)->count(); ++i)
      if (devices(w)->item(i)->checkState() == Qt::Checked) out << devices(w)->item(i)->text();
    return out;
  }
  // Joins address and code into one string per device, so a whole assignment compares as a list:
  // device 3 with code 5 reads "3/5". The ordering by address keeps the comparison independent of
  // the order of insertion.
  QStringList deviceRows() {
    return column(QStringLiteral("SELECT sietova_adresa & '/' & kod_povolenych_casovych_zon FROM "
                                 "priradenie_zariadeni_ku_skupinam WHERE nazov_skupiny = ? ORDER BY sietova_adresa"),
                  {kByt});
  }

  // The apostrophe would end a quoted SQL literal, so the statements here pass the name as a
  // parameter.
  const QString kByt = QStringLiteral("Byt O'Brien");
};

TEST_F(frmVlastnostiSkupinyMajitelovTest, ExistingGroup) {
  frmVlastnostiSkupinyMajitelov w(kByt);
  w.NaplnSkupinu(kByt);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Vlastnosti skupiny majiteľov kľúčov"));
  auto* nazov = c<QLineEdit>(w, "txtNazovSkupiny");
  EXPECT_EQ(nazov->text(), kByt);
  EXPECT_TRUE(nazov->isReadOnly());
  EXPECT_EQ(nazov->palette().color(QPalette::Base), w.palette().color(QPalette::Button));
  EXPECT_EQ(devices(w)->count(), 3);
  EXPECT_EQ(ticked(w), QStringList{QStringLiteral("3-Vchod")});
  // No device has been selected yet, so no zone control shows, not even that of the ticked device
  // 3.
  for (int adresa : {0, 3, 7}) EXPECT_TRUE(zones(w, adresa)->isHidden()) << adresa;
  // The stored code ticks zones 1 and 3 of the device.
  ASSERT_EQ(zoneList(w, 3)->count(), 3);
  // Code 5 is 1 + 4, the bits of the first and third zone, so the middle item stays unticked.
  EXPECT_EQ(zoneList(w, 3)->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(zoneList(w, 3)->item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(zoneList(w, 3)->item(2)->checkState(), Qt::Checked);

  // The members, panel open.
  auto* clenovia = c<QListWidget>(w, "lstZoznamClenovSkupiny");
  EXPECT_EQ(clenovia->count(), 2);
  // The key without an owner is listed by its identifier and comes before the named one.
  EXPECT_EQ(clenovia->item(0)->text(), kKlucB);
  EXPECT_EQ(clenovia->item(1)->text(), QStringLiteral("Zora 2"));
  EXPECT_TRUE(clenovia->font().fixedPitch() || clenovia->font().family().contains(QStringLiteral("Courier")));
  auto* panel = c<QCheckBox>(w, "chkClenoviaSkupiny");
  auto* ram = c<QGroupBox>(w, "fraZoznamClenovSkupiny");
  EXPECT_TRUE(panel->isChecked());
  // QRect::bottom() is the last row inside the frame, hence the + 1: a frame at y 300 and 100 high
  // has bottom 399 and needs a window 400 high. Closed, the window ends where the frame begins, at
  // 300.
  EXPECT_EQ(w.height(), ram->geometry().bottom() + 1);
  panel->click();
  EXPECT_EQ(w.height(), ram->y());
  panel->click();
  EXPECT_EQ(w.height(), ram->geometry().bottom() + 1);
}

TEST_F(frmVlastnostiSkupinyMajitelovTest, NewGroup) {
  // Braces are needed here: with parentheses around QString() the line would declare a function,
  // not a window.
  frmVlastnostiSkupinyMajitelov w{QString()};
  auto* nazov = c<QLineEdit>(w, "txtNazovSkupiny");
  EXPECT_TRUE(nazov->text().isEmpty());
  EXPECT_FALSE(nazov->isReadOnly());
  EXPECT_TRUE(ticked(w).isEmpty());
  for (int adresa : {0, 3})
    for (int i = 0; i < zoneList(w, adresa)->count(); ++i)
      EXPECT_EQ(zoneList(w, adresa)->item(i)->checkState(), Qt::Unchecked);
  EXPECT_FALSE(c<QCheckBox>(w, "chkClenoviaSkupiny")->isChecked());
  EXPECT_EQ(c<QListWidget>(w, "lstZoznamClenovSkupiny")->count(), 0);
  EXPECT_EQ(w.height(), c<QGroupBox>(w, "fraZoznamClenovSkupiny")->y());
}

TEST_F(frmVlastnostiSkupinyMajitelovTest, TheZonesOfTheDeviceClickedWhileItIsTicked) {
  frmVlastnostiSkupinyMajitelov w(kByt);
  w.NaplnSkupinu(kByt);
  devices(w)->setCurrentItem(Row(devices(w), QStringLiteral("3-Vchod")));
  EXPECT_FALSE(zones(w, 3)->isHidden());
  auto* brana = Row(devices(w), QStringLiteral("0-Brána"));
  // Moving to an unticked device hides the previous control and opens none, because visibility
  // needs the device to be both current and ticked.
  devices(w)->setCurrentItem(brana);
  EXPECT_TRUE(zones(w, 3)->isHidden());
  EXPECT_TRUE(zones(w, 0)->isHidden());
  brana->setCheckState(Qt::Checked);
  EXPECT_FALSE(zones(w, 0)->isHidden());
  brana->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(zones(w, 0)->isHidden());
}

TEST_F(frmVlastnostiSkupinyMajitelovTest, SaveWithPerDeviceCodes) {
  frmVlastnostiSkupinyMajitelov w(kByt);
  w.NaplnSkupinu(kByt);
  // Gate: ticked anew, zone 2 chosen; unticked and ticked again keeps it.
  auto* brana = Row(devices(w), QStringLiteral("0-Brána"));
  devices(w)->setCurrentItem(brana);
  brana->setCheckState(Qt::Checked);
  // Item 1 is the second zone, whose bit has the value 2; that is the code expected for device 0
  // after the save.
  zoneList(w, 0)->item(1)->setCheckState(Qt::Checked);
  brana->setCheckState(Qt::Unchecked);
  brana->setCheckState(Qt::Checked);
  // The terminal ticked without opening its zones: code 0.
  Row(devices(w), QStringLiteral("7-Jedáleň"))->setCheckState(Qt::Checked);
  // The entrance keeps the stored code without being opened.
  w.show();
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(w.result(), QDialog::Accepted);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.UlozenaSkupina(), kByt);
  // Device 0 has its newly chosen zone, device 3 its stored code, and device 7 a row even though
  // no zone was chosen for it.
  EXPECT_EQ(deviceRows(), (QStringList{"0/2", "3/5", "7/0"}));
  EXPECT_EQ(column(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov")), QStringList{kByt});
  // Saving the group must leave its two key memberships in place.
  EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach")).toInt(), 2);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
}

TEST_F(frmVlastnostiSkupinyMajitelovTest, ARefusedSaveKeepsTheWindowOpen) {
  frmVlastnostiSkupinyMajitelov w{QString()};
  w.show();
  w.activateWindow();
  // hasFocus() is true only in the active window, so without this wait the focus check at the end
  // could fail for no fault of the save.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  auto* nazov = c<QLineEdit>(w, "txtNazovSkupiny");
  // Differs from the stored name in letter case alone, so the refusal shows that the duplicate
  // check ignores case.
  nazov->setText(QStringLiteral("byt o'brien"));
  Row(devices(w), QStringLiteral("3-Vchod"))->setCheckState(Qt::Checked);
  // Focus is moved away from the name first; finding it there afterwards proves that the refusal
  // put it back.
  c<QPushButton>(w, "cmdOk")->setFocus();
  boxes.answer(platform::MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("Už existuje skupina s názvom:byt o'brien")});
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.UlozenaSkupina().isEmpty());
  EXPECT_TRUE(nazov->hasFocus());
  EXPECT_EQ(deviceRows(), QStringList{"3/5"});
  w.reject();
}

}  // namespace
}  // namespace keystest
