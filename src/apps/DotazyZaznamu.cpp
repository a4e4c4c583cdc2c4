/*
 * Builds parameterised SQL for the attendance, inventory, lunch and patrol reports without running
 * it: the text and its values go back to the caller together. Values are matched to question marks
 * by position, so they must be appended in the order the marks stand in the text, address and
 * group lists included. Optional conditions are added while the WHERE clause is still open, and
 * any ORDER BY comes last. Periods include both their ends; the search for a previous event has a
 * single, strict bound instead.
 */
#include "apps/DotazyZaznamu.h"

#include "apps/ZostavyAplikacii.h"
#include "link/SpracovanieUdalosti.h"

using zostavy::Otazniky;

namespace {

// Appending the result with << adds its elements one by one rather than as a nested list, which
// gives one value per question mark of an IN list.
QVariantList Hodnoty(const std::vector<int>& adresy) {
  QVariantList v;
  for (int a : adresy) v << a;
  return v;
}

// Keeps the keys `k` that are members of one of the groups.
void ClenoviaSkupin(DotazZaznamu& d, const QStringList& skupiny) {
  // The text starts with AND and uses the alias k, so the caller needs an open WHERE clause over
  // zoznam_klucov k. Membership is tested by a subquery, not a join: a key in two of the groups
  // still comes out once.
  d.sql += QStringLiteral(
               " AND k.identifikator_kluca IN (SELECT identifikator_kluca FROM kluce_v_skupinach "
               "WHERE nazov_skupiny IN (") +
           Otazniky(skupiny.size()) + QStringLiteral("))");
  for (const QString& s : skupiny) d.parametre << s;
}

}  // namespace

DotazZaznamu DotazKlucovDochadzky(const std::vector<int>& adresy, const QStringList& skupiny) {
  DotazZaznamu d;
  // DISTINCT is needed because the join gives one row per device holding the key: loaded in three
  // chosen devices, it would otherwise be listed three times.
  d.sql = QStringLiteral(
              "SELECT DISTINCT k.identifikator_kluca, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno "
              "FROM aktualne_kluce_na_zariadeniach a INNER JOIN zoznam_klucov k "
              "ON a.identifikator_kluca = k.identifikator_kluca WHERE a.sietova_adresa IN (") +
          Otazniky(qsizetype(adresy.size())) + u')';
  d.parametre << Hodnoty(adresy);
  // No groups means no group condition, not an empty result.
  if (!skupiny.isEmpty()) ClenoviaSkupin(d, skupiny);
  d.sql += QStringLiteral(
      " AND k.nezahrnut_do_dochadzky = False AND k.typ_systemoveho_kluca = 0 "
      "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno");
  return d;
}

DotazZaznamu DotazUdalostiDochadzky(const QString& kluc, const std::vector<int>& adresy, const QDateTime& od,
                                    const QDateTime& po) {
  DotazZaznamu d;
  d.sql = QStringLiteral(
              "SELECT u.datumcas, u.smer_vstupu_kod, u.sietova_adresa "
              "FROM udalosti_s_klucami u WHERE u.identifikator_kluca = ? AND u.sietova_adresa IN (") +
          Otazniky(qsizetype(adresy.size())) +
          QStringLiteral(") AND u.datumcas >= ? AND u.datumcas <= ? ORDER BY u.datumcas, u.rowid");
  // For two addresses the five values are key, address, address, start, end, as in the text.
  d.parametre << kluc << Hodnoty(adresy) << od << po;
  return d;
}

DotazZaznamu DotazUdalostiObdobia(const QDateTime& od, const QDateTime& po) {
  // Neither device nor key is filtered here, so the caller must pick its rows by the third and
  // fourth columns. The first three columns keep the positions they have in
  // DotazUdalostiDochadzky.
  return {QStringLiteral("SELECT u.datumcas, u.smer_vstupu_kod, u.sietova_adresa, u.identifikator_kluca "
                         "FROM udalosti_s_klucami u WHERE u.datumcas >= ? AND u.datumcas <= ? ORDER BY u.datumcas"),
          {od, po}};
}

DotazZaznamu DotazKlucovInventury(bool navsteva, bool pouzite, const QDateTime& od, const QDateTime& po,
                                  const QStringList& skupiny, const std::vector<int>& adresy) {
  DotazZaznamu d;
  // For one value of navsteva, the calls with pouzite true and false split the same keys into two
  // lists without overlap. EXISTS tests for an event without joining the log, so a key with five
  // events is still one row.
  d.sql = QStringLiteral(
              "SELECT k.identifikator_kluca, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno "
              "FROM zoznam_klucov k WHERE k.typ_systemoveho_kluca = 0 AND k.flag_navsteva = ? AND ") +
          (pouzite ? QString() : QStringLiteral("NOT ")) +
          QStringLiteral(
              "EXISTS (SELECT u.identifikator_kluca FROM udalosti_s_klucami u "
              "WHERE u.identifikator_kluca = k.identifikator_kluca AND u.datumcas >= ? AND u.datumcas <= ?)");
  d.parametre << navsteva << od << po;
  // Groups take precedence: when both lists are filled, the addresses are ignored. The addresses
  // ask where a key is loaded, not where it was used, so an event at another device still makes it
  // a used key.
  if (!skupiny.isEmpty())
    ClenoviaSkupin(d, skupiny);
  else if (!adresy.empty()) {
    d.sql += QStringLiteral(
                 " AND k.identifikator_kluca IN (SELECT identifikator_kluca FROM "
                 "aktualne_kluce_na_zariadeniach WHERE sietova_adresa IN (") +
             Otazniky(qsizetype(adresy.size())) + QStringLiteral("))");
    d.parametre << Hodnoty(adresy);
  }
  d.sql += QStringLiteral(" ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno");
  return d;
}

