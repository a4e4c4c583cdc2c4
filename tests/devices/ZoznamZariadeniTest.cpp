// Rules of the device list: a new address, the key count, deleting a device.

#include "DevicesFixture.h"
#include "ZariadeniaFixture.h"
#include "db/HlasoveVyzvy.h"
#include "devices/ZoznamZariadeni.h"
#include "link/SpracovanieUdalosti.h"
#include "platform/sound/RecordingSound.h"

namespace devicestest {
namespace {

using Vysledok = NovaSietovaAdresa::Vysledok;

class ZoznamZariadeniTest : public ZariadeniaTest {};

TEST_F(ZoznamZariadeniTest, NewAddressMustBeAFreeNumberUpTo254) {
  zariadenie(7, 1, QString::fromUtf8("Vrátnica"));
  struct Pripad {
    const char* odpoved;
    Vysledok vysledok;
    int adresa;
  };
  const Pripad pripady[] = {
      {"", Vysledok::Prazdna, -1},       {"254", Vysledok::Volna, 254},    {"0", Vysledok::Volna, 0},
      {"255", Vysledok::Nekorektna, -1}, {"-1", Vysledok::Nekorektna, -1}, {"abc", Vysledok::Nekorektna, -1},
      {"300", Vysledok::Nekorektna, -1}, {"2.5", Vysledok::Volna, 2},      {"3,5", Vysledok::Volna, 4},
      {" 12 ", Vysledok::Volna, 12},     {"7", Vysledok::Existuje, 7},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.odpoved);
    const auto v = OverNovuSietovuAdresu(QString::fromLatin1(p.odpoved));
    EXPECT_EQ(v.vysledok, p.vysledok);
    if (p.vysledok != Vysledok::Nekorektna) {
      EXPECT_EQ(v.adresa, p.adresa);
    }
  }
  EXPECT_EQ(OverNovuSietovuAdresu("300").Sprava(), QString::fromUtf8("Treba zadať korektnú sieťovú adresu <0;254>"));
  EXPECT_EQ(OverNovuSietovuAdresu("7").Sprava(), QString::fromUtf8("Už existuje sieťová adresa:7\r\nVrátnica"));
}

TEST_F(ZoznamZariadeniTest, KeyCountTakesEachKeyOnce) {
  zariadenie(3, 1);
  EXPECT_EQ(PocetKlucovNaZariadeni(3), 0);
  sql("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon) "
      "VALUES (3, 'aaaaaaaaaaaaaaaa', 1), (3, 'bbbbbbbbbbbbbbbb', 1), (4, 'cccccccccccccccc', 1)");
  sql("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES ('aaaaaaaaaaaaaaaa', 'G1'), "
      "('aaaaaaaaaaaaaaaa', 'G2'), ('dddddddddddddddd', 'G2'), ('eeeeeeeeeeeeeeee', 'G3')");
  sql("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, kod_povolenych_casovych_zon) "
      "VALUES (3, 'G1', 1), (3, 'G2', 1), (3, 'G2', 2), (4, 'G3', 1)");
  EXPECT_EQ(PocetKlucovNaZariadeni(3), 3);  // a, b and d
  EXPECT_EQ(PocetKlucovNaZariadeni(4), 2);
}

TEST_F(ZoznamZariadeniTest, DeleteQuestionNamesAddressAndLocation) {
  EXPECT_EQ(OtazkaVymazaniaZariadenia(9, ""),
            QString::fromUtf8("Želáte si vymazať zariadenie?\r\nSieťová adresa:9\r\n"));
}

// Every row keyed to the address, so that nothing passes to a new device
// added at it later.
class VymazanieTest : public ZariadeniaTest {
 protected:
  void naplnZariadenie(int a) {
    zariadenie(a, 1, QString::fromUtf8("Sklad"));
    parametre(a, 1);
    nazov(a, 1, "Vstup");
    const QVariantList p{a};
    sql("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny) VALUES (?, 'G')", p);
    sql("INSERT INTO dialkove_otvaranie_dveri (sietova_adresa, popis, pozicia_tlacitka_pixel_x, "
        "pozicia_tlacitka_pixel_y) VALUES (?, 'x', 0, 0)",
        p);
    sql("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu) VALUES (?, ?)", {a, 100 + a});
    sql("INSERT INTO alarmy (datumcas_zaradenia, stav_alarmu, sietova_adresa) VALUES (#2026-1-1#, 1, ?)", p);
    sql("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca) VALUES (?, 'a')", p);
    sql("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca) VALUES (?, 'a')", p);
    sql("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo) VALUES (?, 1)", p);
    sql("INSERT INTO gsm_otvaranie_dveri (sietova_adresa, telefonne_cislo) VALUES (?, ?)",
        {a, QString::number(900 + a)});
    sql("INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (identifikator_kluca, "
        "sietova_adresa_na_otvorenie, poznamky, id) VALUES ('a', ?, '', ?)",
        {a, a});
    sql("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) VALUES (1, ?)", p);
    sql("INSERT INTO kontrola_obchodzky (poradove_cislo_zastavky, sietova_adresa, cas_dorazenia_minuty) "
        "VALUES (?, ?, 5)",
        {a, a});
    sql("INSERT INTO online_sledovanie_udalosti_definicie (id_zony, smer_vstupu_kod, sietova_adresa) VALUES (1, 1, ?)",
        p);
    sql("INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
        "VALUES (?, #2026-1-1#, 'a', 1)",
        p);
  }
  // Rows of the address in every table that has them, "table:count".
  QStringList zvysky(int a) {
    QStringList out;
    for (const QString& t : db().TableNames()) {
      auto def = db().GetTableDef(t);
      QString pole;
      for (const auto& f : def->fields)
        if (f.name == "sietova_adresa" || f.name == "sietova_adresa_na_otvorenie") pole = f.name;
      if (pole.isEmpty()) continue;
      const int n = pocet(t, pole + " = ?", {a});
      if (n) out << t + ':' + QString::number(n);
    }
    out.sort();
    return out;
  }
};

TEST_F(VymazanieTest, DeletesEveryRowOfTheAddressAndJournalsIt) {
  naplnZariadenie(5);
  naplnZariadenie(6);
  const QStringList inaAdresa = zvysky(6);
  const auto chyba = VymazZariadenie(5);
  EXPECT_FALSE(chyba) << chyba.description.toStdString();
  // The history stays: the key events and the journal, with the new line; and
  // the voice prompt keeps the device it was limited to.
  EXPECT_EQ(zvysky(5), QStringList({"hlasove_vyzvy_zariadenia:1", "udalosti_s_klucami:1", "zurnal:1"}));
  EXPECT_EQ(hodnota("SELECT udalost FROM zurnal WHERE sietova_adresa = 5").toString(),
            QString::fromUtf8("Vymazanie zariadenia Sklad"));
  EXPECT_EQ(zvysky(6), inaAdresa);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

TEST_F(VymazanieTest, AnyFailingStepLeavesEverythingAsItWas) {
  naplnZariadenie(5);
  const QStringList pred = zvysky(5);
  // The device stays, and so does its pointer on the disk: the polling reads
  // it on from there.
  gIniSubor.setIniString("UKAZOVATELE_NA_DISKU", "5", "10");
  // The location is read (1), the transaction begun (2); then the first
  // delete, one in the middle, the journal line and the commit fail.
  for (int n : {3, 10, 17, 18}) {
    SCOPED_TRACE(n);
    jet::Database::FailNthCall(n);
    const auto chyba = VymazZariadenie(5);
    jet::Database::FailNthCall(0);
    EXPECT_EQ(chyba.number, 3999);
    EXPECT_EQ(zvysky(5), pred);
    EXPECT_EQ(db().TransactionLevel(), 0);
    EXPECT_EQ(gIniSubor.IniString("UKAZOVATELE_NA_DISKU", "5").toStdString(), "10");
  }
}

// A prompt limited to the deleted device does not become one for every
// device: the next event of its key elsewhere neither plays nor counts it.
TEST_F(VymazanieTest, APromptLimitedToTheDeletedDeviceStaysSilentAtTheOthers) {
  const QString kluc = QStringLiteral("0123456789abcdef");
  zariadenie(5, 1, QString::fromUtf8("Sklad"));
  zariadenie(6, 1, QString::fromUtf8("Vrátnica"));
  folder.write("vyzva.wav", "RIFF");
  ASSERT_EQ(NastavHlasovuVyzvu(kluc, {}, {}, folder.file("vyzva.wav"), 0, QStringLiteral("5"), true), 1);
  platform::RecordingSound zvuk;

  const auto chyba = VymazZariadenie(5);
  ASSERT_FALSE(chyba) << chyba.description.toStdString();
  SpracujUdalostSKlucom(6, platform::Now(), kluc, 1);
  EXPECT_TRUE(zvuk.requests.empty());
  EXPECT_EQ(hodnota("SELECT pocet_prehravani FROM hlasove_vyzvy").toInt(), 0);

  // At the address it was kept to, once a device is there again, it plays.
  zariadenie(5, 1);
  SpracujUdalostSKlucom(5, platform::Now(), kluc, 1);
  ASSERT_EQ(zvuk.requests.size(), 1u);
  EXPECT_EQ(zvuk.requests[0].path, folder.file("vyzva.wav"));
  EXPECT_EQ(hodnota("SELECT pocet_prehravani FROM hlasove_vyzvy").toInt(), 1);
}

// A lock deleted and another, used one put at its address: the new lock's
// pointer lands a little ahead of where the deleted one's records ended on
// the disk. It is read from its own pointer, as a device the program has not
// read before; the slots in between are the other lock's history, none of
// them stored as events of this address.
class VymazanieNaZberniciTest : public DevicesTest {};

TEST_F(VymazanieNaZberniciTest, ADeviceDeletedAndAddedAgainIsReadFromItsOwnPointer) {
  const QByteArray kluc = "0123456789ABCDEF";
  const QDateTime t(QDate(2026, 1, 15), QTime(8, 0));
  busDevice(5, 1);
  for (int i = 0; i < 10; ++i) sim->AddEvent(5, t.addSecs(i), kluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 10) && ini("UKAZOVATELE_NA_DISKU", 5) == "10"; }));

  const auto chyba = VymazZariadenie(5);
  ASSERT_FALSE(chyba) << chyba.description.toStdString();
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5), "");
  // The other lock read its slots 10 to 39 elsewhere and has one new record.
  sim->SetPointers(5, 10, 0);
  for (int i = 0; i < 30; ++i) sim->AddEvent(5, t.addDays(1).addSecs(i), kluc, '2');
  sim->SetPointers(5, 40, 40);
  sim->AddEvent(5, t.addDays(2), kluc, '1');
  device(5, 1);
  ResetujKomunikaciu();  // as the properties window of the new device does when it closes
  ASSERT_TRUE(pollUntil([&] { return pointerIs(5, 41); }));
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 5")), 11);
  EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE smer_vstupu_kod = 2")), 0);
}

