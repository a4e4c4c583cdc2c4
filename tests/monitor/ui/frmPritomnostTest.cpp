/*
 * Checks the presence window and the dialog that defines its zones. A zone names the devices that
 * count as its entrances and exits, and the events on them decide who is listed as present, absent
 * or without an event. SetUp stores one key for each of these outcomes; the tests then change
 * options, zones or events and compare the list and the remembered INI values. Refreshes and zone
 * changes are computed later in the event loop, so the tests wait briefly before reading the list.
 */
#include <QComboBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "monitor/MonitorFixture.h"
#include "monitor/ui/frmDefiniciaZonPritomnosti.h"
#include "monitor/ui/frmPritomnost.h"
#include "support/ui/ModalWindows.h"
#include "support/ui/Snimka.h"

namespace monitortest {
namespace {

template <typename T = QWidget>
T* Child(QWidget* okno, const char* meno) {
  return okno->findChild<T*>(QLatin1String(meno));
}

QRadioButton* Option(QWidget* okno, int index) {
  for (auto* o : okno->findChildren<QRadioButton*>(QStringLiteral("optKohoZobrazit")))
    if (o->property("index").toInt() == index) return o;
  return nullptr;
}

QStringList Rows(QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

class frmPritomnostTest : public MonitorTest {
 public:
  // The base SetUp must run first, since the rows go into its database. For zone Dielňa, Anna
  // enters at 8:00 and stays, Boris enters at 8:00 and leaves at 8:05, and Cyril has no event.
  // Sklad has an entrance but no exit.
  void SetUp() override {
    MonitorTest::SetUp();
    sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0"));
    device(1, QStringLiteral("Vstup"));
    device(2, QStringLiteral("Výstup"));
    device(3, QStringLiteral("Obedy"), 2);
    device(4, QStringLiteral("Dochádzka"), 3);
    sql(
        QStringLiteral("INSERT INTO zony_pritomnosti (nazov_zony, sietove_adresy_pre_vstup, "
                       "sietove_adresy_pre_vystup) VALUES ('Dielňa', '1', '2'), ('Sklad', '1', '')"));
    const char* mena[] = {"Anna", "Boris", "Cyril"};
    for (int i = 0; i < 3; ++i) {
      const QString id = QStringLiteral("K%1").arg(i);
      key(id, QString::fromUtf8(mena[i]));
      sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) "
                         "VALUES (1, ?)"),
          {id});
    }
    event(1, "K0", 1, 0);
    event(1, "K1", 1, 0);
    event(2, "K1", 2, 5);
  }
  // minuta is the offset from 8:00 and decides which of a key's events is the latest; 9 gives
  // 8:09.
  void event(int adresa, const char* id, int kod, int minuta) {
    sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                       "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
        {adresa, QDateTime(QDate(2026, 2, 1), QTime(8, 0)).addSecs(60 * minuta), QString::fromUtf8(id), kod});
  }
  QString ini(const char* key) { return gIniSubor.IniString(QStringLiteral("MAIN"), QString::fromUtf8(key)); }
  // Builds a list line as the window does: the name padded to 30 characters, a blank, then the
  // state. "Anna" is thus followed by 27 blanks.
  static QString row(const char* meno, const QString& stav) {
    return QString::fromUtf8(meno).leftJustified(30) + QLatin1Char(' ') + stav;
  }
};

TEST_F(frmPritomnostTest, ListsCountsOptionsAndTheirIniKeys) {
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"),
                         QString::fromUtf8("Dielňa"));
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("POSLEDNY_PRITOMNOST_KTO_INDEX"), QStringLiteral("7"));
  frmPritomnost okno;
  okno.show();
  auto* zoznam = Child<QListWidget>(&okno, "lstPritomnost");
  // The stored index 7 matches no option, so the window falls back to the first one, and it must
  // not overwrite the stored value while loading.
  EXPECT_TRUE(Option(&okno, 0)->isChecked());
  const QString pritomny = QString::fromUtf8("** prítomný **"), nepritomny(14, QLatin1Char('-'));
  EXPECT_EQ(Rows(zoznam), QStringList({row("Anna", pritomny), row("Boris", nepritomny),
                                       row("Cyril", QStringLiteral("** nie je udalost **"))}));
  EXPECT_EQ(Child<QPlainTextEdit>(&okno, "txtStatus")->toPlainText(),
            QString::fromUtf8("Počet prítomných: 1\nPočet neprítomných: 1\n"));
  // Loading chose nothing by itself.
  EXPECT_EQ(ini("POSLEDNY_PRITOMNOST_KTO_INDEX"), QStringLiteral("7"));

  Option(&okno, 2)->click();
  EXPECT_EQ(Rows(zoznam), QStringList({row("Boris", nepritomny)}));
  EXPECT_EQ(ini("POSLEDNY_PRITOMNOST_KTO_INDEX"), QStringLiteral("2"));

  // New events change nothing until a refresh; two requests make one computation.
  event(1, "K1", 1, 9);
  EXPECT_EQ(Rows(zoznam), QStringList({row("Boris", nepritomny)}));
  Child<QPushButton>(&okno, "cmdAktualizovat")->click();
  Child<QPushButton>(&okno, "cmdAktualizovat")->click();
  // The click only requests a refresh, so the event loop has to run first. Boris entered again at
  // 8:09 and is no longer absent, and Cyril without an event is not counted as absent either,
  // which empties the list.
  QTest::qWait(20);
  EXPECT_TRUE(Rows(zoznam).isEmpty());

  auto* zony = Child<QComboBox>(&okno, "cboZony");
  zony->setCurrentIndex(zony->findText(QStringLiteral("Sklad")));
  QTest::qWait(20);
  EXPECT_EQ(ini("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"), QStringLiteral("Sklad"));
  // Sklad has no exit device, so a message takes the place of the list.
  EXPECT_EQ(Rows(zoznam),
            QStringList({QString::fromUtf8("Nie sú definované vstupné aj výstupné zámky pre túto zónu")}));
  zony->setCurrentIndex(-1);
  QTest::qWait(20);
  EXPECT_EQ(Rows(zoznam), QStringList({QString::fromUtf8("Nie je zvolená zóna")}));
  EXPECT_EQ(ini("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"), QStringLiteral("Sklad"));
  Option(&okno, 1)->click();  // no zone chosen: the option is not written
  EXPECT_EQ(ini("POSLEDNY_PRITOMNOST_KTO_INDEX"), QStringLiteral("2"));

  // Reopened, the window chooses the zone and the option again.
  frmPritomnost znova;
  EXPECT_EQ(Child<QComboBox>(&znova, "cboZony")->currentText(), QStringLiteral("Sklad"));
  // Option 1 was clicked last, but without a zone it was not stored, so option 2 returns.
  EXPECT_TRUE(Option(&znova, 2)->isChecked());
}

