// A new database carries exactly the layout of table version 2.38, its rules
// act on the rows, and it carries the table-version property alone until its
// first open adds the two others.

#include <QRegularExpression>
#include <map>

#include "DbFixture.h"
#include "ExpectedLayout.h"
#include "db/Schema.h"

namespace dbtest {
namespace {

// One table as a list of readable lines, so that a difference shows as text.
QStringList Describe(const jet::TableDef& t) {
  QStringList out;
  for (const auto& f : t.fields) {
    QString type;
    switch (f.type) {
      case jet::FieldType::Boolean:
        type = "Boolean";
        break;
      case jet::FieldType::Byte:
        type = "Byte";
        break;
      case jet::FieldType::Long:
        type = "Long";
        break;
      case jet::FieldType::Date:
        type = "Date";
        break;
      case jet::FieldType::Text:
        type = QStringLiteral("Text%1").arg(f.size);
        break;
      case jet::FieldType::Memo:
        type = "Memo";
        break;
      // A type without a name of its own is written with its number, so an unexpected type shows
      // up in the compared text instead of vanishing from it.
      default:
        type = QStringLiteral("type%1").arg(int(f.type));
        break;
    }
    QString line = f.name + ' ' + type;
    if (f.required) line += " req";
    // The zero-length word exists for Text and Memo alone. A required Text field of size 16 that
    // refuses the empty text ends as "Text16 req nozl", while a required Long ends as "Long req".
    if (f.type == jet::FieldType::Text || f.type == jet::FieldType::Memo) line += f.allowZeroLength ? " zl" : " nozl";
    out << line;
  }
  for (const auto& i : t.indexes) {
    // The two flags give four readable kinds. A primary index that is not unique gets a word of
    // its own, so it can pass neither for a proper primary index nor for a plain one.
    QString kind = i.primary && i.unique ? "primary" : i.unique ? "unique" : i.primary ? "primary-not-unique" : "plain";
    if (i.ignoreNulls) kind += "+ignorenulls";
    // The fields are joined without blanks and in index order, so the same fields in another order
    // count as a difference.
    out << QStringLiteral("index %1 %2 %3").arg(i.name, kind, i.fields.join(','));
  }
  return out;
}

// The hand-written layout, table name -> lines in the same form.
std::map<QString, QStringList> Expected() {
  // The map keeps its keys in ascending order, whatever order the transcription has. Names() and
  // the comparisons of table lists rest on that.
  std::map<QString, QStringList> out;
  QString table;
  for (const QString& raw : QString::fromUtf8(kOcakavaneTabulky).split('\n')) {
    // Trimming lets the transcription be indented, and blank lines may separate its tables. Blanks
    // inside a line are kept, so the words of a line must stand one blank apart to equal the text
    // of Describe().
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QStringList w = line.split(' ', Qt::SkipEmptyParts);
    if (w[0] == "table") {
      table = w[1];
      // Naming the entry creates it, so a table without any following line still counts and is
      // still compared.
      out[table];
      continue;
    }
    // The whole first word is compared, so a field whose name merely begins with "index", such as
    // index_dp, goes on to be treated as a field.
    if (w[0] == "index") {
      out[table] << line;
      continue;
    }
    // A Text or Memo line without a zero-length word would be a slip of the
    // transcription itself.
    QString normal = line;
    // The list is searched for whole words, so "nozl" is not mistaken for "zl". A field line needs
    // at least two words, the name and the type, because the second is read here without a check.
    if ((w[1].startsWith("Text") || w[1] == "Memo") && !w.contains("zl") && !w.contains("nozl"))
      ADD_FAILURE() << "expected layout: no zero-length word for " << line.toStdString();
    out[table] << normal;
  }
  return out;
}

QStringList Names(const std::map<QString, QStringList>& m) {
  QStringList out;
  for (const auto& [k, v] : m) out << k;
  return out;
}

// The transcription is measured on its own before anything is compared with it. A line lost or
// added there fails here, which separates a slip of the expected text from a fault of the
// program's table. Whoever changes the layout must change these three counts along with the text.
TEST(Layout, ExpectedTranscriptionHasTheDocumentedCounts) {
  const auto expected = Expected();
  int fields = 0, indexes = 0;
  // The condition picks one of the two counters and the increment acts on the picked one. The
  // blank after "index" keeps a field such as index_dp among the fields.
  for (const auto& [name, lines] : expected)
    for (const auto& l : lines) (l.startsWith("index ") ? indexes : fields)++;
  EXPECT_EQ(expected.size(), 28u);
  EXPECT_EQ(fields, 124);
  EXPECT_EQ(indexes, 34);
}

TEST(Layout, ProgramTableMatchesTheHandWrittenOne) {
  const auto expected = Expected();
  QStringList programNames;
  for (const auto& t : db::SchemaVerzie2_38()) {
    programNames << t.name;
    // The test stops at an unknown table, since at() on the next line would throw for a missing
    // key.
    ASSERT_TRUE(expected.count(t.name)) << t.name.toStdString();
    EXPECT_EQ(Describe(t), expected.at(t.name)) << t.name.toStdString();
  }
  // Created in ascending order of names.
  EXPECT_EQ(programNames, Names(expected));
}

class NewDatabase : public DbTest {};

TEST_F(NewDatabase, HoldsExactlyTheLayoutOfVersion2_38) {
  ASSERT_TRUE(VytvorGlobalnuDatabazu(dbPath(), nullptr));
  auto d = raw();
  ASSERT_TRUE(d);
  const auto expected = Expected();
  QStringList tables = d->TableNames();
  // Both sides must be in ascending order for the comparison, which is about the set of tables and
  // not the order in which the database reports them.
  tables.sort();
  EXPECT_EQ(tables, Names(expected));
  for (const auto& [name, lines] : expected) {
    const auto def = d->GetTableDef(name);
    ASSERT_TRUE(def) << name.toStdString();
    // The definition read back from the file goes through the same Describe() as the program's
    // table did, so a property lost on the way into the file or out of it shows as a differing
    // line.
    EXPECT_EQ(Describe(*def), lines) << name.toStdString();
  }
  // No rows at all until the first open.
  for (const auto& name : tables) EXPECT_EQ(count(*d, "SELECT COUNT(*) FROM " + name), 0) << name.toStdString();
}

TEST_F(NewDatabase, CarriesOnlyTheTableVersionUntilItsFirstOpen) {
  ASSERT_TRUE(VytvorGlobalnuDatabazu(dbPath(), nullptr));
  {
    // This handle lives only inside the block, so it is gone before the database is opened below.
    auto d = raw();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->PropertyNames(), QStringList{"TABLES_VERSION"});
    // A missing property reads as "?", which no expected value equals, so its absence fails the
    // comparison without an access to an empty optional.
    EXPECT_EQ(d->GetProperty("TABLES_VERSION").value_or("?"), "KALVORT 2.38");
  }
  // The first open passes the version check unasked and adds the two others
  // holding one blank each.
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  // The message boxes are recorded by the fixture. An empty record proves that the open neither
  // asked nor reported anything.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE").value_or("?"), " ");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("SKUPINA_OBCHODZKAROV").value_or("?"), " ");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("TABLES_VERSION").value_or("?"), "KALVORT 2.38");
}

TEST_F(NewDatabase, ExistingPropertyValuesAreKeptAtOpen) {
  createAndOpen();
  ASSERT_TRUE(gGlobalnaDatabaza->SetProperty("NAZOV_SIETE", "Bytovka Tulipán"));
  // One property is changed and the other removed, so a single reopening shows both outcomes: a
  // present value stays, an absent one is added again as one blank.
  ASSERT_TRUE(gGlobalnaDatabaza->DeleteProperty("SKUPINA_OBCHODZKAROV"));
  // The additions belong to the open, so the database has to be closed for the second open to run
  // them.
  closeGlobal();
  ASSERT_TRUE(OtvorGlobalnuDatabazu(dbPath(), nullptr));
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("NAZOV_SIETE").value_or("?"), "Bytovka Tulipán");
  EXPECT_EQ(gGlobalnaDatabaza->GetProperty("SKUPINA_OBCHODZKAROV").value_or("?"), " ");
}

