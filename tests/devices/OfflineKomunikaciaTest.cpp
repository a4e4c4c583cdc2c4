// The offline communication with a battery module over the bus simulator:
// the prompts and the exact traffic of a read-out, a reprogramming and a
// recorder reset; refusals; a module with too many keys still read out; a
// bad version or pointer reply; and the module sent to sleep whichever way
// the run ends.

#include <QRegularExpression>

#include "BateriovyModulFixture.h"
#include "devices/OfflineKomunikacia.h"
#include "link/claComm.h"

namespace {

using devicestest::Id;
using devicestest::kModul;
using devicestest::kStavovyKluc;
using platform::MsgResult;

class OfflineKomunikaciaTest : public devicestest::BateriovyModulTest {
 public:
  void SetUp() override {
    BateriovyModulTest::SetUp();
    // Zone 1: Monday-Friday 07:00-16:59:59, exit forbidden; zone 4: every day, door open.
    zone(1, 7 * 3600, 17 * 3600 - 1, false, 1, false, true);
    zone(4, 0, 86399, true, 0);
    // The recorder: the marker of its initialisation and three entries.
    sim->AddEvent(kModul, CasZaznamu(0), kStavovyKluc, '0');
    zapisZaznamy(1, 3, 1);
    params(kModul, 0);
  }
  // The module's zone mask 1 and 4, one key assigned directly.
  void sKlucom() {
    sql(QStringLiteral("UPDATE parametre_zamkov SET kod_povolenych_casovych_zon = 9"));
    direct(kModul, Id(1), 9);
  }
  bool spusti() {
    PriebehOfflineKomunikacie p;
    p.nadpis = [this](const QString& t) { nadpis += t; };
    p.log = [this](const QString& t) { logy << t; };
    p.prerusene = [this] { return prerusit && prerusit(); };
    p.kluce = [this](int hotovo, int spolu) { pocty << QStringLiteral("%1/%2").arg(hotovo).arg(spolu); };
    sim->ClearLog();
    const bool r = KomunikujOffline(gKomunikacnyPort.get(), kModul, p);
    EXPECT_EQ(gPocitadloKomunikacie, 0);
    return r;
  }
  // Everything the line carried from the program: framed payloads, and the
  // unframed wake-up as "A!raw". The clock runs: a date sent within the first
  // minute reads as the one of the start.
  QStringList drot() {
    static const QRegularExpression cas(QStringLiteral("^D=26011510000[0-9]$"));
    QStringList out;
    for (const bussim::ReceivedFrame& f : sim->Frames()) {
      const QString t = QString::fromLatin1(f.framed ? f.payload : f.raw + "!raw");
      out << (cas.match(t).hasMatch() ? QStringLiteral("D=260115100000") : t);
    }
    return out;
  }
  QStringList zaciatok() { return {"A!raw", "?", "D=260115100000", "C=5", "A=0", "M?"}; }
  QStringList zony() {
    return {"Z0=1a,0420,1019", "Z1=00,0000,0000", "Z2=00,0000,0000", "Z3=01,0000,1439",
            "Z4=00,0000,0000", "Z5=00,0000,0000", "Z6=00,0000,0000", "Z7=00,0000,0000"};
  }
  QString pripojte() {
    return QStringLiteral("Pripojte batériový modul k sériovej linke ") + gKomunikacnyPort->PortName() +
           QStringLiteral(" a potvrdte toto okno. Pokračovať?");
  }
  QStringList zRekordera() { return QStringList{"cccccccccccccccc/50"} + cakane(1, 3); }
  int nulovat() {
    return count(QStringLiteral("SELECT COUNT(*) FROM parametre_zamkov WHERE nulovat_zaznamnik = True"));
  }

  QString nadpis;
  QStringList logy;
  QStringList pocty;  // the progress of the keys, "sent/all"
  std::function<bool()> prerusit;
};

TEST_F(OfflineKomunikaciaTest, ReadsOutAModuleThatNeedsNoUpdate) {
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(boxes.texts(), QStringList({pripojte(), QStringLiteral("Záznamník bol úspešne načítaný")}));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  EXPECT_EQ(boxes.shown()[0].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Information);
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "B00", "!"}));
  EXPECT_EQ(udalosti(), zRekordera());
  EXPECT_EQ(ulozenyPtr(), 4);
  EXPECT_EQ(nadpis, QStringLiteral(":9-Sklad"));
  EXPECT_TRUE(sim->DeviceState(kModul).asleep);
  EXPECT_EQ(sim->DeviceState(kModul).dateTimeSet.left(8), "D=260115");
  for (const char* krok :
       {"Zobudenie zariadenia", "Zistenie verzie", "Nastavenie dátumu/času", "Nastavenie zatváracieho času",
        "Nastavenie opakovaného alarmu", "Zistenie max. počtu kľúčov", "Zistenie pointra na najnovší záznam",
        "Blok záznamníka stavov #0", "Založenie záznamov do databázy...4", "Spanie..."})
    EXPECT_TRUE(logy.contains(QString::fromUtf8(krok))) << krok;
  EXPECT_FALSE(marked(kModul));
  EXPECT_TRUE(mirrorKeys(kModul).isEmpty());

  // A second run finds nothing new.
  boxes.clear();
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(udalosti(), zRekordera());
  EXPECT_EQ(ulozenyPtr(), 4);
}

