// What each upgrade step does to the rows it finds: the data moved,
// converted or filled by the steps, and the failures that roll a step back.

#include "UpgradeFixture.h"
#include "db/Schema.h"
#include "db/upgrade/KrokyKonverzie.h"

namespace upgradetest {
namespace {

// Each test brings a database to the version a step starts from, inserts rows where the step needs
// them, calls that step's function directly and reads the result back. The operator's question and
// the choice of steps by the stored version play no part here.
class UpgradeStep : public UpgradeTest {
 protected:
  // An empty database (no rows) brought to `verzia` by the program's steps.
  std::unique_ptr<jet::Database> at(const QString& verzia, const QString& name = QStringLiteral("kalvort.mdb")) {
    // Returns null when the file cannot be created. A failed DoVerzie is recorded as a test
    // failure but still returns the database, at whatever version it reached.
    auto d = VytvorDatabazu2_0(dbPath(name));
    if (d) {
      EXPECT_TRUE(DoVerzie(*d, verzia)) << verzia.toStdString();
    }
    // Forgets the boxes of the preparing steps, so later checks count only those of the step under
    // test. Tests therefore script their answers after calling at().
    boxes.clear();
    return d;
  }

  static QString version(jet::Database& d) { return d.GetProperty(db::kTablesVersion).value_or("<none>"); }

