// The key-event list: its query, filters, decoding in batches, the export
// and the owner's photo.

#include <QDir>
#include <QRegularExpression>

#include "PollingFixture.h"
#include "common/ProgramovyAdresar.h"
#include "common/VystupnySubor.h"
#include "link/ExportUdalosti.h"
#include "link/UdalostiSKlucami.h"
#include "platform/Cp1250.h"
#include "platform/jet/JetText.h"

namespace linktest {
namespace {

using Rows = std::vector<RiadokUdalosti>;

class KeyEventListTest : public LinkTest {
 public:
  void SetUp() override {
    LinkTest::SetUp();
    gAdresarAplikacie = folder.path() + QLatin1Char('/');
  }

  void event(int adresa, const QDateTime& kedy, const QString& id, int kod = 1) {
    sql(QStringLiteral(
            "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) VALUES "
            "(?, ?, ?, ?)"),
        {adresa, kedy, id, kod});
  }
  static QDateTime at(int day, int h, int m = 0, int s = 0) { return QDateTime(QDate(2026, 1, day), QTime(h, m, s)); }

  // Every row of the listing, decoded in batches of `davka` events as the
  // list reads them; the export's one query gives the same rows.
  Rows list(const FilterUdalosti& f, size_t davka = 1000) {
    const PodmienkaUdalosti p = PodmienkaZFiltra(f, platform::Today());
    CitacUdalosti citac(p);
    DekoderUdalosti dekoder(p);
    Rows out;
    for (int i = 0; i < 1000 && !citac.Koniec(); ++i) {
      std::vector<SurovaUdalost> batch;
      EXPECT_TRUE(citac.Citaj(int(davka), &batch)) << gGlobalnaDatabaza->lastError().description.toStdString();
      for (auto& r : dekoder.DekodujOdNajnovsej(batch)) out.push_back(r);
    }
    auto rs = OtvorUdalosti(p);
    EXPECT_TRUE(rs) << gGlobalnaDatabaza->lastError().description.toStdString();
    QStringList jeden;
    for (; rs && !rs->Eof(); rs->MoveNext()) jeden << ZobrazenyRiadok(CitajUdalost(*rs)).bunky[0];
    QStringList citane;
    for (const auto& r : out) citane << r.bunky[0];
    EXPECT_EQ(citane, jeden);
    return out;
  }
  static QStringList ids(const Rows& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.bunky[3];
    return out;
  }
  static FilterUdalosti all() {
    FilterUdalosti f;
    f.lenDnes = false;
    return f;
  }

  testing_support::UlozenyStav<QString> adresar_{gAdresarAplikacie};
};

TEST_F(KeyEventListTest, RowsCarryLocationOwnerAndEventNameNewestFirst) {
  device(3, 1, true, false, QStringLiteral("Vchod"));
  sql(QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (3, 1, 'Príchod')"));
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno, "
                     "poschodie, cislo_bytu, poznamka, typ_systemoveho_kluca, flag_navsteva) VALUES "
                     "('0123456789abcdef', 'Ján Kováč', 2, '3', '12', 'nájomca', 0, False)"));
  // A second owner row of another key: its events are listed once per row.
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('00000000000000aa', 'Eva', 0, False), ('00000000000000aa', 'Ida', 0, "
                     "False)"));
  event(3, at(10, 8), QStringLiteral("0123456789abcdef"));
  event(3, at(10, 9, 5, 7), QStringLiteral("1111111111111111"), 0);
  event(9, at(11, 0), QStringLiteral("fedcba9876543210"), 2);
  event(3, at(12, 7), QStringLiteral("00000000000000aa"));

