// The editor of the system time zones.

#include "OknaFixture.h"
#include "devices/ui/frmCasoveZonySystemu.h"

namespace devicestest {
namespace {

// The window repeats the same set of controls for each zone, so the helpers address a control by
// name and row number. riadok() turns one row into a single string, which lets a test compare what
// is shown and what is hidden in one step.
class frmCasoveZonySystemuTest : public OknaTest {
 protected:
  // Controls of different rows share an object name and differ in their "index" property. A miss
  // is reported as a failure and returns null, which the callers dereference without a check, so
  // the names and numbers passed must exist.
  template <typename T>
  T* v(frmCasoveZonySystemu& okno, const char* nazov, int n) {
    for (T* w : okno.findChildren<T*>(QLatin1String(nazov)))
      if (w->property("index").toInt() == n) return w;
    ADD_FAILURE() << nazov << n;
    return nullptr;
  }
  // What row n shows: the visible controls and their content.
  QString riadok(frmCasoveZonySystemu& okno, int n) {
    QStringList out;
    auto* c = v<QCheckBox>(okno, "chkPovolitCasovuZonu", n);
    out << (c->isChecked() ? "[x]" : "[ ]") + c->text();
    // isHidden() tells whether the control itself was hidden, so the result does not depend on
    // whether the window is on the screen.
    if (!v<QLabel>(okno, "lblNedefinovanaCasovaZona", n)->isHidden())
      out << v<QLabel>(okno, "lblNedefinovanaCasovaZona", n)->text();
    if (!v<QComboBox>(okno, "cboDniVTyzdni", n)->isHidden())
      out << v<QComboBox>(okno, "cboDniVTyzdni", n)->currentText();
    for (const char* t : {"txtOd", "txtDo"})
      if (!v<QLineEdit>(okno, t, n)->isHidden()) out << v<QLineEdit>(okno, t, n)->text();
    for (const char* b : {"chkDvereStaleOtvorene", "chkLenVstup", "chkLenVystup"}) {
      auto* box = v<QCheckBox>(okno, b, n);
      // The first three characters, the "chk" prefix, are cut off to keep the expected strings
      // short.
      if (!box->isHidden()) out << QString(b).mid(3) + (box->isChecked() ? "=1" : "=0");
    }
    return out.join(' ');
  }
};

TEST_F(frmCasoveZonySystemuTest, LoadsTheStoredZonesIntoTheirRows) {
  zona(1, 8 * 3600, 16 * 3600 + 59 * 60 + 59, false, false, false, 1);
  zona(2, 0, 86399, true, true, false, 2);
  // Both restrictions cannot be shown together, so the row ticks only LenVstup. The day code 3 has
  // no entry of its own and falls back to every day. The end, second 119, is 00:01:59 and is shown
  // as 00:01.
  zona(3, 60, 119, false, true, true, 3);  // both restrictions, a day set out of range
  zona(9, 0, 59);
  frmCasoveZonySystemu okno;
  okno.show();
  EXPECT_EQ(okno.windowTitle(), QString::fromUtf8("Časové zóny systému"));
  EXPECT_EQ(riadok(okno, 1), "[x]1 pon-pia 08:00 16:59 DvereStaleOtvorene=0 LenVstup=0 LenVystup=0");
  // The zone is stored with a restriction, but as its door is permanently open the two restriction
  // boxes are hidden.
  EXPECT_EQ(riadok(okno, 2), "[x]2 sob-ned 00:00 23:59 DvereStaleOtvorene=1");
  EXPECT_EQ(riadok(okno, 3),
            QString::fromUtf8("[x]3 každý deň 00:01 00:01 DvereStaleOtvorene=0 LenVstup=1 LenVystup=0"));
  // The stored zone 9 has no row among these and must not disturb them.
  for (int n = 4; n <= 8; ++n) EXPECT_EQ(riadok(okno, n), QString::fromUtf8("[ ]%1 Nedefinovaná časová zóna").arg(n));
  EXPECT_TRUE(v<QLineEdit>(okno, "txtOd", 2)->y() > v<QLineEdit>(okno, "txtOd", 1)->y());
}

TEST_F(frmCasoveZonySystemuTest, RowDoorAndRestrictionRules) {
  frmCasoveZonySystemu okno;
  okno.show();
  auto* cislo = v<QCheckBox>(okno, "chkPovolitCasovuZonu", 4);
  cislo->click();
  // The three spaces in a row come from the two time boxes, visible but still empty, which
  // riadok() joins in as empty strings.
  EXPECT_EQ(riadok(okno, 4), QString::fromUtf8("[x]4 každý deň   DvereStaleOtvorene=0 LenVstup=0 LenVystup=0"));
  auto* vstup = v<QCheckBox>(okno, "chkLenVstup", 4);
  auto* vystup = v<QCheckBox>(okno, "chkLenVystup", 4);
  vystup->click();
  // Exit is ticked first, so ticking entry has to clear it. The bold font follows the tick to the
  // other box.
  vstup->click();
  EXPECT_TRUE(vstup->isChecked());
  EXPECT_FALSE(vystup->isChecked());
  EXPECT_TRUE(vstup->font().bold());
  EXPECT_FALSE(vystup->font().bold());
  v<QCheckBox>(okno, "chkDvereStaleOtvorene", 4)->click();
  EXPECT_EQ(riadok(okno, 4), QString::fromUtf8("[x]4 každý deň   DvereStaleOtvorene=1"));
  // Unticked and ticked again, the row shows what it held.
  v<QLineEdit>(okno, "txtOd", 4)->setText("07:00");
  cislo->click();
  EXPECT_EQ(riadok(okno, 4), QString::fromUtf8("[ ]4 Nedefinovaná časová zóna"));
  cislo->click();
  EXPECT_EQ(riadok(okno, 4), QString::fromUtf8("[x]4 každý deň 07:00  DvereStaleOtvorene=1"));
}

TEST_F(frmCasoveZonySystemuTest, OkSavesTheZonesNarrowsTheMasksAndCloses) {
  zona(3, 0, 59);
  // 0x07 allows zones 1, 2 and 3. After the save only zone 1 is defined, so the mask is narrowed
  // to 0x07 & 0x01 = 1.
  parametre(1, 0x07);
  frmCasoveZonySystemu okno;
  okno.show();
  v<QCheckBox>(okno, "chkPovolitCasovuZonu", 3)->click();  // zone 3 undefined now
  v<QCheckBox>(okno, "chkPovolitCasovuZonu", 1)->click();
  v<QLineEdit>(okno, "txtOd", 1)->setText("08:00");
  // Equal times are valid, because the end covers its whole minute: 08:00 is 8 * 3600 = 28800 and
  // is stored as the start, with 28800 + 59 = 28859 as the end.
  v<QLineEdit>(okno, "txtDo", 1)->setText("08:00");
  v<QComboBox>(okno, "cboDniVTyzdni", 1)->setCurrentIndex(2);
  // The box says what is allowed and the table what is forbidden: exit only is stored as
  // zakazany_vstup true and zakazany_vystup false.
  v<QCheckBox>(okno, "chkLenVystup", 1)->click();
  klik(&okno, "cmdOk");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(okno.isVisible());
  EXPECT_EQ(okno.result(), QDialog::Accepted);
  EXPECT_EQ(riadky("SELECT poradove_cislo, od_sekundy, do_sekundy, dni_v_tyzdny_kod, zakazany_vstup, "
                   "zakazany_vystup FROM casove_zony_systemu"),
            QStringList({"1 | 28800 | 28859 | 2 | true | false"}));
  EXPECT_EQ(hodnota("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov").toInt(), 1);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(frmCasoveZonySystemuTest, AnInvalidRowKeepsTheWindowOpenWithTheFocusInItsBox) {
  zona(5, 0, 59);
  frmCasoveZonySystemu okno;
  okno.show();
  okno.activateWindow();
  for (int n : {1, 2}) {
    v<QCheckBox>(okno, "chkPovolitCasovuZonu", n)->click();
    v<QLineEdit>(okno, "txtOd", n)->setText("08:00");
    v<QLineEdit>(okno, "txtDo", n)->setText("09:00");
  }
  // A range over midnight is refused, as the start must lie before the end. Row 1 is valid, and
  // the check below that only zone 5 is stored shows that it was not saved on its own.
  v<QLineEdit>(okno, "txtOd", 2)->setText("22:00");
  v<QLineEdit>(okno, "txtDo", 2)->setText("06:00");
  boxes.answer(MsgResult::OK);
  klik(&okno, "cmdOk");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("'Od' musí byť skôr než 'Do'"));
  EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Exclamation);
  EXPECT_TRUE(okno.isVisible());
  EXPECT_EQ(okno.focusWidget(), v<QLineEdit>(okno, "txtDo", 2));
  EXPECT_EQ(riadky("SELECT poradove_cislo FROM casove_zony_systemu"), QStringList({"5"}));
  // A database failure: the error's number and description, nothing saved.
  v<QLineEdit>(okno, "txtOd", 2)->setText("05:00");
  boxes.answer(MsgResult::OK);
  // Armed right before the click so that the third call of the save fails, part-way through. It is
  // switched off straight after, or the queries below could be hit as well.
  jet::Database::FailNthCall(3);
  klik(&okno, "cmdOk");
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.startsWith("3999\r\n"));
  EXPECT_EQ(boxes.shown()[1].icon, MsgIcon::Critical);
  EXPECT_TRUE(okno.isVisible());
  EXPECT_EQ(riadky("SELECT poradove_cislo FROM casove_zony_systemu"), QStringList({"5"}));
}

TEST_F(frmCasoveZonySystemuTest, NaspatClosesWithoutSaving) {
  zona(5, 0, 59);
  frmCasoveZonySystemu okno;
  okno.show();
  // Zone 5 is unticked on the screen only; the row still stored at the end shows that changes
  // reach the table through OK.
  v<QCheckBox>(okno, "chkPovolitCasovuZonu", 5)->click();
  klik(&okno, "cmdNaspat");
  EXPECT_FALSE(okno.isVisible());
  EXPECT_EQ(pocet("casove_zony_systemu"), 1);
}

}  // namespace
}  // namespace devicestest