// The rules of the layout act on rows: required fields, the empty text, sizes
// and unique indexes that ignore letter case.
TEST_F(NewDatabase, RowRulesOfTheLayoutHold) {
  createAndOpen();
  auto& d = *gGlobalnaDatabaza;
  struct Case {
    const char* what;
    const char* sql;
    QVariantList params;
    int error;  // 0: accepted
  };
  // The cases run in this order on one database and accepted rows stay. Each duplicate case
  // therefore needs the accepted one before it. The telephone numbers mark the size limit: 14
  // characters are accepted and 15 are refused.
  const Case cases[] = {
      {"voice prompt",
       "INSERT INTO hlasove_vyzvy (identifikator_kluca, hlasova_vyzva_subor, max_pocet_prehravani, "
       "pocet_prehravani, id_hlasovej_vyzvy) VALUES (?, 'a.wav', 1, 0, 1)",
       {"00aabbccddeeff11"},
       0},
      {"second prompt, same key in upper case",
       "INSERT INTO hlasove_vyzvy (identifikator_kluca, "
       "hlasova_vyzva_subor, max_pocet_prehravani, pocet_prehravani, id_hlasovej_vyzvy) VALUES (?, 'b.wav', 1, 0, 2)",
       {"00AABBCCDDEEFF11"},
       jet::kErrDuplicateKey},
      {"GSM number",
       "INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) VALUES ('x', 1, ?)",
       {"00421900111222"},
       0},
      {"GSM number again",
       "INSERT INTO gsm_otvaranie_dveri (popis, sietova_adresa, telefonne_cislo) "
       "VALUES ('x', 1, ?)",
       {"00421900111222"},
       jet::kErrDuplicateKey},
      {"GSM number too long",
       "INSERT INTO gsm_otvaranie_dveri (sietova_adresa, telefonne_cislo) VALUES (1, ?)",
       {"004219001112223"},
       jet::kErrFieldTooSmall},
      {"zone label empty text",
       "INSERT INTO online_sledovanie_udalosti_zony (oznacenie, px_left, px_top, px_width, "
       "id_zony, px_height) VALUES ('', 0, 0, 1, 1, 1)",
       {},
       jet::kErrZeroLength},
      {"zone label null",
       "INSERT INTO online_sledovanie_udalosti_zony (px_left, px_top, px_width, id_zony, "
       "px_height) VALUES (0, 0, 1, 1, 1)",
       {},
       0},
      {"rule with an empty note",
       "INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (identifikator_kluca, "
       "sietova_adresa_na_otvorenie, poznamky, id) VALUES ('', 3, '', 1)",
       {},
       0},
      {"rule without a note",
       "INSERT INTO dialkove_ovladanie_vyvolane_prilozenym_klucom (identifikator_kluca, "
       "sietova_adresa_na_otvorenie, id) VALUES ('', 3, 2)",
       {},
       jet::kErrRequiredNull},
      {"key with an empty identifier",
       "INSERT INTO zoznam_klucov (identifikator_kluca, typ_systemoveho_kluca, "
       "flag_navsteva) VALUES ('', 0, False)",
       {},
       jet::kErrZeroLength},
      {"same key, another owner",
       "INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, "
       "typ_systemoveho_kluca, flag_navsteva) VALUES ('1111111111111111', 'Iný', 0, False)",
       {},
       0},
      {"group without a name",
       "INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('')",
       {},
       jet::kErrZeroLength},
      {"duplicate groups are not refused", "INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('G')", {}, 0},
      {"duplicate groups are not refused (2)",
       "INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('G')",
       {},
       0},
      {"lock parameters without a device", "INSERT INTO parametre_zamkov (zatvaraci_cas_v_sec) VALUES (5)", {}, 0},
      {"device without an address", "INSERT INTO zariadenia (typ_zariadenia) VALUES (1)", {}, jet::kErrRequiredNull},
      {"time zone number twice",
       "INSERT INTO casove_zony_systemu (od_sekundy, do_sekundy, poradove_cislo, "
       "dvere_otvorene_flag) VALUES (0, 60, 1, False)",
       {},
       0},
      {"time zone number twice (2)",
       "INSERT INTO casove_zony_systemu (od_sekundy, do_sekundy, poradove_cislo, "
       "dvere_otvorene_flag) VALUES (0, 60, 1, False)",
       {},
       jet::kErrDuplicateKey},
  };
  // Nothing is undone between cases, so a new case must not collide with the keys and numbers
  // already stored by those above it.
  for (const auto& c : cases) {
    const bool ok = d.Execute(QString::fromUtf8(c.sql), c.params);
    if (c.error == 0)
      EXPECT_TRUE(ok) << c.what << ": " << d.lastError().description.toStdString();
    else
      EXPECT_EQ(ok ? 0 : d.lastError().number, c.error) << c.what;
  }
  // A Boolean left out holds False, never Null.
  EXPECT_EQ(count(d, "SELECT COUNT(*) FROM zoznam_klucov WHERE vyvolat_alarm_pri_pouziti_kluca IS NULL"), 0);
}

}  // namespace
}  // namespace dbtest