  const Rows rows = list(all());
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(ids(rows), (QStringList{"00000000000000aa", "00000000000000aa", "fedcba9876543210", "1111111111111111",
                                    "0123456789abcdef"}));
  QStringList owners{rows[0].bunky[4], rows[1].bunky[4]};
  owners.sort();
  EXPECT_EQ(owners, (QStringList{"Eva    ", "Ida    "}));
  // No device row, no name of the code, no owner row: empty texts, four blanks.
  EXPECT_EQ(rows[2].bunky, (std::array<QString, 6>{"11.1.2026", "9", "", "fedcba9876543210", "    ", ""}));
  // The forced-entry pseudo-key has its owner row among the defaults; the row is red.
  EXPECT_EQ(rows[3].bunky[0], "10.1.2026 9:05:07");
  EXPECT_EQ(rows[3].bunky[4], QString::fromUtf8("!!! Násilné vlámanie !!!    "));
  EXPECT_TRUE(rows[3].cervena);
  EXPECT_EQ(rows[4].bunky,
            (std::array<QString, 6>{"10.1.2026 8:00:00", "3", "Vchod", "0123456789abcdef",
                                    QString::fromUtf8("Ján Kováč 2 3 12 nájomca"), QString::fromUtf8("Príchod")}));
  EXPECT_FALSE(rows[4].cervena);
  EXPECT_EQ(TitulkyUdalosti().last(), QString(9, ' ') + QString::fromUtf8("Udalosť") + QString(9, ' '));
}

