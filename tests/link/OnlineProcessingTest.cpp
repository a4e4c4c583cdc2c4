// Online processing of one key event: what it writes, raises, sends, plays and
// whom it tells, with doubles of the windows that listen to it.

#include "PollingFixture.h"
#include "link/Alarmy.h"
#include "link/SpracovanieUdalosti.h"

namespace linktest {
namespace {

// The doubles declare no signals of their own and connect lambdas, so they need no Q_OBJECT. A
// test creates one before the event it watches, since signals raised earlier are not counted.
class ViewerDouble : public QObject {
 public:
  ViewerDouble() {
    // Passing this as the context ties the connection to the double's lifetime: it is cut when the
    // local object goes out of scope, so a later signal cannot run the lambda on a dead counter.
    connect(&Oznamy(), &OznamyLinky::udalostSKlucomSpracovana, this, [this] { ++loads; });
  }
  int loads = 0;
};

// Keeps the address and identifier of each signal in order of arrival. The signal carries no event
// code, so nothing about the code can be checked here.
class KioskDouble : public QObject {
 public:
  KioskDouble() {
    connect(&Oznamy(), &OznamyLinky::prilozenieKluca, this,
            [this](qint32 adresa, const QString& id) { keys.emplace_back(adresa, id); });
  }
  std::vector<std::pair<qint32, QString>> keys;
};

// Counts the refresh signals of the voting state, which lets a test tell an event that changed or
// touched the voting from one that was ignored.
class PanelDouble : public QObject {
 public:
  PanelDouble() {
    connect(&Oznamy(), &OznamyLinky::stavHlasovaniaZmeneny, this, [this] { ++refreshes; });
  }
  int refreshes = 0;
};

// Lower case on purpose: several tests store the key in upper case and send it like this, so a
// match shows that letter case is ignored.
const QString kKey = QStringLiteral("0123456789abcdef");
const QDateTime kKedy(QDate(2026, 1, 15), QTime(9, 30, 0));

class OnlineProcessingTest : public LinkTest {
 public:
  // Journal texts in time order; a test can therefore compare the whole list or skip the lines it
  // has already checked.
  QStringList journal() { return column(QStringLiteral("SELECT udalost FROM zurnal ORDER BY datumcas")); }
  // The query sets no order, so tests with more than one alarm ask whether a text is contained or
  // how many there are, and compare the whole list only when a single alarm is expected.
  QStringList alarmTexts() { return column(QStringLiteral("SELECT text_alarmu FROM alarmy")); }
  // Registers kKey in upper case. A null QVariant for cislo stores no number, which is a different
  // case from an empty name.
  void key(const QString& meno, const QVariant& cislo, bool alarm) {
    sql(QStringLiteral(
            "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
            "vyvolat_alarm_pri_pouziti_kluca, typ_systemoveho_kluca, flag_navsteva) "
            "VALUES (?, ?, ?, ?, 0, False)"),
        {kKey.toUpper(), meno, cislo, alarm});
  }
};

// Locations are trimmed, and a null one gives the same result as one of spaces alone: just the
// address, as in "13: ". The owner part joins the trimmed name and the number with one space and
// leaves no stray space when either is missing.
TEST_F(OnlineProcessingTest, TheLocationPrefixAndTheOwnerPart) {
  device(12, 1, true, false, QStringLiteral("  Vchod A "));
  device(13, 1, true, false, QVariant());
  device(14, 1, true, false, QStringLiteral("   "));
  EXPECT_EQ(PredponaUmiestnenia(12), QStringLiteral("12-Vchod A: "));
  EXPECT_EQ(PredponaUmiestnenia(13), QStringLiteral("13: "));
  EXPECT_EQ(PredponaUmiestnenia(14), QStringLiteral("14: "));
  EXPECT_EQ(PredponaUmiestnenia(255), QString());
  EXPECT_EQ(CastMajitela(QStringLiteral(" Ján Novák "), 2), QStringLiteral("Ján Novák 2"));
  EXPECT_EQ(CastMajitela(QStringLiteral("Ján Novák"), QVariant()), QStringLiteral("Ján Novák"));
  EXPECT_EQ(CastMajitela(QString(), 2), QStringLiteral("2"));
  EXPECT_EQ(CastMajitela(QVariant(), QVariant()), QString());
}

// Runs the same special identifiers first with the old-record flag set and then without it, so the
// difference between the two phases is what the flag suppresses: the alarms and the word to the
// monitor, but not the journal line.
TEST_F(OnlineProcessingTest, ForcedEntryWhileOldRecordsAreReadLeavesOnlyItsJournalLine) {
  device(12, 1, true, false, QStringLiteral("Vchod A"));
  MonitorDouble monitor;
  gNacitavanieStarychZaznamov = true;
  SpracujUdalostSKlucom(12, kKedy, kIdNasilneVlamanie, 0);
  EXPECT_EQ(journal(), QStringList{QStringLiteral("12-VCHOD A: NÁSILNÉ VLÁMANIE")});
  // The journal line is stored under address 255, not under the device that reported the event;
  // device 12 appears only in the text.
  EXPECT_EQ(count(QStringLiteral("SELECT sietova_adresa FROM zurnal")), 255);
  EXPECT_TRUE(alarmTexts().isEmpty());
  EXPECT_TRUE(monitor.udalosti.empty());

  gNacitavanieStarychZaznamov = false;
  SpracujUdalostSKlucom(12, kKedy, kIdNezabuchnuteDvere, 0);
  SpracujUdalostSKlucom(12, kKedy, kIdNasilneVlamanie, 1);
  // mid(1) skips the line left by the first phase. The two events carry codes 0 and 1, and both
  // are journalled.
  EXPECT_EQ(journal().mid(1), (QStringList{QStringLiteral("12-VCHOD A: NEZABUCHNUTÉ DVERE"),
                                           QStringLiteral("12-VCHOD A: NÁSILNÉ VLÁMANIE")}));
  // Unlike the journal line, the alarm row keeps the address of the reporting device, here 12.
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM alarmy WHERE stav_alarmu = 1 AND schvalenie_ukonci = True AND "
                                 "sietova_adresa = 12")),
            2);
  // The alarm keeps the letter case of the location and message, while the journal holds the same
  // text in upper case.
  EXPECT_TRUE(alarmTexts().contains(QStringLiteral("12-Vchod A: Násilné vlámanie")));
  ASSERT_EQ(monitor.udalosti.size(), 2u);  // the special identifiers go on like any other
  EXPECT_EQ(monitor.udalosti[1].id, kIdNasilneVlamanie);

  // The identifiers are compared exactly; an address without a device gives no prefix.
  SpracujUdalostSKlucom(200, kKedy, kIdNasilneVlamanie.toLower() + QLatin1Char(' '), 0);
  SpracujUdalostSKlucom(255, kKedy, kIdNasilneVlamanie, 0);
  // The list is searched for a whole element, so the earlier "12-Vchod A: Násilné vlámanie" does
  // not satisfy this; the text has to stand without a prefix.
  EXPECT_TRUE(alarmTexts().contains(QStringLiteral("Násilné vlámanie")));
  // Two alarms from the second phase plus the one from address 255. The lower-case identifier with
  // a trailing space, sent from address 200, added none.
  EXPECT_EQ(alarmTexts().size(), 3);
}