TEST_F(OfflineKomunikaciaTest, ReprogramsAModuleThatNeedsAnUpdate) {
  sKlucom();
  sql(QStringLiteral("UPDATE zariadenia SET umiestnenie = Null"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Konfigurácia zaradenia bude aktualizovaná. Pokračovať?"),
                                        pripojte(), QStringLiteral("Záznamník bol úspešne načítaný")}));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "B00", "V"}) + zony() + QStringList({"K000=" + Id(1) + "09", "!"}));
  EXPECT_TRUE(nadpis.isEmpty());  // no location: the plain caption
  EXPECT_EQ(mirrorKeys(kModul), QStringList{Id(1) + ":9"});
  EXPECT_EQ(mirrorZones(kModul), QStringList({"1", "4"}));
  EXPECT_FALSE(marked(kModul));
  EXPECT_EQ(udalosti(), zRekordera());
  EXPECT_EQ(ulozenyPtr(), 4);
  EXPECT_TRUE(logy.contains(QStringLiteral("Poslanie kľúča (1/1)")));
  EXPECT_EQ(pocty, QStringList({"0/1", "1/1"}));
  EXPECT_TRUE(logy.contains(QStringLiteral("Časová zóna #8")));
  const bussim::Device d = sim->DeviceState(kModul);
  ASSERT_EQ(d.keys.size(), 1u);
  EXPECT_EQ(d.keys.at(0), (Id(1) + "09").toLatin1());
}

TEST_F(OfflineKomunikaciaTest, AReprogrammingKeepsThePointerOfTheRecordsStored) {
  // Everything the recorder holds is read out and stored.
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  // A new key: the module needs an update while its recorder holds nothing new.
  sKlucom();
  boxes.clear();
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "B00", "V"}) + zony() + QStringList({"K000=" + Id(1) + "09", "!"}));
  EXPECT_EQ(ulozenyPtr(), 4);
  // The next read-out stores what is new and nothing twice.
  zapisZaznamy(4, 2, 4);
  boxes.clear();
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(udalosti(), zRekordera() + cakane(4, 5));
  EXPECT_EQ(ulozenyPtr(), 6);
}

TEST_F(OfflineKomunikaciaTest, ARecorderResetReprogramsWithoutAReadOut) {
  sKlucom();
  sql(QStringLiteral("UPDATE parametre_zamkov SET nulovat_zaznamnik = True, ptr_v_zaznamniku = 3"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::OK);
  EXPECT_TRUE(spusti());
  EXPECT_EQ(boxes.texts(), QStringList({QStringLiteral("Záznamník bude inicializovaný. Pokračovať?"), pripojte(),
                                        QStringLiteral("Záznamník bol úspešne inicializovaný")}));
  EXPECT_EQ(drot(), zaciatok() + QStringList{"V"} + zony() + QStringList({"K000=" + Id(1) + "09", "!"}));
  EXPECT_TRUE(udalosti().isEmpty());
  EXPECT_EQ(ulozenyPtr(), 0);
  EXPECT_EQ(nulovat(), 0);
  EXPECT_FALSE(marked(kModul));
}

TEST_F(OfflineKomunikaciaTest, TooManyKeysStillReadsOutAndOnlyRefusesTheReprogramming) {
  sKlucom();
  direct(kModul, Id(2), 1);
  sim->SetCapacity(kModul, 1);
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::OK).answer(MsgResult::OK);
  EXPECT_FALSE(spusti());
  EXPECT_EQ(boxes.texts(),
            QStringList({QStringLiteral("Konfigurácia zaradenia bude aktualizovaná. Pokračovať?"), pripojte(),
                         QStringLiteral("Maximálny počet kľúčov na tomto zámku je 1\r\navšak pre tento zámok je 2 "
                                        "kľúčov nadefinovaných"),
                         QStringLiteral("Záznamník bol úspešne načítaný")}));
  EXPECT_EQ(boxes.shown()[2].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "B00", "!"}));
  EXPECT_EQ(udalosti(), zRekordera());
  EXPECT_EQ(ulozenyPtr(), 4);
  EXPECT_TRUE(mirrorKeys(kModul).isEmpty());
}