TEST_F(KeyEventListTest, FiltersReachTheQueryAsBoundValues) {
  clock.set(at(15, 10));
  event(1, at(10, 8), QStringLiteral("0123456789abcdef"));
  event(2, at(11, 8), QStringLiteral("D100030015101800"));
  event(3, at(12, 8), QStringLiteral("d1aaaaaaaaaaaaaa"));
  event(4, at(13, 8), QStringLiteral("0123%56789ab_def"));
  event(5, at(14, 23, 59, 59), QStringLiteral("01234#6789abcdef"));
  event(6, at(15, 0), QStringLiteral("ffff000000000000"));
  event(7, at(16, 9), QStringLiteral("eeee000000000000"));
  event(8, at(14, 9), QStringLiteral("0123x56789abydef"));

  struct Case {
    const char* name;
    QString adresy, kluc;
    bool dnes;
    std::optional<QDateTime> od, po;
    QStringList expected;  // addresses, newest first
  } cases[] = {
      {"commas and blanks", "1, 2 3", "", false, {}, {}, {"3", "DDS", "1"}},
      {"a range is no number", "1-5", "", false, {}, {}, {"7", "6", "5", "8", "4", "3", "DDS", "1"}},
      {"letters are no number", "abc", "", false, {}, {}, {"7", "6", "5", "8", "4", "3", "DDS", "1"}},
      {"beginning of the key, either case", "", "d1", false, {}, {}, {"3", "DDS"}},
      {"question marks stand for one character", "", "D100????1510", false, {}, {}, {"DDS"}},
      {"a star stands for any run", "", "0*def", false, {}, {}, {"5", "8", "4", "1"}},
      {"percent and underscore match themselves", "", "0123%56789ab_", false, {}, {}, {"4"}},
      {"a hash matches itself", "", "01234#", false, {}, {}, {"5"}},
      {"today from midnight on, tomorrow included", "", "", true, {}, {}, {"7", "6"}},
      {"a date without a time ends at its midnight", "", "", false, {}, at(14, 0), {"4", "3", "DDS", "1"}},
      {"a picked day ends at 23:59:59", "", "", false, at(14, 0), at(14, 23, 59, 59), {"5", "8"}},
      {"no from-bound", "", "", false, {}, at(11, 8), {"DDS", "1"}},
      {"filters together", "4 5 8", "0123", false, at(13, 8), {}, {"5", "8", "4"}},
      {"an address twice lists its events once", "8 8 5", "", false, {}, {}, {"5", "8"}},
      {"a star first reads no span of the key index", "", "*def", false, {}, {}, {"5", "8", "4", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FilterUdalosti f;
    f.adresy = c.adresy;
    f.kluc = c.kluc;
    f.lenDnes = c.dnes;
    f.od = c.od;
    f.po = c.po;
    QStringList adresy;
    for (const auto& r : list(f)) adresy << r.bunky[1];
    EXPECT_EQ(adresy, c.expected);
  }
  // The typed texts never reach the query's text.
  FilterUdalosti f = all();
  f.adresy = QStringLiteral("1");
  f.kluc = QStringLiteral("x' OR 1=1 --");
  const PodmienkaUdalosti p = PodmienkaZFiltra(f, platform::Today());
  EXPECT_FALSE(p.sql.contains(QStringLiteral("OR 1=1")));
  EXPECT_TRUE(list(f).empty());
}

// Events of one second newest written first, and a batch that ends inside
// such a second, or at an event with several owner rows, goes on where it
// ended: with several addresses each address's log is read apart and merged.
TEST_F(KeyEventListTest, BatchesGoOnAfterTheLastEventWhateverTheFilter) {
  sql(
      QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                     "flag_navsteva) VALUES ('00000000000000aa', 'Eva', 0, False), ('00000000000000aa', 'Ida', 0, "
                     "False)"));
  const QDateTime t = at(10, 8);
  // Written in this order; 1 and 3 share the second of 2 and 4.
  event(1, t, QStringLiteral("0000000000000001"));
  event(2, t, QStringLiteral("00000000000000aa"));
  event(3, t.addSecs(-5), QStringLiteral("0000000000000003"));
  event(1, t, QStringLiteral("0000000000000004"));
  event(2, t.addSecs(-5), QStringLiteral("0000000000000005"));
  event(3, t, QStringLiteral("00000000000000aa"));
  event(2, t.addSecs(9), QStringLiteral("0000000000000007"));
  struct Case {
    const char* adresy;
    QStringList expected;  // address/identifier's last two characters
  } cases[] = {
      {"", {"2/07", "3/aa", "3/aa", "1/04", "2/aa", "2/aa", "1/01", "2/05", "3/03"}},
      {"1 2 3", {"2/07", "3/aa", "3/aa", "1/04", "2/aa", "2/aa", "1/01", "2/05", "3/03"}},
      {"3, 1", {"3/aa", "3/aa", "1/04", "1/01", "3/03"}},
      {"2", {"2/07", "2/aa", "2/aa", "2/05"}},
  };
  for (const Case& c : cases) {
    for (size_t davka : {size_t(1), size_t(2), size_t(4), size_t(100)}) {
      SCOPED_TRACE(std::string(c.adresy) + " in batches of " + std::to_string(davka));
      FilterUdalosti f = all();
      f.adresy = QString::fromLatin1(c.adresy);
      QStringList got;
      for (const auto& r : list(f, davka)) got << r.bunky[1] + "/" + r.bunky[3].right(2);
      EXPECT_EQ(got, c.expected);
    }
  }
}

// The span of the key index holds every identifier the pattern matches, in
// both text orders of a database (Czech: "ch" is one letter after "h").
TEST_F(KeyEventListTest, TheKeySpanHoldsEveryMatchInBothTextOrders) {
  struct Case {
    const char* text;
    const char* od;  // nullptr: no span at all
    bool horna;      // an upper bound
    std::vector<const char*> zhody;
  } cases[] = {
      {"0123456789abcdef", "0123456789abcdef", true, {"0123456789ABCDEF"}},
      {"  d1 ", "d1", true, {"D100030015101800", "d1", "d1zz"}},
      {"ab?d", "ab", true, {"abcd", "ABxd"}},
      {"ac", "ac", true, {"ac", "ach", "acH0", "ACh1", "aczz"}},
      {"c", "c", false, {"c", "ch", "cz"}},
      {"01#[", "01#[", true, {"01#[", "01#[x"}},
      {"?1", nullptr, false, {}},
      {"*", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = RozsahKlucaZFiltra(QString::fromUtf8(c.text));
    ASSERT_EQ(r.has_value(), c.od != nullptr);
    if (!r) continue;
    EXPECT_EQ(r->od, QString::fromUtf8(c.od));
    EXPECT_EQ(!r->po.isEmpty(), c.horna);
    for (jet::SortOrder order : {jet::SortOrder::General, jet::SortOrder::Czech}) {
      for (const char* id : c.zhody) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(jet::LikeMatch(VzorKlucaZFiltra(QString::fromUtf8(c.text)), QString::fromUtf8(id)));
        EXPECT_GE(jet::CompareText(order, QString::fromUtf8(id), r->od), 0);
        if (!r->po.isEmpty()) {
          EXPECT_LT(jet::CompareText(order, QString::fromUtf8(id), r->po), 0);
        }
      }
    }
  }
}

// Every batch of every filter reads the log off an index in the order it
// lists it, or (a span of keys) sorts only the events of the span: one key,
// a key without events, a list of devices (each through its (address, time)
// index), a day, the whole log. Nothing walks the log testing every row.
TEST_F(KeyEventListTest, EveryFilterReadsItsBatchesFromAnIndex) {
  struct Case {
    const char* name;
    QString adresy, kluc;
    std::optional<QDateTime> od, po;
    bool dnes;
    const char* index;  // a regular expression the first step of the plan must match
    int triedi;         // the span's events are sorted (1), not (0), either (-1)
  } cases[] = {
      {"one key",
       "",
       "0123456789abcdef",
       {},
       {},
       false,
       R"(SEARCH u USING (COVERING )?INDEX __jet\w+:udalosti_s_klucami:idxIdentifikatorKluca\w* \(identifikator_kluca>\? AND identifikator_kluca<\?\))",
       true},
      {"a key today",
       "",
       "0123456789abcdef",
       {},
       {},
       true,
       R"(SEARCH u USING (COVERING )?INDEX \S+:idx(IdentifikatorKluca|DatumCas))",
       -1},
      {"one device",
       "17",
       "",
       {},
       {},
       false,
       R"(SEARCH u USING INDEX __jetq:udalosti_s_klucami:idxSietovaAdresaDatumCas \(sietova_adresa=\?)",
       false},
      {"devices",
       "17 42 99",
       "",
       {},
       {},
       false,
       R"(SEARCH u USING INDEX __jetq:udalosti_s_klucami:idxSietovaAdresaDatumCas \(sietova_adresa=\?)",
       false},
      {"one day", "", "", at(15, 0), at(15, 23, 59, 59), false,
       R"(SEARCH u USING INDEX __jetidx:udalosti_s_klucami:idxDatumCas \(datumcas>\? AND datumcas<\?\))", false},
      {"the whole log",
       "",
       "",
       {},
       {},
       false,
       R"((SCAN|SEARCH) u USING INDEX __jetidx:udalosti_s_klucami:idxDatumCas)",
       false},
  };
  for (const Case& c : cases) {
    FilterUdalosti f;
    f.adresy = c.adresy;
    f.kluc = c.kluc;
    f.od = c.od;
    f.po = c.po;
    f.lenDnes = c.dnes;
    const PodmienkaUdalosti p = PodmienkaZFiltra(f, platform::Today());
    std::vector<std::optional<qint32>> adresy;
    if (p.adresy.size() < 2) adresy.push_back(std::nullopt);
    for (qint32 a : p.adresy)
      if (p.adresy.size() >= 2) adresy.push_back(a);
    for (const auto& adresa : adresy) {
      for (bool dalsia : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (dalsia ? ", a later batch" : ", the first batch"));
        QVariantList params;
        if (adresa) {
          params << *adresa << p.ostatneParametre;
        } else {
          params = p.parametre;
        }
        if (dalsia) params << at(15, 8) << at(15, 8) << 1000;
        const QStringList plan = gGlobalnaDatabaza->QueryPlan(DotazDavkyUdalosti(p, adresa, dalsia), params);
        ASSERT_FALSE(plan.isEmpty()) << gGlobalnaDatabaza->lastError().description.toStdString();
        const QString text = plan.join(" | ");
        EXPECT_TRUE(plan[0].contains(QRegularExpression(QString::fromLatin1(c.index)))) << text.toStdString();
        if (c.triedi >= 0) {
          EXPECT_EQ(text.contains("TEMP B-TREE"), c.triedi == 1) << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QRegularExpression("SCAN (u|z|p|k)\\b(?! USING INDEX)"))) << text.toStdString();
      }
    }
    // The events written since the list was read are looked up by their
    // row ids, whatever the filter's indexes.
    QVariantList params = p.parametre;
    for (int i = 0; i < 32; ++i) params << 1000 + i;
    const QStringList plan = gGlobalnaDatabaza->QueryPlan(DotazZapisanychUdalosti(p, 32), params);
    ASSERT_FALSE(plan.isEmpty()) << gGlobalnaDatabaza->lastError().description.toStdString();
    EXPECT_TRUE(plan[0].contains(QRegularExpression(R"(SEARCH u USING INTEGER PRIMARY KEY \(rowid=\?\))")))
        << plan.join(" | ").toStdString();
  }
}

