// The bus frame byte for byte: escapes, checksum, command frames, reply
// extraction and the two checksum rules, and robustness on arbitrary input.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "link/BusFrame.h"

namespace {

// Spaced hex makes a mismatch in control bytes readable in the test output.
QByteArray Hex(const QByteArray& b) { return b.toHex(' '); }

// The sum covers the text after "U@" and is taken modulo 256: "ff05" gives 0x131 and "P?" adds
// 0x8F, making 0x1C0, sent as "c0". The escape row shows that commands are summed as they travel:
// the escaped text gives 0x53, the plain text would give 0x0F.
TEST(BusFrame, WorkedCommandFrames) {
  struct Case {
    const char* name;
    int address;
    QByteArray payload;
    QByteArray frame;
  } cases[] = {
      {"pointer request", 5, "P?", "U@ff05P?c0\r\n"},
      {"record request", 5, "P0012?", "U@ff05P0012?83\r\n"},
      {"escapes inside the payload", 3, "J0=A#B@C", "U@ff03J0=A#1B#0C53\r\n"},
      {"empty payload", 5, "", "U@ff0531\r\n"},
      {"address 0 is two digits", 0, "", "U@ff002c\r\n"},
      {"address 254 is fe", 254, "", "U@fffe97\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VytvorSpravu(c.address, c.payload), c.frame) << c.name;
  }
  EXPECT_EQ(Hex(VytvorSpravu(5, "P?")), Hex(QByteArray::fromHex("554066663035503F63300D0A")));
}

TEST(BusFrame, ChecksumBelowSixteenHasLeadingZero) {
  // "ff05" sums to 0x31; "du" adds 0xD9, giving 0x0a.
  EXPECT_EQ(VytvorSpravu(5, "du"), "U@ff05du0a\r\n");
  // 256 bytes of value 1 add up to 256, which wraps to 0.
  EXPECT_EQ(KontrolnaSuma(QByteArray(256, '\x01')), 0);
  EXPECT_EQ(KontrolnaSumaHex(QByteArray("\xff\x01", 2)), "00");
  EXPECT_EQ(HexBajt(254), "fe");
}

// Unescaping has to go through the text once, left to right. "#10" is "#1" followed by a plain 0
// and gives "#0"; replacing again in that result would wrongly turn it into "@".
TEST(BusFrame, EscapesRoundTrip) {
  struct Case {
    QByteArray plain;
    QByteArray escaped;
  } cases[] = {
      {"#", "#1"}, {"#0", "#10"}, {"@", "#0"}, {"\r\n", "#2#3"}, {"a#@b", "a#1#0b"}, {"#1", "#11"}, {"##", "#1#1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NahradZakazaneZnaky(c.plain), c.escaped) << c.plain.toStdString();
    EXPECT_EQ(ObnovZakazaneZnaky(c.escaped), c.plain) << c.escaped.toStdString();
  }
  // A "#" before anything but 0-3 stays as it is.
  EXPECT_EQ(ObnovZakazaneZnaky("#4#x#"), "#4#x#");
  // Every byte value survives.
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(static_cast<char>(i));
  const QByteArray esc = NahradZakazaneZnaky(all + all);
  // With these three bytes gone from the escaped text, a payload can neither look like the start
  // of a frame nor end one early.
  EXPECT_FALSE(esc.contains('@'));
  EXPECT_FALSE(esc.contains('\r'));
  EXPECT_FALSE(esc.contains('\n'));
  EXPECT_EQ(ObnovZakazaneZnaky(esc), all + all);
}

// A reply names the device first and FF second, the reverse of a command. Its payload has no "#",
// so both checksum rules must agree.
TEST(BusFrame, WorkedReplyBothRules) {
  QByteArray buffer = "@05FFP0012=095AB0A00123456789ABCDE91C9\r\n";
  QByteArray text;
  ASSERT_TRUE(VyberOdpovedZariadenia(buffer, 5, text));
  EXPECT_EQ(text, "05FFP0012=095AB0A00123456789ABCDE91C9");
  EXPECT_TRUE(buffer.isEmpty());
  for (const OverenaOdpoved& o : {OverOdpovedPoObnoveni(text), OverOdpovedAkoPrijatu(text)}) {
    EXPECT_TRUE(o.sumaSedi);
    EXPECT_EQ(o.payload, "P0012=095AB0A00123456789ABCDE91");
  }
}

// A found reply is taken out together with all that precedes it, other devices' replies included.
// Without this device's header the buffer stays untouched; with a header but no CR LF yet, just
// the text before the header goes, so the rest of the reply can still arrive.
TEST(BusFrame, ReplyExtraction) {
  struct Case {
    const char* name;
    QByteArray buffer;
    int address;
    bool found;
    QByteArray text;
    QByteArray rest;
  } cases[] = {
      {"noise, a reply, then the start of another", "xx\x01@07FFOK\r\n@05FFOK1D\r\n@05F", 5, true, "05FFOK1D", "@05F"},
      {"only another device's reply", "@07FFOK2F\r\n", 5, false, "", "@07FFOK2F\r\n"},
      {"lower-case header", "@05ffOK1d\r\n", 5, true, "05ffOK1d", ""},
      {"header without CR LF: text before it dropped", "zz@05FFOK", 5, false, "", "@05FFOK"},
      {"a command frame is not a reply", "U@ff05P?c0\r\n", 5, false, "", "U@ff05P?c0\r\n"},
      {"address 254", "@FEFFOK\r\n", 254, true, "FEFFOK", ""},
      {"CR alone does not end it", "@05FFO\rK\r\n", 5, true, "05FFO\rK", ""},
      {"empty buffer", "", 5, false, "", ""},
  };
  for (const Case& c : cases) {
    // Extraction edits its buffer, so it works on a copy and the predicate below gets the original
    // bytes.
    QByteArray b = c.buffer, text;
    EXPECT_EQ(VyberOdpovedZariadenia(b, c.address, text), c.found) << c.name;
    EXPECT_EQ(b, c.rest) << c.name;
    if (c.found) {
      EXPECT_EQ(text, c.text) << c.name;
    }
    EXPECT_EQ(ObsahujeOdpovedZariadenia(c.buffer, c.address), c.found) << c.name;
  }
}

TEST(BusFrame, ChecksumRulesDifferOnEscapes) {
  // Payload "A#B": escaped "A#1B". One frame summed over the unescaped text,
  // one over the text as it travels.
  const QByteArray overPlain = "05FFA#1B" + KontrolnaSumaHex("05FFA#B").toUpper();
  // The escape digit "1" adds 0x31: the plain text sums to 0x97, the escaped one to 0xC8, so
  // neither frame can pass under both rules.
  const QByteArray overEscaped = "05FFA#1B" + KontrolnaSumaHex("05FFA#1B");
  EXPECT_TRUE(OverOdpovedPoObnoveni(overPlain).sumaSedi);
  EXPECT_FALSE(OverOdpovedAkoPrijatu(overPlain).sumaSedi);
  EXPECT_FALSE(OverOdpovedPoObnoveni(overEscaped).sumaSedi);
  EXPECT_TRUE(OverOdpovedAkoPrijatu(overEscaped).sumaSedi);
  EXPECT_EQ(OverOdpovedPoObnoveni(overPlain).payload, "A#B");
  EXPECT_EQ(OverOdpovedAkoPrijatu(overEscaped).payload, "A#B");
}

// The last two characters are taken as the sum even when none was sent: in "05FF" the "FF" is
// compared with 0x65, the sum of "05", and fails. A wrong sum does not blank the payload, as
// "05FFOKzz" still yields "OK", so callers have to look at sumaSedi.
TEST(BusFrame, ShortAndOddFrameTexts) {
  struct Case {
    const char* name;
    QByteArray text;
    bool ok;
    QByteArray payload;
  } cases[] = {
      {"empty", "", false, ""},
      {"one character", "5", false, ""},
      {"addresses only, no sum", "05FF", false, ""},
      {"empty payload with right sum", "05FF" + KontrolnaSumaHex("05FF"), true, ""},
      {"sum digits in upper case", "05FFOK" + KontrolnaSumaHex("05FFOK").toUpper(), true, "OK"},
      {"sum field not hexadecimal", "05FFOKzz", false, "OK"},
  };
  for (const Case& c : cases) {
    for (const OverenaOdpoved& o : {OverOdpovedPoObnoveni(c.text), OverOdpovedAkoPrijatu(c.text)}) {
      EXPECT_EQ(o.sumaSedi, c.ok) << c.name;
      EXPECT_EQ(o.payload, c.payload) << c.name;
    }
  }
}

// Both verification rules against a reckoning of their own: the last two
// characters are the sum of the bytes before them (the text unescaped first,
// or as received), the payload follows the two addresses.
void checkBothRules(const QByteArray& text) {
  for (bool unescapeFirst : {true, false}) {
    const QByteArray t = unescapeFirst ? ObnovZakazaneZnaky(text) : text;
    const OverenaOdpoved o = unescapeFirst ? OverOdpovedPoObnoveni(text) : OverOdpovedAkoPrijatu(text);
    // There is no sum field to cut off here, and chopped(2) needs at least two characters.
    if (t.size() < 2) {
      EXPECT_FALSE(o.sumaSedi);
      continue;
    }
    int sum = 0;
    // Without the cast, bytes from 0x80 up would count as negative where char is signed.
    for (char c : t.chopped(2)) sum += static_cast<unsigned char>(c);
    const QByteArray expected = QByteArray::number(sum % 256, 16).rightJustified(2, '0');
    EXPECT_EQ(o.sumaSedi, t.right(2).toLower() == expected) << text.toHex().constData();
    const QByteArray payload = t.chopped(2).mid(4);
    // Text unescaped first must not be unescaped again: "#10" has become "#0" and would end up as
    // "@".
    EXPECT_EQ(o.payload, unescapeFirst ? payload : ObnovZakazaneZnaky(payload)) << text.toHex().constData();
  }
}

TEST(BusFrame, ArbitraryInputNeverBreaksTheParsers) {
  // The fixed seed repeats the same inputs on each run, so a failure can be reproduced.
  QRandomGenerator rng(12345);
  // Mostly framing characters, so that headers, escapes and line ends turn up often enough to
  // reach the deeper branches. The lengths are given because the second literal starts with a zero
  // byte.
  const QByteArray alphabet = QByteArray("@05FfF#0123\r\nOKP=", 17) + QByteArray("\x00\xff\x80", 3);
  for (int i = 0; i < 20000; ++i) {
    QByteArray b;
    const int len = static_cast<int>(rng.bounded(48));
    for (int k = 0; k < len; ++k)
      b.append(rng.bounded(4) == 0 ? static_cast<char>(rng.bounded(256)) : alphabet[rng.bounded(alphabet.size())]);
    const QByteArray before = b;
    QByteArray text;
    const int address = static_cast<int>(rng.bounded(256));
    if (VyberOdpovedZariadenia(b, address, text)) {
      // A found reply must shorten the buffer, otherwise a caller that extracts in a loop would
      // never finish.
      EXPECT_LT(b.size(), before.size());
      checkBothRules(text);
    } else {
      EXPECT_LE(b.size(), before.size());
    }
    // The raw bytes go to the checks as well, since few random buffers contain a complete reply.
    checkBothRules(before);
    EXPECT_EQ(ObnovZakazaneZnaky(NahradZakazaneZnaky(before)), before);
  }
}

}  // namespace
