// The command set: every payload as it goes out and every reply test.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "link/BusFrame.h"
#include "link/PrikazyZamku.h"

namespace {

// Checks the text commands sent to a lock and the parsers of its replies, mostly through tables of
// literal input and expected output. Built commands are compared byte for byte; the reply parsers
// return an optional, so an empty result means that the reply has another form. Key, recorder and
// record replies repeat the slot or block number, which lets a caller tell an answer to another
// request from its own. Further tests cover how many characters are certain to follow while a
// polled reply is still arriving, and random bytes fed to the parsers. The tests share no state
// and can run in any order.
TEST(PrikazyZamku, Payloads) {
  struct Case {
    const char* name;
    QByteArray built;
    QByteArray expected;
  } cases[] = {
      {"record request", PrikazCitajZaznam(12), "P0012?"},
      {"record request, pointer 7", PrikazCitajZaznam(7), "P0007?"},
      {"pointer request", PrikazZistiPointer(), "P?"},
      {"time", PrikazNastavCas(QTime(9, 5, 7)), "T090507"},
      {"time, evening", PrikazNastavCas(QTime(23, 0, 59)), "T230059"},
      {"date on a Sunday", PrikazNastavDatum(QDate(2005, 1, 2)), "D0501026"},
      {"date on a Monday", PrikazNastavDatum(QDate(2005, 1, 3)), "D0501030"},
      {"date on a Saturday", PrikazNastavDatum(QDate(2005, 1, 8)), "D0501085"},
      {"battery date and time", PrikazNastavDatumCas(QDateTime(QDate(2005, 1, 2), QTime(13, 4, 5))), "D=050102130405"},
      {"closing time 5", PrikazZatvaraciCas(5), "C=5"},
      {"closing time 120", PrikazZatvaraciCas(120), "C=120"},
      {"repeated alarm on", PrikazOpakovanyAlarm(true), "A=1"},
      {"repeated alarm off", PrikazOpakovanyAlarm(false), "A=0"},
      {"key count", PrikazMaxPocetKlucov(), "M?"},
      {"erase keys", PrikazVymazKluce(), "V"},
      {"unused zone 3", PrikazCasovaZonaNepouzita(3), "Z2=00,0000,0000"},
      {"unused zone 4 built as zone", PrikazCasovaZona(4, 0, 0, 0), "Z3=00,0000,0000"},
      {"zone 27000 s to 57600 s", PrikazCasovaZona(1, 0x3A, 27000, 57600), "Z0=3a,0450,0960"},
      {"zone minutes cut, not rounded", PrikazCasovaZona(8, 0x12, 119, 86400), "Z7=12,0001,1440"},
      {"first key with zone code 10", PrikazZapisKluc(0, "0123456789ABCDEF", 10), "K000=0123456789abcdef0a"},
      {"second key without code", PrikazZapisKluc(1, "0123456789abcdef", std::nullopt), "K001=0123456789abcdef"},
      {"key slot 1234", PrikazZapisKluc(1234, "0123456789abcdef", 255), "K1234=0123456789abcdefff"},
      {"read key, capacity 800", PrikazCitajKluc(0, 800), "K000?"},
      {"read key, capacity 1500", PrikazCitajKluc(0, 1500), "K0000?"},
      {"read key, capacity 1000", PrikazCitajKluc(42, 1000), "K0042?"},
      {"attendance text", PrikazTextDochadzky(1, "Obed"), "J1=Obed"},
      {"attendance text switch", PrikazPovolTextDochadzky(1, true), "A1=1"},
      {"attendance text off", PrikazPovolTextDochadzky(9, false), "A9=0"},
      {"button 10 s", PrikazCasTlacidla(10), "L=0a"},
      {"button 60 s", PrikazCasTlacidla(60), "L=3c"},
      {"button 75 s is 60", PrikazCasTlacidla(75), "L=3c"},
      {"button below 0 is 0", PrikazCasTlacidla(-3), "L=00"},
      {"open door", PrikazOtvorDvere(), "O"},
      {"open for 30 min", PrikazOtvorDvereNaCas(30), "O=030"},
      {"close now", PrikazOtvorDvereNaCas(0), "O=000"},
      {"version", PrikazVerzia(), "?"},
      {"block of record 1799", PrikazCitajBlokZaznamnika(1799), "B59"},
      {"block 10", PrikazCitajBlokZaznamnika(200), "B0a"},
      {"sleep", PrikazSpanie(), "!"},
  };
  // The rows fix the number forms: the date's last digit is 0 on a Monday and 6 on a Sunday, zones
  // count from 1 but are sent from 0, and seconds are cut to whole minutes, so 119 s goes out as
  // 0001. A key read takes three slot digits at capacity 800 and four at 1000 or 1500. A failed
  // row does not stop the rest, and its name says which one it was.
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
  // The block number is a plain integer here and two hexadecimal digits in the command: record
  // 1799 is in block 89, sent as B59, and record 200 in block 10, sent as B0a. Both agree with a
  // whole division by 20.
  EXPECT_EQ(BlokZaznamnika(1799), 89);
}

// Number 0 counts as switched on even with an empty text. For number 1 a text of blanks alone
// counts as off, while blanks around a real word, as with number 2, do not matter.
TEST(PrikazyZamku, AttendanceTextSwitch) {
  EXPECT_TRUE(TextDochadzkyPovoleny(0, ""));
  EXPECT_FALSE(TextDochadzkyPovoleny(1, "   "));
  EXPECT_TRUE(TextDochadzkyPovoleny(2, " Lekar "));
}

// Two strengths of the same test: one wants the whole reply to be OK, the other finds OK anywhere
// in it. Both heed upper and lower case, so ok and Ok fail.
TEST(PrikazyZamku, SimpleReplyTests) {
  EXPECT_TRUE(OdpovedJeOK("OK"));
  EXPECT_FALSE(OdpovedJeOK("OK1"));
  EXPECT_FALSE(OdpovedJeOK("ok"));
  EXPECT_TRUE(OdpovedObsahujeOK("xOKy"));
  EXPECT_FALSE(OdpovedObsahujeOK("Ok"));
  EXPECT_TRUE(OdpovedObsahujeVerziu("VER VEDIVA1_2.0"));
  EXPECT_FALSE(OdpovedObsahujeVerziu("VEDIVA1"));
}

TEST(PrikazyZamku, KeyCountReply) {
  struct Case {
    const char* name;
    QByteArray reply;
    bool ok;
    qint64 count, capacity;
  } cases[] = {
      {"count and capacity", "M=3,1000", true, 3, 1000},
      {"no comma", "M=3", false, 0, 0},
      {"not M=", "X=3,100", false, 0, 0},
      {"lower case", "m=3,100", false, 0, 0},
      {"empty numbers", "M=,", true, 0, 0},
      {"trailing text", "M=12,800x", true, 12, 800},
  };
  for (const Case& c : cases) {
    const auto r = RozlozMaxPocetKlucov(c.reply);
    // An assertion here ends the whole test at the first row whose acceptance is wrong, as its
    // numbers would mean nothing. The accepted form is lenient after M= and the comma: missing
    // digits read as 0, and text behind the digits is dropped, so 12,800x still gives 800.
    ASSERT_EQ(r.has_value(), c.ok) << c.name;
    if (r) {
      EXPECT_EQ(r->pocet, c.count) << c.name;
      EXPECT_EQ(r->kapacita, c.capacity) << c.name;
    }
  }
}

TEST(PrikazyZamku, KeyReadBackReply) {
  // Twenty characters, four more than the parser keeps, so that one value shows both the cut to 16
  // and, shortened to 15, the refusal of an identifier that is too short.
  const QByteArray id20 = "0123456789ABCDEF0123";
  EXPECT_FALSE(RozlozCitajKluc("K000=" + id20.left(15), 0, 800));
  EXPECT_EQ(RozlozCitajKluc("K000=" + id20, 0, 800), id20.left(16));
  // A well-formed reply for slot 1 is refused when slot 0 was asked, so another slot's key cannot
  // pass for the one wanted.
  EXPECT_FALSE(RozlozCitajKluc("K001=" + id20, 0, 800));
  EXPECT_FALSE(RozlozCitajKluc("K000=" + id20, 0, 1500));  // the device answers with its own slot width
  EXPECT_EQ(RozlozCitajKluc("K0000=" + id20, 0, 1500), id20.left(16));
}

TEST(PrikazyZamku, RecorderAndPointerReplies) {
  // A block's data must be exactly 260 bytes: the rows below add one byte, take one away and
  // change the block number, and each of these is refused.
  const QByteArray block(260, '\x40');
  EXPECT_EQ(RozlozBlokZaznamnika("B59=" + block, "B59"), block);
  EXPECT_FALSE(RozlozBlokZaznamnika("B59=" + block + "x", "B59"));
  EXPECT_FALSE(RozlozBlokZaznamnika("B59=" + block.left(259), "B59"));
  EXPECT_FALSE(RozlozBlokZaznamnika("B58=" + block, "B59"));
  EXPECT_EQ(RozlozPointerBateriovehoModulu("P=1234"), 1234);
  EXPECT_EQ(RozlozPointerBateriovehoModulu("P=0"), 0);
  EXPECT_EQ(RozlozPointerBateriovehoModulu("P=5000"), 5000);  // the read-out counts it as 0
  // This is a slot's record reply, not the battery module's pointer. Both begin with P, and the =
  // straight after it tells them apart.
  EXPECT_FALSE(RozlozPointerBateriovehoModulu("P0012=1"));
  // A pointer the ring walk could never meet is no reply.
  for (const QByteArray bad : {"P=", "P=-5", "P=+5", "P= 5", "P=12x", "P=abc", "P=1234567890"})
    EXPECT_FALSE(RozlozPointerBateriovehoModulu(bad)) << bad.constData();
}

TEST(PrikazyZamku, RecordReply) {
  // The slot is returned as a number, so its leading zeros go: P0012 gives 12. What follows the =
  // is handed on unchanged as the record.
  auto r = RozlozOdpovedZaznamu("P0012=095AB0A00123456789ABCDE91");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->slot, 12);
  EXPECT_TRUE(r->maZaznam);
  EXPECT_EQ(r->zaznam, "095AB0A00123456789ABCDE91");
  r = RozlozOdpovedZaznamu("P0123");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->slot, 123);
  // A reply with a slot but no = is still valid: it says that the slot is empty. That differs from
  // an empty optional, which means the reply is none of a slot's.
  EXPECT_FALSE(r->maZaznam);
  EXPECT_FALSE(RozlozOdpovedZaznamu("PABCD=1"));
  EXPECT_FALSE(RozlozOdpovedZaznamu("OK"));
  EXPECT_FALSE(RozlozOdpovedZaznamu("P01"));
  // Exactly four digits: a sign, a blank or an exponent is no slot number.
  for (const QByteArray bad : {"P+123=x", "P 123=x", "P1e03=x", "P12.5=x", "P-001"})
    EXPECT_FALSE(RozlozOdpovedZaznamu(bad)) << bad.constData();
}