// The mapping is looked up by key alone, so the event may come from a device other than the door
// that opens.
TEST_F(OnlineProcessingTest, DoorsMappedToTheKeyOpenOnTheBusButNeverTheServerItself) {
  startBus();
  sim->AddDevice(7, 1);
  sim->AddDevice(3, 1);
  // A record pointer is planted for device 3 before the event, so that its disappearance at the
  // end can be seen.
  gIniSubor.setIniString(QStringLiteral("IDENTIFIKATORY_ZAZNAMOV"), QStringLiteral("3"), QStringLiteral("17"));
  const QString rule = QStringLiteral(
      "INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (identifikator_kluca, sietova_adresa_na_otvorenie, "
      "poznamky, id) VALUES (?, ?, '', ?)");
  // This rule and the next name the same door, with the key in upper and in lower case. Both
  // match, and each opens the door once, hence two openings of device 7 below.
  sql(rule, {kKey.toUpper(), 7, 1});
  sql(rule, {kKey, 7, 2});
  sql(rule, {kKey, 300, 3});
  sql(rule, {kKey, 255, 4});
  // Belongs to another key. Device 3 also reports the event, so its zero openings show that
  // neither this rule nor the reporting itself opens a door.
  sql(rule, {QStringLiteral("ffffffffffffffff"), 3, 5});
  SpracujUdalostSKlucom(3, kKedy, kKey, 2);  // any device, any code
  EXPECT_EQ(sim->DeviceState(7).doorOpenings, 2);
  EXPECT_EQ(sim->DeviceState(3).doorOpenings, 0);
  // Looks through all frames the simulator recorded, because a command sent to 255 would not show
  // up in the state of either added device.
  for (const auto& f : sim->Frames()) EXPECT_NE(f.address, 255);
  // The counter has to be back at zero after the doors were opened; a leftover count would mean
  // that a communication bracket was left open.
  EXPECT_EQ(gPocitadloKomunikacie, 0);
  // Closing the bracket restarted the polling: the pointers are learnt again.
  EXPECT_TRUE(ini("IDENTIFIKATORY_ZAZNAMOV", 3).isEmpty());
}

