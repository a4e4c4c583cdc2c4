/*
 * Builds databases of the oldest table version and leads them up the chain of conversion steps, so
 * that tests can check what an upgrade does to layout and rows. The old layout is not written out:
 * it is derived from the present one by taking away what the steps add. A database is created from
 * it, marked with its version, and then converted step by step, with the stored version property
 * deciding which step comes next. Sample rows can be inserted at the versions passed on the way,
 * so later steps find data to convert. Two further functions turn a table or a whole database into
 * text for comparison.
 */
#include "StaraDatabaza.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>

#include "db/KonverziaTabuliek.h"
#include "db/Schema.h"

namespace upgradetest {

using jet::FieldDef;
using jet::FieldType;
using jet::IndexDef;
using jet::TableDef;

const QStringList& VerzieRetazca() {
  static const QStringList verzie = {"KALVORT 2.0",  "KALVORT 2.1",  "KALVORT 2.3",  "KALVORT 2.5",
                                     "KALVORT 2.10", "KALVORT 2.11", "KALVORT 2.15", "KALVORT 2.16",
                                     "KALVORT 2.17", "KALVORT 2.19", "KALVORT 2.21", "KALVORT 2.22",
                                     "KALVORT 2.23", "KALVORT 2.24", "KALVORT 2.35", "KALVORT 2.38"};
  return verzie;
}

namespace {

// The result refers into the vector, so it holds only while no table is added or removed. An
// unknown name records a failure and yields a shared empty table, which lets the caller run on to
// its end.
TableDef& Tabulka(std::vector<TableDef>& tabulky, const QString& nazov) {
  for (auto& t : tabulky)
    if (t.name == nazov) return t;
  ADD_FAILURE() << "no table " << nazov.toStdString();
  static TableDef prazdna;
  return prazdna;
}

void BezPola(TableDef& t, const QString& pole) {
  const auto pred = t.fields.size();
  std::erase_if(t.fields, [&](const FieldDef& f) { return f.name == pole; });
  // Exactly one field must have gone. A name that no longer occurs in the present schema would
  // otherwise remove nothing and leave the old layout wrong without notice.
  EXPECT_EQ(t.fields.size() + 1, pred) << t.name.toStdString() << "." << pole.toStdString();
}

void BezIndexu(TableDef& t, const QString& index) {
  const auto pred = t.indexes.size();
  std::erase_if(t.indexes, [&](const IndexDef& x) { return x.name == index; });
  // As with fields, exactly one index must have gone, so a renamed index or two of the same name
  // are reported.
  EXPECT_EQ(t.indexes.size() + 1, pred) << t.name.toStdString() << "." << index.toStdString();
}

// The type stands before the value, so a change of type alone shows up: the text 7 reads
// "QString:7" and the number 7 reads "int:7". Times are written to the second, and fractions of a
// second do not appear.
QString Text(const QVariant& v) {
  if (v.isNull() || !v.isValid()) return QStringLiteral("<null>");
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  return QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString();
}

// Derives the name under which a step is looked up: "KALVORT 2.10" loses its first word, the point
// becomes an underscore, and the result is "KonvertujNaVerziu2_10". The version must begin with
// that first word, as its length is cut off unchecked.
QString NazovKroku(const QString& verzia) {
  QString cislo = verzia.mid(QStringLiteral("KALVORT ").size());
  cislo.replace(QLatin1Char('.'), QLatin1Char('_'));
  return QStringLiteral("KonvertujNaVerziu") + cislo;
}

}  // namespace

// Works backwards on a copy of the present schema. A step that adds a table, field or index
// therefore needs its counterpart here, or the starting layout would already contain what the step
// is to create.
std::vector<TableDef> SchemaVerzie2_0() {
  std::vector<TableDef> t = db::SchemaVerzie2_38();

  // Tables that the steps create.
  const QStringList nove = {"dialkove_otvaranie_dveri",
                            "online_sledovanie_udalosti_definicie",
                            "online_sledovanie_udalosti_zony",
                            "hlasove_vyzvy",
                            "hlasove_vyzvy_zariadenia",
                            "zoznam_telefonov",
                            "dds_kody_na_zaznamenanie",
                            "gsm_otvaranie_dveri",
                            "aktualne_casove_zony_na_zariadeniach",
                            "casove_zony_systemu",
                            "kontrola_obchodzky",
                            "dialkove_ovladanie_vyvolane_prilozenym_klucom"};
  const auto pred = t.size();
  // Whole tables go first: erasing moves the remaining elements of the vector, which would spoil
  // the references taken below.
  std::erase_if(t, [&](const TableDef& x) { return nove.contains(x.name); });
  // Holds only if each listed table was present. With the 28 tables of the present layout and 12
  // names here, 16 remain.
  EXPECT_EQ(t.size() + nove.size(), pred);

  // Fields and indexes that the steps add to the older tables.
  TableDef& kluce = Tabulka(t, "zoznam_klucov");
  BezPola(kluce, "pravo_na_hlasovanie");
  BezPola(kluce, "flag_navsteva");
  // The owner's sequence number was a text field further up; the step to
  // 2.11 turns it into a Long field at the end of the table.
  BezPola(kluce, "poradove_cislo_pre_rovnake_meno");
  // The field becomes the third one. The place matters, because both the description of a table
  // and SELECT * follow the order of the fields.
  kluce.fields.insert(kluce.fields.begin() + 2,
                      FieldDef{"poradove_cislo_pre_rovnake_meno", FieldType::Text, 10, false, true});
  // The key index covered the identifier alone until 2.24.
  BezIndexu(kluce, "idxIdentifikatorKluca");
  // The narrower index takes the name of the one just removed. Added before the removal, it would
  // be erased together with the other.
  kluce.indexes.push_back(IndexDef{"idxIdentifikatorKluca", {"identifikator_kluca"}, false, false, false});

  TableDef& parametre = Tabulka(t, "parametre_zamkov");
  for (const char* pole : {"cas_aktualizovaneho_tlacidla_sec", "kod_povolenych_casovych_zon", "opakovany_alarm",
                           "nulovat_zaznamnik", "ptr_v_zaznamniku"})
    BezPola(parametre, pole);

  BezIndexu(Tabulka(t, "udalosti_s_klucami"), "idxSmerVstupuKod");

  TableDef& aktualne = Tabulka(t, "aktualne_kluce_na_zariadeniach");
  BezPola(aktualne, "kod_povolenych_casovych_zon");
  BezIndexu(aktualne, "idxIdentifikatorKluca");
  BezIndexu(aktualne, "idxSietovaAdresa");

  BezPola(Tabulka(t, "kluce_na_zariadeniach_priamo"), "kod_povolenych_casovych_zon");
  BezPola(Tabulka(t, "priradenie_zariadeni_ku_skupinam"), "kod_povolenych_casovych_zon");
  BezPola(Tabulka(t, "zariadenia"), "ignorovat_alarmy");
  BezPola(Tabulka(t, "alarmy"), "sietova_adresa");
  return t;
}

// A file that cannot be created gives a null pointer and a recorded failure, so callers must test
// the result. A table that fails is recorded too, but the others are still made.
std::unique_ptr<jet::Database> VytvorDatabazu2_0(const QString& cesta) {
  jet::Error e;
  auto d = jet::Database::CreateDatabase(cesta, jet::kLocaleGeneral, &e);
  if (!d) {
    ADD_FAILURE() << "cannot create " << cesta.toStdString() << ": " << e.description.toStdString();
    return d;
  }
  for (const auto& t : SchemaVerzie2_0())
    EXPECT_TRUE(d->CreateTableDef(t)) << t.name.toStdString() << ": " << d->lastError().description.toStdString();
  // DoVerzie() finds its starting point from this property. Without it the database would count as
  // one of unknown version and no step would run.
  EXPECT_TRUE(d->CreateProperty(db::kTablesVersion, "KALVORT 2.0"));
  return d;
}

// Runs the steps one after another until the target is reached. From 2.0 to 2.3 these are the
// steps to 2.1 and to 2.3. It returns false for an unknown target, for a database of unknown
// version or already past the target, and for a step that is missing or fails. Steps completed
// before a failure are not undone here.
bool DoVerzie(jet::Database& db, const QString& verzia) {
  const int ciel = VerzieRetazca().indexOf(verzia);
  if (ciel < 0) return false;
  for (;;) {
    // The version is read anew in each round, since it is the step itself that has to store it.
    // The loop relies on that to advance and to end.
    const QString teraz = db.GetProperty(db::kTablesVersion).value_or(QString());
    const int i = VerzieRetazca().indexOf(teraz);
    // This check and the next one leave only versions below the target, so the entry at i + 1
    // exists.
    if (i < 0 || i > ciel) return false;
    if (i == ciel) return true;
    const auto krok = db::FunkciaKrokuKonverzie(NazovKroku(VerzieRetazca()[i + 1]));
    if (!krok || !krok(db)) return false;
  }
}

// Describes the layout of one table without its rows. Fields keep their order, as it is part of
// the layout.
QString PopisTabulky(const TableDef& tabulka) {
  QStringList riadky;
  for (const auto& f : tabulka.fields)
    riadky << QStringLiteral("  %1 type=%2 size=%3 required=%4 zl=%5")
                  .arg(f.name)
                  .arg(int(f.type))
                  .arg(f.size)
                  .arg(f.required)
                  .arg(f.allowZeroLength);
  QStringList indexy;
  for (const auto& x : tabulka.indexes)
    indexy << QStringLiteral("  index %1 (%2) primary=%3 unique=%4 ignoreNulls=%5")
                  .arg(x.name, x.fields.join(QLatin1Char(',')))
                  .arg(x.primary)
                  .arg(x.unique)
                  .arg(x.ignoreNulls);
  // The order of the indexes has no meaning, so tables that got the same indexes in a different
  // sequence give the same text.
  indexy.sort();
  return QStringLiteral("table %1\n").arg(tabulka.name) + (riadky + indexy).join(QLatin1Char('\n'));
}

// Writes out tables, rows and properties as one text, so two databases can be compared as strings.
// Tables and properties are sorted by name. Rows are taken as the query returns them, without an
// ordering, so two databases with equal rows in a different sequence may give different texts.
QString ObsahDatabazy(jet::Database& db) {
  QStringList out;
  QStringList tabulky = db.TableNames();
  tabulky.sort();
  for (const QString& nazov : tabulky) {
    const auto def = db.GetTableDef(nazov);
    if (!def) {
      // What cannot be read becomes a line of the text, so it shows in a comparison and the
      // remaining tables are still described.
      out << QStringLiteral("table %1 unreadable").arg(nazov);
      continue;
    }
    out << PopisTabulky(*def);
    auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(nazov), {}, jet::RecordsetType::Snapshot);
    if (!rs) {
      out << QStringLiteral("  rows unreadable");
      continue;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
      QStringList hodnoty;
      for (int i = 0; i < rs->FieldCount(); ++i) hodnoty << Text(rs->Fields(i));
      out << QStringLiteral("  row ") + hodnoty.join(QStringLiteral(" | "));
    }
  }
  QStringList vlastnosti = db.PropertyNames();
  vlastnosti.sort();
  for (const QString& v : vlastnosti) out << QStringLiteral("property %1=%2").arg(v, db.GetProperty(v).value_or("?"));
  return out.join(QLatin1Char('\n'));
}

