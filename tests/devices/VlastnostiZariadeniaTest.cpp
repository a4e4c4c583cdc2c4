// The device properties: standard settings, loading, the checks of the save
// in their order, and the rows written per type.

#include "ZariadeniaFixture.h"
#include "devices/DovodyOdchodov.h"
#include "devices/TypZariadenia.h"
#include "devices/VlastnostiZariadenia.h"

namespace devicestest {
namespace {

// Builds complete device data and saves it, so that a test changes just the fields it is about.
// The data from nove passes the checks for types 1 to 4 as it stands.
class VlastnostiZariadeniaTest : public ZariadeniaTest {
 protected:
  // A new device of a type with the standard settings, as the window offers it.
  UdajeZariadenia nove(int adresa, int typ) {
    UdajeZariadenia u;
    u.sietovaAdresa = QString::number(adresa);
    NastavStandardneNastavenia(u, true);
    u.typ = TextPolozkyTypu("Typ", typ);
    return u;
  }
  VysledokUlozeniaZariadenia uloz(const UdajeZariadenia& u, bool nove) {
    // The flag is global and a successful save raises it. Clearing it first lets a test tell
    // whether this very save did so, as when a refused second save must leave it false.
    gZmenaPriradeniaKlucov = false;
    return UlozVlastnostiZariadenia(u, nove);
  }
};

// An entry is the label, 40 spaces, a dash and the code. Reading it back must take the digits
// after the last dash, since a label may hold a dash itself: "A-B" with code 12 gives 12, not a
// failure at "B". Text without a code yields no value.
TEST_F(VlastnostiZariadeniaTest, TypeEntriesCarryTheirCodeAtTheEnd) {
  EXPECT_EQ(TextPolozkyTypu("Zámok", 3), QString::fromUtf8("Zámok") + QString(40, ' ') + "-3");
  EXPECT_EQ(KodTypuZTextu(TextPolozkyTypu("A-B", 12)), 12);
  EXPECT_FALSE(KodTypuZTextu("bez kodu"));
  const auto polozky = PolozkyTypovZariadeni();
  ASSERT_EQ(polozky.size(), 4u);
  EXPECT_EQ(polozky[0], TextPolozkyTypu(QString::fromUtf8("Štandardný sieťový zámok"), 1));
}

// Type 7 stands for a code with no panel of its own: the panel name is empty and the zone list is
// left alone, but the common boxes still show. Type 4 is the one case here that hides them.
TEST_F(VlastnostiZariadeniaTest, TypeSwitchShowsOnePanelAndSetsTheZoneListAndTheCommonBoxes) {
  struct Pripad {
    int typ;
    const char* panel;
    bool meni, zony, boxy;
  };
  const Pripad pripady[] = {
      {1, "fraStandardnySietovyZamok", true, true, true},
      {2, "fraStandardnyObjdenavacObedov", true, false, true},
      {3, "fraStandardnyDochadzkovyModul", true, true, true},
      {4, "fraStandardnyBateriovyModul", true, true, false},
      {7, "", false, false, true},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.typ);
    const ViditelnostTypu v = ViditelnostPreTyp(p.typ);
    EXPECT_EQ(v.panel, QString::fromLatin1(p.panel));
    EXPECT_EQ(v.menitCasoveZony, p.meni);
    // casoveZony carries a meaning only when menitCasoveZony is set, so it is not compared for a
    // type that leaves the list as it was.
    if (p.meni) {
      EXPECT_EQ(v.casoveZony, p.zony);
    }
    EXPECT_EQ(v.boxyKomunikacie, p.boxy);
  }
}

// Location and the repeated alarm are filled in beforehand to show that the standard settings
// leave them as they are, while names, times and reasons are overwritten.
TEST_F(VlastnostiZariadeniaTest, StandardSettingsOfANewAndOfAnExistingDevice) {
  UdajeZariadenia u;
  u.umiestnenie = "Brána";
  u.opakovanyAlarm = true;
  NastavStandardneNastavenia(u, true);
  EXPECT_EQ(u.pomenovanieDP1, "Vstup");
  EXPECT_EQ(u.pomenovanieDP2, QString::fromUtf8("Výstup"));
  EXPECT_EQ(u.zatvaraciCas, "60");
  EXPECT_EQ(u.menu[0], "Menu #1");
  EXPECT_EQ(u.menu[3], "Menu #4");
  EXPECT_EQ(u.dochadzkaVstup, "Vstup");
  EXPECT_EQ(u.dochadzkaVystup, QString::fromUtf8("Výstup"));
  // There are nine numbered entries even though only three have a text. The number and colon are
  // part of each entry.
  EXPECT_EQ(u.dovodyOdchodov,
            QStringList({"1:Odchod na obed", QString::fromUtf8("2:Služobná cesta"),
                         QString::fromUtf8("3:Zdravotné dôvody"), "4:", "5:", "6:", "7:", "8:", "9:"}));
  EXPECT_TRUE(u.nulovatZaznamnik);
  EXPECT_EQ(u.casTlacidla, "10");
  EXPECT_EQ(u.umiestnenie, "Brána");
  EXPECT_TRUE(u.opakovanyAlarm);
  // On an existing device the reasons are replaced in place and the recorder
  // reset goes off.
  u.dovodyOdchodov[0] = "1:Iné";
  NastavStandardneNastavenia(u, false);
  // Still nine: a second call that appended instead of replacing would give eighteen.
  EXPECT_EQ(u.dovodyOdchodov.size(), 9);
  EXPECT_EQ(u.dovodyOdchodov[0], "1:Odchod na obed");
  EXPECT_FALSE(u.nulovatZaznamnik);
}

// The index counts from zero while the number in the text counts from one. An index below the size
// replaces that entry, an index equal to the size appends, and a larger one is ignored so that no
// gap can arise in the numbering.
TEST_F(VlastnostiZariadeniaTest, ExitReasonEntries) {
  QStringList l;
  ZapisDovodOdchodu(l, 1, "x");  // fewer entries than k: nothing
  EXPECT_TRUE(l.isEmpty());
  ZapisDovodOdchodu(l, 0, "Obed");
  ZapisDovodOdchodu(l, 1, "");
  ZapisDovodOdchodu(l, 0, "Lekár");
  EXPECT_EQ(l, QStringList({QString::fromUtf8("1:Lekár"), "2:"}));
  // Only the first colon separates the number from the reason, so "4: a:b " keeps its second colon
  // and gives "a:b". Without a colon the whole trimmed text is the reason.
  EXPECT_EQ(TextDovoduOdchodu("4: a:b "), "a:b");
  EXPECT_EQ(TextDovoduOdchodu(" bez "), "bez");
  // Empty input and a blank must stay distinct: the first yields no value at all, the second
  // yields an empty reason, which the prompt describes as making that number not allowed. Other
  // input is trimmed and cut to 16 characters.
  EXPECT_FALSE(NovyDovodOdchodu(""));
  EXPECT_EQ(NovyDovodOdchodu("  Lekár  "), QString::fromUtf8("Lekár"));
  EXPECT_EQ(NovyDovodOdchodu(" "), "");
  EXPECT_EQ(NovyDovodOdchodu("12345678901234567890"), "1234567890123456");
  EXPECT_EQ(VyzvaDovoduOdchodu(),
            QString::fromUtf8("Zadajte dôvod odchodu\r\n(Ak len medzeru zadáte, tak dôvod odchodu s požadovaným "
                              "poradovým číslom nebude povolený)"));
}

// Reasons are stored under 100 plus their number. Reading goes up from 101 and ends at the first
// missing row, so 102 with an empty text still counts, the absent 103 ends the list, and 104 is
// never reached. Null flags load as false, and texts lose their outer spaces.
TEST_F(VlastnostiZariadeniaTest, LoadingReadsTheStoredDeviceAndStopsTheReasonsAtAGap) {
  sql("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie, kontaktna_osoba, nevypytovat, komm_ok, "
      "ignorovat_alarmy) VALUES (12, 3, '  Hala ', ' Ján ', True, Null, True)");
  sql("INSERT INTO parametre_zamkov (sietova_adresa, zatvaraci_cas_v_sec, opakovany_alarm, nulovat_zaznamnik, "
      "cas_aktualizovaneho_tlacidla_sec, kod_povolenych_casovych_zon, zamok_je_vystupovy) "
      "VALUES (12, 45, True, True, 7, 5, Null)");
  nazov(12, 1, " Príchod ");
  nazov(12, 2, "Odchod");
  nazov(12, 101, "Obed ");
  nazov(12, 102, "");
  nazov(12, 104, "Nevidno");
  int typ = 0;
  // The type comes back as a number through the pointer. Tests that save loaded data turn it into
  // list text first, because the save refuses an empty type.
  const UdajeZariadenia u = NacitajZariadenie(12, &typ);
  EXPECT_EQ(typ, 3);
  EXPECT_EQ(u.sietovaAdresa, "12");
  EXPECT_EQ(u.umiestnenie, "Hala");
  EXPECT_EQ(u.kontaktnaOsoba, QString::fromUtf8("Ján"));
  EXPECT_TRUE(u.nevypytovat);
  EXPECT_FALSE(u.kommOk);
  EXPECT_TRUE(u.ignorovatAlarmy);
  EXPECT_EQ(u.zatvaraciCas, "45");
  EXPECT_TRUE(u.opakovanyAlarm);
  EXPECT_TRUE(u.nulovatZaznamnik);
  EXPECT_FALSE(u.zariadenieJeVystupove);
  EXPECT_EQ(u.casTlacidla, "7");
  EXPECT_EQ(u.kodCasovychZon, 5);
  EXPECT_EQ(u.pomenovanieDP1, QString::fromUtf8("Príchod"));
  // The same stored row feeds several fields: code 1 is at once the first name, the first menu
  // text and the arrival text. Which of them is written back depends on the type.
  EXPECT_EQ(u.menu[0], QString::fromUtf8("Príchod"));
  EXPECT_EQ(u.menu[2], "");
  EXPECT_EQ(u.dochadzkaVystup, "Odchod");
  EXPECT_EQ(u.dovodyOdchodov, QStringList({"1:Obed", "2:"}));
}

// The order is proved by cases that spoil two fields at once. With no type and a closing time of
// "x", the type is reported; with "-1" and no arrival text, the closing time is; arrival comes
// before departure, and departure before the button time. Swapping two checks in the save makes
// one of these fail.
TEST_F(VlastnostiZariadeniaTest, ChecksRunInOrderAndTheFirstFailingOneStopsTheSave) {
  struct Pripad {
    const char* nazov;
    int typ;
    std::function<void(UdajeZariadenia&)> zmena;
    const char* ovladac;
    const char* sprava;
  };
  // The closing time is reported by a message without a control, the attendance fields by a
  // control without a message. "1e12" must end in the interval message, so it is read as a number
  // and found too large rather than failing to convert.
  const Pripad pripady[] = {
      {"no type", 1,
       [](UdajeZariadenia& u) {
         u.typ.clear();
         u.zatvaraciCas = "x";
       },
       "cboTypZariadenia", "Treba si zvoliť typ zariadenia"},
      {"letters", 1, [](UdajeZariadenia& u) { u.zatvaraciCas = "abc"; }, "", "Treba zadať zatvárací čas v sekundách"},
      {"201", 4, [](UdajeZariadenia& u) { u.zatvaraciCas = "201"; }, "",
       "Treba zadať zatvárací čas v sekundách v intervale <0;200>"},
      {"-1", 3,
       [](UdajeZariadenia& u) {
         u.zatvaraciCas = "-1";
         u.dochadzkaVstup.clear();
       },
       "", "Treba zadať zatvárací čas v sekundách v intervale <0;200>"},
      {"too large", 1, [](UdajeZariadenia& u) { u.zatvaraciCas = "1e12"; }, "",
       "Treba zadať zatvárací čas v sekundách v intervale <0;200>"},
      {"arrival", 3,
       [](UdajeZariadenia& u) {
         u.dochadzkaVstup = "  ";
         u.dochadzkaVystup.clear();
       },
       "txtDochadzkaVstup", ""},
      {"departure", 3,
       [](UdajeZariadenia& u) {
         u.dochadzkaVystup.clear();
         u.casTlacidla = "x";
       },
       "txtDochadzkaVystup", ""},
      {"button letters", 3, [](UdajeZariadenia& u) { u.casTlacidla = "x"; }, "txtCasAktualizovanehoTlacitka", ""},
      {"button -1", 3, [](UdajeZariadenia& u) { u.casTlacidla = "-1"; }, "txtCasAktualizovanehoTlacitka", ""},
      {"button 61", 3, [](UdajeZariadenia& u) { u.casTlacidla = "61"; }, "txtCasAktualizovanehoTlacitka", ""},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazov);
    UdajeZariadenia u = nove(20, p.typ);
    p.zmena(u);
    const auto v = uloz(u, true);
    // Must be an ASSERT, because the next lines dereference the value.
    ASSERT_TRUE(v.overenie);
    EXPECT_EQ(v.overenie->ovladac, QString::fromLatin1(p.ovladac));
    EXPECT_EQ(v.overenie->sprava, QString::fromUtf8(p.sprava));
    // A refused save writes no row, which is also why every case can reuse address 20.
    EXPECT_EQ(pocet("zariadenia"), 0);
    EXPECT_EQ(pocet("parametre_zamkov"), 0);
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
  }
  // The bounds pass; a lunch-order terminal's closing time is not looked at.
  const std::pair<int, std::function<void(UdajeZariadenia&)>> dobre[] = {
      {1, [](UdajeZariadenia& u) { u.zatvaraciCas = "0"; }},
      {1, [](UdajeZariadenia& u) { u.zatvaraciCas = "200,5"; }},
      {3, [](UdajeZariadenia& u) { u.casTlacidla = "0"; }},
      {3, [](UdajeZariadenia& u) { u.casTlacidla = "60"; }},
      {2, [](UdajeZariadenia& u) { u.zatvaraciCas = "abc"; }},
  };
  // Only the check is called here, so nothing is stored. "200,5" uses a decimal comma and passes
  // although it exceeds 200; the network lock test below shows it stored as 200.
  for (const auto& [typ, zmena] : dobre) {
    UdajeZariadenia u = nove(20, typ);
    zmena(u);
    EXPECT_FALSE(OverVlastnostiZariadenia(u));
  }
}