TEST_F(KeyEventListTest, TheSecretCallStateRunsFromTheOldestRowAcrossBatches) {
  // A ringing from an entrance panel (A = 3) makes the next call secret; a
  // call row newer than it reads so even when the ringing is in an older batch.
  event(255, at(10, 8, 0, 0), QStringLiteral("D100030015101a00"));  // start before any ringing
  event(255, at(10, 8, 0, 1), QStringLiteral("D100030015101800"));  // secret ringing
  event(255, at(10, 8, 0, 2), QStringLiteral("0123456789abcdef"));
  event(255, at(10, 8, 0, 3), QStringLiteral("D100030015101a00"));  // start
  event(255, at(10, 8, 0, 4), QStringLiteral("D1000300151 1e00"));  // not hexadecimal: left alone
  event(255, at(10, 8, 0, 5), QStringLiteral("D100030015101eff"));  // hang-up, nobody answered
  event(255, at(10, 8, 0, 6), QStringLiteral("D100001115101800"));  // ringing of an ordinary intercom
  event(255, at(10, 8, 0, 7), QStringLiteral("D100001115101e00"));
  const QStringList expected{QString::fromUtf8("Položil interkom"),
                             QString::fromUtf8("Zvoní interkom"),
                             QString::fromUtf8("Položil utajený hovor | Volaný neodpovedal"),
                             "",
                             QString::fromUtf8("Začal utajený hovor"),
                             "",
                             QString::fromUtf8("Zvoní utajený hovor"),
                             QString::fromUtf8("Začal interkom")};
  for (size_t davka : {size_t(1), size_t(2), size_t(3), size_t(1000)}) {
    SCOPED_TRACE(davka);
    QStringList events;
    for (const auto& r : list(all(), davka)) events << r.bunky[5];
    EXPECT_EQ(events, expected);
  }
  // A filter that leaves the ringing out leaves the state false.
  FilterUdalosti f = all();
  f.kluc = QStringLiteral("D100030015101a");
  QStringList events;
  for (const auto& r : list(f, 1)) events << r.bunky[5];
  EXPECT_EQ(events, (QStringList{QString::fromUtf8("Začal interkom"), QString::fromUtf8("Začal interkom")}));
}

