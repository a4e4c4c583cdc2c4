// Upgrade steps from table version 2.17 to the current 2.38.

#include <QVariant>

#include "db/upgrade/KrokyKonverzie.h"
#include "db/upgrade/RamecKonverzie.h"
#include "platform/jet/Jet.h"

namespace db {

using jet::FieldType;
using upgrade::kPovinne;
using upgrade::kPrazdnyText;
using upgrade::ObycajnyIndex;
using upgrade::Pole;
using upgrade::PracaKroku;
using upgrade::PrimarnyIndex;
using upgrade::TextovePole;

namespace {

// Both the length of the new meno_majitela field and the cut in PresunPopisyBytov use this value;
// if they differed, a cut description might not fit the field.
constexpr int kDlzkaMenaMajitela = 50;

// The phone's description moves into the owner's name; a description longer
// than the name can hold is kept whole in the note. A phone without any
// description keeps its new fields empty.
bool PresunPopisyBytov(PracaKroku& k) {
  // Walks the whole table, so popis_bytu, meno_majitela and poznamka must all exist while this
  // runs. Returning true goes on to the next row; returning false ends the walk and fails the
  // step.
  return k.PrejdiRiadky(QStringLiteral("zoznam_telefonov"), [&k](jet::Recordset& rs) {
    const QVariant popis = rs.Fields(QStringLiteral("popis_bytu"));
    // A row without a description is left before Edit, so nothing is written to it.
    if (popis.isNull()) return true;
    QString text = popis.toString();
    if (!k.over(rs.Edit(), rs.lastError())) return false;
    // With 60 characters, all 60 go to poznamka and the first 50 to meno_majitela. With exactly
    // 50, the text goes to the name alone and the note stays untouched.
    if (text.size() > kDlzkaMenaMajitela) {
      if (!k.over(rs.setField(QStringLiteral("poznamka"), text), rs.lastError())) return false;
      text.truncate(kDlzkaMenaMajitela);
    }
    // One Update stores both fields of the row; it is not attempted when setting the name failed.
    return k.over(rs.setField(QStringLiteral("meno_majitela"), text) && rs.Update(), rs.lastError());
  });
}

}  // namespace

// Adds the GSM table and splits the phone list's single description into owner, note, floor and
// flat fields. Only the owner and note are filled from old data.
bool KonvertujNaVerziu2_19(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.19"), [](PracaKroku& k) {
    // The results of the single calls are not checked here: k keeps the first failure, the calls
    // after it do nothing, and k.ok() at the end reports it.
    k.VytvorTabulku(
        {QStringLiteral("gsm_otvaranie_dveri"),
         {TextovePole("popis", 50, false, kPrazdnyText), Pole("poradove_cislo_rele", FieldType::Byte, kPovinne),
          Pole("sietova_adresa", FieldType::Long, kPovinne), TextovePole("telefonne_cislo", 14, false, kPrazdnyText)},
         {ObycajnyIndex("idxPopis", {"popis"}), ObycajnyIndex("idxSietovaAdresa", {"sietova_adresa"}),
          PrimarnyIndex("idxTelefonneCislo", {"telefonne_cislo"})}});

    const QString telefony = QStringLiteral("zoznam_telefonov");
    k.PridajPole(telefony, TextovePole("meno_majitela", kDlzkaMenaMajitela, false, kPrazdnyText));
    k.PridajPole(telefony, Pole("poznamka", FieldType::Memo, false, kPrazdnyText));
    k.PridajPole(telefony, TextovePole("poschodie", 5, false, kPrazdnyText));
    k.PridajPole(telefony, TextovePole("cislo_bytu", 5, false, kPrazdnyText));
    k.PridajPole(telefony, Pole("nezaznamenat_udalosti", FieldType::Boolean));
    k.PridajPole(telefony, Pole("fotka_subor", FieldType::Memo, false, kPrazdnyText));
    k.VytvorIndex(telefony, ObycajnyIndex("idxMenoMajitela", {"meno_majitela"}));

    // This has to stand between adding the new fields and dropping popis_bytu: earlier there is
    // nowhere to write, later there is nothing to read.
    PresunPopisyBytov(k);

    // The index from the step to 2.15 is built on popis_bytu, so it goes before the field does.
    k.ZmazIndex(telefony, QStringLiteral("idxPopisBytu"));
    k.ZmazPole(telefony, QStringLiteral("popis_bytu"));
    return k.ok();
  });
}

