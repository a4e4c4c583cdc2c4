/*
 * Checks the text shown for a watched event and the INI setting for how long a picture stays on
 * display. The text is built line by line from the event's time, its direction, the location of
 * the device and the holder of the key, and a line is left out when there is nothing to show for
 * it. Each expected text therefore also fixes which rows the test has stored and which it has not.
 */
#include "MonitorFixture.h"
#include "monitor/ZobrazenieUdalosti.h"

namespace monitortest {
namespace {

using ZobrazenieUdalostiTest = MonitorTest;

TEST_F(ZobrazenieUdalostiTest, TextLinesFollowTheEventTheDeviceAndTheKey) {
  sql(QStringLiteral("DELETE FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0"));
  device(7, QString::fromUtf8("Vchod A"));
  device(8, QVariant());
  // Stored in capitals but looked up below as "0000aaaa0001", so letter case must not matter in
  // the identifier.
  key(QStringLiteral("0000AAAA0001"), QString::fromUtf8("Ľubica Šťastná"), QStringLiteral("3"), QStringLiteral("12"));
  key(QStringLiteral("0000AAAA0002"), QString());
  const QDateTime cas(QDate(2026, 3, 4), QTime(7, 5, 9));
  const QDateTime polnoc(QDate(2026, 3, 4), QTime(0, 0));
  // Direction 1 gives "vstup" and 2 "výstup", while 101 gives no line at all. A time of exactly
  // midnight prints the date alone. A key with an empty name shows its identifier, but a key
  // without a row shows nothing.
  struct Case {
    int adresa;
    QDateTime kedy;
    const char* id;
    int smer;
    const char* text;
  } cases[] = {
      {7, cas, "0000aaaa0001", 2,
       "4.3.2026 7:05:09\r\nvýstup\r\nVchod A\r\nĽubica Šťastná\r\nPoschodie:3\r\nČíslo bytu:12\r\n"},
      {7, cas, "0000AAAA0009", 1, "4.3.2026 7:05:09\r\nvstup\r\nVchod A\r\n"},       // a key without a row
      {8, polnoc, "0000AAAA0002", 101, "4.3.2026\r\n0000AAAA0002\r\n"},              // no location, empty name
      {9, cas, "0000AAAA0002", 1, "4.3.2026 7:05:09\r\nvstup\r\n0000AAAA0002\r\n"},  // unknown device
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextUdalosti(db(), c.adresa, c.kedy, QString::fromUtf8(c.id), c.smer), QString::fromUtf8(c.text));
  }
}

TEST_F(ZobrazenieUdalostiTest, SystemKeysShowTheirStoredNameAndPseudoKeysNone) {
  // The default records give the forced entry key a descriptive name.
  auto rs = db().OpenRecordset(
      QStringLiteral("SELECT identifikator_kluca, meno_majitela FROM zoznam_klucov WHERE typ_systemoveho_kluca <> 0"),
      {}, jet::RecordsetType::Snapshot);
  ASSERT_TRUE(rs && !rs->Eof());
  // Takes whichever system key comes first, so the test does not depend on a particular
  // identifier.
  const QString id = rs->Fields(0).toString(), meno = rs->Fields(1).toString();
  const QDateTime cas(QDate(2026, 3, 4), QTime(7, 5, 9));
  EXPECT_TRUE(TextUdalosti(db(), 3, cas, id, 5).endsWith(meno + QStringLiteral("\r\n")));
  // An identifier of this form has no row in the key list and gets no line. Device 3 has none
  // either, so the location is missing too.
  EXPECT_EQ(TextUdalosti(db(), 3, cas, QStringLiteral("TEL0905123456"), 1),
            QStringLiteral("4.3.2026 7:05:09\r\nvstup\r\n"));
}

TEST_F(ZobrazenieUdalostiTest, DisplayTimeFromTheIni) {
  // Empty, non-numeric and negative values give 0. Halves go to the even neighbour, 2.5 to 2 and
  // 3.5 to 4. Above 32767 there is no value at all, which a caller must tell apart from 0.
  struct Case {
    const char* hodnota;
    std::optional<int> sekundy;
  } cases[] = {{"", 0},    {"abc", 0}, {"-4", 0},        {"5", 5},
               {"2.5", 2}, {"3.5", 4}, {"32767", 32767}, {"32768", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hodnota);
    gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI"),
                           QString::fromUtf8(c.hodnota));
    EXPECT_EQ(CasZobrazeniaObrazku(), c.sekundy);
  }
}

}  // namespace
}  // namespace monitortest