TEST_F(VlastnostiZariadeniaTest, ANewNetworkLockIsMarkedForUpdateWithItsNamesAndDefaults) {
  UdajeZariadenia u = nove(20, kTypSietovyZamok);
  u.umiestnenie = "  Vrátnica ";
  u.kontaktnaOsoba = "Ema";
  u.pomenovanieDP2.clear();
  u.zatvaraciCas = "200,5";
  u.oznacitPriDochadzke = u.zariadenieJeVystupove = true;
  // Hexadecimal 21 sets bits 0 and 5, that is zones 1 and 6, and reads back as 33 in the row
  // below.
  u.kodCasovychZon = 0x21;
  const auto v = uloz(u, true);
  ASSERT_TRUE(v.Ulozene()) << v.SpravaChyby().toStdString();
  EXPECT_EQ(riadky("SELECT typ_zariadenia, umiestnenie, kontaktna_osoba, nevypytovat, ignorovat_alarmy, "
                   "treba_aktualizovat FROM zariadenia"),
            QStringList({QString::fromUtf8("1 | Vrátnica | Ema | false | false | true")}));
  // The button time is stored as 1 although the standard settings offer 10, since that field
  // belongs to the attendance module. The recorder pointer stays Null on a new row.
  EXPECT_EQ(riadky("SELECT zatvaraci_cas_v_sec, ponuknut_pri_generovani_dochadzky, nezaznamenat_udalosti_s_klucami, "
                   "zamok_je_vystupovy, cas_aktualizovaneho_tlacidla_sec, nulovat_zaznamnik, "
                   "kod_povolenych_casovych_zon, opakovany_alarm, ptr_v_zaznamniku FROM parametre_zamkov"),
            QStringList({"200 | true | false | true | 1 | true | 33 | false | <null>"}));
  // The cleared second name still gets a row with an empty text. Codes 10, 11 and 50 to 52 are
  // added by the save itself, making seven rows in all.
  EXPECT_EQ(nazvy(20), QStringList({"1=Vstup", "2=", "10=A", "11=B", QString::fromUtf8("50=Inicializácia záznamníka"),
                                    "51=Zapnutie", "52=Vypnutie"}));
  EXPECT_TRUE(gZmenaPriradeniaKlucov);
  // The same address again in new-device mode: refused by the register's
  // unique address, and nothing of the second try stays.
  u.umiestnenie = "Iné";
  const auto znova = uloz(u, true);
  EXPECT_EQ(znova.chyba.number, 3022);
  EXPECT_TRUE(znova.SpravaChyby().startsWith("3022\r\n"));
  EXPECT_EQ(pocet("zariadenia"), 1);
  EXPECT_EQ(pocet("pomenovanie_dp"), 7);
  EXPECT_FALSE(gZmenaPriradeniaKlucov);
}

