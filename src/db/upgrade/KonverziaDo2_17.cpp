// Upgrade steps from table version 2.0 to 2.17.

#include <QVariant>
#include <limits>
#include <optional>

#include "common/CVexIni.h"
#include "db/HlasoveVyzvy.h"
#include "db/Schema.h"
#include "db/upgrade/KrokyKonverzie.h"
#include "db/upgrade/RamecKonverzie.h"
#include "platform/AppPaths.h"
#include "platform/Numeric.h"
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
using upgrade::UnikatnyIndex;

namespace {

// VB's runtime errors for a value that does not fit or is no number at all:
// the numbers the operator has always seen for them.
constexpr int kChybaPretecenie = 6;

// The value an old field holds as a number, when it reads as one.
std::optional<double> AkoCislo(const QVariant& hodnota) {
  if (!platform::IsNumeric(hodnota)) return std::nullopt;
  if (hodnota.typeId() == QMetaType::QString) return platform::ToNumber(hodnota.toString());
  return hodnota.toDouble();
}

// Visits every row of `sql` (the new field first, the old one second) and
// writes the old value as a 32-bit number into the new field. A value that
// is no number, or does not fit, becomes `inak`; with no `inak` such a
// number that does not fit fails the step (and what is no number is Null).
bool KopirujCisla(PracaKroku& k, const QString& sql, std::optional<int> inak) {
  return k.PrejdiRiadky(sql, [&](jet::Recordset& rs) {
    if (!k.over(rs.Edit(), rs.lastError())) return false;
    QVariant nova = inak ? QVariant(*inak) : QVariant();
    if (const auto cislo = AkoCislo(rs.Fields(1))) {
      const double zaokruhlene = platform::RoundHalfEven(*cislo);
      if (zaokruhlene >= std::numeric_limits<std::int32_t>::min() &&
          zaokruhlene <= std::numeric_limits<std::int32_t>::max())
        nova = platform::ToLong(zaokruhlene);
      else if (!inak)
        return k.zlyhanie(kChybaPretecenie, QStringLiteral("Overflow"));
    }
    return k.over(rs.setField(0, nova) && rs.Update(), rs.lastError());
  });
}

}  // namespace

bool KonvertujNaVerziu2_1(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.1"), [](PracaKroku& k) {
    return k.VytvorTabulku(
        {QStringLiteral("dialkove_otvaranie_dveri"),
         {Pole("sietova_adresa", FieldType::Long, kPovinne), Pole("poradove_cislo_rele", FieldType::Long, kPovinne),
          Pole("popis", FieldType::Memo, kPovinne, kPrazdnyText),
          Pole("pozicia_tlacitka_pixel_x", FieldType::Long, kPovinne),
          Pole("pozicia_tlacitka_pixel_y", FieldType::Long, kPovinne)},
         {}});
  });
}

bool KonvertujNaVerziu2_3(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.3"), [](PracaKroku& k) {
    k.VytvorTabulku({QStringLiteral("online_sledovanie_udalosti_definicie"),
                     {Pole("id_zony", FieldType::Long, kPovinne), Pole("smer_vstupu_kod", FieldType::Byte, kPovinne),
                      Pole("sietova_adresa", FieldType::Byte)},
                     {ObycajnyIndex("idxSietovaAdresa", {"sietova_adresa"}),
                      ObycajnyIndex("idxSmerVstupuKod", {"smer_vstupu_kod"})}});
    // The height is text at this version; the step to 2.16 makes it a number.
    k.VytvorTabulku({QStringLiteral("online_sledovanie_udalosti_zony"),
                     {Pole("oznacenie", FieldType::Memo), Pole("px_left", FieldType::Long, kPovinne),
                      Pole("px_top", FieldType::Long, kPovinne), Pole("px_width", FieldType::Long, kPovinne),
                      TextovePole("px_height", 50, kPovinne, kPrazdnyText), Pole("id_zony", FieldType::Long, kPovinne)},
                     {}});
    // Every existing button starts without a shortcut key.
    k.PridajPole(QStringLiteral("dialkove_otvaranie_dveri"), Pole("shortcut_keycode", FieldType::Byte));
    k.Vykonaj(QStringLiteral("UPDATE dialkove_otvaranie_dveri SET shortcut_keycode=0"));
    // The key's voice-prompt file lives here only until the step to 2.5.
    k.PridajPole(QStringLiteral("zoznam_klucov"), TextovePole("hlasova_vyzva_subor", 255, false, kPrazdnyText));
    return k.ok();
  });
}

bool KonvertujNaVerziu2_5(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.5"), [](PracaKroku& k) {
    k.PridajPole(QStringLiteral("zoznam_klucov"), Pole("pravo_na_hlasovanie", FieldType::Boolean));
    k.Vykonaj(QStringLiteral("UPDATE zoznam_klucov SET pravo_na_hlasovanie=0"));
    k.VytvorTabulku(
        {QStringLiteral("hlasove_vyzvy"),
         {TextovePole("identifikator_kluca", 16, kPovinne, kPrazdnyText), Pole("effective_date", FieldType::Date),
          Pole("expiration_date", FieldType::Date), Pole("hlasova_vyzva_subor", FieldType::Memo, kPovinne),
          Pole("max_pocet_prehravani", FieldType::Long, kPovinne), Pole("pocet_prehravani", FieldType::Long, kPovinne),
          Pole("id_hlasovej_vyzvy", FieldType::Long, kPovinne)},
         {UnikatnyIndex("idxIdentifikatorKluca", {"identifikator_kluca"}),
          UnikatnyIndex("idxIdHlasovejVyzvy", {"id_hlasovej_vyzvy"})}});
    k.VytvorTabulku(
        {QStringLiteral("hlasove_vyzvy_zariadenia"),
         {Pole("id_hlasovej_vyzvy", FieldType::Long, kPovinne), Pole("sietova_adresa", FieldType::Byte, kPovinne)},
         {}});

    // Each key's prompt file becomes a prompt of its own, valid at any time,
    // unlimited and at every device; the first one that fails fails the step.
    k.PrejdiRiadky(
        QStringLiteral("SELECT * FROM zoznam_klucov WHERE hlasova_vyzva_subor<>''"), [&k](jet::Recordset& rs) {
          jet::Error chyba;
          const int id = NastavHlasovuVyzvu(
              k.db(), rs.Fields(QStringLiteral("identifikator_kluca")).toString(), QVariant(), QVariant(),
              rs.Fields(QStringLiteral("hlasova_vyzva_subor")).toString(), QVariant(0), QString(), true, &chyba);
          return k.over(id != 0, chyba);
        });
    k.ZmazPole(QStringLiteral("zoznam_klucov"), QStringLiteral("hlasova_vyzva_subor"));
    return k.ok();
  });
}

