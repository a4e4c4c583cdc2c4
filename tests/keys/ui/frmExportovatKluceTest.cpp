// The key export window driven through its controls: the proposed file name,
// the category frames, the save dialog and an export written through it.

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmExportovatKluce.h"
#include "platform/Cp1250.h"

namespace keystest {
namespace {

using platform::MsgResult;

// Drives the export window from its proposed file name to the written file. A fixed clock and a
// Slovak default locale make the name and the dated header predictable, and a recording desktop
// notes which file the window opens afterwards. Two groups and two keys, only one of them in a
// group, let the export show that it picks by membership. Save dialogs and messages are answered
// from the queue in boxes, which has to be filled before the click that needs it.
class frmExportovatKluceTest : public KeyWindowsTest {
 public:
  void SetUp() override {
    KeyWindowsTest::SetUp();
    // QLocale() copies the current default. The default is shared by the whole process, so
    // TearDown puts this copy back for the tests that follow.
    locale_ = QLocale();
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    device(3, QStringLiteral("Vchod"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Správa')"));
    key(kKlucA, QString::fromUtf8("Ján Novák"), 2);
    key(kKlucB, QStringLiteral("Eva"));
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Byt 1')"),
        {kKlucA});
  }
  void TearDown() override {
    QLocale::setDefault(locale_);
    KeyWindowsTest::TearDown();
  }
  // A missing control is reported by its name, which the null pointer alone would not reveal.
  template <typename T>
  T* c(QWidget& w, const char* name) {
    T* x = w.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(x) << name;
    return x;
  }
  // Asks isHidden() and not isVisible(), because a child of a window that was never shown counts
  // as invisible even when its frame is switched on.
  bool shown(QWidget& w, const char* name) { return !c<QWidget>(w, name)->isHidden(); }

  QLocale locale_;
  testing_support::TestClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0, 5))};
  testing_support::RecordingDesktop desktop;
};

TEST_F(frmExportovatKluceTest, ProposesAFileInTheExportFolderAndShowsTheListOfTheCategory) {
  frmExportovatKluce w;
  EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Exportovať kľúče"));
  // The name carries the clock's time as year, month, day, hour, minute and second in two digits
  // each: 2026-01-15 10:00:05 becomes 260115100005.
  EXPECT_EQ(c<QLineEdit>(w, "txtNazovSuboru")->text(),
            QDir::toNativeSeparators(folder.file(QStringLiteral("EXPORT/kluce.260115100005.txt"))));
  // The folder exists as soon as the window is open, before anything has been exported.
  EXPECT_TRUE(QDir(folder.file(QStringLiteral("EXPORT"))).exists());
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optFormatSuboru", 0)->isChecked());
  EXPECT_TRUE(Indexed<QRadioButton>(&w, "optPriradenie", 0)->isChecked());
  EXPECT_TRUE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_FALSE(shown(w, "fraPriradenieNaZariadenie"));
  Indexed<QRadioButton>(&w, "optPriradenie", 1)->click();
  EXPECT_FALSE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_TRUE(shown(w, "fraPriradenieNaZariadenie"));
  // The third category needs no selection, so neither list is shown.
  Indexed<QRadioButton>(&w, "optPriradenie", 2)->click();
  EXPECT_FALSE(shown(w, "fraPriradenieDoSkupiny"));
  EXPECT_FALSE(shown(w, "fraPriradenieNaZariadenie"));
  EXPECT_EQ(c<QListWidget>(w, "lstZariadenia")->item(0)->text(), QStringLiteral("3-Vchod"));

  // The save dialog starts at the proposed name; a cancelled one changes nothing.
  const QString navrh = c<QLineEdit>(w, "txtNazovSuboru")->text();
  boxes.answerFile(QString());
  c<QPushButton>(w, "cmdNazovSuboru")->click();
  EXPECT_EQ(c<QLineEdit>(w, "txtNazovSuboru")->text(), navrh);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].save);
  EXPECT_EQ(boxes.shown()[0].filter, QString::fromUtf8("Textové súbory (*.txt);;Všetky súbory (*)"));
  EXPECT_TRUE(boxes.shown()[0].defaultText.endsWith(QStringLiteral("kluce.260115100005.txt")));
}

TEST_F(frmExportovatKluceTest, ExportsTheChosenGroupBrieflyAndStaysOpen) {
  frmExportovatKluce w;
  w.show();
  const QString cesta = folder.file(QStringLiteral("vybrane.txt"));
  boxes.answerFile(cesta);
  c<QPushButton>(w, "cmdNazovSuboru")->click();
  Indexed<QRadioButton>(&w, "optFormatSuboru", 1)->click();
  Row(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"))->setSelected(true);
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();

  // Only kKlucA is in Byt 1, so Eva's key is absent. The 2 after the name is the number SetUp gave
  // the key, while the 1 before the identifier is the line's own number. The weekday and month are
  // in Slovak because of the default locale.
  EXPECT_EQ(folder.read(QStringLiteral("vybrane.txt")),
            platform::toCp1250(QString::fromUtf8("Export kľúčov\r\nDátum: štvrtok 15. januára 2026 10:00:05\r\n\r\n"
                                                 "Exportovanie kľúčov zo skupín: Byt 1\r\n\r\n1\t") +
                               kKlucA + QString::fromUtf8("\tJán Novák 2\r\n")));
  EXPECT_EQ(desktop.files, QStringList{cesta});
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Kľúče boli exportované do súboru\r\n") + cesta +
                                      QString::fromUtf8("\r\nPočet exportovaných kľúčov: 1"));
  // A finished export leaves the window open and its progress text empty, so another one can be
  // started at once, as below.
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(c<QLabel>(w, "lblLog")->text().isEmpty());

  // Nothing selected: the message, and the file stays as written.
  Row(c<QListWidget>(w, "lstSkupiny"), QStringLiteral("Byt 1"))->setSelected(false);
  boxes.answer(MsgResult::OK);
  c<QPushButton>(w, "cmdOk")->click();
  EXPECT_EQ(boxes.texts().last(), QString::fromUtf8("Treba označiť aspoň jednu skupinu"));
  // The selection has to be checked before the file is opened for writing, or the earlier export
  // would be lost here.
  EXPECT_TRUE(folder.read(QStringLiteral("vybrane.txt")).endsWith("2\r\n"));
}

}  // namespace
}  // namespace keystest