// The first string lists closing time, offered for attendance, events not recorded, exit lock and
// button time. A type stores only the settings it has: the lunch terminal gets 0 seconds despite
// the 60 in the data, and only the attendance module keeps the button time of 10.
TEST_F(VlastnostiZariadeniaTest, RowsWrittenForEachType) {
  struct Pripad {
    int typ;
    const char* parametre;
    QStringList nazvy;
  };
  const Pripad pripady[] = {
      {2, "0 | false | false | false | 1", {"1=Menu #1", "3=Menu #3", "10=A", "11=B"}},
      {3,
       "60 | true | false | false | 10",
       {"1=Vstup", QString::fromUtf8("2=Výstup"), "10=A", "11=B", "101=Odchod na obed",
        QString::fromUtf8("102=Služobná cesta"), QString::fromUtf8("103=Zdravotné dôvody"),
        "104=", "105=", "106=", "107=", "108=", "109="}},
      {4, "60 | true | true | true | 1", {"1=Vstup", QString::fromUtf8("2=Výstup"), "10=A", "11=B"}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.typ);
    UdajeZariadenia u = nove(30 + p.typ, p.typ);
    // Blank menu texts are skipped for type 2, which leaves codes 1 and 3. Empty exit reasons of
    // type 3 are written all the same, because a missing row would end the list on loading.
    u.menu[1] = u.menu[3] = " ";
    // All three flags are switched on for every type, so a false in the expected row shows that
    // the type drops that flag.
    u.oznacitPriDochadzke = u.nezaznamenatUdalosti = u.zariadenieJeVystupove = true;
    ASSERT_TRUE(uloz(u, true).Ulozene());
    EXPECT_EQ(riadky("SELECT zatvaraci_cas_v_sec, ponuknut_pri_generovani_dochadzky, nezaznamenat_udalosti_s_klucami, "
                     "zamok_je_vystupovy, cas_aktualizovaneho_tlacidla_sec FROM parametre_zamkov "
                     "WHERE sietova_adresa = ?",
                     {30 + p.typ}),
              QStringList({p.parametre}));
    // Names whose code begins with 5, such as 50 to 52, are left out here; the network lock test
    // compares them.
    QStringList bezPredvolenych;
    for (const QString& n : nazvy(30 + p.typ))
      if (!n.startsWith("5")) bezPredvolenych << n;
    EXPECT_EQ(bezPredvolenych, p.nazvy);
  }
}

