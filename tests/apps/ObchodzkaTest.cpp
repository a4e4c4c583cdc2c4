/*
 * These tests drive the guards' round from list row to evaluation. A row carries minutes, place
 * and address in one text. UlozTrasuObchodzky turns rows into numbered stops,
 * NacitajTrasuObchodzky turns the stops back into rows, and VyhodnotObchodzku walks the stored
 * events of the chosen group along that route. The fixture's database is the state they share, so
 * a route must be saved before it can be evaluated. PrechodObchodzky is tested apart with plain
 * vectors, without a database.
 */
#include "AppsFixture.h"
#include "apps/Obchodzka.h"
#include "apps/ZostavyAplikacii.h"
#include "db/Schema.h"

namespace appstest {
namespace {

const QString k50 = QString(50, ' ');

TEST(ObchodzkaRiadokTest, RowsAreBuiltAndReadBack) {
  // Minutes are padded to two digits but not cut, so 5 gives "05" and 120 stays "120". The 50
  // blanks stand between the place and the dash before the address.
  EXPECT_EQ(RiadokZastavky(5, "Vchod", 12), "05 Vchod" + k50 + "-12");
  EXPECT_EQ(RiadokZastavky(120, "Sklad - zadný", 3), "120 Sklad - zadný" + k50 + "-3");
  EXPECT_EQ(RiadokZastavky(7, "", 9), "07 " + k50 + "-9");
  EXPECT_EQ(MinutyZRiadkuZastavky("05 Vchod" + k50 + "-12"), 5);
  EXPECT_EQ(AdresaZRiadkuZastavky("05 Vchod" + k50 + "-12"), 12);
  // The place itself contains a dash, so the address must be read from the end of the row: the
  // result is 3, not a piece of "- zadný".
  EXPECT_EQ(AdresaZRiadkuZastavky("120 Sklad - zadný" + k50 + "-3"), 3);
  EXPECT_EQ(MinutyZRiadkuZastavky(""), 0);
  // An empty row gives -1 for the address, which cannot be mistaken for a device, while the
  // minutes fall back to 0.
  EXPECT_EQ(AdresaZRiadkuZastavky(""), -1);

  // Only a plain positive whole number passes. Blanks around it are dropped, but a sign, a leading
  // zero, a decimal point or zero itself is refused, and 99999999999 does not fit a 32-bit int.
  const std::vector<std::pair<QString, std::optional<int>>> casy = {
      {"12", 12},           {" 12 ", 12},          {"0", std::nullopt},
      {"-3", std::nullopt}, {"05", std::nullopt},  {"+5", std::nullopt},
      {"", std::nullopt},   {"1.5", std::nullopt}, {"99999999999", std::nullopt}};
  for (const auto& [text, ocakavane] : casy) EXPECT_EQ(CasDorazenia(text), ocakavane) << text.toStdString();
}

// Keys a1 and b1 belong to the group whose round is evaluated; c1 is in the other group, so its
// events can show that the filter by group works.
class ObchodzkaTest : public AppsTest {
 public:
  void SetUp() override {
    AppsTest::SetUp();
    device(3, QStringLiteral("Brána"));
    device(5, QStringLiteral("Sklad"));
    device(7, QStringLiteral("Garáž"));
    group(QStringLiteral("Strážnici"));
    group(QStringLiteral("Iní"));
    member("a1", QStringLiteral("Strážnici"));
    member("b1", QStringLiteral("Strážnici"));
    member("c1", QStringLiteral("Iní"));
  }
  // Reads the table directly, not through NacitajTrasuObchodzky, so that saving is checked
  // independently of loading. A stop becomes "position:address:minutes".
  QStringList route() {
    QStringList r;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT poradove_cislo_zastavky, sietova_adresa, cas_dorazenia_minuty FROM kontrola_obchodzky "
                       "ORDER BY poradove_cislo_zastavky"),
        {}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext())
      r << rs->Fields(0).toString() + ":" + rs->Fields(1).toString() + ":" + rs->Fields(2).toString();
    return r;
  }
  // A failed ASSERT leaves this helper, not the calling test, which then goes on with the route
  // stored before.
  void save(const QStringList& riadky) { ASSERT_TRUE(UlozTrasuObchodzky(riadky, QStringLiteral("Strážnici"))); }
};

