/*
 * Checks the rule that tells who is present in a zone from the events at its entry and exit locks,
 * together with the text helpers and the stored zones around it. The database tests put keys in
 * the key list, mark them as held by locks and add events, then compare the state the rule gives
 * for each name. Other tests cover the parsing of lock lists, the fixed-width display row and the
 * editing of zones. One looks at the query plan, to keep the event look-up on its index.
 */
#include "MonitorFixture.h"
#include "db/IndexyDotazov.h"
#include "monitor/Pritomnost.h"

namespace monitortest {
namespace {

class PritomnostTest : public MonitorTest {
 public:
  void SetUp() override {
    MonitorTest::SetUp();
    // Removes the ordinary keys already in the fresh database, so a result can be compared whole.
    // System keys stay.
    sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0"));
  }
  // Marks the key as held by the lock. The rule considers only keys held by a lock of the zone, so
  // a test needs this besides the row in the key list.
  void holds(int adresa, const QString& id) {
    sql(QStringLiteral(
            "INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) VALUES (?, ?)"),
        {adresa, id});
  }
  // Stores an event the given number of minutes after 8:00 on a fixed day. Among events of the
  // same minute the order of the calls matters, since the one stored last decides.
  void event(int adresa, const QString& id, int kod, int minuta) {
    sql(QStringLiteral("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, "
                       "smer_vstupu_kod) VALUES (?, ?, ?, ?)"),
        {adresa, QDateTime(QDate(2026, 2, 1), QTime(8, 0)).addSecs(60 * minuta), id, kod});
  }
  // Keyed by name, so the names in a test must differ; the order in which the rule returns them
  // plays no part.
  std::map<QString, StavPritomnosti> stavy(const ZonaPritomnosti& z) {
    std::map<QString, StavPritomnosti> m;
    for (const auto& k : PravidloPritomnosti(db(), z)) m[k.nazov] = k.stav;
    return m;
  }
};

TEST(ZoznamZamkov, ReadersAcceptBlanksAndEmptyItems) {
  // Splitting gives " 3 ", "12", "", "40" and ""; the blanks are trimmed and the two empty items
  // dropped.
  EXPECT_EQ(RozlozZoznamZamkov(QStringLiteral(" 3 ,12,,40,")), QStringList({"3", "12", "40"}));
  EXPECT_TRUE(RozlozZoznamZamkov(QString()).isEmpty());
  EXPECT_EQ(ZlozZoznamZamkov({3, 12, 40}), QStringLiteral("3,12,40"));
  EXPECT_EQ(ZlozZoznamZamkov({}), QString());
  // The address ends at the first dash, so a location that itself contains a dash does no harm.
  EXPECT_EQ(AdresaZaznamuZariadenia(QStringLiteral("12-Vchod - A")), QStringLiteral("12"));
}

TEST(RiadokPritomnosti, NameFieldOfThirtyCharactersAndTheStatus) {
  const QString dlhe = QStringLiteral("Maximilián Alexander Kráľovský-Dlhý");
  // The first 30 characters end just after "Kráľovský"; the rest of the name is cut.
  EXPECT_EQ(RiadokPritomnosti({"1", dlhe, StavPritomnosti::Pritomny}),
            dlhe.left(30) + QString::fromUtf8(" ** prítomný **"));
  // "Eva" is padded with 27 blanks to 30 and one more separates the status, hence 28. The 14
  // dashes are as wide as "** prítomný **".
  EXPECT_EQ(RiadokPritomnosti({"1", QStringLiteral("Eva"), StavPritomnosti::Nepritomny}),
            QStringLiteral("Eva") + QString(28, QLatin1Char(' ')) + QString(14, QLatin1Char('-')));
  EXPECT_EQ(RiadokPritomnosti({"1", QStringLiteral("Eva"), StavPritomnosti::BezUdalosti}).mid(30),
            QStringLiteral(" ** nie je udalost **"));
}

TEST_F(PritomnostTest, TheLatestDecidingEventAtTheZonesLocksDecides) {
  ASSERT_TRUE(db::DoplnIndexyDotazov(db()));  // the program's indexes, as the look-up runs on them
  device(1, QStringLiteral("Vstup"));
  device(2, QStringLiteral("Výstup"));
  device(3, QStringLiteral("Iné"));
  // Lock 1 is the entry and lock 2 the exit; the blanks and the spare comma in the exit list must
  // not matter. Lock 3 lies outside the zone.
  const ZonaPritomnosti zona{QStringLiteral("1"), QStringLiteral(" 2 ,")};
  // An event decides only if its code suits the side its lock is on. Cyril leaves with code 105 at
  // the exit. Dana left at minute 0, and her later events change nothing: code 2 at the entry,
  // code 1 at the exit and an event at lock 3. Emil has only an event at lock 3 and code 110 at
  // the entry, so no event decides and his state is BezUdalosti.
  struct Kluc {
    const char* id;
    const char* meno;
    std::vector<std::tuple<int, int, int>> udalosti;  // address, code, minute
    StavPritomnosti stav;
  } kluce[] = {
      {"A1", "Anna", {{1, 1, 0}}, StavPritomnosti::Pritomny},
      {"A2", "Boris", {{1, 1, 0}, {2, 2, 5}}, StavPritomnosti::Nepritomny},
      {"A3", "Cyril", {{1, 1, 0}, {2, 105, 5}}, StavPritomnosti::Nepritomny},
      {"A4", "Dana", {{2, 2, 0}, {1, 2, 5}, {2, 1, 6}, {3, 1, 7}}, StavPritomnosti::Nepritomny},  // wrong direction
      {"A5", "Emil", {{3, 1, 0}, {1, 110, 3}}, StavPritomnosti::BezUdalosti},
      {"A6", "Fero", {{2, 2, 0}, {1, 1, 9}}, StavPritomnosti::Pritomny},
      // Two events in one second: the one stored last decides, whatever the devices' order.
      {"A7", "Gita", {{1, 1, 4}, {2, 2, 4}}, StavPritomnosti::Nepritomny},
      {"A8", "Hana", {{2, 2, 4}, {1, 1, 4}}, StavPritomnosti::Pritomny},
      {"A9", "Igor", {{1, 1, 0}, {2, 110, 5}}, StavPritomnosti::Pritomny},  // 110 at an exit lock is no exit
  };
  for (const auto& k : kluce) {
    key(QString::fromUtf8(k.id), QString::fromUtf8(k.meno));
    holds(1, QString::fromUtf8(k.id));
    holds(2, QString::fromUtf8(k.id));  // held by two locks, listed once
    // Stored in the order listed, which Gita and Hana depend on: their two events carry the same
    // time.
    for (auto [a, kod, m] : k.udalosti) event(a, QString::fromUtf8(k.id), kod, m);
  }
  // Left out: a key only at another lock, a system key, a key whose events are not recorded.
  key(QStringLiteral("B1"), QStringLiteral("Inde"));
  holds(3, QStringLiteral("B1"));
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('S1', 'Systém', 2, False)"));
  holds(1, QStringLiteral("S1"));
  key(QStringLiteral("N1"), QStringLiteral("Nezaznamenaný"));
  sql(QStringLiteral(
      "UPDATE zoznam_klucov SET nezaznamenat_udalosti_s_klucom = True WHERE identifikator_kluca = 'N1'"));
  holds(1, QStringLiteral("N1"));
  // A key without a row in the key list is not considered.
  holds(1, QStringLiteral("X9"));

  // Holds just the nine keys of the table. As the whole maps are compared, B1, S1, N1 or X9
  // turning up in the result would fail the test.
  std::map<QString, StavPritomnosti> ocakavane;
  for (const auto& k : kluce) ocakavane[QString::fromUtf8(k.meno)] = k.stav;
  EXPECT_EQ(stavy(zona), ocakavane);
  // A zone needs locks on both sides. With no exit lock, or with an entry list of only blanks and
  // commas, the result is empty although lock 1 and lock 2 hold keys.
  EXPECT_TRUE(PravidloPritomnosti(db(), {QStringLiteral("1"), QString()}).empty());
  EXPECT_TRUE(PravidloPritomnosti(db(), {QStringLiteral(" , "), QStringLiteral("2")}).empty());
}

TEST_F(PritomnostTest, NameTextAndOneRowPerIdentifierAndName) {
  device(1, QStringLiteral("Vstup"));
  // Gives "Eva 2  7": the number that tells equal names apart follows the name, and the missing
  // floor leaves two blanks before the flat.
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
                     "poschodie, cislo_bytu, typ_systemoveho_kluca, flag_navsteva) VALUES "
                     "('K1', 'Eva', 2, NULL, '7', 0, False)"));
  // The same identifier under another name is a row of its own, so one held key gives two entries.
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('K1', 'Juraj', 0, False)"));
  // With an empty name the identifier is shown instead.
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('K2', '', 0, False)"));
  for (const char* id : {"K1", "K2"}) holds(1, QString::fromUtf8(id));
  QStringList nazvy;
  for (const auto& k : PravidloPritomnosti(db(), {QStringLiteral("1"), QStringLiteral("1")})) nazvy << k.nazov;
  nazvy.sort();
  EXPECT_EQ(nazvy, QStringList({"Eva 2  7", "Juraj", "K2"}));
}