  // Names come in layout order, which the checks for a last field or a whole field list depend on.
  // A table that does not exist gives an empty list.
  static QStringList fieldNames(jet::Database& d, const QString& table) {
    QStringList names;
    if (const auto def = d.GetTableDef(table))
      for (const auto& f : def->fields) names << f.name;
    return names;
  }
};

TEST_F(UpgradeStep, ButtonsGetNoShortcutKey) {
  auto d = at("KALVORT 2.1");
  // The rows are stored before the step runs, so the zeros read below show that existing buttons
  // are filled in and not left Null.
  for (int i = 1; i <= 3; ++i)
    Vloz(*d, "dialkove_otvaranie_dveri",
         {"sietova_adresa", "poradove_cislo_rele", "popis", "pozicia_tlacitka_pixel_x", "pozicia_tlacitka_pixel_y"},
         {i, 1, QString("Dvere %1").arg(i), 10 * i, 5});
  ASSERT_TRUE(db::KonvertujNaVerziu2_3(*d));
  EXPECT_EQ(Riadky(*d, "SELECT shortcut_keycode FROM dialkove_otvaranie_dveri"), QStringList({"0", "0", "0"}));
  EXPECT_EQ(version(*d), "KALVORT 2.3");
}

// Every key with a prompt file gets a prompt of its own, numbered in the
// order the keys are read; keys without a file get none.
TEST_F(UpgradeStep, PromptFilesBecomeVoicePrompts) {
  // At 2.3 the prompt file is still a field of the key itself. The step has to copy it into
  // hlasove_vyzvy before dropping the field, or the file names would be lost.
  auto d = at("KALVORT 2.3");
  const QStringList kluc = {"identifikator_kluca", "meno_majitela", "typ_systemoveho_kluca", "hlasova_vyzva_subor"};
  Vloz(*d, "zoznam_klucov", kluc, {"00000000000000a1", "Anna", 0, "C:\\zvuky\\anna.wav"});
  Vloz(*d, "zoznam_klucov", kluc, {"00000000000000b2", "Boris", 0, ""});
  Vloz(*d, "zoznam_klucov", kluc, {"00000000000000c3", "Cyril", 0, "dvere.wav"});
  Vloz(*d, "zoznam_klucov", kluc, {"00000000000000d4", "Dana", 0, QVariant()});
  ASSERT_TRUE(db::KonvertujNaVerziu2_5(*d));
  // Anna gets number 1 and Cyril number 2. Boris, with empty text, and Dana, with Null, are both
  // passed over and use up no number.
  EXPECT_EQ(Riadky(*d,
                   "SELECT id_hlasovej_vyzvy, identifikator_kluca, hlasova_vyzva_subor, effective_date, "
                   "expiration_date, max_pocet_prehravani, pocet_prehravani FROM hlasove_vyzvy "
                   "ORDER BY id_hlasovej_vyzvy"),
            QStringList({"1 | 00000000000000a1 | C:\\zvuky\\anna.wav | <null> | <null> | 0 | 0",
                         "2 | 00000000000000c3 | dvere.wav | <null> | <null> | 0 | 0"}));
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia").toInt(), 0);
  // DISTINCT folds the four keys into one line, so a single "false" means that none of them was
  // left Null or true.
  EXPECT_EQ(Riadky(*d, "SELECT DISTINCT pravo_na_hlasovanie FROM zoznam_klucov"), QStringList({"false"}));
  EXPECT_FALSE(fieldNames(*d, "zoznam_klucov").contains("hlasova_vyzva_subor"));
  EXPECT_EQ(version(*d), "KALVORT 2.5");
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(UpgradeStep, NoPromptFileLeavesThePromptTablesEmpty) {
  auto d = at("KALVORT 2.3");
  // The prompt field is not named in this insert at all, unlike the explicit Null and empty text
  // in the test above.
  Vloz(*d, "zoznam_klucov", {"identifikator_kluca", "typ_systemoveho_kluca"}, {"00000000000000a1", 0});
  ASSERT_TRUE(db::KonvertujNaVerziu2_5(*d));
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM hlasove_vyzvy").toInt(), 0);
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM hlasove_vyzvy_zariadenia").toInt(), 0);
  EXPECT_EQ(version(*d), "KALVORT 2.5");
}

// The network name: from the INI file when the database carries the
// program's name (the INI key is emptied only after the commit), otherwise the
// database file's own name.
TEST_F(UpgradeStep, NetworkNameMovesIntoTheDatabase) {
  // iniAfter is set in each row of the table and is dereferenced below without a test, so a new
  // case must give it a value too.
  struct Case {
    const char* what;
    const char* file;
    std::optional<QString> ini;  // nullopt: key missing
    QString property;
    std::optional<QString> iniAfter;
  };
  // The program's name is recognised in any mix of capitals, as KALVORT.MDB and Kalvort.mdb show.
  // An empty or missing INI name is stored as a single space, not as empty text. For another file
  // the property is the file name without its extension, so sklad.mdb gives "sklad".
  const Case cases[] = {
      {"program's name, INI holds a name", "kalvort.mdb", QString("Budova A"), "Budova A", QString("")},
      {"program's name in capitals", "KALVORT.MDB", QString("Budova B"), "Budova B", QString("")},
      {"program's name, INI key empty", "Kalvort.mdb", QString(""), " ", QString("")},
      {"program's name, INI key missing", "kalvort.mdb", std::nullopt, " ", QString("")},
      {"another name, INI untouched", "sklad.mdb", QString("Budova C"), "sklad", QString("Budova C")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one INI file. Without the removal, the case with a missing key would find
    // the empty key left behind by the case before it.
    QFile::remove(folder.file("kalvort.ini"));
    if (c.ini) setIniNazovSiete(*c.ini);
    auto d = at("KALVORT 2.5", c.file);
    ASSERT_TRUE(d);
    if (c.ini) setIniNazovSiete(*c.ini);  // the steps before did not touch it
    ASSERT_TRUE(db::KonvertujNaVerziu2_10(*d));
    EXPECT_EQ(d->GetProperty(db::kNazovSiete).value_or("<none>"), c.property);
    EXPECT_EQ(version(*d), "KALVORT 2.10");
    EXPECT_EQ(iniNazovSiete(), *c.iniAfter);
    // The database is closed before its file is removed, because Windows does not delete an open
    // file and a later case uses the same file name again.
    d->Close();
    QFile::remove(dbPath(c.file));
  }
}

TEST_F(UpgradeStep, FailedNetworkNameStepKeepsTheIniName) {
  auto d = at("KALVORT 2.5");
  setIniNazovSiete("Budova A");
  // The property is planted before the picture is taken, so the unchanged picture below also shows
  // that the step left the old value "stará" in place.
  ASSERT_TRUE(d->CreateProperty(db::kNazovSiete, "stará"));  // the step cannot create it again
  const QString pred = ObsahDatabazy(*d);
  boxes.answer(MsgResult::OK);
  EXPECT_FALSE(db::KonvertujNaVerziu2_10(*d));
  EXPECT_EQ(iniNazovSiete(), "Budova A");
  EXPECT_EQ(ObsahDatabazy(*d), pred);
  // The number at the start of the box ties the failure to the property that already exists, not
  // to some other call of the step.
  EXPECT_TRUE(lastBox().text.startsWith("3367" + kCrLf));
}

// The owner's sequence number becomes a Long: numbers and texts that read as
// numbers are kept (halves round to even), anything else becomes Null.
TEST_F(UpgradeStep, SequenceNumbersBecomeLong) {
  struct Case {
    const char* what;
    QVariant old;
    QString now;
  };
  // The two halves only prove the rounding together: 2.5 to 2 and 3,5 to 4. Rounding halves up
  // would give 3 and 4, cutting off the fraction 2 and 3. They also show that both a point and a
  // comma are read as the decimal sign, and " 12 " that surrounding spaces do not matter.
  const Case cases[] = {
      {"number", "7", "7"},
      {"text reading 12", " 12 ", "12"},
      {"Null", QVariant(), "<null>"},
      {"empty text", "", "<null>"},
      {"no number", "abc", "<null>"},
      {"half to even", "2.5", "2"},
      {"half up to even", "3,5", "4"},
      {"negative", "-41", "-41"},
  };
  auto d = at("KALVORT 2.10");
  int i = 0;
  // The counter is padded with zeros to 16 digits, from 0000000000000001 on, so sorting the
  // identifiers as text gives the rows back in the order of the cases.
  for (const Case& c : cases)
    Vloz(*d, "zoznam_klucov", {"identifikator_kluca", "typ_systemoveho_kluca", "poradove_cislo_pre_rovnake_meno"},
         {QString("%1").arg(++i, 16, 10, QChar('0')), 0, c.old});
  ASSERT_TRUE(db::KonvertujNaVerziu2_11(*d));
  const QStringList now =
      Riadky(*d, "SELECT poradove_cislo_pre_rovnake_meno FROM zoznam_klucov ORDER BY identifikator_kluca");
  // This has to be an ASSERT: the loop below indexes the rows by case and would run past the end
  // if any were missing.
  ASSERT_EQ(now.size(), qsizetype(std::size(cases)));
  i = 0;
  for (const Case& c : cases) EXPECT_EQ(now[i++], c.now) << c.what;
  const auto def = d->GetTableDef("zoznam_klucov");
  ASSERT_TRUE(def);
  // The converted field is expected at the end of the layout under its old name, and no field
  // tmpLong may remain beside it.
  EXPECT_EQ(def->fields.back().name, "poradove_cislo_pre_rovnake_meno");
  EXPECT_EQ(def->fields.back().type, jet::FieldType::Long);
  EXPECT_FALSE(fieldNames(*d, "zoznam_klucov").contains("tmpLong"));
}

// The zone height becomes a required Long filled for every zone; the button
// time starts at 1 second; the event code gets its index.
TEST_F(UpgradeStep, ZoneHeightsAndButtonTimes) {
  auto d = at("KALVORT 2.15");
  // px_height is still text at 2.15, so it can hold "vysoká" or nothing at all.
  const QStringList zona = {"oznacenie", "px_left", "px_top", "px_width", "px_height", "id_zony"};
  Vloz(*d, "online_sledovanie_udalosti_zony", zona, {"A", 1, 2, 3, "120", 1});
  Vloz(*d, "online_sledovanie_udalosti_zony", zona, {"B", 1, 2, 3, "7.5", 2});
  Vloz(*d, "online_sledovanie_udalosti_zony", zona, {"C", 1, 2, 3, "vysoká", 3});
  Vloz(*d, "online_sledovanie_udalosti_zony", zona, {"D", 1, 2, 3, "", 4});
  Vloz(*d, "parametre_zamkov", {"sietova_adresa"}, {1});
  Vloz(*d, "parametre_zamkov", {"sietova_adresa"}, {2});
  ASSERT_TRUE(db::KonvertujNaVerziu2_16(*d));
  // The tie 7.5 goes to the even neighbour 8. Text that is no number and empty text become 0,
  // where the sequence numbers above become Null, because a required field cannot hold Null.
  EXPECT_EQ(Riadky(*d, "SELECT id_zony, px_height FROM online_sledovanie_udalosti_zony ORDER BY id_zony"),
            QStringList({"1 | 120", "2 | 8", "3 | 0", "4 | 0"}));
  const auto zony = d->GetTableDef("online_sledovanie_udalosti_zony");
  ASSERT_TRUE(zony);
  EXPECT_EQ(zony->fields.back().name, "px_height");
  EXPECT_EQ(zony->fields.back().type, jet::FieldType::Long);
  EXPECT_TRUE(zony->fields.back().required);
  EXPECT_EQ(Riadky(*d, "SELECT cas_aktualizovaneho_tlacidla_sec FROM parametre_zamkov"), QStringList({"1", "1"}));
  const auto udalosti = d->GetTableDef("udalosti_s_klucami");
  ASSERT_TRUE(udalosti);
  // back() expects the new index to come after those the table already had.
  EXPECT_EQ(udalosti->indexes.back().name, "idxSmerVstupuKod");
}

// The phone description moves into the owner's name; a longer one is kept
// whole in the note.
TEST_F(UpgradeStep, PhoneDescriptionsMoveIntoOwnerNames) {
  struct Case {
    const char* what;
    QVariant popis;
    QString meno;
    QString poznamka;
  };
  // Both texts sit at the limit of 50 characters. Š takes more than one byte in UTF-8, so p50 also
  // shows that characters are counted, not bytes. In p51 the final "b" is the one character cut
  // from the name, and the note must still contain it.
  const QString p50(50, QChar(u'Š')), p51 = QString(50, QChar('a')) + "b";
  // Empty text and Null stay apart after the move: the first gives an empty name, the second a
  // Null one. The note is filled only when the name had to be cut.
  const Case cases[] = {
      {"short", "Horváth 3A", "Horváth 3A", "<null>"},
      {"exactly 50", p50, p50, "<null>"},
      {"51", p51, p51.left(50), p51},
      {"empty", "", "", "<null>"},
      {"Null", QVariant(), "<null>", "<null>"},
  };
  auto d = at("KALVORT 2.17");
  // The phone codes run from 1 to 5 in the order of the cases, so ORDER BY kod_telefonu lines the
  // rows up with them again.
  int kod = 0;
  for (const Case& c : cases)
    Vloz(*d, "zoznam_telefonov", {"sietova_adresa", "kod_telefonu", "popis_bytu"}, {255, ++kod, c.popis});
  ASSERT_TRUE(db::KonvertujNaVerziu2_19(*d));
  const QStringList now = Riadky(*d, "SELECT meno_majitela, poznamka FROM zoznam_telefonov ORDER BY kod_telefonu");
  ASSERT_EQ(now.size(), qsizetype(std::size(cases)));
  int i = 0;
  for (const Case& c : cases) EXPECT_EQ(now[i++], c.meno + " | " + c.poznamka) << c.what;
  EXPECT_FALSE(fieldNames(*d, "zoznam_telefonov").contains("popis_bytu"));
}

TEST_F(UpgradeStep, EmptyPhoneDirectoryOnlyChangesTheLayout) {
  auto d = at("KALVORT 2.17");
  ASSERT_TRUE(db::KonvertujNaVerziu2_19(*d));
  // Comparing the whole list in order also catches a field that is left over, missing or in the
  // wrong place, popis_bytu among them.
  EXPECT_EQ(fieldNames(*d, "zoznam_telefonov"),
            QStringList({"sietova_adresa", "kod_telefonu", "meno_majitela", "poznamka", "poschodie", "cislo_bytu",
                         "nezaznamenat_udalosti", "fotka_subor"}));
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM zoznam_telefonov").toInt(), 0);
}

TEST_F(UpgradeStep, TimeZoneCodesStartAtZero) {
  auto d = at("KALVORT 2.19");
  Vloz(*d, "aktualne_kluce_na_zariadeniach", {"sietova_adresa", "identifikator_kluca"}, {1, "0000000000000101"});
  Vloz(*d, "kluce_na_zariadeniach_priamo", {"sietova_adresa", "identifikator_kluca"}, {1, "0000000000000101"});
  Vloz(*d, "priradenie_zariadeni_ku_skupinam", {"sietova_adresa", "nazov_skupiny"}, {1, "Údržba"});
  Vloz(*d, "parametre_zamkov", {"sietova_adresa"}, {1});
  ASSERT_TRUE(db::KonvertujNaVerziu2_21(*d));
  // Each of the four tables holds one row from before the step. A single "0" therefore means that
  // this row was filled, since a Null would read "<null>".
  for (const char* t : {"aktualne_kluce_na_zariadeniach", "kluce_na_zariadeniach_priamo",
                        "priradenie_zariadeni_ku_skupinam", "parametre_zamkov"})
    EXPECT_EQ(Riadky(*d, QString("SELECT kod_povolenych_casovych_zon FROM %1").arg(t)), QStringList({"0"})) << t;
  EXPECT_EQ(Riadky(*d, "SELECT opakovany_alarm FROM parametre_zamkov"), QStringList({"false"}));
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM casove_zony_systemu").toInt(), 0);
}

TEST_F(UpgradeStep, AlarmsAreDiscardedAndFlagsStartFalse) {
  auto d = at("KALVORT 2.21");
  // Without a stored alarm, the count of 0 below would say nothing about the step discarding
  // alarms.
  Vloz(*d, "alarmy", {"datumcas_zaradenia", "stav_alarmu", "text_alarmu"},
       {QDateTime(QDate(2010, 1, 2), QTime(3, 4, 5)), 1, "Násilné vlámanie"});
  Vloz(*d, "zariadenia", {"sietova_adresa", "typ_zariadenia"}, {4, 1});
  Vloz(*d, "casove_zony_systemu", {"od_sekundy", "do_sekundy", "poradove_cislo", "dvere_otvorene_flag"},
       {0, 60, 1, true});
  Vloz(*d, "aktualne_casove_zony_na_zariadeniach", {"poradove_cislo", "sietova_adresa"}, {1, 4});
  ASSERT_TRUE(db::KonvertujNaVerziu2_22(*d));
  EXPECT_EQ(Hodnota(*d, "SELECT COUNT(*) FROM alarmy").toInt(), 0);
  EXPECT_EQ(fieldNames(*d, "alarmy").last(), "sietova_adresa");
  EXPECT_EQ(Riadky(*d, "SELECT ignorovat_alarmy FROM zariadenia"), QStringList({"false"}));
  EXPECT_EQ(Riadky(*d, "SELECT zakazany_vstup, zakazany_vystup FROM casove_zony_systemu"),
            QStringList({"false | false"}));
  EXPECT_EQ(Riadky(*d, "SELECT zakazany_vystup, zakazany_vstup FROM aktualne_casove_zony_na_zariadeniach"),
            QStringList({"false | false"}));
}

TEST_F(UpgradeStep, SeveralDevicesMayShareAZoneNumberFrom2_23) {
  auto d = at("KALVORT 2.22");
  // The step runs first and the rows follow, because the subject is what the new layout accepts:
  // zone number 1 for device 4 and again for device 5.
  ASSERT_TRUE(db::KonvertujNaVerziu2_23(*d));
  Vloz(*d, "aktualne_casove_zony_na_zariadeniach", {"poradove_cislo", "sietova_adresa"}, {1, 4});
  Vloz(*d, "aktualne_casove_zony_na_zariadeniach", {"poradove_cislo", "sietova_adresa"}, {1, 5});
  EXPECT_FALSE(fieldNames(*d, "dialkove_otvaranie_dveri").contains("poradove_cislo_rele"));
  EXPECT_FALSE(fieldNames(*d, "gsm_otvaranie_dveri").contains("poradove_cislo_rele"));
}

TEST_F(UpgradeStep, KeysAreToldApartByIdentifierAndOwner) {
  auto d = at("KALVORT 2.23");
  const QStringList kluc = {"identifikator_kluca", "meno_majitela", "typ_systemoveho_kluca"};
  // Both keys are stored before the step, so the new primary key has to be built over rows that
  // share an identifier and differ only in the owner.
  Vloz(*d, "zoznam_klucov", kluc, {"0000000000000101", "Novák", 0});
  Vloz(*d, "zoznam_klucov", kluc, {"0000000000000101", "Nováková", 0});
  ASSERT_TRUE(db::KonvertujNaVerziu2_24(*d));
  const auto def = d->GetTableDef("zoznam_klucov");
  ASSERT_TRUE(def);
  // Exactly one index may be left: the primary key over both fields, with no older index remaining
  // beside it.
  ASSERT_EQ(def->indexes.size(), 1u);
  EXPECT_EQ(def->indexes[0].fields, QStringList({"identifikator_kluca", "meno_majitela"}));
  EXPECT_TRUE(def->indexes[0].primary);
  // NOVÁK and Novák count as the same owner, since the index ignores case, accented letters
  // included. With the same identifier this is a duplicate and the insert is refused, while
  // Nováková above is a different owner.
  EXPECT_FALSE(
      d->Execute("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca) "
                 "VALUES ('0000000000000101', 'NOVÁK', 0)"));
}

TEST_F(UpgradeStep, RecorderFieldsAndVisitorFlag) {
  auto d = at("KALVORT 2.24");
  Vloz(*d, "parametre_zamkov", {"sietova_adresa"}, {1});
  Vloz(*d, "zoznam_klucov", {"identifikator_kluca", "meno_majitela", "typ_systemoveho_kluca"},
       {"0000000000000101", "Novák", 0});
  ASSERT_TRUE(db::KonvertujNaVerziu2_35(*d));
  // The device and the key were stored before these fields existed, so the values read here were
  // filled in by the step.
  EXPECT_EQ(Riadky(*d, "SELECT nulovat_zaznamnik, ptr_v_zaznamniku FROM parametre_zamkov"), QStringList({"false | 0"}));
  EXPECT_EQ(Riadky(*d, "SELECT flag_navsteva FROM zoznam_klucov"), QStringList({"false"}));
  const auto def = d->GetTableDef("zoznam_klucov");
  ASSERT_TRUE(def);
  EXPECT_EQ(def->fields.back().name, "flag_navsteva");
  EXPECT_TRUE(def->fields.back().required);
}

// A step that meets data or a layout it cannot take fails as a whole: the
// operator sees the error number and description, nothing of the step stays.
TEST_F(UpgradeStep, StepsThatCannotCompleteRollBack) {
  // prepare runs once the database has reached `from`, and puts in the one obstacle the step must
  // fail on. The number in `error` is expected both in the box and in PoslednaChybaDatabazy().
  struct Case {
    const char* what;
    const char* from;
    bool (*step)(jet::Database&);
    std::function<void(jet::Database&)> prepare;
    int error;
  };
  const QStringList kluc = {"identifikator_kluca", "meno_majitela", "typ_systemoveho_kluca"};
  const Case cases[] = {
      {"the new table already exists", "KALVORT 2.0", &db::KonvertujNaVerziu2_1,
       [](jet::Database& d) {
         // The single field x shows that the name alone causes the clash, whatever the layout of
         // the existing table.
         EXPECT_TRUE(d.CreateTableDef({"dialkove_otvaranie_dveri", {{"x", jet::FieldType::Long}}, {}}));
       },
       jet::kErrTableExists},
      {"two prompts for one key", "KALVORT 2.3", &db::KonvertujNaVerziu2_5,
       [](jet::Database& d) {
         // The identifiers a1 and A1 differ only in case. The key table at 2.3 takes both, but the
         // prompts made from them collide in the new table.
         const QStringList k = {"identifikator_kluca", "meno_majitela", "typ_systemoveho_kluca", "hlasova_vyzva_subor"};
         Vloz(d, "zoznam_klucov", k, {"00000000000000a1", "Anna", 0, "a.wav"});
         Vloz(d, "zoznam_klucov", k, {"00000000000000A1", "Anna II", 0, "b.wav"});
       },
       jet::kErrDuplicateKey},
      {"a sequence number beyond 32 bits", "KALVORT 2.10", &db::KonvertujNaVerziu2_11,
       [](jet::Database& d) {
         // 3000000000 is above 2147483647, the largest Long. It does read as a number, so the step
         // must fail and not turn it into Null as it does with "abc".
         Vloz(d, "zoznam_klucov", {"identifikator_kluca", "typ_systemoveho_kluca", "poradove_cislo_pre_rovnake_meno"},
              {"0000000000000101", 0, "3000000000"});
       },
       6},
      {"two keys alike in identifier and owner", "KALVORT 2.23", &db::KonvertujNaVerziu2_24,
       [kluc](jet::Database& d) {
         // The owners differ only in case, which 2.23 still allows. The duplicate comes to light
         // when the step builds the primary key over identifier and owner.
         Vloz(d, "zoznam_klucov", kluc, {"0000000000000101", "Novák", 0});
         Vloz(d, "zoznam_klucov", kluc, {"0000000000000101", "novák", 0});
       },
       jet::kErrDuplicateKey},
      {"a key without an owner name", "KALVORT 2.23", &db::KonvertujNaVerziu2_24,
       [kluc](jet::Database& d) {
         // The owner's name becomes part of the primary key at 2.24, and a primary key field
         // cannot be Null.
         Vloz(d, "zoznam_klucov", kluc, {"0000000000000101", QVariant(), 0});
       },
       jet::kErrPrimaryKeyNull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QFile::remove(dbPath());
    auto d = at(c.from);
    ASSERT_TRUE(d);
    c.prepare(*d);
    // The picture is taken after prepare, so the rollback has to keep the prepared rows and undo
    // only what the step did.
    const QString pred = ObsahDatabazy(*d);
    boxes.clear();
    boxes.answer(MsgResult::OK);
    EXPECT_FALSE(c.step(*d));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const auto& box = boxes.shown()[0];
    EXPECT_TRUE(box.text.startsWith(QString::number(c.error) + kCrLf)) << box.text.toStdString();
    // The 2 stands for the line break after the number. With error 6 the text must be longer than
    // 1 + 2 = 3 characters, so something has to follow the break.
    EXPECT_GT(box.text.size(), QString::number(c.error).size() + 2) << "no description";
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.buttons, MsgButtons::OK);
    EXPECT_EQ(box.title, platform::ApplicationTitle());
    // The error must still be readable after the step has rolled back and the box has been
    // answered.
    EXPECT_EQ(PoslednaChybaDatabazy().number, c.error);
    // Level 0 means the step ended its own transaction. One left open could hide changes that the
    // comparison below is meant to find.
    EXPECT_EQ(d->TransactionLevel(), 0);
    EXPECT_EQ(version(*d), c.from);
    EXPECT_EQ(ObsahDatabazy(*d).toStdString(), pred.toStdString());
    d->Close();
  }
}

}  // namespace
}  // namespace upgradetest