TEST_F(VlastnostiZariadeniaTest, WhatMarksAnExistingDeviceForUpdate) {
  UdajeZariadenia u = nove(40, kTypDochadzkovyModul);
  ASSERT_TRUE(uloz(u, true).Ulozene());
  // Clears the mark, loads the device, applies one change, saves, and tells whether the save set
  // the mark. Changes stay in the database, so each call starts from what the previous one left.
  auto znova = [&](const std::function<void(UdajeZariadenia&)>& zmena) {
    // Without this reset a mark from an earlier save would make every later answer true.
    sql("UPDATE zariadenia SET treba_aktualizovat = False");
    int typ = 0;
    UdajeZariadenia n = NacitajZariadenie(40, &typ);
    n.typ = TextPolozkyTypu("Typ", typ);
    zmena(n);
    EXPECT_TRUE(uloz(n, false).Ulozene());
    return trebaAktualizovat(40);
  };
  // Loading and saving without a change must not mark the device, so the loaded texts and numbers
  // have to compare equal to the stored ones.
  EXPECT_FALSE(znova([](UdajeZariadenia&) {}));
  // Location, allowed zones, polling, ignored alarms and the recorder reset are stored without
  // marking the device.
  EXPECT_FALSE(znova([](UdajeZariadenia& n) {
    n.umiestnenie = "Nové";
    n.kodCasovychZon = 3;
    n.nevypytovat = n.ignorovatAlarmy = true;
    n.nulovatZaznamnik = false;
  }));
  EXPECT_TRUE(znova([](UdajeZariadenia& n) { n.dovodyOdchodov[3] = "4:Lekár"; }));
  EXPECT_TRUE(znova([](UdajeZariadenia& n) { n.dochadzkaVstup = "vstup"; }));  // letter case counts
  EXPECT_TRUE(znova([](UdajeZariadenia& n) { n.casTlacidla = "11"; }));
  EXPECT_TRUE(znova([](UdajeZariadenia& n) { n.zatvaraciCas = "61"; }));
  EXPECT_TRUE(znova([](UdajeZariadenia& n) { n.opakovanyAlarm = true; }));
  // Entry 4 lands under code 104, and its "4:" prefix is not stored.
  EXPECT_EQ(hodnota("SELECT pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = 40 AND index_dp = 104").toString(),
            QString::fromUtf8("Lekár"));
  // Switched to a network lock: the reasons go, the touch areas stay.
  EXPECT_FALSE(znova([](UdajeZariadenia& n) { n.typ = TextPolozkyTypu("Typ", 1); }));
  EXPECT_EQ(pocet("pomenovanie_dp", "sietova_adresa = 40 AND index_dp > 100"), 0);
  EXPECT_EQ(hodnota("SELECT typ_zariadenia FROM zariadenia WHERE sietova_adresa = 40").toInt(), 1);
}