bool KonvertujNaVerziu2_10(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.10"), [](PracaKroku& k) {
    // The network name is the database file's name without ".mdb", unless the
    // database carries the program's own name: then the name the older
    // version kept in the INI file moves into the database.
    const QString cesta = k.db().Name();
    QString nazov = cesta.mid(std::max(cesta.lastIndexOf(QLatin1Char('\\')), cesta.lastIndexOf(QLatin1Char('/'))) + 1);
    nazov.chop(4);
    bool vyprazdnitIni = false;
    if (nazov.toUpper() == platform::ExecutableName().toUpper()) {
      nazov = gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_SIETE"));
      vyprazdnitIni = true;
    }
    if (nazov.isEmpty()) nazov = QStringLiteral(" ");
    k.VytvorVlastnost(kNazovSiete, nazov);
    // The INI file is no part of the transaction: its key is emptied only once
    // the name is safely in the database.
    if (vyprazdnitIni)
      k.PoPotvrdeni([] { gIniSubor.setIniString(QStringLiteral("MAIN"), QStringLiteral("NAZOV_SIETE"), QString()); });
    return k.ok();
  });
}

bool KonvertujNaVerziu2_11(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.11"), [](PracaKroku& k) {
    k.PridajPole(QStringLiteral("zoznam_klucov"), Pole("tmpLong", FieldType::Long));

    // Every number moves into the Long field; what is no number becomes Null,
    // and a number beyond the 32-bit range fails the step.
    KopirujCisla(k, QStringLiteral("SELECT tmpLong,poradove_cislo_pre_rovnake_meno FROM zoznam_klucov"), std::nullopt);
    k.ZmazPole(QStringLiteral("zoznam_klucov"), QStringLiteral("poradove_cislo_pre_rovnake_meno"));
    k.PremenujPole(QStringLiteral("zoznam_klucov"), QStringLiteral("tmpLong"),
                   QStringLiteral("poradove_cislo_pre_rovnake_meno"));
    return k.ok();
  });
}

bool KonvertujNaVerziu2_15(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.15"), [](PracaKroku& k) {
    return k.VytvorTabulku(
        {QStringLiteral("zoznam_telefonov"),
         {Pole("sietova_adresa", FieldType::Byte, kPovinne), Pole("kod_telefonu", FieldType::Long, kPovinne),
          TextovePole("popis_bytu", 255, false, kPrazdnyText)},
         {ObycajnyIndex("idxKodTelefonu", {"kod_telefonu"}), ObycajnyIndex("idxPopisBytu", {"popis_bytu"}),
          ObycajnyIndex("idxSietovaAdresa", {"sietova_adresa"})}});
  });
}

bool KonvertujNaVerziu2_16(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.16"), [](PracaKroku& k) {
    const QString zony = QStringLiteral("online_sledovanie_udalosti_zony");
    // The new height is filled before it becomes required, so that zones
    // already stored never hold a Null in a required field. A height that
    // does not read as a number becomes 0: the zone editor shows it and the
    // operator can draw the zone again.
    k.PridajPole(zony, Pole("px_height_tmp", FieldType::Long));
    KopirujCisla(k, QStringLiteral("SELECT px_height_tmp,px_height FROM online_sledovanie_udalosti_zony"), 0);
    k.NastavPovinne(zony, QStringLiteral("px_height_tmp"));
    k.ZmazPole(zony, QStringLiteral("px_height"));
    k.PremenujPole(zony, QStringLiteral("px_height_tmp"), QStringLiteral("px_height"));

    // Every device starts with a button time of 1 second.
    k.PridajPole(QStringLiteral("parametre_zamkov"), Pole("cas_aktualizovaneho_tlacidla_sec", FieldType::Byte));
    k.Vykonaj(QStringLiteral("UPDATE parametre_zamkov SET cas_aktualizovaneho_tlacidla_sec=1"));

    k.VytvorIndex(QStringLiteral("udalosti_s_klucami"), ObycajnyIndex("idxSmerVstupuKod", {"smer_vstupu_kod"}));
    return k.ok();
  });
}

bool KonvertujNaVerziu2_17(jet::Database& db) {
  return upgrade::VykonajKrokKonverzie(db, QStringLiteral("KALVORT 2.17"), [](PracaKroku& k) {
    return k.VytvorTabulku({QStringLiteral("dds_kody_na_zaznamenanie"),
                            {Pole("kod_dds", FieldType::Long, kPovinne)},
                            {PrimarnyIndex("idxKodDDS", {"kod_dds"})}});
  });
}

}  // namespace db
