/*
 * Describes the complete table layout as plain data: tables, their columns and their indexes.
 * Small helper functions turn short entries into field and index definitions, and one builder
 * lists the tables with them. The list is built at the first request and then shared by every
 * caller. VytvorGlobalnuDatabazu walks it to lay out a new file, creating each table first and
 * then its indexes one by one.
 */
#include "db/Schema.h"

namespace db {
namespace {

using jet::FieldDef;
using jet::FieldType;
using jet::IndexDef;
using jet::TableDef;

// Names for the bare flags of the helpers below. Required and zero-length are separate rules: kReq
// with kZl demands a value but takes the empty text, while kOpt with kNoZl allows a missing value
// but refuses the empty text, as in the column oznacenie.
constexpr bool kReq = true;  // required
constexpr bool kOpt = false;
constexpr bool kZl = true;  // the empty text is accepted
constexpr bool kNoZl = false;

// These four types have no length and no empty text, so size 0 and false are fixed here. A column
// is optional unless kReq is given.
FieldDef Bool(const char* name, bool required = kOpt) { return {name, FieldType::Boolean, 0, required, false}; }
FieldDef Byte(const char* name, bool required = kOpt) { return {name, FieldType::Byte, 0, required, false}; }
FieldDef Long(const char* name, bool required = kOpt) { return {name, FieldType::Long, 0, required, false}; }
FieldDef Date(const char* name, bool required = kOpt) { return {name, FieldType::Date, 0, required, false}; }
// Both flags are plain bools without defaults, so swapping them still compiles; the order is
// required first, then zero-length.
FieldDef Text(const char* name, int size, bool required, bool zeroLength) {
  return {name, FieldType::Text, size, required, zeroLength};
}
// Takes no size, unlike Text; 0 is passed in its place.
FieldDef Memo(const char* name, bool required, bool zeroLength) {
  return {name, FieldType::Memo, 0, required, zeroLength};
}

// IgnoreNulls is false on every index of the layout.
IndexDef Plain(const char* name, QStringList fields) { return {name, std::move(fields), false, false, false}; }
IndexDef Unique(const char* name, QStringList fields) { return {name, std::move(fields), false, true, false}; }
// A primary index is marked unique as well; the two flags are set separately.
IndexDef Primary(const char* name, QStringList fields) { return {name, std::move(fields), true, true, false}; }

// Entries hold a name, fields and indexes, with no relations between tables: columns such as
// sietova_adresa or nazov_skupiny link tables by their values alone. Index fields are given as
// text, so renaming a column means changing the index entries of the same table too.
std::vector<TableDef> Build() {
  std::vector<TableDef> t;

  // Every column is optional here, whereas casove_zony_systemu requires the times and the order
  // number.
  t.push_back({"aktualne_casove_zony_na_zariadeniach",
               {Long("od_sekundy"), Long("do_sekundy"), Byte("poradove_cislo"), Bool("dvere_otvorene_flag"),
                Byte("dni_v_tyzdny_kod"), Byte("sietova_adresa"), Bool("zakazany_vystup"), Bool("zakazany_vstup")},
               {Plain("idxSietovaAdresa", {"sietova_adresa"})}});

  // Two separate plain indexes speed up lookups by key or by address but let the same pair occur
  // twice; kluce_na_zariadeniach_priamo refuses that.
  t.push_back(
      {"aktualne_kluce_na_zariadeniach",
       {Byte("sietova_adresa", kReq), Text("identifikator_kluca", 16, kReq, kZl), Byte("kod_povolenych_casovych_zon")},
       {Plain("idxIdentifikatorKluca", {"identifikator_kluca"}), Plain("idxSietovaAdresa", {"sietova_adresa"})}});

  t.push_back({"alarmy",
               {Date("datumcas_zaradenia", kReq), Byte("stav_alarmu", kReq), Text("text_alarmu", 100, kOpt, kZl),
                Bool("schvalenie_ukonci"), Byte("sietova_adresa")},
               {}});

  t.push_back(
      {"casove_zony_systemu",
       {Long("od_sekundy", kReq), Long("do_sekundy", kReq), Byte("poradove_cislo", kReq),
        Bool("dvere_otvorene_flag", kReq), Byte("dni_v_tyzdny_kod"), Bool("zakazany_vstup"), Bool("zakazany_vystup")},
       {Primary("idxPoradoveCislo", {"poradove_cislo"})}});

  // DoplnPredvoleneZaznamy looks up types 1 to 4 by this column and inserts those missing; the
  // unique index keeps one row per type.
  t.push_back({"cis_typy_zariadeni",
               {Long("typ_zariadenia", kReq), Text("popis", 50, kReq, kZl)},
               {Unique("idxTypZariadenia", {"typ_zariadenia"})}});

  t.push_back({"dds_kody_na_zaznamenanie", {Long("kod_dds", kReq)}, {Primary("idxKodDDS", {"kod_dds"})}});

  // sietova_adresa is Long here, in gsm_otvaranie_dveri and in kontrola_obchodzky, but Byte in
  // zariadenia.
  t.push_back({"dialkove_otvaranie_dveri",
               {Long("sietova_adresa", kReq), Memo("popis", kReq, kZl), Long("pozicia_tlacitka_pixel_x", kReq),
                Long("pozicia_tlacitka_pixel_y", kReq), Byte("shortcut_keycode")},
               {}});

  // Uniqueness rests on id alone, so one key may have several rows, each with its own address to
  // open.
  t.push_back({"dialkove_ovladanie_vyvolane_prilozenym_klucom",
               {Text("identifikator_kluca", 16, kReq, kZl), Long("sietova_adresa_na_otvorenie", kReq),
                Memo("poznamky", kReq, kZl), Long("id", kReq)},
               {Primary("idx", {"id"})}});

  // A telephone number can appear once, while one address may be reached from several numbers.
  t.push_back({"gsm_otvaranie_dveri",
               {Text("popis", 50, kOpt, kZl), Long("sietova_adresa", kReq), Text("telefonne_cislo", 14, kOpt, kZl)},
               {Plain("idxPopis", {"popis"}), Plain("idxSietovaAdresa", {"sietova_adresa"}),
                Primary("idxTelefonneCislo", {"telefonne_cislo"})}});

  t.push_back({"hlasovanie",
               {Text("identifikator_kluca", 16, kReq, kZl), Byte("status", kReq)},
               {Unique("idxIdentifikatorKluca", {"identifikator_kluca"}), Plain("idxStatus", {"status"})}});

  // One row per key and one per id_hlasovej_vyzvy; hlasove_vyzvy_zariadenia carries the same id to
  // name the addresses.
  t.push_back({"hlasove_vyzvy",
               {Text("identifikator_kluca", 16, kReq, kZl), Date("effective_date"), Date("expiration_date"),
                Memo("hlasova_vyzva_subor", kReq, kNoZl), Long("max_pocet_prehravani", kReq),
                Long("pocet_prehravani", kReq), Long("id_hlasovej_vyzvy", kReq)},
               {Unique("idxIdentifikatorKluca", {"identifikator_kluca"}),
                Unique("idxIdHlasovejVyzvy", {"id_hlasovej_vyzvy"})}});

  t.push_back({"hlasove_vyzvy_zariadenia", {Long("id_hlasovej_vyzvy", kReq), Byte("sietova_adresa", kReq)}, {}});

  // The pair is unique, not its parts: a key may stand at addresses 3 and 4, but a second row for
  // address 3 is refused. With the key first, the index also serves searches by key alone.
  t.push_back(
      {"kluce_na_zariadeniach_priamo",
       {Byte("sietova_adresa", kReq), Text("identifikator_kluca", 16, kReq, kZl), Byte("kod_povolenych_casovych_zon")},
       {Unique("idxPriradenie", {"identifikator_kluca", "sietova_adresa"})}});

  t.push_back({"kluce_v_skupinach",
               {Text("identifikator_kluca", 16, kReq, kZl), Text("nazov_skupiny", 50, kReq, kNoZl)},
               {Unique("idxPriradenie", {"identifikator_kluca", "nazov_skupiny"})}});

  // Only the stop number is unique, so a round may pass the same address at several stops.
  t.push_back(
      {"kontrola_obchodzky",
       {Long("poradove_cislo_zastavky", kReq), Long("sietova_adresa", kReq), Long("cas_dorazenia_minuty", kReq)},
       {Primary("idxPoradoveCisloZastavky", {"poradove_cislo_zastavky"})}});

  t.push_back({"online_sledovanie_udalosti_definicie",
               {Long("id_zony", kReq), Byte("smer_vstupu_kod", kReq), Byte("sietova_adresa")},
               {Plain("idxSietovaAdresa", {"sietova_adresa"}), Plain("idxSmerVstupuKod", {"smer_vstupu_kod"})}});

  t.push_back({"online_sledovanie_udalosti_zony",
               {Memo("oznacenie", kOpt, kNoZl), Long("px_left", kReq), Long("px_top", kReq), Long("px_width", kReq),
                Long("id_zony", kReq), Long("px_height", kReq)},
               {}});

  t.push_back({"parametre_zamkov",
               {Byte("sietova_adresa"), Long("zatvaraci_cas_v_sec"), Bool("ponuknut_pri_generovani_dochadzky"),
                Bool("nezaznamenat_udalosti_s_klucami"), Bool("zamok_je_vystupovy"),
                Byte("cas_aktualizovaneho_tlacidla_sec"), Byte("kod_povolenych_casovych_zon"), Bool("opakovany_alarm"),
                Bool("nulovat_zaznamnik"), Long("ptr_v_zaznamniku")},
               {Unique("idxSietovaAdresa", {"sietova_adresa"})}});

  // Neither index is unique, so the table itself accepts a repeated address and code.
  // DoplnPredvoleneZaznamy avoids repeats by looking up the pair before each insert.
  t.push_back({"pomenovanie_dp",
               {Byte("sietova_adresa", kReq), Byte("index_dp", kReq), Memo("pomenovanie", kOpt, kZl)},
               {Plain("idxIndexDP", {"index_dp"}), Plain("idxSietovaAdresa", {"sietova_adresa"})}});

  t.push_back({"prezentacia", {Text("identifikator_kluca", 16, kReq, kZl)}, {}});

  // nazov_skupiny has the same size and flags in skupiny_majitelov_klucov and kluce_v_skupinach;
  // change all three together, or a name could fit one table and not another.
  t.push_back(
      {"priradenie_zariadeni_ku_skupinam",
       {Byte("sietova_adresa", kReq), Text("nazov_skupiny", 50, kReq, kNoZl), Byte("kod_povolenych_casovych_zon")},
       {}});

  t.push_back({"skupiny_majitelov_klucov", {Text("nazov_skupiny", 50, kReq, kNoZl)}, {}});

  // No unique index, so two identical events are both kept. Each column has its own index for
  // filtering.
  t.push_back({"udalosti_s_klucami",
               {Byte("sietova_adresa", kReq), Date("datumcas", kReq), Text("identifikator_kluca", 16, kReq, kZl),
                Byte("smer_vstupu_kod")},
               {Plain("idxDatumCas", {"datumcas"}), Plain("idxIdentifikatorKluca", {"identifikator_kluca"}),
                Plain("idxSietovaAdresa", {"sietova_adresa"}), Plain("idxSmerVstupuKod", {"smer_vstupu_kod"})}});

  // DoplnPredvoleneZaznamy reads the addresses from here and gives each one its five event names.
  t.push_back({"zariadenia",
               {Byte("sietova_adresa", kReq), Memo("umiestnenie", kOpt, kZl), Bool("nevypytovat"), Bool("komm_ok"),
                Memo("kontaktna_osoba", kOpt, kZl), Bool("treba_aktualizovat"), Long("typ_zariadenia", kReq),
                Bool("ignorovat_alarmy")},
               {Unique("idxSietovaAdresa", {"sietova_adresa"})}});

  t.push_back({"zony_pritomnosti",
               {Text("nazov_zony", 50, kReq, kNoZl), Memo("sietove_adresy_pre_vstup", kOpt, kZl),
                Memo("sietove_adresy_pre_vystup", kOpt, kZl)},
               {Unique("idxNazovZony", {"nazov_zony"})}});

  // The primary index spans identifier and owner name, so one identifier may occur under different
  // names. The default pseudo-keys are looked up by identifier alone, and a row with any name
  // therefore counts as present.
  t.push_back(
      {"zoznam_klucov",
       {Text("identifikator_kluca", 16, kReq, kNoZl), Text("meno_majitela", 50, kOpt, kZl), Memo("poznamka", kOpt, kZl),
        Text("poschodie", 5, kOpt, kZl), Text("cislo_bytu", 5, kOpt, kZl), Bool("vyvolat_alarm_pri_pouziti_kluca"),
        Byte("typ_systemoveho_kluca", kReq), Bool("nezahrnut_do_dochadzky"), Bool("nezaznamenat_udalosti_s_klucom"),
        Memo("fotka_subor", kOpt, kZl), Long("rozhodovaci_modul"), Bool("pravo_na_hlasovanie"),
        Long("poradove_cislo_pre_rovnake_meno"), Bool("flag_navsteva", kReq)},
       {Primary("idxIdentifikatorKluca", {"identifikator_kluca", "meno_majitela"})}});

  // The telephone code is not unique, so the same one may be entered for several addresses.
  t.push_back({"zoznam_telefonov",
               {Byte("sietova_adresa", kReq), Long("kod_telefonu", kReq), Text("meno_majitela", 50, kOpt, kZl),
                Memo("poznamka", kOpt, kZl), Text("poschodie", 5, kOpt, kZl), Text("cislo_bytu", 5, kOpt, kZl),
                Bool("nezaznamenat_udalosti"), Memo("fotka_subor", kOpt, kZl)},
               {Plain("idxKodTelefonu", {"kod_telefonu"}), Plain("idxMenoMajitela", {"meno_majitela"}),
                Plain("idxSietovaAdresa", {"sietova_adresa"})}});

  t.push_back({"zurnal",
               {Date("datumcas", kReq), Text("udalost", 100, kOpt, kZl), Byte("sietova_adresa", kReq)},
               {Plain("idxDatumCas", {"datumcas"}), Plain("idxSietovaAdresa", {"sietova_adresa"})}});

  return t;
}

}  // namespace

// Built once at the first call and kept until the program ends, so references and pointers into it
// stay valid.
const std::vector<jet::TableDef>& SchemaVerzie2_38() {
  static const std::vector<jet::TableDef> schema = Build();
  return schema;
}

// Compares names one by one, with letter case significant. The pointer leads into the shared list
// and is not the caller's to delete; an unknown name gives null, which the caller must check.
const jet::TableDef* TabulkaSchemy(const QString& name) {
  for (const auto& table : SchemaVerzie2_38())
    if (table.name == name) return &table;
  return nullptr;
}

}  // namespace db