TEST_F(OnlineProcessingTest, TheViewerHearsOfEveryEventButNotOfOldRecords) {
  ViewerDouble viewer;
  SpracujUdalostSKlucom(1, kKedy, kKey, 1);
  EXPECT_EQ(viewer.loads, 1);
  // The event that follows is identical to the first, so the flag alone accounts for the count
  // staying at 1.
  gNacitavanieStarychZaznamov = true;
  SpracujUdalostSKlucom(1, kKedy, kKey, 1);
  EXPECT_EQ(viewer.loads, 1);
}

TEST_F(OnlineProcessingTest, TheKeyUseAlarmNamesLocationOwnerAndKey) {
  device(12, 1, true, false, QStringLiteral("Vchod A"));
  struct Case {
    const char* name;
    QString meno;
    QVariant cislo;
    bool alarm;
    QString text;  // empty: nothing raised
  } cases[] = {
      {"with number", QStringLiteral("Ján Novák"), 2, true,
       QStringLiteral("12-Vchod A: Použitie kľúča: Ján Novák 2 -") + kKey},
      {"without number", QStringLiteral("Ján Novák"), QVariant(), true,
       QStringLiteral("12-Vchod A: Použitie kľúča: Ján Novák -") + kKey},
      {"empty name", QString(), 2, true, QStringLiteral("12-Vchod A: Použitie kľúča: 2 -") + kKey},
      {"flag not set", QStringLiteral("Ján Novák"), 2, false, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three tables are emptied for each case, since the checks compare whole lists and a row
    // left by an earlier case would break them.
    sql(QStringLiteral("DELETE FROM zoznam_klucov"));
    sql(QStringLiteral("DELETE FROM alarmy"));
    sql(QStringLiteral("DELETE FROM zurnal"));
    key(c.meno, c.cislo, c.alarm);
    SpracujUdalostSKlucom(12, kKedy, kKey, 1);
    if (c.text.isEmpty()) {
      EXPECT_TRUE(alarmTexts().isEmpty());
      EXPECT_TRUE(journal().isEmpty());
    } else {
      // With the name "Ján Novák" and number 2 the text ends in "Ján Novák 2 -" and the key. The
      // key is printed as received, in lower case, although the register row holds it in upper
      // case.
      EXPECT_EQ(alarmTexts(), QStringList{c.text});
      EXPECT_EQ(journal(), QStringList{c.text.toUpper()});
    }
  }
  // A key not in the list raises nothing.
  sql(QStringLiteral("DELETE FROM alarmy"));
  SpracujUdalostSKlucom(12, kKedy, QStringLiteral("aaaaaaaaaaaaaaaa"), 1);
  EXPECT_TRUE(alarmTexts().isEmpty());
}

// Each case changes one condition, and the events come from device 5. An empty device list means
// no restriction, as a limit of 0 does: 7 plays so far still allow another.
TEST_F(OnlineProcessingTest, AVoicePromptPlaysWhenItsDevicesDatesAndLimitAllowAndCountsThePlay) {
  folder.write("vyzva.wav", "RIFF");
  // The leading dot makes this a hidden file on Unix-like systems. It exists, so the case using it
  // differs from the missing-file case.
  folder.write(".vyzva.wav", "RIFF");
  const QString file = folder.file("vyzva.wav");
  // The dates are set around the current clock and not around kKedy, because a prompt's validity
  // is judged by the time of processing, not by the time in the event.
  const QDateTime now = platform::Now();
  struct Case {
    const char* name;
    std::vector<int> devices;
    QVariant od, doKedy;
    int limit, played;
    QString subor;
    bool plays;
  } cases[] = {
      {"every device, no limit", {}, {}, {}, 0, 7, file, true},
      {"listed device", {4, 5}, {}, {}, 3, 2, file, true},
      {"other devices only", {4, 6}, {}, {}, 0, 0, file, false},
      {"limit reached", {}, {}, {}, 3, 3, file, false},
      {"expired at midnight today", {}, {}, QDateTime(now.date(), QTime(0, 0)), 0, 0, file, false},
      {"starts later today", {}, now.addSecs(60), {}, 0, 0, file, false},
      {"started, not yet expired", {}, now.addDays(-1), now.addDays(1), 0, 0, file, true},
      {"file missing", {}, {}, {}, 0, 0, folder.file("nie.wav"), false},
      {"file hidden", {}, {}, {}, 0, 0, folder.file(".vyzva.wav"), false},
  };
  int id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new id for each case keeps the device rows of earlier cases from applying: they are not
    // deleted, but they stay tied to the old prompt id.
    ++id;
    sql(QStringLiteral("DELETE FROM hlasove_vyzvy"));
    sql(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, effective_date, expiration_date, "
                       "hlasova_vyzva_subor, max_pocet_prehravani, pocet_prehravani, id_hlasovej_vyzvy) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {kKey.toUpper(), c.od, c.doKedy, c.subor, c.limit, c.played, id});
    for (int d : c.devices)
      sql(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (?, ?)"),
          {id, d});
    zvuk.requests.clear();
    SpracujUdalostSKlucom(5, kKedy, kKey, 1);
    // The stored count grows by one with a play and stays otherwise. With limit 3 and 2 plays so
    // far the prompt still plays and the count becomes 3; starting from 3 it is refused and stays
    // 3.
    EXPECT_EQ(count(QStringLiteral("SELECT pocet_prehravani FROM hlasove_vyzvy")), c.played + (c.plays ? 1 : 0));
    // An assertion, not an expectation, because the lines below read the first request and must
    // not run on an empty list.
    ASSERT_EQ(zvuk.requests.size(), c.plays ? 1u : 0u);
    if (c.plays) {
      EXPECT_EQ(zvuk.requests[0].path, file);
      EXPECT_FALSE(zvuk.requests[0].loop);
    }
  }
  // Never while old records are read.
  gNacitavanieStarychZaznamov = true;
  zvuk.requests.clear();
  SpracujUdalostSKlucom(5, kKedy, kKey, 1);
  EXPECT_TRUE(zvuk.requests.empty());
}

// Most keys open no door, play no prompt and raise no alarm, and the answers
// are kept between events; a rule given to a key between two of its events
// holds from the next one.
TEST_F(OnlineProcessingTest, ARuleGivenToAKeyBetweenTwoEventsHoldsFromTheNextOne) {
  startBus();
  sim->AddDevice(7, 1);
  device(12, 1, true, false, QStringLiteral("Vchod A"));
  folder.write("vyzva.wav", "RIFF");
  key(QStringLiteral("Ján Novák"), QVariant(), false);
  // Two events with no rule in force, so the second can be answered from what the first one left
  // behind. The rules added below have to displace those kept answers.
  for (int i = 0; i < 2; ++i) SpracujUdalostSKlucom(12, kKedy, kKey, 1);
  EXPECT_EQ(sim->DeviceState(7).doorOpenings, 0);
  EXPECT_TRUE(zvuk.requests.empty());
  EXPECT_TRUE(alarmTexts().isEmpty());

  sql(QStringLiteral("INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (identifikator_kluca, "
                     "sietova_adresa_na_otvorenie, poznamky, id) VALUES (?, 7, '', 1)"),
      {kKey});
  sql(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, hlasova_vyzva_subor, max_pocet_prehravani, "
                     "pocet_prehravani, id_hlasovej_vyzvy) VALUES (?, ?, 0, 0, 1)"),
      {kKey.toUpper(), folder.file("vyzva.wav")});
  // No WHERE clause is needed, since the register holds one row here.
  sql(QStringLiteral("UPDATE zoznam_klucov SET vyvolat_alarm_pri_pouziti_kluca = True"));
  SpracujUdalostSKlucom(12, kKedy, kKey, 1);
  EXPECT_EQ(sim->DeviceState(7).doorOpenings, 1);
  EXPECT_EQ(zvuk.requests.size(), 1u);
  EXPECT_EQ(alarmTexts(), QStringList{QStringLiteral("12-Vchod A: Použitie kľúča: Ján Novák -") + kKey});

  // And taken away again.
  sql(QStringLiteral("DELETE FROM dialkove_ovladanie_vyvolane_prilozenym_klucom"));
  sql(QStringLiteral("DELETE FROM hlasove_vyzvy"));
  sql(QStringLiteral("UPDATE zoznam_klucov SET vyvolat_alarm_pri_pouziti_kluca = False"));
  SpracujUdalostSKlucom(12, kKedy, kKey, 1);
  // The door, sound and alarm totals run from the start of the test and are not cleared in
  // between, so unchanged values mean that this last event did nothing.
  EXPECT_EQ(sim->DeviceState(7).doorOpenings, 1);
  EXPECT_EQ(zvuk.requests.size(), 1u);
  EXPECT_EQ(alarmTexts().size(), 1);
}