TEST_F(KeyEventListTest, TheExportWritesTheDecodedRowsOfTheRangeInTheCodePageWithCrLf) {
  device(3, 1, true, false, QStringLiteral("Vchod"));
  event(3, at(10, 8, 1, 2), QStringLiteral("0123456789abcdef"));
  event(255, at(10, 9), QStringLiteral("D100030015101800"));
  event(3, at(11, 10), QStringLiteral("3333333300000000"));
  event(3, at(12, 11), QStringLiteral("ffffffffffffffff"));
  testing_support::RecordingDesktop desktop;
  boxes
      .answerInput(QStringLiteral("abc"))  // not a date: asked again
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral("11.1.2026 10:00"))
      .answerInput(QStringLiteral("10.1.2026"))  // earlier than the start: both again
      .answer(platform::MsgResult::OK)
      .answerInput(QStringLiteral(" 10.1.2026 8:01:02 "))
      .answerInput(QStringLiteral("11.1.2026 10:00:00"))
      .answer(platform::MsgResult::OK);
  ExportujUdalosti(PodmienkaZFiltra(all(), platform::Today()));
  EXPECT_EQ(boxes.pending(), 0u);
  const auto& shown = boxes.shown();
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[0].text, QString::fromUtf8("Zadajte dátum/čas, od kedy majú byť udalosti exportované"));
  EXPECT_EQ(shown[0].defaultText, "10.1.2026 8:01:02");  // the oldest row
  EXPECT_EQ(shown[1].text, QString::fromUtf8("Zadali ste dátum/čas v nekorektnom formáte"));
  EXPECT_EQ(shown[1].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(shown[3].defaultText, "12.1.2026 11:00:00");  // the newest row
  EXPECT_EQ(shown[4].text, QString::fromUtf8("Začiatočný dátum/čas nemôže byť neskôr ako koncový datum/čas"));
  EXPECT_EQ(shown[5].defaultText, "11.1.2026 10:00:00");  // the last answers are the defaults
  EXPECT_EQ(shown[6].defaultText, "10.1.2026");

  const QStringList files = QDir(folder.file("EXPORT")).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^zaznamnik\\.\\d{12}\\.txt$")).match(files[0]).hasMatch());
  const QString path = folder.file("EXPORT/" + files[0]);
  EXPECT_EQ(desktop.files, QStringList{path});
  EXPECT_EQ(shown[7].text,
            QString::fromUtf8("Požadované údaje zo záznamníka boli exportované do súboru") + "\r\n" + path);
  EXPECT_EQ(shown[7].icon, platform::MsgIcon::Information);
  const QByteArray bytes = folder.read("EXPORT/" + files[0]);
  const QStringList lines = platform::fromCp1250(bytes).split(QStringLiteral("\r\n"));
  ASSERT_EQ(lines.size(), 5);  // header, three rows, nothing after the last CR LF
  EXPECT_EQ(lines[0],
            QString::fromUtf8("Dátum/čas\tSA\tUmiestnenie\tIdentifikátor\tMajiteľ kľúča\t         Udalosť         "));
  EXPECT_EQ(lines[1], QStringLiteral("#26-01-10 08-01-02#\t3\tVchod\t0123456789abcdef\t    \t"));
  const QStringList dds = lines[2].split('\t');
  ASSERT_EQ(dds.size(), 6);
  EXPECT_EQ(dds[0], "#26-01-10 09-00-00#");
  EXPECT_EQ(dds[1], "DDS");
  EXPECT_EQ(dds[3], "D100030015101800");
  EXPECT_EQ(dds[5], QString::fromUtf8("Zvoní utajený hovor"));
  EXPECT_EQ(lines[3],
            QString::fromUtf8("#26-01-11 10-00-00#\t3\tVchod\t3333333300000000\t    \tDiaľkové zatvorenie dverí"));
  EXPECT_EQ(lines[4], "");
  // One byte per character in the code page.
  EXPECT_TRUE(
      bytes.startsWith(QByteArray("D\xe1tum/\xe8"
                                  "as\tSA")));
  EXPECT_FALSE(bytes.contains("\n\n"));
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
}

