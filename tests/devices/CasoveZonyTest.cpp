// The system time zones: the editor's save and the check list's texts and
// codes.

#include "ZariadeniaFixture.h"
#include "devices/CasoveZony.h"

namespace devicestest {
namespace {

using Druh = VysledokUlozeniaZon::Druh;
using Riadky = std::array<RiadokCasovejZony, kPocetCasovychZon>;

RiadokCasovejZony Definovana(const char* od, const char* po, int dni = 0) {
  RiadokCasovejZony r;
  r.definovana = true;
  r.od = QString::fromLatin1(od);
  r.do_ = QString::fromLatin1(po);
  r.dniVTyzdni = dni;
  return r;
}

class CasoveZonyTest : public ZariadeniaTest {};

TEST_F(CasoveZonyTest, TimeTextsGiveTheWholeMinutes) {
  EXPECT_EQ(CasNaSekundy("08:00"), 8 * 3600);
  EXPECT_EQ(CasNaSekundy("8:05"), 8 * 3600 + 5 * 60);
  EXPECT_EQ(CasNaSekundy("08:00:45"), 8 * 3600);  // seconds are dropped
  EXPECT_EQ(CasNaSekundy("23:59"), 23 * 3600 + 59 * 60);
  for (const char* zly : {"", "24:00", "abc", "12:60", "8"}) EXPECT_FALSE(CasNaSekundy(zly)) << zly;
}

TEST_F(CasoveZonyTest, SaveStoresTheDefinedRowsAndNarrowsEveryDeviceMask) {
  zona(3, 0, 59);
  parametre(1, 0xFF);
  parametre(2, 0x05);
  Riadky r;
  r[0] = Definovana("08:00", "08:00", 1);
  r[1] = Definovana("07:30", "23:59", 2);
  r[1].dvereOtvorene = true;
  r[1].lenVstup = true;  // hidden behind the door box: not stored
  r[3] = Definovana("06:00", "14:00");
  r[3].lenVystup = true;
  r[4] = Definovana("06:00", "14:00");
  r[4].lenVstup = true;
  r[5].od = "xx";  // not defined: neither validated nor stored
  const auto v = UlozCasoveZony(r);
  ASSERT_EQ(v.druh, Druh::Ulozene) << v.chyba.description.toStdString();
  EXPECT_EQ(
      riadky("SELECT poradove_cislo, od_sekundy, do_sekundy, dni_v_tyzdny_kod, dvere_otvorene_flag, "
             "zakazany_vstup, zakazany_vystup FROM casove_zony_systemu ORDER BY poradove_cislo"),
      QStringList({"1 | 28800 | 28859 | 1 | false | false | false", "2 | 27000 | 86399 | 2 | true | false | false",
                   "4 | 21600 | 50459 | 0 | false | true | false", "5 | 21600 | 50459 | 0 | false | false | true"}));
  // Zone 3 left: every mask loses its bit, other bits stay.
  EXPECT_EQ(riadky("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov ORDER BY sietova_adresa"),
            QStringList({"27", "1"}));
}

TEST_F(CasoveZonyTest, NoZoneDefinedEmptiesTheTableAndEveryMask) {
  zona(1, 0, 59);
  parametre(1, 0x07);
  EXPECT_EQ(UlozCasoveZony(Riadky{}).druh, Druh::Ulozene);
  EXPECT_EQ(pocet("casove_zony_systemu"), 0);
  EXPECT_EQ(hodnota("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov").toInt(), 0);
}

TEST_F(CasoveZonyTest, AnInvalidLaterRowRollsBackEverythingAndNamesTheRow) {
  struct Pripad {
    const char* od;
    const char* po;
    Druh druh;
    const char* sprava;
  };
  const Pripad pripady[] = {
      {"", "10:00", Druh::ChybaOd, "Zadajte 'Od' čas"},
      {"10:00", "24:00", Druh::ChybaDo, "Zadajte 'Do' čas"},
      {"22:00", "06:00", Druh::OdPoDo, "'Od' musí byť skôr než 'Do'"},
  };
  zona(7, 100 * 60, 200 * 60 + 59);
  parametre(1, 0x40);
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.od);
    Riadky r;
    r[0] = Definovana("08:00", "09:00");
    r[1] = Definovana("10:00", "11:00");
    r[2] = Definovana(p.od, p.po);
    const auto v = UlozCasoveZony(r);
    EXPECT_EQ(v.druh, p.druh);
    EXPECT_EQ(v.riadok, 3);
    EXPECT_EQ(v.Sprava(), QString::fromUtf8(p.sprava));
    EXPECT_EQ(riadky("SELECT poradove_cislo FROM casove_zony_systemu"), QStringList({"7"}));
    EXPECT_EQ(hodnota("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov").toInt(), 0x40);
    EXPECT_EQ(db().TransactionLevel(), 0);
  }
}