// Brings in time zones: one table for the zones held by devices, one for those of the system, and
// a zone code in four existing tables. The code is set to 0 in every row already stored, so old
// rows do not keep Null there.
bool KonvertujNaVerziu2_21(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.21"), [](PracaKroku& k) {
    // The primary index allows each zone number once in the whole table, whatever the device; the
    // step to 2.23 removes that limit. None of these fields is marked required.
    k.VytvorTabulku({QStringLiteral("aktualne_casove_zony_na_zariadeniach"),
                     {Pole("od_sekundy", FieldType::Long), Pole("do_sekundy", FieldType::Long),
                      Pole("poradove_cislo", FieldType::Byte), Pole("dvere_otvorene_flag", FieldType::Boolean),
                      Pole("dni_v_tyzdny_kod", FieldType::Byte), Pole("sietova_adresa", FieldType::Byte)},
                     {PrimarnyIndex("idxPoradoveCislo", {"poradove_cislo"}),
                      ObycajnyIndex("idxSietovaAdresa", {"sietova_adresa"})}});

    const QString aktualneKluce = QStringLiteral("aktualne_kluce_na_zariadeniach");
    k.PridajPole(aktualneKluce, Pole("kod_povolenych_casovych_zon", FieldType::Byte));
    k.VytvorIndex(aktualneKluce, ObycajnyIndex("idxIdentifikatorKluca", {"identifikator_kluca"}));
    k.VytvorIndex(aktualneKluce, ObycajnyIndex("idxSietovaAdresa", {"sietova_adresa"}));
    k.Vykonaj(QStringLiteral("UPDATE aktualne_kluce_na_zariadeniach SET kod_povolenych_casovych_zon=0"));

    // Unlike in the device table, the fields here are required, except dni_v_tyzdny_kod, which may
    // stay Null.
    k.VytvorTabulku(
        {QStringLiteral("casove_zony_systemu"),
         {Pole("od_sekundy", FieldType::Long, kPovinne), Pole("do_sekundy", FieldType::Long, kPovinne),
          Pole("poradove_cislo", FieldType::Byte, kPovinne), Pole("dvere_otvorene_flag", FieldType::Boolean, kPovinne),
          Pole("dni_v_tyzdny_kod", FieldType::Byte)},
         {PrimarnyIndex("idxPoradoveCislo", {"poradove_cislo"})}});

    k.PridajPole(QStringLiteral("kluce_na_zariadeniach_priamo"), Pole("kod_povolenych_casovych_zon", FieldType::Byte));
    k.Vykonaj(QStringLiteral("UPDATE kluce_na_zariadeniach_priamo SET kod_povolenych_casovych_zon=0"));

    k.PridajPole(QStringLiteral("parametre_zamkov"), Pole("kod_povolenych_casovych_zon", FieldType::Byte));
    k.PridajPole(QStringLiteral("parametre_zamkov"), Pole("opakovany_alarm", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE parametre_zamkov SET kod_povolenych_casovych_zon=0"));
    k.Vykonaj(QStringLiteral("UPDATE parametre_zamkov SET opakovany_alarm=False"));

    k.PridajPole(QStringLiteral("priradenie_zariadeni_ku_skupinam"),
                 Pole("kod_povolenych_casovych_zon", FieldType::Byte));
    k.Vykonaj(QStringLiteral("UPDATE priradenie_zariadeni_ku_skupinam SET kod_povolenych_casovych_zon=0"));
    return k.ok();
  });
}