TEST_F(ObchodzkaTest, SavesTheRouteNumberedByPositionAndLoadsItBack) {
  EXPECT_EQ(SkupinaObchodzkarov(), " ");  // a new database: one blank
  sql(
      QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, komm_ok, nevypytovat, "
                     "treba_aktualizovat, ignorovat_alarmy) VALUES (9, 1, 'Dvor - sever', True, False, False, False)"));
  // The order of the rows decides the stop numbers. Neither the address nor the minutes sort them:
  // 5, 9, 3 become stops 1, 2, 3.
  save({RiadokZastavky(15, "Sklad", 5), RiadokZastavky(10, "Dvor - sever", 9), RiadokZastavky(100, "Brána", 3)});
  EXPECT_EQ(route(), (QStringList{"1:5:15", "2:9:10", "3:3:100"}));
  EXPECT_EQ(SkupinaObchodzkarov(), "Strážnici");

  // A stop whose device is gone keeps its address with no place.
  sql(QStringLiteral("DELETE FROM zariadenia WHERE sietova_adresa = 5"));
  EXPECT_EQ(NacitajTrasuObchodzky(),
            (QStringList{"15 " + k50 + "-5", "10 Dvor - sever" + k50 + "-9", "100 Brána" + k50 + "-3"}));
  // A save replaces the whole route: three stops become two, renumbered from 1. The row without a
  // place is still accepted, since its address can be read.
  save({RiadokZastavky(100, "Brána", 3), "15 " + k50 + "-5"});
  EXPECT_EQ(route(), (QStringList{"1:3:100", "2:5:15"}));
  EXPECT_EQ(zostavy::ZaznamyZariadeni(false), (QStringList{"3-Brána", "7-Garáž", "9-Dvor - sever"}));
}

TEST_F(ObchodzkaTest, ARefusedSaveStoresNothing) {
  save({RiadokZastavky(10, "Brána", 3)});
  // Collects the row indexes that the save hands to its callback.
  std::vector<int> vybrane;
  boxes.answer(platform::MsgResult::OK).answer(platform::MsgResult::OK).answer(platform::MsgResult::OK);
  EXPECT_FALSE(UlozTrasuObchodzky({}, QStringLiteral("Iní")));
  EXPECT_FALSE(UlozTrasuObchodzky({RiadokZastavky(5, "Sklad", 5)}, std::nullopt));
  // The first row is valid and the second is empty. The callback gets the zero-based index 1, and
  // the valid row must not be stored on its own.
  EXPECT_FALSE(UlozTrasuObchodzky({RiadokZastavky(5, "Sklad", 5), ""}, QStringLiteral("Iní"),
                                  [&](int i) { vybrane.push_back(i); }));
  EXPECT_EQ(boxes.texts(), (QStringList{"Treba vytvoriť aspoň jednu zastávku", "Zvoľte si skupinu obchôdzkárov",
                                        "Zastávka obchôdzky nie je korektne definovaná"}));
  EXPECT_EQ(vybrane, std::vector<int>{1});
  // Route and group both keep the values of the first save, so the checks come before the first
  // write.
  EXPECT_EQ(route(), QStringList{"1:3:10"});
  EXPECT_EQ(SkupinaObchodzkarov(), "Strážnici");
}

// Either key of the group can reach a stop. From 20:00 at stop 3 to 20:08 at stop 5 is 8 minutes
// of 15 allowed, so no line. From 20:08 to 20:30 at stop 7 is 22 against 10, 12 late. From 20:30
// to 20:45 at stop 3 again is 15 against 10, 5 late, because the route starts over after its last
// stop.
TEST_F(ObchodzkaTest, TheWorkedEvaluationWithLateness) {
  save({RiadokZastavky(10, "Brána", 3), RiadokZastavky(15, "Sklad", 5), RiadokZastavky(10, "Garáž", 7)});
  event(3, At(4, 19, 59), "a1", 1);  // before the period
  event(3, At(4, 20, 0), "a1", 1);
  event(7, At(4, 20, 5), "c1", 1);  // not of the group
  event(5, At(4, 20, 8), "b1", 1);
  event(3, At(4, 20, 9), "a1", 1);  // outside the route's order: passed over
  event(7, At(4, 20, 30), "a1", 1);
  event(3, At(4, 20, 45), "b1", 1);
  event(9, At(4, 21, 0), "a1", 1);  // no stop: only the last event
  // Both ends of the period belong to it: the events at exactly 20:00 and 21:00 become the first
  // and the last. The lines run from the newest to the oldest, and address 9 is printed where no
  // place is known.
  EXPECT_EQ(VyhodnotObchodzku(At(4, 20), At(4, 21)),
            QStringLiteral("4.5.2026 21:00:00 Posledná udalosť - Sieťová adresa:9\r\n"
                           "4.5.2026 20:45:00 Meškanie:5minút - Brána\r\n"
                           "4.5.2026 20:30:00 Meškanie:12minút - Garáž\r\n"
                           "4.5.2026 20:00:00 Prvá udalosť - Brána\r\n"));
  // A start after the end finds nothing.
  EXPECT_EQ(VyhodnotObchodzku(At(4, 21), At(4, 20)), "Nie sú vyhovujúce udalosti");
}

