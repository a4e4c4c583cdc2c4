// Programming a device over the bus simulator: the exact commands for each
// device type, the capacity stop, interruption, a device without time zones
// (up to date after its run), retries, identifiers that fail their check,
// and the mirror and the mark afterwards; the background polling sends
// nothing during a run.

#include <QRegularExpression>
#include <QTimer>

#include "DevicesFixture.h"
#include "devices/AktualizaciaZamku.h"
#include "devices/KontrolaAktualizacie.h"

namespace {

using devicestest::Id;
using platform::MsgResult;

class AktualizaciaZamkuTest : public devicestest::DevicesTest {
 public:
  void SetUp() override {
    DevicesTest::SetUp();
    clock.set(QDateTime(QDate(2026, 1, 15), QTime(10, 0, 0)));  // a Thursday
    // Zone 1: Monday-Friday 07:00-16:59:59, normal locking, exit forbidden.
    zone(1, 7 * 3600, 17 * 3600 - 1, false, 1, false, true);
    // Zone 4: every day, door open, 00:00-23:59.
    zone(4, 0, 86399, true, 0);
    // Zone 7: defined, but enabled on no device.
    zone(7, 3600, 7200);
  }

  // A device of this type on the bus with zones 1, 4 and 6 enabled (6 is not
  // defined) and two keys: one direct, one through a group.
  void zariadenie(int adresa, int typ) {
    busDevice(adresa, typ);
    params(adresa, 1 | 8 | 32, 5, false, 75);
    direct(adresa, Id(1), 9);
    if (count(QStringLiteral("SELECT COUNT(*) FROM kluce_v_skupinach")) == 0) member(Id(2), QStringLiteral("Skupina"));
    groupOn(adresa, QStringLiteral("Skupina"), 255);
  }

  bool spusti(int adresa, std::function<bool()> prerusene = {}) {
    PriebehAktualizacieZamku p;
    p.nadpis = [this](const QString& t) { nadpis += t; };
    p.log = [this](const QString& t) { logy << t; };
    p.prerusene = std::move(prerusene);
    p.kluce = [this](int hotovo, int spolu) { pocty << QStringLiteral("%1/%2").arg(hotovo).arg(spolu); };
    // The main window's polling timer keeps ticking during the run.
    QTimer polling;
    QObject::connect(&polling, &QTimer::timeout, [this] { krok(); });
    polling.start(1);
    sim->ClearLog();
    return AktualizujZamokOnline(gKomunikacnyPort.get(), adresa, p);
  }

  // What the device received; the clock runs, so a time command sent within
  // the first minute of the run reads as the one sent at its start.
  QStringList sent(int adresa) {
    static const QRegularExpression cas(QStringLiteral("^T1000[0-5][0-9]$"));
    QStringList out;
    for (const QByteArray& p : payloads(adresa)) {
      const QString t = QString::fromLatin1(p);
      out << (cas.match(t).hasMatch() ? QStringLiteral("T100000") : t);
    }
    return out;
  }

  QStringList zaklad() {
    return {QStringLiteral("T100000"), QStringLiteral("D2601153"), QStringLiteral("C=5"),
            QStringLiteral("A=0"),     QStringLiteral("M?"),       QStringLiteral("V")};
  }
  QStringList zony() {
    return {QStringLiteral("Z0=1a,0420,1019"), QStringLiteral("Z1=00,0000,0000"), QStringLiteral("Z2=00,0000,0000"),
            QStringLiteral("Z3=01,0000,1439"), QStringLiteral("Z4=00,0000,0000"), QStringLiteral("Z5=00,0000,0000"),
            QStringLiteral("Z6=00,0000,0000"), QStringLiteral("Z7=00,0000,0000")};
  }
  QStringList kluce() { return {"K000=" + Id(1) + "09", "K001=" + Id(2) + "29"}; }

  // What the update check says of one device, and of all devices.
  static bool potrebuje(int adresa) {
    ParametreKontrolyAktualizacie p;
    p.sietovaAdresa = adresa;
    return SkontrolujPotrebuAktualizacie(p).trebaAktualizovat;
  }
  static std::vector<int> vsetkyPotrebujuce() {
    ParametreKontrolyAktualizacie p;
    p.zbierat = true;
    return SkontrolujPotrebuAktualizacie(p).adresy;
  }

