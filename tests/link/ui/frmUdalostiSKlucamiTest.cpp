// The key-event viewer driven through its controls.

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "common/ProgramovyAdresar.h"
#include "link/OznamyLinky.h"
#include "link/PollingFixture.h"
#include "link/ui/ModelUdalosti.h"
#include "link/ui/frmUdalostiSKlucami.h"
#include "platform/Cp1250.h"
#include "ui/ctlFotkaUzivatela.h"

namespace linktest {
namespace {

class frmUdalostiSKlucamiTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    gAdresarAplikacie = folder.path() + QLatin1Char('/');
    clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
  }
  void event(int adresa, const QDateTime& kedy, const QString& id, int kod = 1) {
    sql(QStringLiteral(
            "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES "
            "(?, ?, ?, ?)"),
        {adresa, kedy, id, kod});
  }
  static QDateTime at(int day, int h, int m = 0) { return QDateTime(QDate(2026, 1, day), QTime(h, m)); }

  frmUdalostiSKlucami& open() {
    okno = std::make_unique<frmUdalostiSKlucami>();
    okno->show();
    refresh();
    return *okno;
  }
  // Waits for the one-shot refresh.
  void refresh() {
    auto* t = okno->findChild<QTimer*>("timPrekresli");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !t->isActive(); }, 10000));
  }
  template <typename T>
  T* c(const char* name) {
    T* w = okno->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  QTableView* grid() { return c<QTableView>("grdFlexgrid"); }
  QString cell(int row, int col) { return grid()->model()->index(row, col).data().toString(); }
  QStringList column(int col) {
    QStringList out;
    for (int r = 0; r < grid()->model()->rowCount(); ++r) out << cell(r, col);
    return out;
  }
  // Every row of a model as shown: its six texts and whether it is red.
  static QStringList rows(const QAbstractItemModel& m) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) {
      QStringList bunky;
      for (int col = 0; col < 6; ++col) bunky << m.index(r, col).data().toString();
      out << bunky.join('|') + (m.index(r, 0).data(Qt::BackgroundRole).isValid() ? "|red" : "");
    }
    return out;
  }
  static void scrollToTheEnd(QAbstractItemModel& m) {
    while (m.canFetchMore({})) m.fetchMore({});
  }
  void type(const char* box, const QString& text) {
    auto* e = c<QLineEdit>(box);
    e->clear();
    QTest::keyClicks(e, text);
  }
  void clickRefresh() {
    QTest::mouseClick(c<QPushButton>("cmdAktualizovat"), Qt::LeftButton);
    refresh();
  }

  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
  std::unique_ptr<frmUdalostiSKlucami> okno;
};