// The checks run in the order start, end, group, route. No route is stored at first, yet the
// missing group is reported before it.
TEST_F(ObchodzkaTest, EachMissingInputIsRefusedInOrder) {
  std::vector<PoleObchodzky> fokus;
  auto f = [&](PoleObchodzky p) { fokus.push_back(p); };
  for (int i = 0; i < 4; ++i) boxes.answer(platform::MsgResult::OK);
  EXPECT_FALSE(VyhodnotObchodzku(std::nullopt, std::nullopt, f));
  EXPECT_FALSE(VyhodnotObchodzku(At(4, 20), std::nullopt, f));
  gGlobalnaDatabaza->SetProperty(db::kSkupinaObchodzkarov, QString());
  EXPECT_FALSE(VyhodnotObchodzku(At(4, 20), At(4, 21), f));
  // A single blank, the value a new database holds, passes the group check, so the refusal moves
  // on to the missing route.
  gGlobalnaDatabaza->SetProperty(db::kSkupinaObchodzkarov, QStringLiteral(" "));
  EXPECT_FALSE(VyhodnotObchodzku(At(4, 20), At(4, 21), f));
  EXPECT_EQ(boxes.texts(),
            (QStringList{"Zadajte začiatočný dátum/čas", "Zadajte koncový dátum/čas",
                         "Nie je definovaná skupina obchôdzkarov", "Treba definovať aspoň jednu zastávku obchôdzky"}));
  // Only the two date checks move the focus; the refusals for the group and the route leave the
  // callback uncalled.
  EXPECT_EQ(fokus, (std::vector<PoleObchodzky>{PoleObchodzky::Od, PoleObchodzky::Po}));
  // A blank group with a stored route walks no events.
  sql(
      QStringLiteral("INSERT INTO kontrola_obchodzky (poradove_cislo_zastavky, sietova_adresa, cas_dorazenia_minuty) "
                     "VALUES (1, 3, 10)"));
  // The event lies in the period and at stop 3, so the blank group is what keeps it out: a1 does
  // not belong to it.
  event(3, At(4, 20, 10), "a1", 1);
  EXPECT_EQ(VyhodnotObchodzku(At(4, 20), At(4, 21)), "Nie sú vyhovujúce udalosti");
}

TEST(PrechodObchodzkyTest, TheWalkAlongTheCyclicRoute) {
  // Stands in for the look-up of a device's place, so address 3 is printed as "z3".
  auto miesto = [](int a) { return "z" + QString::number(a); };
  auto t = [](int h, int m, int s = 0) { return At(4, h, m, s); };
  struct Pripad {
    const char* nazov;
    std::vector<ZastavkaObchodzky> trasa;
    std::vector<UdalostObchodzky> udalosti;
    QString ocakavane;
  };
  // A visit after exactly the allowed 10 minutes is in time. Minutes are compared with their
  // seconds cut, so 20:00:59 to 20:11:00 counts 11 and is 1 late. In the left-out case the walk
  // waits for stop 5 and passes over 7 at 20:20; stop 5 at 20:30 then took 30 minutes, 20 late.
  // The visit to 3 at 20:35 comes while 7 is awaited, so it is no match and appears only as the
  // last event.
  const std::vector<Pripad> pripady = {
      {"no event at stop 1", {{3, 10}, {5, 10}}, {{t(20, 0), 5}}, "Nie sú vyhovujúce udalosti"},
      {"one matched event, also the last",
       {{3, 10}},
       {{t(20, 0), 3}},
       "4.5.2026 20:00:00 Posledná udalosť - z3\r\n4.5.2026 20:00:00 Prvá udalosť - z3\r\n"},
      {"every stop in time",
       {{3, 10}, {5, 10}},
       {{t(20, 0), 3}, {t(20, 10), 5}, {t(20, 20), 3}, {t(20, 25), 5}},
       "4.5.2026 20:25:00 Posledná udalosť - z5\r\n4.5.2026 20:00:00 Prvá udalosť - z3\r\n"},
      {"seconds are cut: 20:00:59 to 20:11:00 is 11 minutes",
       {{3, 10}, {5, 10}},
       {{t(20, 0, 59), 3}, {t(20, 11), 5}},
       "4.5.2026 20:11:00 Posledná udalosť - z5\r\n4.5.2026 20:11:00 Meškanie:1minút - z5\r\n"
       "4.5.2026 20:00:59 Prvá udalosť - z3\r\n"},
      {"a one-stop route measures consecutive visits",
       {{3, 10}},
       {{t(20, 0), 3}, {t(20, 10), 3}, {t(20, 25), 3}},
       "4.5.2026 20:25:00 Posledná udalosť - z3\r\n4.5.2026 20:25:00 Meškanie:5minút - z3\r\n"
       "4.5.2026 20:00:00 Prvá udalosť - z3\r\n"},
      {"a left-out stop is searched on; its next visit covers the whole time",
       {{3, 10}, {5, 10}, {7, 10}},
       {{t(20, 0), 3}, {t(20, 20), 7}, {t(20, 30), 5}, {t(20, 35), 3}},
       "4.5.2026 20:35:00 Posledná udalosť - z3\r\n4.5.2026 20:30:00 Meškanie:20minút - z5\r\n"
       "4.5.2026 20:00:00 Prvá udalosť - z3\r\n"},
  };
  for (const Pripad& p : pripady) EXPECT_EQ(PrechodObchodzky(p.trasa, p.udalosti, miesto), p.ocakavane) << p.nazov;
}

}  // namespace
}  // namespace appstest