  QString nadpis;
  QStringList logy;
  QStringList pocty;  // the progress of the keys, "sent/all"
};

TEST_F(AktualizaciaZamkuTest, ProgramsALockAndALunchTerminalCommandByCommand) {
  for (int typ : {1, 2}) {
    SCOPED_TRACE(typ);
    zariadenie(typ, typ);
    mark(typ, true);
    sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = 'Vchod' WHERE sietova_adresa = ?"), {typ});
    mirrorKey(typ, Id(5), 1);  // from an earlier run
    nadpis.clear();
    EXPECT_TRUE(spusti(typ));
    EXPECT_EQ(sent(typ), zaklad() + zony() + kluce());
    EXPECT_EQ(polledPayloads().size(), payloads(typ).size()) << "nothing else went out, no polling request";
    EXPECT_EQ(nadpis, QStringLiteral(":%1-Vchod").arg(typ));
    EXPECT_EQ(mirrorKeys(typ), QStringList({Id(1) + ":9", Id(2) + ":41"}));
    EXPECT_EQ(mirrorZones(typ), QStringList({"1", "4"}));
    EXPECT_FALSE(marked(typ));
    EXPECT_TRUE(boxes.shown().empty());
  }
  EXPECT_TRUE(logy.contains(QStringLiteral("Poslanie kľúča (2/2)")));
  // The progress counts the keys, before each and once all went out.
  EXPECT_EQ(pocty, QStringList({"0/2", "1/2", "2/2", "0/2", "1/2", "2/2"}));
  EXPECT_TRUE(logy.contains(QStringLiteral("Časová zóna #8")));
  // What the device holds is what the mirror says.
  const bussim::Device d = sim->DeviceState(1);
  ASSERT_EQ(d.keys.size(), 2u);
  EXPECT_EQ(d.keys.at(1), (Id(2) + "29").toLatin1());
}

TEST_F(AktualizaciaZamkuTest, AnAttendanceModuleGetsItsOwnTextsAndButtonTime) {
  zariadenie(3, 3);
  const auto nazov = [this](int adresa, int index, const QString& text) {
    sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, ?, ?)"),
        {adresa, index, text});
  };
  nazov(3, 2, QStringLiteral("Odchod ž domov á"));
  nazov(3, 101, QStringLiteral("Obed"));
  nazov(3, 104, QStringLiteral("    "));
  nazov(3, 105, QStringLiteral("Úrad a lekár dlhší text"));
  nazov(9, 102, QStringLiteral("Iné zariadenie"));  // another device's names do not count
  EXPECT_TRUE(spusti(3));
  QStringList texty;
  const auto slot = [&](int s, const QString& text, bool zapnuty) {
    texty << QStringLiteral("J%1=").arg(s) + text << QStringLiteral("A%1=%2").arg(s).arg(zapnuty ? 1 : 0);
  };
  slot(0, QStringLiteral("Odchod z domov a"), true);
  slot(1, QStringLiteral("Obed            "), true);
  for (int s = 2; s <= 9; ++s) {
    if (s == 5)
      slot(5, QStringLiteral("Urad a lekar dlh"), true);
    else
      slot(s, QString(16, QLatin1Char(' ')), false);
  }
  EXPECT_EQ(sent(3), zaklad() + zony() + kluce() + texty + QStringList{QStringLiteral("L=3c")});
  EXPECT_TRUE(logy.contains(QStringLiteral("Texty pre dochádzkový modul #0")));
  EXPECT_TRUE(logy.contains(QStringLiteral("Texty pre dochádzkový modul #109")));
  EXPECT_EQ(logy.last(), QStringLiteral("Čas aktualizovaného tlačidla"));
  EXPECT_FALSE(marked(3));
}

TEST_F(AktualizaciaZamkuTest, MoreKeysThanTheDeviceHoldsStopsBeforeAnythingIsErased) {
  zariadenie(1, 1);
  sim->SetCapacity(1, 1);
  mirrorKey(1, Id(5), 1);
  boxes.answer(MsgResult::OK);
  EXPECT_FALSE(spusti(1));
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral(
                               "Maximálny počet kľúčov na tomto zámku je 1\r\navšak pre tento zámok je 2 kľúčov "
                               "nadefinovaných")});
  EXPECT_EQ(sent(1), zaklad().mid(0, 5));
  EXPECT_FALSE(marked(1));
  EXPECT_EQ(mirrorKeys(1), QStringList{Id(5) + ":1"});
}

