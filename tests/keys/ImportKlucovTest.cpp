// The key import from a lock file in the installation's code page: what is
// added and assigned, what is skipped, the checks before anything is written,
// and the rollback of the whole import at a line the register refuses.

#include <QTemporaryDir>

#include "KeysFixture.h"
#include "keys/ImportKlucov.h"
#include "platform/Cp1250.h"

namespace keystest {
namespace {

using platform::MsgResult;

// Runs ImportujKluce on lock files written by lockFile and compares the result code, the message
// boxes and the rows left in the database. A request names a file and either groups or device
// addresses; the import checks it, then adds the keys and their assignments in one transaction.
// The outcomes differ: Nezacaty when a check fails before the start, Zruseny when nothing of a
// begun import is kept, Importovany on success. The last two tests read the file format alone,
// without a database. An answer has to be queued in boxes before each import that shows a box.
class ImportKlucovTest : public KeysTest {
 public:
  // The base SetUp comes first because the rows below go through the fixture's database. The group
  // names include an apostrophe and an accented letter, so a later match has to survive both.
  void SetUp() override {
    KeysTest::SetUp();
    for (const char* g : {"Byt 1", "O'Brien", "Správa"})
      sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});
    device(3, QStringLiteral("Vchod"));
    device(5, QStringLiteral("Garáž"));
  }
  // A lock file as the stand-alone locks write it: Windows-1250, CR LF.
  QString lockFile(const QString& text, const QString& name = QStringLiteral("zamok.zm")) {
    // A copy, since the replacement changes the text in place.
    QString t = text;
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = platform::toCp1250(t);
    // A character the code page lacks would not survive the round trip; it is reported here rather
    // than as a puzzling import result.
    EXPECT_EQ(platform::fromCp1250(bytes), t) << "fixture text outside the code page";
    folder.write(name, bytes);
    return folder.file(name);
  }
  // Leaves priradenie at its default, which the tests rely on to mean groups.
  PoziadavkaImportu toGroups(const QString& file, const QStringList& groups) {
    PoziadavkaImportu p;
    p.subor = file;
    p.skupiny = groups;
    p.adresy = {3};  // kept by the hidden list: never used for groups
    return p;
  }
  // The table name is joined into the statement because a placeholder can stand for a value only,
  // not for a table.
  int count(const QString& table) { return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
};

// The first section holds a line "1=" as a decoy: keys count only under [inicializacia]. The count
// and the first key carry extra blanks, and 2PCK is deliberately not a number.
const QString kSubor = QString::fromUtf8(
    "[hlavicka]\n"
    "1=ffffffffffffffff ignored section\n"
    "[inicializacia]\n"
    "PocetKlucov= 6 \n"
    "1=  010203040506070F   Ján  Novák  \n"
    "1PCK=7\n"
    "1P=správca budovy\n"
    "1PO=3\n"
    "1CB=12\n"
    "2=0A0B0C0D0E0F10BE Ľubica Šťastná\n"
    "2PCK=2a\n"
    "3=aabbccddeeff0021\n"
    "4=11223344556677FF Iný Majiteľ\n"
    "4PO=9\n"
    "5=0a0b0c0d0e0f10be Druhý raz\n"
    "6=abc Peter\n");

TEST_F(ImportKlucovTest, AddsTheNewKeysOfAWindows1250FileToTheChosenGroups) {
  // Already registered before the import. It must keep its name and stay without a floor, although
  // the file gives it another name and 4PO=9.
  key(kKlucD.toUpper(), QStringLiteral("Pôvodný"));
  boxes.answer(MsgResult::OK);
  int novych = -1, odmietnutych = -1;
  // The empty progress structure shows that the callbacks are optional.
  EXPECT_EQ(ImportujKluce(toGroups(lockFile(kSubor), {QStringLiteral("Byt 1"), QStringLiteral("O'Brien")}), {}, &novych,
                          &odmietnutych),
            VysledokImportu::Importovany);

  EXPECT_EQ(novych, 3);
  EXPECT_EQ(odmietnutych, 1);  // "abc"
  // Must hold before the first box is read.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QString::fromUtf8("Kľúče boli importované\r\nPočet nových kľúčov: 3\r\n"
                                                     "Počet odmietnutých identifikátorov: 1"));
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Information);
  // The flag is raised once an import has begun, even one that is rolled back; a request turned
  // down by the checks leaves it alone.
  EXPECT_TRUE(gZmenaPriradeniaKlucov);

  // Lower-case identifiers; the name keeps its inner blanks; the serial number
  // only when it is a number.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '|' & meno_majitela & '|' & "
                                  "Nz(poradove_cislo_pre_rovnake_meno, '-') & '|' & poznamka & '|' & poschodie & '|' & "
                                  "cislo_bytu & '|' & typ_systemoveho_kluca & '|' & vyvolat_alarm_pri_pouziti_kluca & "
                                  "'|' & flag_navsteva FROM zoznam_klucov ORDER BY identifikator_kluca")),
            (QStringList{kKlucA + QString::fromUtf8("|Ján  Novák|7|správca budovy|3|12|0|0|0"),
                         kKlucB + QString::fromUtf8("|Ľubica Šťastná|-||||0|0|0"),
                         kKlucD.toUpper() + QString::fromUtf8("|Pôvodný|-||||0|0|0"),
                         kKlucC + QStringLiteral("||-||||0|0|0")}));
  // Each new key joins both groups once; the key already registered and the
  // repeated identifier get nothing; no direct rows from the hidden list.
  EXPECT_EQ(column(QStringLiteral("SELECT identifikator_kluca & '>' & nazov_skupiny FROM kluce_v_skupinach "
                                  "ORDER BY identifikator_kluca, nazov_skupiny")),
            (QStringList{kKlucA + QStringLiteral(">Byt 1"), kKlucA + QStringLiteral(">O'Brien"),
                         kKlucB + QStringLiteral(">Byt 1"), kKlucB + QStringLiteral(">O'Brien"),
                         kKlucC + QStringLiteral(">Byt 1"), kKlucC + QStringLiteral(">O'Brien")}));
  // The request also carried address 3, which must have no effect while groups are chosen.
  EXPECT_EQ(count(QStringLiteral("kluce_na_zariadeniach_priamo")), 0);
}