// A key's rules are those of its row in the register, matched without regard
// to case, read again after the register changed.
TEST_F(OnlineProcessingTest, AKeysRulesAreThoseOfItsRowInTheRegister) {
  const QString insert = QStringLiteral(
      "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, nezaznamenat_udalosti_s_klucom, "
      "vyvolat_alarm_pri_pouziti_kluca, typ_systemoveho_kluca, flag_navsteva) VALUES (?, 'M', ?, ?, 0, False)");
  sql(insert, {QStringLiteral("AAAA000000000001"), true, false});
  sql(insert, {QStringLiteral("aaaa000000000002"), false, true});
  sql(insert, {QStringLiteral("aaaa000000000003"), false, false});
  sql(insert, {QStringLiteral("aaaa00000000000ä"), true, false});  // folds otherwise than plain letters
  struct Case {
    QString id;
    bool nezaznamenat, alarm;
  } cases[] = {
      {QStringLiteral("aaaa000000000001"), true, false},  {QStringLiteral("AAAA000000000002"), false, true},
      {QStringLiteral("aaaa000000000003"), false, false}, {QStringLiteral("AAAA00000000000Ä"), true, false},
      {QStringLiteral("bbbb000000000000"), false, false},
  };
  // Captures cases by reference, so the second call sees the expectations flipped after the
  // update.
  const auto check = [&] {
    for (int kolo = 0; kolo < 2; ++kolo)  // read, then kept
      for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const PravidlaKluca p = CitajPravidlaKluca(c.id);
        EXPECT_EQ(p.nezaznamenat, c.nezaznamenat);
        EXPECT_EQ(p.alarm, c.alarm);
      }
  };
  check();
  // Inverts the alarm flag in all rows and leaves the other flag alone. The key ending in 2 goes
  // from alarm to none, the one ending in 3 the other way.
  sql(QStringLiteral("UPDATE zoznam_klucov SET vyvolat_alarm_pri_pouziti_kluca = NOT vyvolat_alarm_pri_pouziti_kluca"));
  // The bbbb key has no row in the register, so the update cannot reach it and it keeps the answer
  // false for both rules.
  for (Case& c : cases)
    if (!c.id.startsWith(QLatin1String("bbbb"))) c.alarm = !c.alarm;
  check();
}