TEST_F(AktualizaciaZamkuTest, AnInterruptionTakesEffectAfterTheCommandUnderWay) {
  busDevice(1, 1);
  params(1, 1);
  for (int i = 1; i <= 5; ++i) direct(1, Id(i), 1);
  mirrorKey(1, Id(9), 1);
  const auto kluceOdoslane = [this] {
    int n = 0;
    for (const QByteArray& p : payloads(1)) n += p.startsWith('K');
    return n;
  };
  EXPECT_FALSE(spusti(1, [&] { return kluceOdoslane() >= 3; }));
  EXPECT_EQ(kluceOdoslane(), 3);
  EXPECT_EQ(sim->DeviceState(1).keys.size(), 3u);
  EXPECT_TRUE(marked(1)) << "the device holds fewer keys than it should";
  EXPECT_EQ(mirrorKeys(1), QStringList{Id(9) + ":1"});
}

TEST_F(AktualizaciaZamkuTest, ADeviceWithoutTimeZonesIsRecordedAsHoldingNoneAndIsUpToDate) {
  zariadenie(1, 1);
  sim->SetTakesZones(1, false);
  boxes.answer(MsgResult::Ignore);
  EXPECT_TRUE(spusti(1));
  EXPECT_EQ(
      boxes.texts(),
      QStringList{QStringLiteral("Nebola korektná odpoveď na príkaz nastavenia opakovaného alarmu.Skúsiť znova?")});
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::AbortRetryIgnore);
  EXPECT_EQ(sent(1), zaklad() + QStringList({"K000=" + Id(1), "K001=" + Id(2)}));
  EXPECT_EQ(mirrorKeys(1), QStringList({Id(1) + ":9", Id(2) + ":41"}));
  // The zone mirror says that no zones were sent, and the check agrees.
  EXPECT_EQ(mirrorZones(1), QStringList{"0"});
  EXPECT_FALSE(marked(1));
  EXPECT_FALSE(potrebuje(1));
  EXPECT_TRUE(vsetkyPotrebujuce().empty()) << "the update window would select it again";
  // The zones it does not hold cannot go stale on it.
  sql(QStringLiteral("UPDATE casove_zony_systemu SET do_sekundy = 100 WHERE poradove_cislo = 1"));
  EXPECT_FALSE(potrebuje(1));
  // Its keys still count.
  direct(1, Id(3), 0);
  EXPECT_TRUE(potrebuje(1));

  boxes.clear();
  boxes.answer(MsgResult::Abort);
  EXPECT_FALSE(spusti(1));
  EXPECT_EQ(sent(1), zaklad().mid(0, 4));

  // Once it takes zones again, a run records the zones of its mask.
  sim->SetTakesZones(1, true);
  EXPECT_TRUE(spusti(1));
  EXPECT_EQ(mirrorZones(1), QStringList({"1", "4"}));
  EXPECT_FALSE(marked(1));
}