TEST_F(OfflineKomunikaciaTest, RefusedConfirmationsEndBeforeTheWakeUp) {
  struct Case {
    const char* name;
    bool reset;
    std::vector<MsgResult> odpovede;
    size_t otazok;
  } cases[] = {
      {"connect prompt No", false, {MsgResult::No}, 1},
      {"connect prompt Cancel", false, {MsgResult::Cancel}, 1},
      {"reset prompt No", true, {MsgResult::No}, 1},
      {"reset Yes, connect Cancel", true, {MsgResult::Yes, MsgResult::Cancel}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sql(QStringLiteral("UPDATE parametre_zamkov SET nulovat_zaznamnik = ?"), {c.reset});
    boxes.clear();
    for (MsgResult r : c.odpovede) boxes.answer(r);
    EXPECT_FALSE(spusti());
    EXPECT_EQ(boxes.shown().size(), c.otazok);
    EXPECT_TRUE(drot().isEmpty());
    EXPECT_TRUE(udalosti().isEmpty());
  }
}

TEST_F(OfflineKomunikaciaTest, AWrongVersionAsksAgainAndTheModuleGoesToSleepAtTheEnd) {
  sim->SetVersion(kModul, "XY_1");
  boxes.answer(MsgResult::Yes).answer(MsgResult::Cancel).answer(MsgResult::No);
  EXPECT_FALSE(spusti());
  const QString otazka = QStringLiteral("Nebola korektná odpoveď na zistenie verzie.Skúsiť znova?\r\nXY_1");
  EXPECT_EQ(boxes.texts(), QStringList({pripojte(), otazka, otazka}));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Exclamation);
  // Cancel repeats wake-up and version together; No ends; sleep all the same.
  EXPECT_EQ(drot(), QStringList({"A!raw", "?", "A!raw", "?", "!"}));
  EXPECT_TRUE(sim->DeviceState(kModul).asleep);
}

TEST_F(OfflineKomunikaciaTest, AMalformedPointerIsRefusedAndAskedForAgainFromTheCapacity) {
  sql(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku = 0"));
  sim->AddFault(Odpoved("P?", "P=-5"));
  sim->AddFault(Odpoved("P?", "P="));
  sim->AddFault(Odpoved("P?", "P=x12"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::Yes).answer(MsgResult::Cancel).answer(MsgResult::No);
  EXPECT_FALSE(spusti());
  const QString otazka =
      QStringLiteral("Nebola korektná odpoveď na príkaz o zistenie pointra na najnovší záznam.Skúsiť znova?");
  EXPECT_EQ(boxes.texts(), QStringList({pripojte(), otazka, otazka, otazka}));
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "M?", "P?", "M?", "P?", "!"}));
  EXPECT_TRUE(udalosti().isEmpty());
  EXPECT_EQ(ulozenyPtr(), 0);
}

TEST_F(OfflineKomunikaciaTest, AnInterruptionStoresWhatWasReadAndSendsTheModuleToSleep) {
  // The operator interrupts while the recorder is being read.
  prerusit = [this] { return logy.contains(QStringLiteral("Blok záznamníka stavov #0")); };
  boxes.answer(MsgResult::Yes).answer(MsgResult::No);
  EXPECT_FALSE(spusti());
  // The raised flag turns the block into its retry question; No gives up.
  EXPECT_EQ(boxes.texts(), QStringList({pripojte(), QStringLiteral("Nebolo možné načítať záznam 0 . Skúsiť znovu?")}));
  EXPECT_EQ(drot(), zaciatok() + QStringList({"P?", "B00", "!"}));
  EXPECT_TRUE(udalosti().isEmpty());
}

TEST_F(OfflineKomunikaciaTest, AFailedStoreIsReportedAndNeverASuccess) {
  // A read-out of the marker and three entries whose store fails at the
  // second insertion: the log keeps nothing of it, the pointer stays.
  sql(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku = 0"));
  boxes.answer(MsgResult::Yes).answer(MsgResult::OK);
  // Fail the store's second insertion once the read-out is over.
  bool nastavene = false;
  prerusit = [this, &nastavene] {
    if (logy.contains(QStringLiteral("Spanie...")) && !nastavene) {
      nastavene = true;
      jet::Database::FailNthCall(1 + 2);  // begin, then one insertion per record
    }
    return false;
  };
  EXPECT_FALSE(spusti());
  jet::Database::FailNthCall(0);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Critical);
  EXPECT_TRUE(boxes.texts()[1].startsWith(QStringLiteral("3999\r\n"))) << boxes.texts()[1].toStdString();
  EXPECT_TRUE(udalosti().isEmpty());
  EXPECT_EQ(ulozenyPtr(), 0);
  EXPECT_EQ(drot().last(), QStringLiteral("!"));
}

}  // namespace