// A lock deleted while a burst of its records is read: the reading ends
// there, its kept pointer with it. No more of its records is stored, it is
// asked for nothing more, and no pointer on the disk comes back for it to be
// read again from by a device added later at its address.
TEST_F(VymazanieNaZberniciTest, ADeviceDeletedInTheMiddleOfABurstIsReadNoFurther) {
  const QByteArray kluc = "0123456789ABCDEF";
  const QDateTime t(QDate(2026, 1, 15), QTime(8, 0));
  busDevice(5, 1);
  busDevice(6, 1);
  sim->AddEvent(5, t, kluc, '1');
  ASSERT_TRUE(pollUntil([&] { return ini("UKAZOVATELE_NA_DISKU", 5) == "1"; }));
  for (int i = 1; i <= 10; ++i) sim->AddEvent(5, t.addSecs(i), kluc, '1');
  const auto zaznamov = [&] {
    return count(QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE sietova_adresa = 5"));
  };
  ASSERT_TRUE(pollUntil([&] { return zaznamov() == 1 + 4; }));

  const auto chyba = VymazZariadenie(5);
  ASSERT_FALSE(chyba) << chyba.description.toStdString();
  const size_t ziadosti = payloads(5).size();
  // The other device's next record: the deleted one's turn has ended and the
  // next pass is under way.
  sim->AddEvent(6, t, kluc, '1');
  ASSERT_TRUE(pollUntil([&] { return pointerIs(6, 1) && ini("UKAZOVATELE_NA_DISKU", 6) == "1"; }));
  EXPECT_EQ(zaznamov(), 1 + 4);
  EXPECT_EQ(payloads(5).size(), ziadosti);
  EXPECT_EQ(ini("UKAZOVATELE_NA_DISKU", 5).toStdString(), "");
}

}  // namespace
}  // namespace devicestest