TEST_F(ImportKlucovTest, DirectAssignmentGoesToTheChosenDevicesWithoutAZoneCode) {
  PoziadavkaImportu p;
  // The section and the count are found whatever the case of their letters, and a count of 1.4 is
  // taken as 1.
  p.subor = lockFile(QStringLiteral("[INICIALIZACIA]\npocetklucov=1.4\n1=") + kKlucA + QStringLiteral(" Eva\n"));
  p.priradenie = PoziadavkaImportu::Priradenie::NaZariadenie;
  p.skupiny = {QStringLiteral("Byt 1")};  // kept by the hidden list: never used for devices
  // Given out of order on purpose; the query below sorts, so it expects 3 before 5.
  p.adresy = {5, 3};
  boxes.answer(MsgResult::OK);
  EXPECT_EQ(ImportujKluce(p), VysledokImportu::Importovany);
  EXPECT_EQ(column(QStringLiteral("SELECT sietova_adresa & '/' & IIf(IsNull(kod_povolenych_casovych_zon), 'prazdny', "
                                  "'kod') FROM kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ? "
                                  "ORDER BY sietova_adresa"),
                   {kKlucA}),
            (QStringList{QStringLiteral("3/prazdny"), QStringLiteral("5/prazdny")}));
  // The group in the request must leave no row when devices are chosen.
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  // The line about refused identifiers is missing when none was refused, unlike in the mixed file
  // above.
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Kľúče boli importované\r\nPočet nových kľúčov: 1")});
}