// Fills a database of version 2.0 and fits that layout alone, for instance with the owner's
// sequence number as text. The times are fixed, so the content is the same in each run.
void VlozRiadky2_0(jet::Database& db) {
  const QDateTime t1(QDate(2009, 5, 4), QTime(7, 30, 0));
  const QDateTime t2(QDate(2009, 5, 4), QTime(16, 5, 12));
  const QStringList zariadenie = {"sietova_adresa",  "umiestnenie",        "nevypytovat",   "komm_ok",
                                  "kontaktna_osoba", "treba_aktualizovat", "typ_zariadenia"};
  Vloz(db, "zariadenia", zariadenie, {1, "Hlavný vchod", false, true, "Vrátnik", false, 1});
  Vloz(db, "zariadenia", zariadenie, {2, "Jedáleň", true, false, QVariant(), true, 2});
  const QStringList parametre = {"sietova_adresa", "zatvaraci_cas_v_sec", "ponuknut_pri_generovani_dochadzky",
                                 "nezaznamenat_udalosti_s_klucami", "zamok_je_vystupovy"};
  Vloz(db, "parametre_zamkov", parametre, {1, 5, true, false, false});
  Vloz(db, "parametre_zamkov", parametre, {2, 12, false, true, true});
  const QStringList kluc = {"identifikator_kluca", "meno_majitela", "poradove_cislo_pre_rovnake_meno",
                            "typ_systemoveho_kluca", "vyvolat_alarm_pri_pouziti_kluca"};
  // The sequence numbers cover what the later change from text to Long can meet: digits in this
  // row and the next, then null, then a text that is no number.
  Vloz(db, "zoznam_klucov", kluc, {"0000000000000101", "Novák Ján", "7", 0, false});
  Vloz(db, "zoznam_klucov", kluc, {"0000000000000202", "Novák Ján", "12", 0, true});
  Vloz(db, "zoznam_klucov", kluc, {"0000000000000303", "Kováčová Eva", QVariant(), 0, false});
  Vloz(db, "zoznam_klucov", kluc, {"1111111111111111", "!!! Násilné vlámanie !!!", "x", 1, false});
  Vloz(db, "aktualne_kluce_na_zariadeniach", {"sietova_adresa", "identifikator_kluca"}, {1, "0000000000000101"});
  Vloz(db, "aktualne_kluce_na_zariadeniach", {"sietova_adresa", "identifikator_kluca"}, {2, "0000000000000202"});
  Vloz(db, "kluce_na_zariadeniach_priamo", {"sietova_adresa", "identifikator_kluca"}, {1, "0000000000000101"});
  Vloz(db, "skupiny_majitelov_klucov", {"nazov_skupiny"}, {"Údržba"});
  Vloz(db, "kluce_v_skupinach", {"identifikator_kluca", "nazov_skupiny"}, {"0000000000000303", "Údržba"});
  Vloz(db, "priradenie_zariadeni_ku_skupinam", {"sietova_adresa", "nazov_skupiny"}, {2, "Údržba"});
  const QStringList alarm = {"datumcas_zaradenia", "stav_alarmu", "text_alarmu", "schvalenie_ukonci"};
  Vloz(db, "alarmy", alarm, {t1, 1, "Násilné vlámanie: Hlavný vchod", false});
  Vloz(db, "alarmy", alarm, {t2, 2, "Nezabuchnuté dvere: Jedáleň", true});
  const QStringList udalost = {"sietova_adresa", "datumcas", "identifikator_kluca", "smer_vstupu_kod"};
  Vloz(db, "udalosti_s_klucami", udalost, {1, t1, "0000000000000101", 1});
  Vloz(db, "udalosti_s_klucami", udalost, {1, t2, "0000000000000101", 2});
  Vloz(db, "zurnal", {"datumcas", "udalost", "sietova_adresa"}, {t1, "Štart programu", 255});
  Vloz(db, "pomenovanie_dp", {"sietova_adresa", "index_dp", "pomenovanie"}, {1, 1, "Vstup"});
}