TEST_F(PritomnostTest, ZonesAreCreatedRenamedAndDeletedByNameAsParameter) {
  jet::Error chyba;
  // The quotes in the name would break a statement that had the name pasted into its text.
  EXPECT_TRUE(VytvorZonuPritomnosti(db(), QStringLiteral("Jedáleň 'B'"), &chyba));
  // Differs from the stored name only in letter case and is refused as a duplicate.
  EXPECT_FALSE(VytvorZonuPritomnosti(db(), QStringLiteral("jedáleň 'b'"), &chyba));
  EXPECT_TRUE(chyba.failed());
  EXPECT_FALSE(VytvorZonuPritomnosti(db(), QString(51, QLatin1Char('x')), &chyba));
  // Neither refused creation may leave a transaction open, or later writes would end up inside it.
  EXPECT_EQ(db().TransactionLevel(), 0);
  // The flag selects the list: true writes the entry locks, as the checks after the rename show.
  EXPECT_TRUE(UlozZamkyZonyPritomnosti(db(), QStringLiteral("Jedáleň 'B'"), true, QStringLiteral("3,12")));
  // An unknown zone is reported as a failure and not created.
  EXPECT_FALSE(UlozZamkyZonyPritomnosti(db(), QStringLiteral("iná"), true, QStringLiteral("3")));
  EXPECT_TRUE(PremenujZonuPritomnosti(db(), QStringLiteral("Jedáleň 'B'"), QStringLiteral("Átrium"), &chyba));
  // Found despite the different case of the accented letter. The locks saved under the old name
  // have survived the rename.
  const auto z = NacitajZonuPritomnosti(db(), QStringLiteral("átrium"));
  ASSERT_TRUE(z);
  EXPECT_EQ(z->vstupy, QStringLiteral("3,12"));
  EXPECT_EQ(z->vystupy, QString());
  EXPECT_TRUE(VytvorZonuPritomnosti(db(), QStringLiteral("Bazén"), &chyba));
  EXPECT_EQ(NazvyZonPritomnosti(db()), QStringList({"Átrium", "Bazén"}));
  EXPECT_TRUE(VymazZonuPritomnosti(db(), QStringLiteral("Átrium"), &chyba));
  EXPECT_EQ(NazvyZonPritomnosti(db()), QStringList({"Bazén"}));
}

TEST_F(PritomnostTest, DecidingEventIsFoundOnTheKeyAndTimeIndex) {
  ASSERT_TRUE(db::DoplnIndexyDotazov(db()));
  // Asks for two entry and three exit locks; the six values are the key and one address for each
  // of the five locks.
  const QStringList plan = db().QueryPlan(DotazRozhodujucejUdalosti(2, 3), {"K", 1, 2, 3, 4, 5});
  // Decided from the index alone: no row read for the newer events passed.
  EXPECT_TRUE(plan.join('\n').contains(
      QStringLiteral("COVERING INDEX __jetq:udalosti_s_klucami:idxIdentifikatorKlucaDatumCas")))
      << plan.join('\n').toStdString();
  // SQLite names a temporary B-tree when it has to sort separately. The index already supplies the
  // events in time order, so none should appear.
  EXPECT_FALSE(plan.join('\n').contains(QStringLiteral("TEMP B-TREE"))) << plan.join('\n').toStdString();
}

}  // namespace
}  // namespace monitortest