// Neither a code of 10 nor the server's own address 255 holds an event back from the kiosk.
TEST_F(OnlineProcessingTest, TheKioskHearsEveryEvent) {
  KioskDouble kiosk;
  SpracujUdalostSKlucom(9, kKedy, kKey, 10);
  SpracujUdalostSKlucom(255, kKedy, QStringLiteral("d100030015101800"), 1);
  ASSERT_EQ(kiosk.keys.size(), 2u);
  EXPECT_EQ(kiosk.keys[0], std::make_pair(9, kKey));
  EXPECT_EQ(kiosk.keys[1].first, 255);
}

TEST_F(OnlineProcessingTest, PresentationRegistersEachKeyOnceOnTheVotingLocks) {
  PanelDouble panel;
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"), QStringLiteral("1"));
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"),
                         QStringLiteral("3,5"));
  SpracujUdalostSKlucom(4, kKedy, kKey, 1);  // not a voting lock
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), 0);
  SpracujUdalostSKlucom(5, kKedy, kKey, 2);
  // The same key in upper case at another listed lock counts as the same person: no second row is
  // added and the panel is not refreshed again, so both numbers below stay at 1.
  SpracujUdalostSKlucom(3, kKedy, kKey.toUpper(), 1);  // already presented
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), 1);
  EXPECT_EQ(panel.refreshes, 1);
  // Presentation ended: nothing.
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"), QStringLiteral("2"));
  // Uses a key that has not been presented yet, so the unchanged count comes from the state and
  // not from the check for repeats.
  SpracujUdalostSKlucom(5, kKedy, QStringLiteral("1234123412341234"), 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), 1);
}

