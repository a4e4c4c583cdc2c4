// The reports' queries over the key-event log search its indexes on a new
// database (no statistics): none scans the log or sorts it on the side.

#include <QRegularExpression>

#include "AppsFixture.h"
#include "apps/DotazyZaznamu.h"

namespace appstest {
namespace {

TEST_F(AppsTest, EveryReportQueryOfTheLogSearchesAnIndex) {
  const QDateTime od(QDate(2026, 5, 1), QTime(0, 0)), po(QDate(2026, 5, 31), QTime(23, 59, 59));
  const QString kluc = QStringLiteral("010203040506070f");
  const std::vector<int> adresy{1, 2, 3};
  const std::vector<std::pair<const char*, DotazZaznamu>> dotazy = {
      {"attendance: one key's events", DotazUdalostiDochadzky(kluc, adresy, od, po)},
      {"attendance: the period's events", DotazUdalostiObdobia(od, po)},
      {"inventory: used keys of all", DotazKlucovInventury(false, true, od, po, {}, {})},
      {"inventory: unused keys of groups", DotazKlucovInventury(false, false, od, po, {"Byt 1", "Byt 2"}, {})},
      {"inventory: used keys of devices", DotazKlucovInventury(true, true, od, po, {}, adresy)},
      {"inventory: one key's count", DotazPoctuInventury(kluc, od, po)},
      {"inventory: door-not-shut events", DotazDveriInventury(od, po, {})},
      {"inventory: door-not-shut events of devices", DotazDveriInventury(od, po, adresy)},
      {"inventory: the previous key", DotazPredoslehoKluca(2, od)},
      {"lunch: the orders", DotazObjednavok(adresy, od, po)},
      {"lunch: one key's meal", DotazJedla(kluc, adresy, od, po)},
      {"patrol: the group's events", DotazUdalostiObchodzky(QStringLiteral("Strážnici"), od, po)},
  };
  for (const auto& [nazov, d] : dotazy) {
    SCOPED_TRACE(nazov);
    const QStringList plan = gGlobalnaDatabaza->QueryPlan(d.sql, d.parametre);
    ASSERT_FALSE(plan.isEmpty()) << gGlobalnaDatabaza->lastError().description.toStdString();
    const QString text = plan.join(QLatin1String(" | "));
    EXPECT_FALSE(text.contains(QLatin1String("SCAN udalosti_s_klucami"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String("SCAN u "))) << text.toStdString();
    static const QRegularExpression hladanie(
        QStringLiteral("SEARCH (u|udalosti_s_klucami) USING (COVERING )?INDEX __jet(q|idx):udalosti_s_klucami:"));
    EXPECT_TRUE(text.contains(hladanie)) << text.toStdString();
  }
}

// The attendance's keys come from the mirror of the devices' keys (a row per
// key and device: hundreds of thousands in a large installation), searched by
// the devices' addresses, each joined to its register row by its key.
TEST_F(AppsTest, TheAttendanceKeysAreSearchedByDeviceAndKey) {
  for (const QStringList& skupiny : {QStringList(), QStringList{QStringLiteral("Kancelária")}}) {
    const DotazZaznamu d = DotazKlucovDochadzky({1, 2, 3}, skupiny);
    const QStringList plan = gGlobalnaDatabaza->QueryPlan(d.sql, d.parametre);
    ASSERT_FALSE(plan.isEmpty()) << gGlobalnaDatabaza->lastError().description.toStdString();
    const QString text = plan.join(QLatin1String(" | "));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QLatin1String("SEARCH a USING INDEX"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("SEARCH k USING INDEX"))) << text.toStdString();
    static const QRegularExpression prechod(QStringLiteral("SCAN (a|k)( |$)"));
    EXPECT_FALSE(text.contains(prechod)) << text.toStdString();
  }
}

}  // namespace
}  // namespace appstest