// Adds rows that can exist only from the given version on, so the database must stand at exactly
// that version. Versions without a branch get nothing.
void VlozRiadkyPreVerziu(jet::Database& db, const QString& verzia) {
  if (verzia == "KALVORT 2.1") {
    const QStringList tlacidlo = {"sietova_adresa", "poradove_cislo_rele", "popis", "pozicia_tlacitka_pixel_x",
                                  "pozicia_tlacitka_pixel_y"};
    Vloz(db, "dialkove_otvaranie_dveri", tlacidlo, {1, 1, "Hlavný vchod", 10, 20});
    Vloz(db, "dialkove_otvaranie_dveri", tlacidlo, {2, 2, "", 110, 20});
  } else if (verzia == "KALVORT 2.3") {
    // These updates rely on the keys stored by VlozRiadky2_0(). They leave one key with an empty
    // path between two with a real one, and the fourth key is not touched.
    EXPECT_TRUE(db.Execute("UPDATE zoznam_klucov SET hlasova_vyzva_subor=? WHERE identifikator_kluca=?",
                           {"C:\\zvuky\\vitajte.wav", "0000000000000101"}));
    EXPECT_TRUE(db.Execute("UPDATE zoznam_klucov SET hlasova_vyzva_subor=? WHERE identifikator_kluca=?",
                           {"", "0000000000000202"}));
    EXPECT_TRUE(db.Execute("UPDATE zoznam_klucov SET hlasova_vyzva_subor=? WHERE identifikator_kluca=?",
                           {"C:\\zvuky\\eva.wav", "0000000000000303"}));
    const QStringList zona = {"oznacenie", "px_left", "px_top", "px_width", "px_height", "id_zony"};
    // The heights are given as texts, one that reads as a number and, in the next row, one that
    // does not.
    Vloz(db, "online_sledovanie_udalosti_zony", zona, {"Vchod", 1, 2, 30, "120", 1});
    Vloz(db, "online_sledovanie_udalosti_zony", zona, {QVariant(), 5, 6, 70, "vysoká", 2});
    Vloz(db, "online_sledovanie_udalosti_definicie", {"id_zony", "smer_vstupu_kod", "sietova_adresa"}, {1, 1, 1});
  } else if (verzia == "KALVORT 2.15") {
    const QStringList telefon = {"sietova_adresa", "kod_telefonu", "popis_bytu"};
    Vloz(db, "zoznam_telefonov", telefon, {255, 101, "Horváthovci"});
    // The letter takes two bytes in UTF-8, so these 51 characters make 102 bytes, and a length
    // counted in bytes would differ from one counted in characters.
    Vloz(db, "zoznam_telefonov", telefon, {255, 102, QString(51, QChar(u'ž'))});
    Vloz(db, "zoznam_telefonov", telefon, {255, 103, QVariant()});
  } else if (verzia == "KALVORT 2.17") {
    Vloz(db, "dds_kody_na_zaznamenanie", {"kod_dds"}, {17});
  } else if (verzia == "KALVORT 2.19") {
    Vloz(db, "gsm_otvaranie_dveri", {"popis", "poradove_cislo_rele", "sietova_adresa", "telefonne_cislo"},
         {"Správca", 1, 1, "00421900123456"});
  } else if (verzia == "KALVORT 2.21") {
    // The zone is given in seconds from midnight: 21600 to 64800, that is from six in the morning
    // to six in the evening.
    Vloz(db, "casove_zony_systemu", {"od_sekundy", "do_sekundy", "poradove_cislo", "dvere_otvorene_flag"},
         {6 * 3600, 18 * 3600, 1, true});
    Vloz(db, "aktualne_casove_zony_na_zariadeniach",
         {"od_sekundy", "do_sekundy", "poradove_cislo", "dvere_otvorene_flag", "sietova_adresa"},
         {6 * 3600, 18 * 3600, 1, true, 1});
  } else if (verzia == "KALVORT 2.24") {
    Vloz(db, "kontrola_obchodzky", {"poradove_cislo_zastavky", "sietova_adresa", "cas_dorazenia_minuty"}, {1, 2, 15});
  }
}

// Builds a database of the given version that has lived through the chain, with rows of the
// versions on its way. For 2.3 it fills the 2.0 tables, converts to 2.1 and adds the buttons, then
// converts to 2.3 and adds the paths and zones.
std::unique_ptr<jet::Database> StandardnaDatabaza(const QString& cesta, const QString& verzia) {
  auto d = VytvorDatabazu2_0(cesta);
  if (!d) return d;
  VlozRiadky2_0(*d);
  // The loop starts at 1 because the rows of 2.0 are already in. It goes one version at a time,
  // since asking DoVerzie() for the last one directly would skip the insertions between. A version
  // that is not in the list gives the index -1, so no step runs.
  for (int i = 1; i <= VerzieRetazca().indexOf(verzia); ++i) {
    if (!DoVerzie(*d, VerzieRetazca()[i])) {
      ADD_FAILURE() << "cannot reach " << VerzieRetazca()[i].toStdString();
      // The caller gets the database as far as it came, not null. The recorded failure is what
      // marks the test as failed.
      return d;
    }
    VlozRiadkyPreVerziu(*d, VerzieRetazca()[i]);
  }
  return d;
}

}  // namespace upgradetest