TEST_F(frmUdalostiSKlucamiTest, OpensWithTodaysEventsDecodedAndFollowsNewOnes) {
  device(3, 1, true, false, QStringLiteral("Vchod"));
  event(3, at(14, 23, 59), QStringLiteral("0123456789abcdef"));  // yesterday
  event(3, at(15, 8), QStringLiteral("1111111111111111"), 0);
  event(255, at(15, 9), QStringLiteral("D100030015101800"));
  event(3, at(16, 7), QStringLiteral("3333333300000000"));  // tomorrow
  open();
  EXPECT_EQ(okno->windowTitle(), "Udalosti");
  EXPECT_TRUE(c<QCheckBox>("chkAutomatickaAktualizacia")->isChecked());
  EXPECT_TRUE(c<QGroupBox>("fraOdDo")->isHidden());
  EXPECT_FALSE(c<QLabel>("lblSuZobrazeneLenDnesneUdalosti")->isHidden());
  EXPECT_EQ(c<QLineEdit>("txtOd")->text(), "15.1.2026");
  QStringList titles;
  for (int i = 0; i < 6; ++i) titles << grid()->model()->headerData(i, Qt::Horizontal).toString();
  EXPECT_EQ(titles, (QStringList{QString::fromUtf8("Dátum/čas"), "SA", "Umiestnenie",
                                 QString::fromUtf8("Identifikátor"), QString::fromUtf8("Majiteľ kľúča"),
                                 "         " + QString::fromUtf8("Udalosť") + "         "}));
  ASSERT_EQ(grid()->model()->rowCount(), 3);
  EXPECT_EQ(column(0), (QStringList{"16.1.2026 7:00:00", "15.1.2026 9:00:00", "15.1.2026 8:00:00"}));
  EXPECT_EQ(column(1), (QStringList{"3", "DDS", "3"}));
  EXPECT_EQ(cell(0, 5), QString::fromUtf8("Diaľkové zatvorenie dverí"));
  EXPECT_EQ(cell(1, 2), "EV 3");
  EXPECT_EQ(cell(1, 5), QString::fromUtf8("Zvoní utajený hovor"));
  EXPECT_EQ(cell(2, 2), "Vchod");
  for (int col = 0; col < 6; ++col) {
    EXPECT_EQ(grid()->model()->index(2, col).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_FALSE(grid()->model()->index(1, col).data(Qt::BackgroundRole).isValid());
  }
  // The first row is selected across all columns.
  EXPECT_EQ(grid()->currentIndex().row(), 0);
  EXPECT_EQ(grid()->selectionModel()->selectedIndexes().size(), 6);

  // A processed key event refreshes the list, once however often it is asked.
  event(3, at(15, 9, 30), QStringLiteral("fedcba9876543210"));
  emit Oznamy().udalostSKlucomSpracovana();
  emit Oznamy().udalostSKlucomSpracovana();
  refresh();
  EXPECT_EQ(grid()->model()->rowCount(), 4);

  // Switched off: the date frame shows and nothing changes until Refresh.
  QTest::mouseClick(c<QCheckBox>("chkAutomatickaAktualizacia"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(c<QGroupBox>("fraOdDo")->isHidden());
  EXPECT_TRUE(c<QLabel>("lblSuZobrazeneLenDnesneUdalosti")->isHidden());
  event(3, at(15, 9, 40), QStringLiteral("fedcba9876543211"));
  emit Oznamy().udalostSKlucomSpracovana();
  refresh();
  EXPECT_EQ(grid()->model()->rowCount(), 4);
  clickRefresh();
  EXPECT_EQ(grid()->model()->rowCount(), 5);  // from today's midnight in the from-box on
  // Back on: the frame hides and the list refreshes at once.
  QTest::mouseClick(c<QCheckBox>("chkAutomatickaAktualizacia"), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(c<QGroupBox>("fraOdDo")->isHidden());
  refresh();
  EXPECT_EQ(grid()->model()->rowCount(), 5);
}

TEST_F(frmUdalostiSKlucamiTest, TheFiltersApplyAtTheNextRefresh) {
  event(1, at(10, 8), QStringLiteral("0123456789abcdef"));
  event(2, at(11, 8), QStringLiteral("d100030015101800"));
  event(3, at(12, 8), QStringLiteral("0123456789abcdee"));
  event(4, at(13, 8), QStringLiteral("0123%56789ab_def"));
  event(5, at(13, 9), QStringLiteral("0123x56789abydef"));
  open();
  QTest::mouseClick(c<QCheckBox>("chkAutomatickaAktualizacia"), Qt::LeftButton, {}, QPoint(5, 5));
  struct Case {
    const char* name;
    QString adresa, kluc, od, po;
    QStringList expected;
    bool odRed = false;
  } cases[] = {
      // Both date boxes empty would put today into the from-box at the refresh.
      {"everything", "", "", "1.1.2026", "", {"5", "4", "3", "DDS", "1"}},
      {"addresses", "1, 2 3", "", "1.1.2026", "", {"3", "DDS", "1"}},
      {"a range lists all", "1-5", "", "1.1.2026", "", {"5", "4", "3", "DDS", "1"}},
      {"key in either case", "", "D1", "1.1.2026", "", {"DDS"}},
      {"question marks", "", "0123????????cde", "1.1.2026", "", {"3", "1"}},
      {"percent and underscore are themselves", "", "0123%", "1.1.2026", "", {"4"}},
      {"dates", "", "", "11.1.2026", "12.1.2026 8:00", {"3", "DDS"}},
      {"to-date without a time ends at midnight", "", "", "", "13.1.2026", {"3", "DDS", "1"}},
      {"an invalid from-date is red and ignored", "", "", "1.13.2026", "11.1.2026 8:00", {"DDS", "1"}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    type("txtSietovaAdresa", k.adresa);
    type("txtIdentifikatorKluca", k.kluc);
    type("txtOd", k.od);
    type("txtDo", k.po);
    EXPECT_EQ(c<QLineEdit>("txtOd")->styleSheet().contains("ff0000"), k.odRed);
    clickRefresh();
    EXPECT_EQ(column(1), k.expected);
  }
  // Enter in a date box refreshes.
  type("txtOd", "1.1.2026");
  type("txtDo", "");
  event(6, at(14, 8), QStringLiteral("aaaaaaaaaaaaaaaa"));
  okno->activateWindow();
  c<QLineEdit>("txtDo")->setFocus();
  QTest::keyClick(c<QLineEdit>("txtDo"), Qt::Key_Return);
  refresh();
  ASSERT_FALSE(column(1).isEmpty());
  EXPECT_EQ(column(1).first(), "6");
}

// The photo is read by the same rule as in the key windows: a "jpeg;" record
// shows here as well.
TEST_F(frmUdalostiSKlucamiTest, SelectingARowShowsTheOwnersPhotoForItsTime) {
  QImage image(40, 60, QImage::Format_RGB32);
  image.fill(Qt::blue);
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  sql(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, fotka_subor, "
                     "typ_systemoveho_kluca, flag_navsteva) VALUES ('0123456789abcdef', 'Ján', ?, 0, False)"),
      {QStringLiteral("jpeg;") + platform::fromCp1250(jpeg)});
  event(3, at(15, 8), QStringLiteral("0123456789abcdef"));
  event(3, at(15, 9), QStringLiteral("fedcba9876543210"));
  gIniSubor.setIniString("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI", "5");
  open();
  auto* photo = c<ctlFotkaUzivatela>("ctlFotkaUzivatela1");
  EXPECT_FALSE(photo->isVisible());  // the newest row's key has no photo
  grid()->setCurrentIndex(grid()->model()->index(1, 2));
  EXPECT_TRUE(photo->isVisible());
  EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 1);
  clock.advanceSecs(4);
  okno->timSkrytieObrazku_Timer();
  EXPECT_TRUE(photo->isVisible());
  clock.advanceSecs(1);
  okno->timSkrytieObrazku_Timer();
  EXPECT_FALSE(photo->isVisible());
  // Time 0: the photo stays until another row is selected.
  gIniSubor.setIniString("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI", "0");
  grid()->setCurrentIndex(grid()->model()->index(0, 0));
  grid()->setCurrentIndex(grid()->model()->index(1, 0));
  clock.advanceSecs(3600);
  okno->timSkrytieObrazku_Timer();
  EXPECT_TRUE(photo->isVisible());
  grid()->setCurrentIndex(QModelIndex());
  EXPECT_FALSE(photo->isVisible());
}

// When a timer's events came, on the program's clock: when each run of its
// slot began.
struct Tikanie : QObject {
  std::vector<qint64> ms;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Timer) ms.push_back(platform::ElapsedMs());
    return false;
  }
};

// Bursts of processed events, each asking for a refresh: the list is read
// again at most once a second, and the refresh after the bursts shows every
// event of them. Each burst comes a second after the last refresh, at 15 ms
// past a whole second of the monotonic clock that timers run on: its first
// refresh comes at once, and the next is due a second after that one, just
// past a whole second, where a timer allowed to come 5 % early (a coarse
// one) comes at that whole second instead.
TEST_F(frmUdalostiSKlucamiTest, ABurstOfEventsRefreshesAFewTimesAndShowsThemAll) {
  open();
  int obnovy = 0;
  QTimer* casovac = okno->findChild<QTimer*>("timPrekresli");
  QObject::connect(casovac, &QTimer::timeout, [&] { ++obnovy; });
  Tikanie zaciatky;
  casovac->installEventFilter(&zaciatky);
  constexpr int kDavok = 6, kUdalostiDavky = 30;  // a burst of about half a second, all in one batch of the list
  constexpr qint64 kPoSekunde = 15;
  int udalosti = 0;
  QElapsedTimer t;
  t.start();
  for (int davka = 0; davka < kDavok; ++davka) {
    refresh();
    const qint64 poslednaObnova = zaciatky.ms.empty() ? platform::ElapsedMs() : zaciatky.ms.back();
    QTest::qWait(int(std::max<qint64>(1, poslednaObnova + 1000 - platform::ElapsedMs())));
    QTest::qWait(int((1000 + kPoSekunde - QDeadlineTimer::current().deadline() % 1000) % 1000));
    for (int i = 0; i < kUdalostiDavky; ++i, ++udalosti) {
      event(1 + udalosti % 5, platform::Now(), QStringLiteral("%1").arg(udalosti, 16, 16, QLatin1Char('0')));
      emit Oznamy().udalostSKlucomSpracovana();
      QTest::qWait(12);
    }
  }
  const qint64 ms = t.elapsed();
  EXPECT_LE(obnovy, 2 + ms / 1000) << ms << " ms";
  refresh();
  // A second apart all through.
  for (size_t i = 1; i < zaciatky.ms.size(); ++i)
    EXPECT_GE(zaciatky.ms[i] - zaciatky.ms[i - 1], 1000)
        << "refresh " << i << " of " << zaciatky.ms.size();
  EXPECT_EQ(grid()->model()->rowCount(), udalosti);
  EXPECT_EQ(cell(0, 3), QStringLiteral("%1").arg(udalosti - 1, 16, 16, QLatin1Char('0')));
}

// Following new events, a refresh reads only the events written since the
// last one and puts each where a reading anew would list it: newer ones on
// top (those of the top's second newest written first), one with an older
// time among the rows held, one older than the last row held when the list
// is scrolled to it. The grid is never reset (every row read and painted
// again); the rows pushed beyond the first batch drop off.
TEST_F(frmUdalostiSKlucamiTest, FollowingTakesInOnlyTheNewEventsEachOnceInItsPlace) {
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('00000000000000aa', 'Eva', 0, False), ('00000000000000aa', 'Ida', 0, "
                     "False)"));
  const QDateTime t = at(15, 8);
  int kluc = 0;
  const auto write = [&](int adresa, const QDateTime& kedy, const QString& id = {}) {
    event(adresa, kedy, id.isEmpty() ? QStringLiteral("b%1").arg(++kluc, 15, 16, QLatin1Char('0')) : id);
  };
  struct Step {
    const char* name;
    std::function<void()> write;
    int inserted[2];  // rows taken in without the address filter, with it
  } steps[] = {
      {"newer events, one with two owner rows",
       [&] {
         write(1, t.addSecs(60));
         write(3, t.addSecs(60), "00000000000000aa");
         write(2, t.addSecs(60));
       },
       {4, 3}},
      {"more of the top's second", [&] { write(2, t.addSecs(60)), write(1, t.addSecs(60)); }, {2, 1}},
      {"an older time written later", [&] { write(3, t.addSecs(-10 * 50 - 5)); }, {1, 1}},
      {"older than the last row held", [&] { write(1, t.addSecs(-10 * 590 - 5)); }, {0, 0}},
      {"yesterday's", [&] { write(1, at(14, 23)); }, {0, 0}},
      // Yesterday's events, fifty at a time, each lot refreshed at once: in
      // all more than a refresh looks up one by one, so that the list would
      // be read anew were its last reading forgotten between refreshes.
      {"many small refreshes in a row",
       [&] {
         for (int obnova = 0; obnova < 24; ++obnova) {
           sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                              "smer_vstupu_kod) VALUES ") +
                   QStringList(50, QStringLiteral("(2, ?, 'c000000000000000', 1)")).join(','),
               QVariantList(50, at(14, 22)));
           clock.advanceMs(1000);  // each refresh due at once
           emit Oznamy().udalostSKlucomSpracovana();
           refresh();
         }
       },
       {0, 0}},
      {"a ringing on top", [&] { write(255, t.addSecs(61), "D100030015101800"); }, {1, 1}},
      {"nothing written", [] {}, {0, 0}},
  };
  for (int sFiltrom = 0; sFiltrom < 2; ++sFiltrom) {
    SCOPED_TRACE(sFiltrom ? "addresses 1 3 255" : "every address");
    okno.reset();
    sql("DELETE FROM udalosti_s_klucami");
    // More than a batch of today's events, ten seconds apart.
    for (int i = 0; i < 600; ++i) write(1 + i % 3, t.addSecs(-10 * i));
    okno = std::make_unique<frmUdalostiSKlucami>();
    c<QLineEdit>("txtSietovaAdresa")->setText(sFiltrom ? "1 3 255" : "");
    okno->show();
    refresh();
    QAbstractItemModel& m = *grid()->model();
    ASSERT_EQ(m.rowCount(), 256);
    ASSERT_TRUE(m.canFetchMore({}));
    FilterUdalosti filter;
    filter.adresy = sFiltrom ? "1 3 255" : "";
    int resets = 0, inserted = 0;
    QObject::connect(&m, &QAbstractItemModel::modelReset, okno.get(), [&] { ++resets; });
    QObject::connect(&m, &QAbstractItemModel::rowsInserted, okno.get(),
                     [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      inserted = 0;
      step.write();
      emit Oznamy().udalostSKlucomSpracovana();
      refresh();
      EXPECT_EQ(inserted, step.inserted[sFiltrom]);
      ModelUdalosti fresh;
      ASSERT_TRUE(fresh.Nacitaj(PodmienkaZFiltra(filter, platform::Today())));
      EXPECT_EQ(rows(m), rows(fresh));
      EXPECT_EQ(grid()->currentIndex().row(), 0);
    }
    EXPECT_EQ(resets, 0);
    // Scrolled to the end, the list holds every event once, as read anew.
    ModelUdalosti fresh;
    ASSERT_TRUE(fresh.Nacitaj(PodmienkaZFiltra(filter, platform::Today())));
    scrollToTheEnd(m);
    scrollToTheEnd(fresh);
    EXPECT_EQ(rows(m), rows(fresh));
    EXPECT_EQ(m.rowCount(), sFiltrom ? 400 + 3 + 1 + 1 + 1 + 1 : 600 + 4 + 2 + 1 + 1 + 1);

    // Past midnight the day's listing is another one: read anew.
    clock.set(QDateTime(QDate(2026, 1, 16), QTime(0, 0, 1)));
    write(1, clock.now());
    emit Oznamy().udalostSKlucomSpracovana();
    refresh();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m.rowCount(), 1);
    clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
  }
}