// The device row exists but its parameter row does not. The repeated alarm is on, a change that
// marks the attendance module above, yet here there is no former row to differ from, so the device
// stays unmarked.
TEST_F(VlastnostiZariadeniaTest, AnExistingDeviceWithoutParametersGetsThemWithoutAChangeCounted) {
  zariadenie(41, 1);
  int typ = 0;
  UdajeZariadenia u = NacitajZariadenie(41, &typ);
  u.typ = TextPolozkyTypu("Typ", typ);
  NastavStandardneNastavenia(u, false);
  u.opakovanyAlarm = true;
  ASSERT_TRUE(uloz(u, false).Ulozene());
  EXPECT_EQ(pocet("parametre_zamkov", "sietova_adresa = 41"), 1);
  EXPECT_FALSE(trebaAktualizovat(41));
}

TEST_F(VlastnostiZariadeniaTest, AFailureInTheSaveLeavesNothingAndADeletedDeviceCannotBeEdited) {
  zariadenie(42, 1, "Pred");
  nazov(42, 1, "Starý");
  int typ = 0;
  UdajeZariadenia u = NacitajZariadenie(42, &typ);
  u.typ = TextPolozkyTypu("Typ", typ);
  // The check needs a number, and this device has no parameter row to supply one.
  u.zatvaraciCas = "30";
  u.umiestnenie = "Po";
  const QStringList pred = riadky("SELECT * FROM pomenovanie_dp");
  for (int n : {3, 6, 7}) {  // opening the parameter row, the name deletion, a name insertion
    SCOPED_TRACE(n);
    // The number counts database calls, so it depends on the exact sequence inside the save.
    // Adding or removing a call there shifts which step fails, and the numbers in the loop must
    // follow.
    jet::Database::FailNthCall(n);
    const auto v = uloz(u, false);
    // Switched off before the reads below, which go through the same database and must not be hit.
    jet::Database::FailNthCall(0);
    EXPECT_EQ(v.chyba.number, 3999);
    EXPECT_EQ(hodnota("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = 42").toString(), "Pred");
    EXPECT_EQ(pocet("parametre_zamkov"), 0);
    EXPECT_EQ(riadky("SELECT * FROM pomenovanie_dp"), pred);
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
    // Level zero shows that the failed save also ended its transaction, not just undid its rows.
    EXPECT_EQ(db().TransactionLevel(), 0);
  }
  sql("DELETE FROM zariadenia");
  // Editing mode must report an error for a vanished row instead of inserting the device anew.
  const auto v = uloz(u, false);
  EXPECT_TRUE(v.chyba);
  EXPECT_EQ(pocet("zariadenia"), 0);
  EXPECT_EQ(pocet("parametre_zamkov"), 0);
}

// The stored row starts with polling off. The first save keeps it off and must leave the far-off
// time from SetUp; the second turns it on, and the planned time becomes the test clock's present
// moment.
TEST_F(VlastnostiZariadeniaTest, SwitchingPollingBackOnPlansAClockSynchronisation) {
  zariadenie(43, 1, "", true, true);
  int typ = 0;
  UdajeZariadenia u = NacitajZariadenie(43, &typ);
  u.typ = TextPolozkyTypu("Typ", typ);
  u.zatvaraciCas = "60";
  ASSERT_TRUE(uloz(u, false).Ulozene());
  EXPECT_EQ(gCasSynchronizacie.date().year(), 2100);  // polling stays off
  u.nevypytovat = false;
  ASSERT_TRUE(uloz(u, false).Ulozene());
  EXPECT_EQ(gCasSynchronizacie, clock.now());
}

}  // namespace
}  // namespace devicestest
