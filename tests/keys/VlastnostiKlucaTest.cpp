// What the key properties window reads and generates: a stored key, the
// device and group lists, the serial-number and keypad-code generators, the
// voice-prompt count.

#include "KeysFixture.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/VlastnostiKluca.h"

namespace keystest {
namespace {

// Checks the helper functions behind the key window against inserted rows and scripted dialogs.
// Three of the tests fill the fixture's database through helpers such as key, device and sql, then
// compare what the function returns. The generator test instead queues its answers in boxes before
// the call, because the function asks its questions while it runs; boxes.shown() then holds the
// dialogs in the order they appeared. The ini file keeps its values between calls, so the second
// half of that test depends on what the first half stored.
class KeyPropertiesTest : public KeysTest {};

// Anna's keys carry 1 and 3, so the next number is the highest plus one, 4; the gap at 2 is not
// filled. Boris has two keys without a number and gets 2, not 1. An owner who has no key, or a
// blank name, gets an empty text instead of a first number.
TEST_F(KeyPropertiesTest, NextSerialNumber) {
  key(kKlucA, QStringLiteral("Anna"), 1);
  key(kKlucB, QStringLiteral("Anna"), 3);
  key(kKlucC, QStringLiteral("Boris"));
  key(kKlucD, QStringLiteral("Boris"));
  EXPECT_EQ(DalsiePoradoveCislo(QStringLiteral("  Anna ")), QStringLiteral("4"));
  EXPECT_EQ(DalsiePoradoveCislo(QStringLiteral("anna")), QStringLiteral("4"));  // the database ignores case
  EXPECT_EQ(DalsiePoradoveCislo(QStringLiteral("Boris")), QStringLiteral("2"));
  EXPECT_EQ(DalsiePoradoveCislo(QStringLiteral("Cyril")), QString());
  EXPECT_EQ(DalsiePoradoveCislo(QStringLiteral("   ")), QString());
}

TEST_F(KeyPropertiesTest, KeypadCodeGenerator) {
  const QString zlaAdresa = QStringLiteral("Adresa klávesnice musí byť v intervale<0;255>");
  const QString zlyKod = QStringLiteral("Kód musí byť v intervale<0;65535>");
  // Wrong addresses are explained and asked again with the rejected answer.
  boxes.answerInput(QStringLiteral("256"))
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("-1"))
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("ab"))
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("99999999999999999999"))
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral(" 7 "))
      .answerInput(QStringLiteral("65536"))
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("1234"));
  // Address 7 closes the first six digits as 000007, and 1234 follows in hexadecimal as 04D2 (4 *
  // 256 + 210). The blanks around the typed 7 are dropped first.
  EXPECT_EQ(GenerujKodPreKlavesnicu(), std::optional<QString>(QStringLiteral("00000704D2000009")));
  EXPECT_EQ(
      boxes.texts(),
      (QStringList{QStringLiteral("Zadajte adresu klávesnice"), zlaAdresa, QStringLiteral("Zadajte adresu klávesnice"),
                   zlaAdresa, QStringLiteral("Zadajte adresu klávesnice"), zlaAdresa,
                   QStringLiteral("Zadajte adresu klávesnice"), zlaAdresa, QStringLiteral("Zadajte adresu klávesnice"),
                   QStringLiteral("Zadajte hodnotu požadovaného kódu"), zlyKod,
                   QStringLiteral("Zadajte hodnotu požadovaného kódu")}));
  // Four refused addresses make eight boxes, questions at 0, 2, 4 and 6 with an explanation after
  // each. The accepted address is therefore box 8, and the code is asked at 9, refused at 10 and
  // asked again at 11.
  EXPECT_EQ(boxes.shown()[0].defaultText, QStringLiteral("0"));
  EXPECT_EQ(boxes.shown()[2].defaultText, QStringLiteral("256"));
  EXPECT_EQ(boxes.shown()[1].icon, platform::MsgIcon::Exclamation);
  // The code question starts empty, while the address question offers 0 when no address has been
  // stored yet.
  EXPECT_EQ(boxes.shown()[9].defaultText, QString());
  EXPECT_EQ(boxes.shown()[11].defaultText, QStringLiteral("65536"));
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("POSL_ADRESA_KLAVESNICE")), QStringLiteral("7"));

  // The address used last is offered; Cancel at the code keeps the new address.
  boxes.clear();
  boxes.answerInput(QStringLiteral("12")).cancelInput();
  EXPECT_EQ(GenerujKodPreKlavesnicu(), std::nullopt);
  EXPECT_EQ(boxes.shown()[0].defaultText, QStringLiteral("7"));
  EXPECT_EQ(gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("POSL_ADRESA_KLAVESNICE")),
            QStringLiteral("12"));
  // An empty address ends at once.
  boxes.clear();
  boxes.answerInput(QStringLiteral("  "));
  EXPECT_EQ(GenerujKodPreKlavesnicu(), std::nullopt);
  // A blank answer counts as giving up, so no explanation follows it, unlike the text ab above.
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(KeyPropertiesTest, StoredKeyWithItsListsAndFieldSizes) {
  device(3, QStringLiteral("Vchod"));
  device(0, QStringLiteral("Brána"));
  device(12, QString());
  // The identifier is stored in upper case and the owner with blanks around it. NacitajKluc must
  // still find the key by kKlucA and return the name trimmed.
  key(kKlucA.toUpper(), QStringLiteral("  Anna "), 5, true, true, QStringLiteral("jpg;x"));
  sql(QStringLiteral(
      "UPDATE zoznam_klucov SET poschodie = ' 2 ', rozhodovaci_modul = 2, nezahrnut_do_dochadzky = True"));
  sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, 'Byt 1')"),
      {kKlucA});
  sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                     "kod_povolenych_casovych_zon) VALUES (?, 3, 5)"),
      {kKlucA});
  sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
  sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Správa')"));

  const KlucVOkne k = NacitajKluc(kKlucA);
  EXPECT_TRUE(k.najdeny);
  EXPECT_EQ(k.meno, QStringLiteral("Anna"));
  EXPECT_EQ(k.poradoveCislo, QStringLiteral("5"));
  EXPECT_EQ(k.poschodie, QStringLiteral("2"));
  EXPECT_TRUE(k.alarm);
  EXPECT_TRUE(k.nezahrnutDoDochadzky);
  EXPECT_FALSE(k.navsteva);
  EXPECT_TRUE(k.pravoNaHlasovanie);
  EXPECT_EQ(k.rozhodovaciModul, 2);
  EXPECT_EQ(k.fotka, QStringLiteral("jpg;x"));
  // Správa exists as a group too, but the key has no row in it, so it must not appear here.
  EXPECT_EQ(k.skupiny, QStringList{QStringLiteral("Byt 1")});
  EXPECT_EQ(k.adresy, std::vector<int>{3});
  EXPECT_FALSE(NacitajKluc(kKlucB).najdeny);

  const auto z = ZariadeniaPreKluc(kKlucA);
  ASSERT_EQ(z.size(), 3u);
  // Keyed by address, so that the checks do not depend on the order in which the devices come
  // back.
  std::map<int, std::pair<QString, int>> podlaAdresy;
  for (const auto& r : z) podlaAdresy[r.adresa] = {r.text, r.kodZon};
  EXPECT_EQ(podlaAdresy[3], std::make_pair(QStringLiteral("3-Vchod"), 5));
  // Code 0 stands for a device the key has no direct row for; the device is still listed.
  EXPECT_EQ(podlaAdresy[0], std::make_pair(QStringLiteral("0-Brána"), 0));
  EXPECT_EQ(podlaAdresy[12], std::make_pair(QStringLiteral("12-"), 0));
  // Without an identifier there are no direct rows to match, so each device comes with code 0.
  for (const auto& r : ZariadeniaPreKluc(QString())) EXPECT_EQ(r.kodZon, 0);
  // The address ends at the first dash, as the device's name may hold dashes of its own. Text
  // without a number gives -1, because 0 is a usable address (Brána above).
  EXPECT_EQ(AdresaZRiadkuZariadenia(QStringLiteral("12-Sklad - zadný vchod")), 12);
  EXPECT_EQ(AdresaZRiadkuZariadenia(QStringLiteral("x")), -1);

  EXPECT_EQ(SkupinyMajitelov().size(), 2);
  EXPECT_EQ(DlzkaPolaKluca(QStringLiteral("identifikator_kluca")), 16);
  EXPECT_EQ(DlzkaPolaKluca(QStringLiteral("meno_majitela")), 50);
  EXPECT_EQ(DlzkaPolaKluca(QStringLiteral("cislo_bytu")), 5);
  // The 0 is not a limit to apply to the text: notes can be stored in this column.
  EXPECT_EQ(DlzkaPolaKluca(QStringLiteral("poznamka")), 0);
}

// An identifier has 16 characters, so the one cut to 15 counts nothing. Blanks and letter case are
// evened out before the look-up, and an unusable identifier gives 0 without a message.
TEST_F(KeyPropertiesTest, VoicePromptCountOnlyForValidIdentifiers) {
  voicePrompt(kKlucA, 1);
  EXPECT_EQ(PocetHlasovychVyziev(kKlucA), 1);
  EXPECT_EQ(PocetHlasovychVyziev(QStringLiteral("  ") + kKlucA.toUpper() + QStringLiteral(" ")), 1);
  EXPECT_EQ(PocetHlasovychVyziev(kKlucB), 0);
  EXPECT_EQ(PocetHlasovychVyziev(kKlucA.left(15)), 0);
  EXPECT_EQ(PocetHlasovychVyziev(QString()), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

}  // namespace
}  // namespace keystest