// What the port may sleep through while a reply to the polling is on the
// line: never past the reply's end, whatever came before it (of another
// reply than a slot's, nothing once its first character shows it), and the
// whole of an empty slot's reply or of a record once its "=" is seen.
TEST(PrikazyZamku, LeastRestOfAPolledReply) {
  // Builds a frame as the line carries it: @, the address part, the payload, two checksum
  // characters and CR LF. The payload is escaped before the sum is taken, so the sum covers the
  // characters actually sent, and the leading @ stays outside it.
  const auto ramec = [](const QByteArray& payload) {
    const QByteArray text = "05FF" + NahradZakazaneZnaky(payload);
    return "@" + text + KontrolnaSumaHex(text) + "\r\n";
  };
  const QByteArray zaznam = "095AB0A00123456789ABCDE91";
  struct Case {
    const char* name;
    QByteArray pred;  // what the line carried before the reply
    QByteArray odpoved;
    bool pointer;
  } cases[] = {
      {"empty slot", "", ramec("P0012"), false},
      {"record", "", ramec("P0012=" + zaznam), false},
      {"record with escapes", "", ramec("P0012=095AB0A0@123#56789\r\nBCDE91"), false},
      {"record after noise", "U\x7f#", ramec("P0012=" + zaznam), false},
      {"another reply", "", ramec("OK"), false},
      {"pointer", "", ramec("P0123=0456"), true},
      {"pointer without a tail", "", ramec("P0123="), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray linka = c.pred + c.odpoved;
    // Until the first payload character arrives, a reply is taken for a slot's, of at least 14
    // characters. The OK frame has only 11, so the bound would be too high at its beginning. The
    // check for it therefore starts after @05FFO, six characters in; replies beginning with P are
    // checked from the start, noise included.
    const qsizetype odkedy = QByteArray(c.odpoved).startsWith("@05FFP") ? 0 : c.pred.size() + 6;
    // Each n is a moment at which n characters have arrived. The complete reply is left out, as
    // nothing remains to wait for then.
    for (qsizetype n = odkedy; n < linka.size(); ++n) {
      const int zvysok = c.pointer ? ZvysokOdpovedePointra(linka.left(n)) : ZvysokOdpovedeZaznamu(linka.left(n));
      EXPECT_GE(zvysok, 0) << n;
      // The answer is a lower bound: too small costs only another look at the port, while too
      // large would mean waiting past the reply's end.
      EXPECT_LE(zvysok, linka.size() - n) << n;
    }
  }
  // The shortest slot reply has @, four address characters, five payload characters, two of the
  // checksum and CR LF, 14 in all. With 11 of them in, 3 remain. With = as the eleventh character
  // a record follows: 25 characters, the checksum and CR LF make 29.
  EXPECT_EQ(ZvysokOdpovedeZaznamu(""), 14);
  EXPECT_EQ(ZvysokOdpovedeZaznamu(ramec("P0012").left(11)), 3);
  EXPECT_EQ(ZvysokOdpovedeZaznamu(ramec("P0012=" + zaznam).left(11)), 29);
  // A pointer reply may end straight after its =, as the table's case without a tail does, so from
  // there on no further length is promised.
  EXPECT_EQ(ZvysokOdpovedePointra(ramec("P0123=0456").left(11)), 0);
}

TEST(PrikazyZamku, KeyReaderLines) {
  struct Case {
    const char* name;
    QByteArray line;
    bool all;
    std::optional<QByteArray> id;
  } cases[] = {
      {"K= prefix", "K=0123456789ABCDEF", true, QByteArray("0123456789ABCDEF")},
      {"k1= lower case, 20 characters", "k1=0123456789ABCDEF0123", true, QByteArray("0123456789ABCDEF")},
      {"K= wins over K1=", "K1=1111111111111111 K=2222222222222222", true, QByteArray("2222222222222222")},
      {"K2= in the middle", "xx K2=ABCD", true, QByteArray("ABCD")},
      {"K0 without =", "K00123456789ABCDE", true, QByteArray("0123456789ABCDE")},
      {"K0 ignored by the key search", "K00123456789ABCDE", false, std::nullopt},
      {"no prefix", "hello", true, std::nullopt},
  };
  // The prefix is found anywhere in the line and in either case, and the identifier is cut to 16
  // characters but may be shorter. K= is preferred even when K1= stands before it. K0 without =
  // counts only when the second argument is true.
  for (const Case& c : cases) EXPECT_EQ(IdentifikatorZRiadkuCitaca(c.line, c.all), c.id) << c.name;

  // The buffer holds one finished line and the start of another. Taking the first removes its CR
  // LF too; the unfinished rest must stay untouched until more characters are appended.
  QByteArray buf = "K=AAAA\r\nK=BB";
  EXPECT_EQ(VyberRiadokCitaca(buf), QByteArray("K=AAAA"));
  EXPECT_EQ(buf, "K=BB");
  EXPECT_FALSE(VyberRiadokCitaca(buf));
  EXPECT_EQ(buf, "K=BB");
}

TEST(PrikazyZamku, ArbitraryRepliesNeverBreakTheTests) {
  // The fixed seed gives the same replies on every run, so a failure can be repeated.
  QRandomGenerator rng(4242);
  // About four bytes in five come from these characters, which brings the random replies close to
  // the real forms; bytes of plain noise would seldom get past a prefix check.
  const QByteArray alphabet = "MKPBk0123456789=,?\r\n";
  for (int i = 0; i < 20000; ++i) {
    QByteArray r;
    const int len = static_cast<int>(rng.bounded(30));
    for (int k = 0; k < len; ++k)
      r.append(rng.bounded(5) == 0 ? static_cast<char>(rng.bounded(256)) : alphabet[rng.bounded(alphabet.size())]);
    // Each test accepts only what its reply's form says.
    if (RozlozMaxPocetKlucov(r)) {
      EXPECT_TRUE(r.startsWith("M=") && r.contains(',')) << r.toHex().constData();
    }
    if (auto id = RozlozCitajKluc(r, 0, 800)) {
      EXPECT_EQ(id->size(), 16);
    }
    if (auto blok = RozlozBlokZaznamnika(r, "B00")) {
      EXPECT_EQ(blok->size(), 260);
    }
    if (auto pointer = RozlozPointerBateriovehoModulu(r)) {
      EXPECT_TRUE(r.startsWith("P=")) << r.toHex().constData();
      EXPECT_GE(*pointer, 0);
    }
    if (auto z = RozlozOdpovedZaznamu(r)) {
      EXPECT_LE(z->zaznam.size(), r.size());
    }
    if (auto id = IdentifikatorZRiadkuCitaca(r)) {
      EXPECT_LE(id->size(), 16);
    }
    QByteArray buf = r;
    if (auto riadok = VyberRiadokCitaca(buf)) {
      // Nothing may be lost or doubled: the line, its two end characters and what stays in the
      // buffer must add up to the length before the call.
      EXPECT_EQ(riadok->size() + 2 + buf.size(), r.size()) << r.toHex().constData();
    } else {
      EXPECT_EQ(buf, r);
    }
  }
}

}  // namespace