// Adds the flags that forbid entry or exit to both zone tables and the alarm switch to the
// devices. Each new flag is set to False in the rows already stored, so existing zones forbid
// nothing and no device has its alarms ignored.
bool KonvertujNaVerziu2_22(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.22"), [](PracaKroku& k) {
    // The two tables take the pair in opposite orders.
    k.PridajPole(QStringLiteral("aktualne_casove_zony_na_zariadeniach"), Pole("zakazany_vystup", FieldType::Boolean));
    k.PridajPole(QStringLiteral("aktualne_casove_zony_na_zariadeniach"), Pole("zakazany_vstup", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE aktualne_casove_zony_na_zariadeniach SET zakazany_vstup=False"));
    k.Vykonaj(QStringLiteral("UPDATE aktualne_casove_zony_na_zariadeniach SET zakazany_vystup=False"));

    k.PridajPole(QStringLiteral("casove_zony_systemu"), Pole("zakazany_vstup", FieldType::Boolean));
    k.PridajPole(QStringLiteral("casove_zony_systemu"), Pole("zakazany_vystup", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE casove_zony_systemu SET zakazany_vstup=False"));
    k.Vykonaj(QStringLiteral("UPDATE casove_zony_systemu SET zakazany_vystup=False"));

    k.PridajPole(QStringLiteral("zariadenia"), Pole("ignorovat_alarmy", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE zariadenia SET ignorovat_alarmy=False"));

    // Alarms stored before they carried their device are discarded.
    k.Vykonaj(QStringLiteral("DELETE FROM alarmy"));
    // The table is empty at this point, so no old alarm is left without a device address. The
    // deletion belongs to the step's transaction and is undone with it if a later call fails.
    k.PridajPole(QStringLiteral("alarmy"), Pole("sietova_adresa", FieldType::Byte));
    return k.ok();
  });
}

bool KonvertujNaVerziu2_23(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.23"), [](PracaKroku& k) {
    // From now on several devices may hold the same zone number.
    k.ZmazIndex(QStringLiteral("aktualne_casove_zony_na_zariadeniach"), QStringLiteral("idxPoradoveCislo"));
    // The relay number was a required field in both tables. Its stored values are lost here, and
    // rows added from now on are told apart by device address without it.
    k.ZmazPole(QStringLiteral("dialkove_otvaranie_dveri"), QStringLiteral("poradove_cislo_rele"));
    k.ZmazPole(QStringLiteral("gsm_otvaranie_dveri"), QStringLiteral("poradove_cislo_rele"));
    return k.ok();
  });
}

// Creates the table of patrol stops, where the primary index allows each stop number once, and
// widens the primary key of the key list.
bool KonvertujNaVerziu2_24(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.24"), [](PracaKroku& k) {
    k.VytvorTabulku(
        {QStringLiteral("kontrola_obchodzky"),
         {Pole("poradove_cislo_zastavky", FieldType::Long, kPovinne), Pole("sietova_adresa", FieldType::Long, kPovinne),
          Pole("cas_dorazenia_minuty", FieldType::Long, kPovinne)},
         {PrimarnyIndex("idxPoradoveCisloZastavky", {"poradove_cislo_zastavky"})}});
    // A key is told apart by its identifier together with its owner: two rows
    // alike in both, or a row without an owner name, fail the step.
    k.ZmazIndex(QStringLiteral("zoznam_klucov"), QStringLiteral("idxIdentifikatorKluca"));
    // The new index takes the old one's name, so the old one must be gone first. Afterwards one
    // identifier may be stored twice, once with owner A and once with owner B, but not twice with
    // owner A.
    k.VytvorIndex(QStringLiteral("zoznam_klucov"),
                  PrimarnyIndex("idxIdentifikatorKluca", {"identifikator_kluca", "meno_majitela"}));
    return k.ok();
  });
}

// Gives the lock parameters two recorder fields, which start as False and 0 and stay optional, and
// the key list a visitor flag, which ends up required.
bool KonvertujNaVerziu2_35(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.35"), [](PracaKroku& k) {
    k.PridajPole(QStringLiteral("parametre_zamkov"), Pole("nulovat_zaznamnik", FieldType::Boolean));
    k.PridajPole(QStringLiteral("parametre_zamkov"), Pole("ptr_v_zaznamniku", FieldType::Long));
    k.Vykonaj(QStringLiteral("UPDATE parametre_zamkov SET nulovat_zaznamnik=False"));
    k.Vykonaj(QStringLiteral("UPDATE parametre_zamkov SET ptr_v_zaznamniku=0"));

    // Every stored key gets its value before the field becomes required.
    k.PridajPole(QStringLiteral("zoznam_klucov"), Pole("flag_navsteva", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE zoznam_klucov SET flag_navsteva=False"));
    k.NastavPovinne(QStringLiteral("zoznam_klucov"), QStringLiteral("flag_navsteva"));
    return k.ok();
  });
}

// The last step of the chain: its marker must equal kVerziaTabuliek, the version of the current
// layout. A newer layout needs a new step after this one, with its own entry in
// FunkciaKrokuKonverzie.
bool KonvertujNaVerziu2_38(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.38"), [](PracaKroku& k) {
    // Returning the call's result directly is enough for a single change, since VytvorTabulku has
    // already recorded a failure in k.
    return k.VytvorTabulku(
        {QStringLiteral("dialkove_ovladanie_vyvolane_prilozenym_klucom"),
         {TextovePole("identifikator_kluca", 16, kPovinne, kPrazdnyText),
          Pole("sietova_adresa_na_otvorenie", FieldType::Long, kPovinne),
          Pole("poznamky", FieldType::Memo, kPovinne, kPrazdnyText), Pole("id", FieldType::Long, kPovinne)},
         {PrimarnyIndex("idx", {"id"})}});
  });
}

}  // namespace db