TEST_F(ImportKlucovTest, ALineTheRegisterRefusesRollsTheWholeImportBack) {
  // Key 2's floor is longer than its field: the register refuses it after key 1 went in.
  const QString subor =
      lockFile(QStringLiteral("[inicializacia]\nPocetKlucov=3\n1=") + kKlucA + QStringLiteral(" Eva\n2=") + kKlucB +
               QStringLiteral(" Adam\n2PO=123456\n3=") + kKlucC + QStringLiteral("\n"));
  // One answer is enough, because the failure shows a single box and no success box follows.
  boxes.answer(MsgResult::OK);
  int novych = -1;
  QStringList stav;
  PriebehImportu priebeh;
  priebeh.stav = [&](const QString& t) { stav << t; };
  EXPECT_EQ(ImportujKluce(toGroups(subor, {QStringLiteral("Správa")}), priebeh, &novych), VysledokImportu::Zruseny);
  // Key 1 had been added by then, but the count reports what remains after the rollback.
  EXPECT_EQ(novych, 0);
  // The refused line ends the import: key 3 is not looked at.
  EXPECT_EQ(stav, (QStringList{QStringLiteral("1/3"), QStringLiteral("2/3"), QString()}));
  // An empty register proves the rollback, as key 1 was already inserted when key 2 failed.
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  // A transaction left open would take in later writes, which could then be lost with it.
  EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.startsWith(QString::fromUtf8("Chyba bola počas importovania\r\n")));
  // The text must be longer than its fixed first line, so that a reason follows it.
  EXPECT_GT(boxes.shown()[0].text.size(), QString::fromUtf8("Chyba bola počas importovania\r\n").size());
  EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
  EXPECT_TRUE(gZmenaPriradeniaKlucov);

  // A database fault at the third statement (the second key's lookup) also ends it.
  boxes.clear();
  gZmenaPriradeniaKlucov = false;
  const QString dobry = lockFile(QStringLiteral("[inicializacia]\nPocetKlucov=2\n1=") + kKlucA +
                                     QStringLiteral("\n2=") + kKlucB + QStringLiteral("\n"),
                                 QStringLiteral("dobry.az"));
  boxes.answer(MsgResult::OK);
  // Set directly before the import, so that the calls counted are the import's own.
  jet::Database::FailNthCall(5);  // begin, lookup, insert, group row, lookup of key 2
  EXPECT_EQ(ImportujKluce(toGroups(dobry, {QStringLiteral("Správa")})), VysledokImportu::Zruseny);
  // Switched off before the checks below, since they query the database themselves.
  jet::Database::FailNthCall(0);
  EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
  EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
  EXPECT_TRUE(boxes.texts().value(0).startsWith(QString::fromUtf8("Chyba bola počas importovania\r\n")));
}

// A file that announces more keys than it holds is damaged: refused whole,
// whether the missing line is the last, one in the middle or one left empty.
TEST_F(ImportKlucovTest, AFileShorterThanItsCountIsRefusedWhole) {
  // Each case announces five keys and holds four. In the last two the numbering still reaches 5,
  // so looking at the highest number would not reveal the gap.
  const struct {
    const char* nazov;
    QString kluce;
  } pripady[] = {
      {"the last line missing", "1=" + kKlucA + "\n2=" + kKlucB + "\n3=" + kKlucC + "\n4=" + kKlucD + "\n"},
      {"a line in the middle missing", "1=" + kKlucA + "\n2=" + kKlucB + "\n4=" + kKlucC + "\n5=" + kKlucD + "\n"},
      {"a line empty", "1=" + kKlucA + "\n2=" + kKlucB + "\n3=  \n4=" + kKlucC + "\n5=" + kKlucD + "\n"},
  };
  for (const auto& c : pripady) {
    SCOPED_TRACE(c.nazov);
    // The fixture is shared by all rounds; boxes left from an earlier case would spoil the
    // comparison of the whole list.
    boxes.clear();
    gZmenaPriradeniaKlucov = false;
    const QString subor = lockFile(QStringLiteral("[inicializacia]\nPocetKlucov=5\n") + c.kluce);
    boxes.answer(MsgResult::OK);
    int novych = -1;
    EXPECT_EQ(ImportujKluce(toGroups(subor, {QStringLiteral("Správa")}), {}, &novych), VysledokImportu::Zruseny);
    EXPECT_EQ(novych, 0);
    EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
    EXPECT_EQ(count(QStringLiteral("kluce_v_skupinach")), 0);
    EXPECT_EQ(gGlobalnaDatabaza->TransactionLevel(), 0);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Chyba bola počas importovania\r\n"
                                                           "Súbor je poškodený: udáva 5 kľúčov, obsahuje 4")});
    EXPECT_EQ(boxes.shown()[0].icon, platform::MsgIcon::Critical);
    // Raised here too, although the register ends up unchanged.
    EXPECT_TRUE(gZmenaPriradeniaKlucov);
  }
}