TEST_F(KeyEventListTest, TheExportStopsQuietlyReportsNoRowsAndOffersARetry) {
  testing_support::RecordingDesktop desktop;
  // No rows.
  boxes.answer(platform::MsgResult::OK);
  ExportujUdalosti(PodmienkaZFiltra(all(), platform::Today()));
  EXPECT_EQ(boxes.texts(), QStringList{"Nie je záznam na exportovanie"});
  boxes.clear();
  // Cancel at the end question: no file.
  event(3, at(10, 8), QStringLiteral("0123456789abcdef"));
  boxes.answerInput(QStringLiteral("10.1.2026")).cancelInput();
  ExportujUdalosti(PodmienkaZFiltra(all(), platform::Today()));
  EXPECT_FALSE(QDir(folder.file("EXPORT")).exists());
  boxes.clear();
  // A file in the folder's place: the retry question, No ends without opening.
  folder.write(QStringLiteral("EXPORT"), "in the way");
  boxes.answerInput(QStringLiteral("10.1.2026"))
      .answerInput(QStringLiteral("10.1.2026 8:00"))
      .answer(platform::MsgResult::Yes)
      .answer(platform::MsgResult::No);
  ExportujUdalosti(PodmienkaZFiltra(all(), platform::Today()));
  ASSERT_EQ(boxes.shown().size(), 4u);
  EXPECT_TRUE(boxes.shown()[2].text.startsWith(QString::fromUtf8("Chyba bola počas exportovania údajov do súboru\r\n") +
                                               folder.file("EXPORT/zaznamnik.")));
  EXPECT_TRUE(boxes.shown()[2].text.endsWith(QString::fromUtf8("\r\n\r\nSkúsiť znova?")));
  EXPECT_EQ(boxes.shown()[2].buttons, platform::MsgButtons::YesNoCancel);
  EXPECT_EQ(boxes.shown()[3].text, boxes.shown()[2].text);  // the same file name at the retry
  EXPECT_TRUE(desktop.files.isEmpty());
}