TEST_F(AktualizaciaZamkuTest, AFailedReplyIsRetriedOnYesOrCancelAndEndsOnNo) {
  zariadenie(1, 1);
  sim->AddFault(linktest::Chyba(bussim::FaultKind::NoAnswer, 1, 3));  // every try of the first clock command
  sim->AddFault(linktest::Chyba(bussim::FaultKind::Replace, 1, 1, "ERR"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel);
  EXPECT_TRUE(spusti(1));
  const QString otazka = QStringLiteral("Nebola korektná odpoveď na príkaz o nastavenie času.Skúsiť znova?");
  EXPECT_EQ(boxes.texts(), QStringList({otazka, otazka}));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(sent(1),
            QStringList({"T100000", "T100000", "T100000", "T100000", "T100000"}) + zaklad().mid(1) + zony() + kluce());

  boxes.clear();
  sim->AddFault(linktest::Chyba(bussim::FaultKind::Replace, 1, 1, "NO"));
  boxes.answer(MsgResult::No);
  mark(1, false);
  EXPECT_FALSE(spusti(1));
  EXPECT_EQ(sent(1), QStringList{QStringLiteral("T100000")});
  EXPECT_FALSE(marked(1));
}

TEST_F(AktualizaciaZamkuTest, AKeyWhoseIdentifierFailsItsCheckIsReportedNotSent) {
  zariadenie(1, 1);
  QString zly = Id(3);
  zly[15] = zly[15] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
  direct(1, zly, 1);
  direct(1, QStringLiteral("01234"), 1);
  boxes.answer(MsgResult::OK);
  EXPECT_FALSE(spusti(1));
  EXPECT_EQ(boxes.texts(), QStringList{zly + QStringLiteral("\r\nKontrolná suma kľúča je zlá")});
  EXPECT_EQ(sent(1), zaklad().mid(0, 5));
  EXPECT_FALSE(marked(1));

  sql(QStringLiteral("DELETE FROM kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ?"), {zly});
  boxes.clear();
  boxes.answer(MsgResult::OK);
  EXPECT_FALSE(spusti(1));
  EXPECT_EQ(boxes.texts(), QStringList{QStringLiteral("01234\r\nID kľúča musí mať dĺžku 16 znakov")});
}

TEST_F(AktualizaciaZamkuTest, ADeviceWithNoKeysIsErasedAndItsMirrorEmptied) {
  busDevice(1, 1);
  params(1, 0);
  mirrorKey(1, Id(5), 1);
  mirrorZone(1, 4);
  EXPECT_TRUE(spusti(1));
  QStringList prazdne;
  for (int z = 0; z < 8; ++z) prazdne << QStringLiteral("Z%1=00,0000,0000").arg(z);
  EXPECT_EQ(sent(1), zaklad() + prazdne);
  EXPECT_TRUE(mirrorKeys(1).isEmpty());
  EXPECT_TRUE(mirrorZones(1).isEmpty());
}

TEST_F(AktualizaciaZamkuTest, ProgrammingOneDeviceLeavesAnotherDevicesMark) {
  zariadenie(1, 1);
  zariadenie(2, 1);
  mark(2, true);
  EXPECT_TRUE(spusti(1));
  EXPECT_FALSE(marked(1));
  EXPECT_TRUE(marked(2));
}

TEST_F(AktualizaciaZamkuTest, AFailedReadOfTheAssignmentsStopsTheRunBeforeTheErase) {
  zariadenie(1, 1);
  // The reads of the run in order: device, closing time, alarm, then the
  // mask, the system zones and the assignments (mask, direct, groups, members).
  for (int n = 4; n <= 9; ++n) {
    SCOPED_TRACE(n);
    boxes.clear();
    boxes.answer(MsgResult::OK);
    jet::Database::FailNthCall(n);
    EXPECT_FALSE(spusti(1));
    jet::Database::FailNthCall(0);
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    EXPECT_TRUE(boxes.texts()[0].contains(QStringLiteral("\r\nInjected failure"))) << boxes.texts()[0].toStdString();
    EXPECT_FALSE(payloads(1).empty());
    EXPECT_FALSE(sent(1).contains(QStringLiteral("V")));
  }
}

TEST_F(AktualizaciaZamkuTest, ClearingTheMarkTestsItsOwnOutcome) {
  zariadenie(1, 1);
  // Count the database calls of a whole run: the last three clear the mark
  // (begin, update, commit).
  jet::Database::FailNthCall(1000000);
  ASSERT_TRUE(spusti(1));
  const int volania = jet::Database::CallsSinceFailArmed();
  jet::Database::FailNthCall(0);
  mark(1, true);
  sql(QStringLiteral("DELETE FROM aktualne_kluce_na_zariadeniach"));
  boxes.answer(MsgResult::OK);
  jet::Database::FailNthCall(volania - 1);
  EXPECT_FALSE(spusti(1));
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_TRUE(marked(1));
  EXPECT_EQ(mirrorKeys(1).size(), 2) << "the mirror was written before";
}

TEST_F(AktualizaciaZamkuTest, NoDeviceRowEndsSilently) {
  sim->AddDevice(1, 1);
  EXPECT_FALSE(spusti(1));
  EXPECT_TRUE(payloads(1).empty());
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
