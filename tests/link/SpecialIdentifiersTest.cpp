// Display texts of the pseudo-identifiers in the key-event list.

#include "PollingFixture.h"
#include "link/PopisAdresyDDS.h"
#include "link/SpecialneIdentifikatory.h"

namespace linktest {
namespace {

// Checks how rows of the event list are rewritten for display when their identifier stands for an
// event and not for a key. A test builds a row of six text cells, passes it to
// UpravRiadokUdalosti, which changes it in place, and compares the cells by position. Names come
// from the phone directory and the GSM table, so a test inserts those rows before the call that
// needs them. One object handles a whole list, because an intercom row's text can depend on the
// rows before it. The intercom address texts are also tested on their own.
class SpecialIdentifiersTest : public LinkTest {
 public:
  // A list row as the viewer's query gives it.
  static RiadokUdalosti row(const QString& id, const QString& adresa = QStringLiteral("7")) {
    RiadokUdalosti r;
    // The order is the contract, as the cells have no names: 0 is the time, 1 the address, 2 the
    // door, 3 the identifier, 4 the owner and 5 the event. The tests use these indexes directly.
    r.bunky = {QStringLiteral("15.1.2026 9:30:00"),
               adresa,
               QStringLiteral("Vchod"),
               id,
               QStringLiteral("owner"),
               QStringLiteral("event")};
    return r;
  }
};

TEST_F(SpecialIdentifiersTest, EachPatternRewritesItsCells) {
  // Code 42 is 2A in hexadecimal, the end of the phone identifiers below. The row belongs to
  // address 9 only, so the same code at address 7 falls back to TEL:42. The missing flat number
  // must leave no blank after the floor.
  sql(QStringLiteral(
      "INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, poschodie, cislo_bytu) "
      "VALUES (9, 42, 'Mária Horná', '3', NULL)"));
  sql(
      QStringLiteral("INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) "
                     "VALUES ('Brána - Peter', 4, '00123456789012')"));
  // This number ends in *11, which ?11 would match if its question mark were taken as a wildcard.
  // The case below expects TEL:?11 and not this row's name.
  sql(
      QStringLiteral("INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) "
                     "VALUES ('Hviezda', 4, '0905*11')"));
  // The stored number begins with 0 where the caller's has 421: 0905111222 and 421905111222 are
  // the same line, and the case below must find this row.
  sql(
      QStringLiteral("INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) "
                     "VALUES ('Dvor - Jana', 4, '0905111222')"));
  struct Case {
    const char* name;
    QString id;
    QString adresa;
    QString owner, event;  // expected; the other cells stay
    bool red = false;
    QString givenOwner = QStringLiteral("owner");  // blanks: no key owner row
  } cases[] = {
      {"extension", QStringLiteral("555555555555003c"), "7", "owner", QStringLiteral("Predĺženie na 60 sec")},
      {"phone code without a directory row", QStringLiteral("dddddddd0000002a"), "7", "TEL:42", "otvorenie"},
      {"phone code with a directory row", QStringLiteral("DDDDDDDD0000002A"), "9", QStringLiteral("Mária Horná 3"),
       "otvorenie"},
      {"phone code not hexadecimal", QStringLiteral("dddddddd0000zz2a"), "7", "owner", "event"},
      {"GSM number", QStringLiteral("D2123456789012FF"), "4", QStringLiteral("Brána - Peter"),
       QStringLiteral("GSM otvorenie")},
      // The caller came in the international form of a number stored in the
      // national one: the call opened the door, so the line names its row.
      {"GSM number in the international form", QStringLiteral("D2421905111222FF"), "4", QStringLiteral("Dvor - Jana"),
       QStringLiteral("GSM otvorenie")},
      {"GSM number unknown", QStringLiteral("D2777FFFFFFFFFFF"), "4", "TEL:777", QStringLiteral("GSM otvorenie")},
      {"GSM call without a number", QStringLiteral("D2FFFFFFFFFFFFFF"), "4", "owner", QStringLiteral("GSM otvorenie")},
      {"GSM wildcard is literal", QStringLiteral("D2?11FFFFFFFFFFF"), "4", "TEL:?11", QStringLiteral("GSM otvorenie")},
      // A contact key may begin with d2 as well; its check byte holds.
      {"key beginning with d2", QStringLiteral("d2a8b3f60113537e"), "4", "owner", "event"},
      {"key beginning with d2 without an owner row", QStringLiteral("d2a8b3f60113537e"), "4", "    ", "event", false,
       "    "},
      {"key of a call's shape with an owner row", QStringLiteral("D2100000000255FF"), "4", "owner", "event"},
      // A caller's number whose last byte happens to read as a check byte.
      {"GSM number ending in a valid check byte", QStringLiteral("D2100000000255FF"), "4", "TEL:100000000255",
       QStringLiteral("GSM otvorenie"), false, "    "},
      {"free entry starts", QStringLiteral("4444444400000100"), "7", "owner",
       QStringLiteral("!!! Začiatok voľného vstupu !!!")},
      {"free entry ends", QStringLiteral("4444444400000001"), "7", "owner",
       QStringLiteral("!!! Koniec voľného vstupu !!!")},
      {"remote closing", QStringLiteral("3333333300000000"), "7", "owner", QStringLiteral("Diaľkové zatvorenie dverí")},
      {"remote opening for 30 min", QStringLiteral("333333330000001e"), "7", "30 min",
       QStringLiteral("Diaľkové otvorenie dverí")},
      {"remote opening", QStringLiteral("3333333333333333"), "7", "", QStringLiteral("Diaľkové otvorenie dverí")},
      {"forced entry", QStringLiteral("1111111111111111"), "7", "owner", "event", true},
      {"door left open", QStringLiteral("2222222222222222"), "7", "owner", "event", true},
      {"reset", QStringLiteral("eeeeeeeeeeeeeeee"), "7", "owner", "event"},
      {"recorder marker", QStringLiteral("cccccccccccccccc"), "7", QStringLiteral("!!! Systémová udalosť !!!"),
       "event"},
      {"begins with cccc only", QStringLiteral("cccc0123456789ab"), "7", "owner", "event"},
      {"ordinary key", QStringLiteral("0123456789abcdef"), "7", "owner", "event"},
  };
  // One object serves all the cases, so a row must not leave anything behind that changes the
  // next.
  UpravaRiadkovUdalosti pass;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RiadokUdalosti r = row(c.id, c.adresa);
    // The owner cell is input as well as output. D2100000000255FF with an owner is left alone as a
    // key, but with blanks there it becomes a call from TEL:100000000255. The identifier
    // d2a8b3f60113537e stays a key even with blanks.
    r.bunky[4] = c.givenOwner;
    pass.UpravRiadokUdalosti(r);
    EXPECT_EQ(r.bunky[4], c.owner);
    EXPECT_EQ(r.bunky[5], c.event);
    // The address and the identifier must come through unchanged, whatever was written into the
    // owner and event cells.
    EXPECT_EQ(r.bunky[1], c.adresa);
    EXPECT_EQ(r.bunky[3], c.id);
    EXPECT_EQ(r.cervena, c.red);
  }
}

TEST_F(SpecialIdentifiersTest, IntercomRowsCarryTheSecretCallStateFromOldestToNewest) {
  UpravaRiadkovUdalosti pass;
  // The identifier carries two addresses with the low byte first: 0300 is 3 and 1510 is
  // hexadecimal 1015, or 4117. The last two bytes choose the event text, here 1a and 00.
  RiadokUdalosti start = row(QStringLiteral("D100030015101a00"));
  pass.UpravRiadokUdalosti(start);
  EXPECT_EQ(start.bunky[5], QStringLiteral("Začal interkom"));  // no ringing yet
  // Byte 18 in place of 1a is the secret ringing. It also leaves a state in the object, which the
  // later row with the first row's identifier depends on.
  RiadokUdalosti ring = row(QStringLiteral("D100030015101800"));
  pass.UpravRiadokUdalosti(ring);
  EXPECT_EQ(ring.bunky[5], QStringLiteral("Zvoní utajený hovor"));
  EXPECT_EQ(ring.bunky[1], QStringLiteral("DDS"));
  EXPECT_EQ(ring.bunky[2], QStringLiteral("EV 3"));
  EXPECT_EQ(ring.bunky[4], QStringLiteral("DTV1 (SČ:005 IČ:1144)"));  // 4117: handset 1, code 5
  // Exactly the identifier of the first row, yet another text: the ringing came in between. Rows
  // must therefore be passed from oldest to newest, through the same object.
  RiadokUdalosti again = row(QStringLiteral("D100030015101a00"));
  pass.UpravRiadokUdalosti(again);
  EXPECT_EQ(again.bunky[5], QStringLiteral("Začal utajený hovor"));
  // With ff as the last byte a second text follows after a bar; the rows ending in 00 have none.
  // Unknown values, as in the next row, give question marks in both places and the row is still
  // shown.
  RiadokUdalosti busy = row(QStringLiteral("D1000300151010ff"));
  pass.UpravRiadokUdalosti(busy);
  EXPECT_EQ(busy.bunky[5], QStringLiteral("Položil telefón | Volaný neodpovedal"));
  RiadokUdalosti other = row(QStringLiteral("D100030015107f03"));
  pass.UpravRiadokUdalosti(other);
  EXPECT_EQ(other.bunky[5], QStringLiteral("??? | ????"));
}

TEST_F(SpecialIdentifiersTest, IntercomAddressTexts) {
  sql(QStringLiteral(
      "INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, poschodie, cislo_bytu) "
      "VALUES (255, 5, 'Novák', '2', '12')"));
  // A floor without a value adds no blank; a directory of a device is not the intercom's.
  sql(
      QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela, cislo_bytu) "
                     "VALUES (255, 6, 'Malá', '7')"));
  // Code 7 is in the directory of address 3, not of 255, so the address 4096 + 28 below must show
  // no name.
  sql(QStringLiteral("INSERT INTO zoznam_telefonov (sietova_adresa, kod_telefonu, meno_majitela) VALUES (3, 7, 'X')"));
  const struct {
    qint32 address;
    const char* text;
  } cases[] = {
      {3, "EV 3"},
      {8, "EV 8"},
      {0, "???"},
      {9, "???"},
      {4095, "???"},
      {8097, "???"},
      {4097, "DTV1 (SČ:000 IČ:1112)"},
      {4099, "DTV3 (SČ:000 IČ:1114)"},
      {4100, "DTH (SČ:001 IČ:1115)"},
      {4101, "DTV1 (SČ:001 IČ:1116)"},
      {4096 + 50, "DTV2 (SČ:012 IČ:1233)"},
      {4096 + 1295, "DTV3 (SČ:323 IČ:6666)"},
      {4096 + 1296, "DTH (SČ:324 IČ:XXXX)"},
      {8096, "DTH (SČ:1000 IČ:XXXX)"},
      {4096 + 4 * 5, "Novák 2 12 DTH (SČ:005 IČ:1143)"},
      {4096 + 4 * 6, "Malá 7 DTH (SČ:006 IČ:1151)"},
      {4096 + 4 * 7, "DTH (SČ:007 IČ:1155)"},
  };
  // Above 4096 the offset is split by 4: 50 gives code 12 and remainder 2, so DTV2, while
  // remainder 0 is DTH. The second number is the offset in base 6 with 1 added to each of four
  // digits: 50 is 0122, shown as 1233. The largest that fits is 1295, shown as 6666; from 1296 on
  // it is XXXX.
  for (const auto& c : cases) EXPECT_EQ(PopisAdresyDDS(c.address), QString::fromUtf8(c.text)) << c.address;
}

}  // namespace
}  // namespace linktest