TEST_F(KeyEventListTest, TheFileReplacesOneOfTheSameNameAndKeepsRowsAtTheBounds) {
  event(3, at(10, 8), QStringLiteral("0123456789abcdef"));
  event(3, at(10, 9), QStringLiteral("0123456789abcdee"));
  event(3, at(10, 10), QStringLiteral("0123456789abcded"));
  const QString path = folder.file("EXPORT/" + NazovSuboruExportu(at(15, 14, 30, 5)));
  EXPECT_TRUE(path.endsWith("zaznamnik.260115143005.txt"));
  folder.write("EXPORT/zaznamnik.260115143005.txt", QByteArray(5000, 'x'));
  VystupnySubor subor(path);
  ZapisExportUdalosti(subor, PodmienkaZFiltra(all(), platform::Today()), at(10, 8), at(10, 9));
  ASSERT_TRUE(subor.Dokonci()) << subor.chyba().Popis().toStdString();
  const QStringList lines = QString::fromLatin1(folder.read("EXPORT/zaznamnik.260115143005.txt")).split("\r\n");
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].startsWith("#26-01-10 08-00-00#\t3\t\t0123456789abcdef"));
  EXPECT_TRUE(lines[2].startsWith("#26-01-10 09-00-00#"));
}

TEST_F(KeyEventListTest, ThePhotosTimeIsInSeconds) {
  // The photo's time: seconds, a negative or missing value meaning "stays".
  EXPECT_EQ(CasZobrazeniaFotky(), 0);
  gIniSubor.setIniString("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI", "5");
  EXPECT_EQ(CasZobrazeniaFotky(), 5);
  gIniSubor.setIniString("MAIN", "CAS_ZOBRAZENIA_OBRAZKU_V_ONLINE_SLEDOVANI", "-3");
  EXPECT_EQ(CasZobrazeniaFotky(), 0);
}

}  // namespace
}  // namespace linktest