// The regions a widget was asked to paint.
struct Malovanie : QObject {
  QRegion oblast;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) oblast += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
};

// Events that come in on top move the rows shown down: only the new rows
// and the rows whose selection changed are painted, and the grid then shows
// what painting it whole shows.
TEST_F(frmUdalostiSKlucamiTest, NewEventsOnTopPaintOnlyTheRowsTheyChange) {
  for (int i = 0; i < 100; ++i)
    event(1 + i % 3, at(15, 8).addSecs(-10 * i), QStringLiteral("b%1").arg(i, 15, 16, QLatin1Char('0')));
  open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(okno.get()));
  QWidget* plocha = grid()->viewport();
  const auto obraz = [&] { return okno->screen()->grabWindow(okno->winId()).toImage(); };
  Malovanie malovanie;
  plocha->installEventFilter(&malovanie);
  int cas = 0;
  for (int nove : {1, 3}) {
    SCOPED_TRACE(nove);
    QTest::qWait(50);
    // What is still to be painted from before (the first showing, late on
    // a loaded machine) is painted now, not counted with the new rows.
    plocha->repaint();
    malovanie.oblast = {};
    for (int i = 0; i < nove; ++i) {
      ++cas;
      event(2, at(15, 9).addSecs(cas), QStringLiteral("c%1").arg(cas, 15, 16, QLatin1Char('0')));
    }
    emit Oznamy().udalostSKlucomSpracovana();
    refresh();
    QTest::qWait(50);
    EXPECT_EQ(cell(0, 3), QStringLiteral("c%1").arg(cas, 15, 16, QLatin1Char('0')));
    // The new rows, and the row selected before (moved down by them).
    EXPECT_FALSE(malovanie.oblast.isEmpty());
    EXPECT_LE(malovanie.oblast.boundingRect().bottom(), grid()->rowViewportPosition(nove) + grid()->rowHeight(nove));
    EXPECT_LT(malovanie.oblast.boundingRect().height(), plocha->height() / 4);
    const QImage ukazane = obraz();
    plocha->repaint();
    EXPECT_TRUE(obraz() == ukazane);
  }
}