DotazZaznamu DotazPoctuInventury(const QString& kluc, const QDateTime& od, const QDateTime& po) {
  return {QStringLiteral("SELECT COUNT(*) FROM udalosti_s_klucami WHERE identifikator_kluca = ? "
                         "AND datumcas >= ? AND datumcas <= ?"),
          {kluc, od, po}};
}

DotazZaznamu DotazDveriInventury(const QDateTime& od, const QDateTime& po, const std::vector<int>& adresy) {
  DotazZaznamu d;
  // The device comes first and the time second, the order in which NezatvoreneDvere reads them.
  d.sql = QStringLiteral(
      "SELECT sietova_adresa, datumcas FROM udalosti_s_klucami WHERE "
      "identifikator_kluca = ? AND datumcas >= ? AND datumcas <= ?");
  d.parametre << kIdNezabuchnuteDvere << od << po;
  if (!adresy.empty()) {
    d.sql += QStringLiteral(" AND sietova_adresa IN (") + Otazniky(qsizetype(adresy.size())) + u')';
    d.parametre << Hodnoty(adresy);
  }
  d.sql += QStringLiteral(" ORDER BY datumcas, rowid");
  return d;
}

DotazZaznamu DotazPredoslehoKluca(int adresa, const QDateTime& kedy) {
  // The strict comparison keeps the event at `kedy` itself from being found as its own
  // predecessor; other events with that same time are passed over too.
  return {QStringLiteral("SELECT TOP 1 u.identifikator_kluca FROM udalosti_s_klucami u "
                         "WHERE u.sietova_adresa = ? AND u.datumcas < ? ORDER BY u.datumcas DESC"),
          {adresa, kedy}};
}

DotazZaznamu DotazObjednavok(const std::vector<int>& adresy, const QDateTime& od, const QDateTime& po) {
  DotazZaznamu d;
  // Keys are found through their events here, not through the devices they are loaded in. DISTINCT
  // reduces several orders by one key to one row.
  d.sql = QStringLiteral(
              "SELECT DISTINCT k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
              "k.identifikator_kluca FROM udalosti_s_klucami u INNER JOIN zoznam_klucov k "
              "ON u.identifikator_kluca = k.identifikator_kluca WHERE u.sietova_adresa IN (") +
          Otazniky(qsizetype(adresy.size())) +
          QStringLiteral(
              ") AND u.datumcas >= ? AND u.datumcas <= ? AND k.typ_systemoveho_kluca = 0 "
              "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, k.identifikator_kluca");
  d.parametre << Hodnoty(adresy) << od << po;
  return d;
}

DotazZaznamu DotazJedla(const QString& kluc, const std::vector<int>& adresy, const QDateTime& od, const QDateTime& po) {
  DotazZaznamu d;
  // The name is looked up in a subquery so that a last choice without a name still gives its row,
  // with a null. An inner join would drop that row and let an earlier choice take its place. Among
  // events of one second, the highest rowid wins.
  d.sql = QStringLiteral(
              "SELECT TOP 1 (SELECT d.pomenovanie FROM pomenovanie_dp d WHERE d.sietova_adresa = "
              "u.sietova_adresa AND d.index_dp = u.smer_vstupu_kod) FROM udalosti_s_klucami u "
              "WHERE u.identifikator_kluca = ? AND u.sietova_adresa IN (") +
          Otazniky(qsizetype(adresy.size())) +
          QStringLiteral(") AND u.datumcas >= ? AND u.datumcas <= ? ORDER BY u.datumcas DESC, u.rowid DESC");
  d.parametre << kluc << Hodnoty(adresy) << od << po;
  return d;
}

DotazZaznamu DotazUdalostiObchodzky(const QString& skupina, const QDateTime& od, const QDateTime& po) {
  // The group is bound last because its question mark stands inside the closing subquery.
  return {QStringLiteral("SELECT u.datumcas, u.sietova_adresa FROM udalosti_s_klucami u "
                         "WHERE u.datumcas >= ? AND u.datumcas <= ? AND u.identifikator_kluca IN "
                         "(SELECT identifikator_kluca FROM kluce_v_skupinach WHERE nazov_skupiny = ?) "
                         "ORDER BY u.datumcas, u.sietova_adresa"),
          {od, po, skupina}};
}