TEST_F(CasoveZonyTest, ADatabaseFailureDuringTheSaveRollsEverythingBack) {
  zona(7, 0, 59);
  parametre(1, 0x41);
  Riadky r;
  r[0] = Definovana("08:00", "09:00");
  r[1] = Definovana("10:00", "11:00");
  // begin, delete, first insert, then the second insert fails
  jet::Database::FailNthCall(4);
  const auto v = UlozCasoveZony(r);
  jet::Database::FailNthCall(0);
  EXPECT_EQ(v.druh, Druh::ChybaDatabazy);
  EXPECT_EQ(v.chyba.number, 3999);
  EXPECT_EQ(riadky("SELECT poradove_cislo FROM casove_zony_systemu"), QStringList({"7"}));
  EXPECT_EQ(hodnota("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov").toInt(), 0x41);
}

TEST_F(CasoveZonyTest, ItemTextsFollowTheFixedFormat) {
  CasovaZona z;
  z.cislo = 3;
  z.odSekundy = 8 * 3600;
  z.doSekundy = 16 * 3600 + 59 * 60 + 59;
  z.zakazanyVstup = true;
  EXPECT_EQ(TextPolozkyZony(z), QString::fromUtf8("3.   08:00-16:59 zakázaný vstup"));
  z.dvereOtvorene = z.zakazanyVystup = true;
  z.doSekundy = 86399;
  EXPECT_EQ(TextPolozkyZony(z), QString::fromUtf8("3.   08:00-23:59 stále otvorené zakázaný vstup zakázaný výstup"));
  EXPECT_EQ(CisloZonyZTextu(TextPolozkyZony(z)), 3);
  EXPECT_EQ(CisloZonyZTextu("bez cisla"), 0);
}

TEST_F(CasoveZonyTest, CheckListFiltersByTheDeviceMaskAndTheOpenDoorAndTicksTheCode) {
  zona(1, 0, 59);
  zona(2, 60, 119, true);
  zona(3, 120, 179);
  zona(5, 180, 239);
  parametre(4, 0x07);  // zones 1, 2, 3
  auto cisla = [](const ObsahZoznamuZon& o) {
    QStringList out;
    for (const auto& p : o.polozky) out << QString::number(CisloZonyZTextu(p.text)) + (p.zaskrtnuta ? "x" : "");
    return out.join(' ');
  };
  // Device window: every zone, open-door zones too.
  EXPECT_EQ(cisla(ZonyPreZoznam(4, 0x16, true, true)), "1 2x 3x 5x");
  // Key and group windows: the device's zones without the open-door ones;
  // bits of zones not listed tick nothing and are gone from the code read back.
  const auto kluc = ZonyPreZoznam(4, 0x17, false, false);
  EXPECT_EQ(cisla(kluc), "1x 3x");
  EXPECT_EQ(KodOznacenychZon(kluc.polozky), 0x05);
  EXPECT_TRUE(kluc.viditelny);
  // A device without a parameter row has mask 0.
  EXPECT_EQ(cisla(ZonyPreZoznam(9, 0xFF, false, true)), "");
  // Code 0: listed, nothing ticked, 0 read back.
  EXPECT_EQ(KodOznacenychZon(ZonyPreZoznam(4, 0, true, true).polozky), 0);
}

TEST_F(CasoveZonyTest, CheckListRoundTripsEveryCodeOfTheDefinedZones) {
  for (int n = 1; n <= 8; ++n) zona(n, n * 60, n * 60 + 59);
  for (int kod : {0, 1, 0x80, 0x55, 0xAA, 0xFF}) {
    const auto o = ZonyPreZoznam(0, quint8(kod), true, true);
    ASSERT_EQ(o.polozky.size(), 8u);
    EXPECT_EQ(KodOznacenychZon(o.polozky), kod);
  }
}

TEST_F(CasoveZonyTest, ZoneNumbersOutsideOneToEightAreSkipped) {
  zona(0, 0, 59);
  zona(2, 60, 119);
  zona(9, 120, 179);
  zona(200, 180, 239);
  const auto o = ZonyPreZoznam(0, 0xFF, true, true);
  ASSERT_EQ(o.polozky.size(), 1u);
  EXPECT_EQ(CisloZonyZTextu(o.polozky[0].text), 2);
  EXPECT_EQ(KodOznacenychZon(o.polozky), 0x02);
  EXPECT_EQ(NacitajCasoveZony().size(), 1u);
  // An item text of such a number never reaches the code either.
  EXPECT_EQ(KodOznacenychZon({{"9.   00:00-00:59", true}, {"0.   00:00-00:59", true}}), 0);
}

TEST_F(CasoveZonyTest, AnEmptyZoneTableGivesAnInvisibleEmptyList) {
  const auto o = ZonyPreZoznam(0, 0xFF, true, true);
  EXPECT_FALSE(o.viditelny);
  EXPECT_TRUE(o.polozky.empty());
}

}  // namespace
}  // namespace devicestest