TEST_F(frmUdalostiSKlucamiTest, TheExportWritesTheListOfTheLastRefresh) {
  event(3, at(15, 8), QStringLiteral("0123456789abcdef"));
  event(4, at(15, 9), QStringLiteral("fedcba9876543210"));
  testing_support::RecordingDesktop desktop;
  open();
  // A filter typed but not refreshed does not change what is exported.
  type("txtSietovaAdresa", "4");
  boxes.answerInput("15.1.2026").answerInput("15.1.2026 9:00").answer(platform::MsgResult::OK);
  QTest::mouseClick(c<QPushButton>("cmdExportovatUdalosti"), Qt::LeftButton);
  EXPECT_EQ(boxes.pending(), 0u);
  ASSERT_EQ(desktop.files.size(), 1);
  QFile f(desktop.files[0]);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().count("\r\n"), 3);
  // Nothing listed: nothing to export.
  clickRefresh();
  type("txtSietovaAdresa", "99");
  clickRefresh();
  boxes.clear();
  boxes.answer(platform::MsgResult::OK);
  QTest::mouseClick(c<QPushButton>("cmdExportovatUdalosti"), Qt::LeftButton);
  EXPECT_EQ(boxes.texts(), QStringList{"Nie je záznam na exportovanie"});
}

}  // namespace
}  // namespace linktest