TEST_F(frmPritomnostTest, ZoneDefinitionStoresEveryChangeAtOnce) {
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"),
                         QString::fromUtf8("Dielňa"));
  frmDefiniciaZonPritomnosti okno(QString::fromUtf8("Dielňa"));
  auto* vstupy = Child<QListWidget>(&okno, "lstVstupoveZamky");
  auto* vystupy = Child<QListWidget>(&okno, "lstVystupoveZamky");
  EXPECT_EQ(Rows(vstupy), QStringList({"1-Vstup", "2-Výstup", "4-Dochádzka"}));  // no lunch terminal
  // The window is never shown here, so isVisible() would be false; isHidden() tells whether the
  // frame itself was hidden.
  EXPECT_FALSE(Child(&okno, "fraZamkyVstupove")->isHidden());
  EXPECT_EQ(vstupy->item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(vystupy->item(1)->checkState(), Qt::Checked);
  const auto zona = [&](const char* nazov) {
    return column(QStringLiteral("SELECT sietove_adresy_pre_vstup, sietove_adresy_pre_vystup FROM zony_pritomnosti "
                                 "WHERE nazov_zony = ?"),
                  {QString::fromUtf8(nazov)});
  };
  // Item 2 is device 4, because device 3 is left out of the list; the stored addresses become
  // "1,4".
  vstupy->item(2)->setCheckState(Qt::Checked);
  EXPECT_EQ(zona("Dielňa"), QStringList({"1,4|2"}));
  vystupy->item(1)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(zona("Dielňa"), QStringList({"1,4|"}));

  // A new zone with blanks, a duplicate offered again, then cancelled.
  boxes.answerInput(QStringLiteral("  Sklad  ")).answer(platform::MsgResult::OK).cancelInput();
  Child<QPushButton>(&okno, "cmdNovaZona")->click();
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
  EXPECT_EQ(boxes.shown()[2].defaultText, QStringLiteral("Sklad"));
  boxes.clear();
  // The apostrophe shows that names reach the SQL intact. The new zone becomes the chosen one and
  // starts with both address lists empty, stored as "|".
  boxes.answerInput(QStringLiteral(" O'Brien "));
  Child<QPushButton>(&okno, "cmdNovaZona")->click();
  EXPECT_EQ(okno.ZvolenaZona(), QStringLiteral("O'Brien"));
  EXPECT_EQ(zona("O'Brien"), QStringList({"|"}));
  vystupy->item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(zona("O'Brien"), QStringList({"|1"}));

  boxes.answerInput(QStringLiteral("Brána"));
  Child<QPushButton>(&okno, "cmdPremenovatZonu")->click();
  // Renaming keeps the address lists of the zone.
  EXPECT_EQ(zona("Brána"), QStringList({"|1"}));
  boxes.answer(platform::MsgResult::Yes);
  Child<QPushButton>(&okno, "cmdVymazatZonu")->click();
  EXPECT_TRUE(zona("Brána").isEmpty());
  EXPECT_EQ(okno.ZvolenaZona(), QString::fromUtf8("Dielňa"));
  boxes.clear();
  // With no zone selected, deleting shows a message instead of asking for confirmation.
  okno.findChild<QListWidget*>(QStringLiteral("lstZonyPritomnosti"))->clearSelection();
  boxes.answer(platform::MsgResult::OK);
  Child<QPushButton>(&okno, "cmdVymazatZonu")->click();
  EXPECT_EQ(boxes.texts(), QStringList({"Treba zvoliť jednu zónu"}));
  okno.reject();
  // Leaving the dialog stores the chosen zone as the last one used; nothing is selected now, so
  // the earlier "Dielňa" is replaced by an empty value.
  EXPECT_EQ(ini("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"), QString());
}

TEST_F(frmPritomnostTest, Screenshot) {
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_POSLEDNEJ_PRISTUPOVEJ_ZONY"),
                         QString::fromUtf8("Dielňa"));
  frmPritomnost okno;
  testing_support::UlozSnimku(okno, QStringLiteral("frmPritomnost"));
  frmDefiniciaZonPritomnosti definicia(QString::fromUtf8("Dielňa"));
  testing_support::UlozSnimku(definicia, QStringLiteral("frmDefiniciaZonPritomnosti"));
}

}  // namespace
}  // namespace monitortest