TEST_F(OnlineProcessingTest, AVoteTakesTheLastCodeOfAVoter) {
  PanelDouble panel;
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"), QStringLiteral("3"));
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"),
                         QStringLiteral("12"));
  sql(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, 0)"), {kKey.toUpper()});
  const QString status = QStringLiteral("SELECT status FROM hlasovanie");
  // Lock 1 is not in the list "12", so addresses are matched as whole numbers and not as parts of
  // the text. At lock 12 code 2 replaces the earlier 1, while code 10 leaves the status at 2 and
  // still refreshes the panel.
  struct Step {
    int adresa, kod, status, refreshes;
  } steps[] = {{1, 1, 0, 0}, {12, 1, 1, 1}, {12, 2, 2, 2}, {12, 10, 2, 3}};
  for (const Step& s : steps) {
    SpracujUdalostSKlucom(s.adresa, kKedy, kKey, s.kod);
    EXPECT_EQ(count(status), s.status) << s.kod;
    EXPECT_EQ(panel.refreshes, s.refreshes) << s.kod;
  }
  SpracujUdalostSKlucom(12, kKedy, QStringLiteral("9999999999999999"), 1);  // not a voter
  EXPECT_EQ(panel.refreshes, 3);
}

// The table crosses states with codes. State 1 registers the key whatever the code, here 0, 1 or
// 10; state 3 stores codes 1 and 2 as the voter's status; the other states, a negative and an
// empty one included, change neither table.
TEST_F(OnlineProcessingTest, OnlyAPresentationRegistersAndOnlyAVoteCountsCodesOneAndTwo) {
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"),
                         QStringLiteral("3,5,12"));
  // state, event code at lock 12: presentee registered, voter's status after it
  struct Case {
    const char* stav;
    int kod;
    int presentees, status;
  } cases[] = {
      {"0", 1, 0, 0}, {"1", 1, 1, 0}, {"1", 0, 1, 0},  {"1", 10, 1, 0}, {"2", 1, 0, 0},  {"3", 1, 0, 1},
      {"3", 2, 0, 2}, {"3", 0, 0, 0}, {"3", 11, 0, 0}, {"4", 1, 0, 0},  {"-1", 2, 0, 0}, {"", 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stav) + " code " + std::to_string(c.kod));
    sql(QStringLiteral("DELETE FROM prezentacia"));
    sql(QStringLiteral("DELETE FROM hlasovanie"));
    // The voter starts each case at status 0, so a nonzero status afterwards can come only from
    // the event of that case.
    sql(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, 0)"), {kKey});
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"),
                           QString::fromLatin1(c.stav));
    SpracujUdalostSKlucom(12, kKedy, kKey, c.kod);
    // A second key from an unlisted lock follows in each case. In state 1 it would raise the
    // number of presentees to 2 if the lock were not checked.
    SpracujUdalostSKlucom(2, kKedy, QStringLiteral("1234123412341234"), c.kod);  // not a voting lock
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), c.presentees);
    EXPECT_EQ(count(QStringLiteral("SELECT status FROM hlasovanie")), c.status);
  }
  // While the old records are read, nothing of this happens.
  gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"), QStringLiteral("1"));
  sql(QStringLiteral("DELETE FROM prezentacia"));
  gNacitavanieStarychZaznamov = true;
  SpracujUdalostSKlucom(12, kKedy, kKey, 1);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM prezentacia")), 0);
}

TEST_F(OnlineProcessingTest, TheMonitorGetsTheEventAsReceived) {
  // Sent before the double exists. The single event counted below also shows that a monitor
  // created later is not given earlier events.
  SpracujUdalostSKlucom(7, kKedy, kKey, 2);  // no monitor loaded: nothing to see, nothing fails
  MonitorDouble monitor;
  SpracujUdalostSKlucom(7, kKedy, kKey, 2);
  ASSERT_EQ(monitor.udalosti.size(), 1u);
  EXPECT_EQ(monitor.udalosti[0].adresa, 7);
  EXPECT_EQ(monitor.udalosti[0].datumCas, kKedy);
  EXPECT_EQ(monitor.udalosti[0].id, kKey);
  EXPECT_EQ(monitor.udalosti[0].kod, 2);
}

}  // namespace
}  // namespace linktest