TEST_F(ImportKlucovTest, ChecksComeBeforeAnythingIsWritten) {
  struct Pripad {
    const char* nazov;
    QString subor;  // file text; empty: no file
    // Chooses between groups and devices. The cases "no group" and "no device" fill the list of
    // the other kind, which must not satisfy the check.
    bool doSkupiny;
    QStringList skupiny;
    std::vector<int> adresy;
    const char* sprava;
    // The input field that is to receive the focus after the message.
    PoleImportu pole;
  };
  // A valid file, so that the cases using it can fail on the assignment alone.
  const QString jedenKluc = QStringLiteral("[inicializacia]\nPocetKlucov=1\n1=") + kKlucA + QStringLiteral("\n");
  const char* bezKlucov = "Zvolený súbor neobsahuje kľúče";
  const Pripad pripady[] = {
      {"no file",
       {},
       true,
       {QStringLiteral("Správa")},
       {},
       "Treba si zvoliť existujúci súbor obsahujúci kľúče",
       PoleImportu::NazovSuboru},
      {"no count",
       QStringLiteral("[inicializacia]\n1=") + kKlucA,
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"count not a number",
       QStringLiteral("[inicializacia]\nPocetKlucov=tri"),
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"count zero",
       QStringLiteral("[inicializacia]\nPocetKlucov=0"),
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"count negative",
       QStringLiteral("[inicializacia]\nPocetKlucov=-3"),
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"count beyond any lock",
       QStringLiteral("[inicializacia]\nPocetKlucov=1e300"),
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"count in another section",
       QStringLiteral("[ine]\nPocetKlucov=3"),
       true,
       {QStringLiteral("Správa")},
       {},
       bezKlucov,
       PoleImportu::NazovSuboru},
      {"no group",
       jedenKluc,
       true,
       {},
       {3},
       "Treba priradiť kľúč do skupiny alebo priamo na zariadenie",
       PoleImportu::Skupiny},
      {"no device",
       jedenKluc,
       false,
       {QStringLiteral("Správa")},
       {},
       "Treba priradiť kľúč do skupiny alebo priamo na zariadenie",
       PoleImportu::Zariadenia},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.nazov);
    boxes.clear();
    // Cleared in each round, so that the check at the end speaks for this case.
    gZmenaPriradeniaKlucov = false;
    PoziadavkaImportu p;
    // No text means a path at which nothing was written; the other cases get a real file.
    p.subor = c.subor.isEmpty() ? folder.file(QStringLiteral("chyba.zm")) : lockFile(c.subor);
    p.priradenie = c.doSkupiny ? PoziadavkaImportu::Priradenie::DoSkupiny : PoziadavkaImportu::Priradenie::NaZariadenie;
    p.skupiny = c.skupiny;
    p.adresy = c.adresy;
    QStringList poradie;
    PriebehImportu priebeh;
    // The comparison inside would pass unnoticed if the callback were never called, so each call
    // also leaves an entry in poradie.
    priebeh.presunFokus = [&](PoleImportu pole) {
      EXPECT_EQ(pole, c.pole);
      poradie << QStringLiteral("focus");
    };
    boxes.answer(MsgResult::OK);
    EXPECT_EQ(ImportujKluce(p, priebeh), VysledokImportu::Nezacaty);
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.sprava)});
    // A failed check warns with an exclamation mark, while an import that breaks off shows the
    // critical icon.
    EXPECT_EQ(boxes.shown().back().icon, platform::MsgIcon::Exclamation);
    // Exactly one entry: the focus is moved once, and no second check adds to it.
    EXPECT_EQ(poradie, QStringList{QStringLiteral("focus")});
    EXPECT_EQ(count(QStringLiteral("zoznam_klucov")), 0);
    EXPECT_FALSE(gZmenaPriradeniaKlucov);
  }
  // A folder is no file; blanks around the path do not matter.
  boxes.clear();
  boxes.answer(MsgResult::OK);
  EXPECT_EQ(ImportujKluce(toGroups(folder.path(), {QStringLiteral("Správa")})), VysledokImportu::Nezacaty);
  // A second answer is needed because the successful import below shows its own box.
  boxes.answer(MsgResult::OK);
  EXPECT_EQ(ImportujKluce(
                toGroups(QStringLiteral("  ") + lockFile(jedenKluc) + QStringLiteral(" "), {QStringLiteral("Správa")})),
            VysledokImportu::Importovany);
}

