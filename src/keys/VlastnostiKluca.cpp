/*
 * Supplies what is needed to show and fill in a key: the stored record with its groups and device
 * addresses, the lists to choose from, and generated values. The reads go through Otvor or the
 * shared query helpers. A recordset that cannot be opened is treated like an empty one, so a
 * failed read shows as missing data and not as a message. The one thing written here is the last
 * keypad address, which goes to the ini file.
 */
#include "keys/VlastnostiKluca.h"

#include <cmath>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "keys/IdentifikatorKluca.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

namespace {

// Null stands both for no open database and for a query that failed, so callers must test the
// pointer before Eof.
std::unique_ptr<jet::Recordset> Otvor(const QString& sql, const QVariantList& p = {}) {
  if (!gGlobalnaDatabaza) return nullptr;
  return gGlobalnaDatabaza->OpenRecordset(sql, p, jet::RecordsetType::Snapshot);
}

QString Text(const jet::Recordset& rs, const char* pole) {
  const QVariant v = rs.Fields(QString::fromLatin1(pole));
  return v.isNull() ? QString() : v.toString().trimmed();
}

bool Priznak(const jet::Recordset& rs, const char* pole) {
  const QVariant v = rs.Fields(QString::fromLatin1(pole));
  return !v.isNull() && v.toBool();
}

// A whole decimal number within [od; do] for a typed answer: blanks around it
// are ignored and a decimal part is rounded, but the range is checked before
// anything is converted, so no answer can overflow.
std::optional<int> CeleCisloVRozsahu(const QString& odpoved, int od, int po) {
  if (!platform::IsNumeric(odpoved)) return std::nullopt;
  const double cislo = platform::RoundHalfEven(platform::ToNumber(odpoved));
  // The limits apply to the rounded value: with an upper limit of 255, "255.4" is accepted as 255
  // while "255.5" rounds to 256 and is refused.
  if (!std::isfinite(cislo) || cislo < od || cislo > po) return std::nullopt;
  return static_cast<int>(cislo);
}

// Asks until the answer is a number in range; nothing when it is left empty.
std::optional<int> OpytajCislo(const QString& vyzva, QString predvolene, int od, int po, const QString& chyba) {
  for (;;) {
    // A cancelled box is handled like an empty answer, which is the way out of the loop.
    const QString odpoved = platform::InputBox(Preloz(vyzva), {}, predvolene).trimmed();
    if (odpoved.isEmpty()) return std::nullopt;
    if (auto cislo = CeleCisloVRozsahu(odpoved, od, po)) return cislo;
    platform::MsgBox(Preloz(chyba), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    // The refused answer is offered again, so the user can correct it instead of retyping it.
    predvolene = odpoved;
  }
}

}  // namespace

// The three queries are independent: groups and addresses are filled even when the register has no
// such row, so callers need najdeny to tell a missing key from one with empty fields.
KlucVOkne NacitajKluc(const QString& identifikator) {
  KlucVOkne k;
  const QVariantList p{identifikator};
  if (auto rs = Otvor(QStringLiteral("SELECT * FROM zoznam_klucov WHERE identifikator_kluca = ?"), p);
      rs && !rs->Eof()) {
    k.najdeny = true;
    const QVariant poradove = rs->Fields(QStringLiteral("poradove_cislo_pre_rovnake_meno"));
    // A null number is not numeric and leaves the text empty, so an unnumbered key does not show
    // as 0.
    if (platform::IsNumeric(poradove)) k.poradoveCislo = QString::number(poradove.toLongLong());
    k.meno = Text(*rs, "meno_majitela");
    k.cisloBytu = Text(*rs, "cislo_bytu");
    k.poschodie = Text(*rs, "poschodie");
    k.poznamka = Text(*rs, "poznamka");
    k.alarm = Priznak(*rs, "vyvolat_alarm_pri_pouziti_kluca");
    k.nezahrnutDoDochadzky = Priznak(*rs, "nezahrnut_do_dochadzky");
    k.navsteva = Priznak(*rs, "flag_navsteva");
    k.nezaznamenatUdalosti = Priznak(*rs, "nezaznamenat_udalosti_s_klucom");
    k.pravoNaHlasovanie = Priznak(*rs, "pravo_na_hlasovanie");
    k.rozhodovaciModul = rs->Fields(QStringLiteral("rozhodovaci_modul")).toInt();
    const QVariant fotka = rs->Fields(QStringLiteral("fotka_subor"));
    // Unlike the other texts, the photo record is taken over untrimmed.
    if (!fotka.isNull()) k.fotka = fotka.toString();
  }
  if (auto rs = Otvor(QStringLiteral("SELECT nazov_skupiny FROM kluce_v_skupinach WHERE identifikator_kluca = ?"), p))
    for (; !rs->Eof(); rs->MoveNext()) k.skupiny << rs->Fields(0).toString();
  if (auto rs = Otvor(
          QStringLiteral("SELECT sietova_adresa FROM kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ?"), p))
    for (; !rs->Eof(); rs->MoveNext()) k.adresy.push_back(rs->Fields(0).toInt());
  return k;
}

std::vector<ZariadenieKluca> ZariadeniaPreKluc(const QString& identifikator) {
  std::vector<ZariadenieKluca> zariadenia;
  auto rs = Otvor(QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia"));
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    ZariadenieKluca z;
    z.adresa = rs->Fields(0).toInt();
    z.text = QString::number(z.adresa) + u'-' + rs->Fields(1).toString();
    // One query per device. A device without a direct row gives 0, as does each device when the
    // identifier is empty.
    z.kodZon = VratCisloZoSQL(QStringLiteral("SELECT kod_povolenych_casovych_zon FROM kluce_na_zariadeniach_priamo "
                                             "WHERE sietova_adresa = ? AND identifikator_kluca = ?"),
                              {z.adresa, identifikator});
    zariadenia.push_back(z);
  }
  return zariadenia;
}

int AdresaZRiadkuZariadenia(const QString& text) {
  bool ok = false;
  // Cuts at the first hyphen, so "12-Sklad-2" gives 12 whatever the location contains. A text that
  // starts with a hyphen has nothing in front of it and gives -1.
  const int adresa = text.section(u'-', 0, 0).trimmed().toInt(&ok);
  return ok ? adresa : -1;
}

QStringList SkupinyMajitelov() {
  QStringList skupiny;
  auto rs = Otvor(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov"));
  for (; rs && !rs->Eof(); rs->MoveNext()) skupiny << rs->Fields(0).toString();
  return skupiny;
}

int DlzkaPolaKluca(const QString& pole) {
  if (!gGlobalnaDatabaza) return 0;
  const auto tabulka = gGlobalnaDatabaza->GetTableDef(QStringLiteral("zoznam_klucov"));
  if (!tabulka) return 0;
  // Field names are compared without regard to letter case. A field of another type, an unknown
  // name and an unreadable table definition all give 0.
  for (const jet::FieldDef& f : tabulka->fields)
    if (f.name.compare(pole, Qt::CaseInsensitive) == 0) return f.type == jet::FieldType::Text ? f.size : 0;
  return 0;
}

QString DotazMienMajitelov() {
  return QStringLiteral(
      "SELECT DISTINCT meno_majitela FROM zoznam_klucov WHERE typ_systemoveho_kluca = 0 ORDER BY meno_majitela");
}

QString DalsiePoradoveCislo(const QString& meno) {
  const QString m = meno.trimmed();
  if (m.isEmpty()) return {};
  auto rs = Otvor(QStringLiteral("SELECT poradove_cislo_pre_rovnake_meno FROM zoznam_klucov WHERE meno_majitela = ? "
                                 "ORDER BY poradove_cislo_pre_rovnake_meno DESC"),
                  {m});
  if (!rs || rs->Eof()) return {};
  const QVariant najvyssie = rs->Fields(0);
  // Descending order puts nulls last in Jet, so a null in the first row means that no key of this
  // owner has a number. The existing key then counts as the first and the next is 2; with numbers
  // 3 and 1 the result is "4".
  if (najvyssie.isNull()) return QStringLiteral("2");
  return QString::number(najvyssie.toLongLong() + 1);
}

std::optional<QString> GenerujKodPreKlavesnicu() {
  const QString sekcia = QStringLiteral("MAIN"), kluc = QStringLiteral("POSL_ADRESA_KLAVESNICE");
  const double posledna = gIniSubor.IniNumeric(sekcia, kluc);
  const auto adresa = OpytajCislo(QStringLiteral("Zadajte adresu klávesnice"), QString::number(posledna, 'g', 15), 0,
                                  255, QStringLiteral("Adresa klávesnice musí byť v intervale<0;255>"));
  if (!adresa) return std::nullopt;
  // Stored before the code is asked for, so the address is remembered even if the second question
  // is cancelled. An unchanged address is not written again.
  if (*adresa != posledna) gIniSubor.setIniNumeric(sekcia, kluc, *adresa);
  const auto kod = OpytajCislo(QStringLiteral("Zadajte hodnotu požadovaného kódu"), {}, 0, 65535,
                               QStringLiteral("Kód musí byť v intervale<0;65535>"));
  if (!kod) return std::nullopt;
  return KodPreKlavesnicu(*adresa, *kod);
}

int PocetHlasovychVyziev(const QString& textIdentifikatora) {
  const QString id = textIdentifikatora.trimmed();
  // Text that is not a valid identifier, such as one still being typed, gives 0 without a query.
  if (!JeKorektnyIdentifikatorKluca(id, false)) return 0;
  return VratCisloZoSQL(QStringLiteral("SELECT COUNT(*) FROM hlasove_vyzvy WHERE identifikator_kluca = ?"), {id});
}