TEST_F(ImportKlucovTest, ProgressCountsTheKeysOfTheFile) {
  const QString subor = lockFile(QStringLiteral("[inicializacia]\nPocetKlucov=2\n1=") + kKlucA +
                                 QStringLiteral("\n2=") + kKlucB + QStringLiteral("\n"));
  QStringList stav;
  // Keeps the order of the busy signals, not just the last state.
  QList<bool> hodiny;
  PriebehImportu priebeh;
  priebeh.stav = [&](const QString& t) { stav << t; };
  priebeh.zaneprazdneny = [&](bool b) { hodiny << b; };
  boxes.answer(MsgResult::OK);
  EXPECT_EQ(ImportujKluce(toGroups(subor, {QStringLiteral("Správa")}), priebeh), VysledokImportu::Importovany);
  // The number is that of the line being handled, out of the announced total; the empty text at
  // the end clears the display.
  EXPECT_EQ(stav, (QStringList{QStringLiteral("1/2"), QStringLiteral("2/2"), QString()}));
  // Busy is switched on once and off once, so the pair is balanced when the import returns.
  EXPECT_EQ(hodiny, (QList<bool>{true, false}));
}

TEST(RozdelRiadokSuboruZamku, SplitsAtTheFirstBlank) {
  // Blanks at both ends are dropped and the identifier ends at the first blank after it. The name
  // loses the blanks before it but keeps the two inside, and the identifier is turned to lower
  // case.
  const RiadokSuboruZamku r = RozdelRiadokSuboruZamku(QStringLiteral("  0123456789ABCDEF   Ján  Novák  "));
  EXPECT_EQ(r.identifikator, QStringLiteral("0123456789abcdef"));
  EXPECT_EQ(r.meno, QString::fromUtf8("Ján  Novák"));
  // Without a blank the whole line is the identifier and the name stays empty.
  EXPECT_EQ(RozdelRiadokSuboruZamku(QStringLiteral("ABC")).meno, QString());
  EXPECT_EQ(RozdelRiadokSuboruZamku(QStringLiteral("ABC")).identifikator, QStringLiteral("abc"));
  EXPECT_EQ(RozdelRiadokSuboruZamku(QString()).identifikator, QString());
}

TEST(SuborZamku, ReadsEachKeyFromTheFilesBytes) {
  // The text goes in with bare line feeds, without the conversion done by lockFile, so both line
  // endings are covered between the tests.
  const SuborZamku subor(platform::ProfileLines(platform::toCp1250(kSubor)));
  EXPECT_EQ(subor.PocetKlucov(), 6);
  EXPECT_EQ(subor.PocetRiadkovKlucov(7), 6);
  // Lines are numbered from 1, as in the file.
  const SuborZamku::Kluc prvy = subor.KlucNaRiadku(1);
  EXPECT_EQ(prvy.riadok.identifikator, QStringLiteral("010203040506070f"));
  EXPECT_EQ(prvy.riadok.meno, QString::fromUtf8("Ján  Novák"));
  EXPECT_EQ(prvy.poradove, QVariant(7));
  EXPECT_EQ(prvy.poznamka, QString::fromUtf8("správca budovy"));
  EXPECT_EQ(prvy.poschodie, QStringLiteral("3"));
  EXPECT_EQ(prvy.cisloBytu, QStringLiteral("12"));
  // A number that is not one, or does not fit 32 bits, is no sequence number.
  const struct {
    const char* pck;
    // An invalid variant stands for no sequence number. The limits are tried from both sides:
    // -2147483648 still fits 32 bits, 2147483648 is one too many, and 1e3 is read as 1000.
    QVariant poradove;
  } cases[] = {{"2a", {}}, {"-2147483648", -2147483648LL}, {"2147483648", {}}, {"1e3", 1000}, {"", {}}};
  for (const auto& c : cases) {
    const SuborZamku s(platform::ProfileLines(QByteArray("[inicializacia]\n1=x\n1PCK=") + c.pck));
    EXPECT_EQ(s.KlucNaRiadku(1).poradove.toLongLong(), c.poradove.toLongLong()) << c.pck;
    // Needed beside the comparison of values, because an invalid variant also converts to 0 and
    // would pass for a real zero.
    EXPECT_EQ(s.KlucNaRiadku(1).poradove.isValid(), c.poradove.isValid()) << c.pck;
  }
}

}  // namespace
}  // namespace keystest
