// Draws the owner group windows, the key search and the special-key names,
// filled from a small database, into $KALVORT_SCREENSHOT_DIR
// (scripts/screenshot) so their layout can be looked at.

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "db/PredvoleneZaznamy.h"
#include "keys/ui/frmHladanieKluca.h"
#include "keys/ui/frmPomenovanieSpecialnychKlucov.h"
#include "keys/ui/frmVlastnostiSkupinyMajitelov.h"
#include "keys/ui/frmZoznamSkupinMajitelov.h"
#include "support/ui/Snimka.h"

namespace keystest {
namespace {

// Draws the group list, the group properties, the key search and the special-key names from one
// small database. The group with the apostrophe carries the data: three keys and one device belong
// to it, and both group windows are opened on it. The search window is drawn twice, once for a
// stored identifier and once for one that matches no key. The pictures are only written, not
// compared.
class SkupinyAHladanieScreenshotTest : public KeyWindowsTest {
 public:
  void Save(QWidget& w, const QString& name) { testing_support::UlozSnimku(w, name); }
};

TEST_F(SkupinyAHladanieScreenshotTest, Screenshot) {
  systemZones();
  zonedDevice(1, QStringLiteral("Hlavný vchod"));
  zonedDevice(2, QStringLiteral("Garáž"));
  zonedDevice(5, QStringLiteral("Zadný vchod pri kotolni"));
  const QString byt = QStringLiteral("Byt O'Brien");
  for (const QString& g : {byt, QStringLiteral("Správa budovy"), QStringLiteral("Upratovanie")})
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {g});
  key(kKlucA, QStringLiteral("Ľubica Šťastná"), 1, false, false,
      ZlozZaznamFotky({QStringLiteral("png"), Picture(120, 160)}));
  key(kKlucB, QStringLiteral("Ľubica Šťastná"), 2);
  key(kKlucC, QStringLiteral("Ondrej Čierny"));
  sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '3', cislo_bytu = '12' WHERE identifikator_kluca = ?"),
      {kKlucA});
  for (const QString& id : {kKlucA, kKlucB, kKlucC})
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"), {id, byt});
  // The zone code belongs to the pair of group and device, so the device's row in the properties
  // window has zones to show once it is selected.
  sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                     "kod_povolenych_casovych_zon) VALUES (1, ?, 5)"),
      {byt});

  frmZoznamSkupinMajitelov zoznam;
  zoznam.show();
  QTest::qWait(50);
  // Leaves a maximized state, if the window took one on, so that the size set next holds.
  zoznam.showNormal();
  zoznam.resize(720, 460);
  zoznam.PrekresliZoznamSkupin(byt);
  Save(zoznam, QStringLiteral("frmZoznamSkupinMajitelov"));

  frmVlastnostiSkupinyMajitelov vlastnosti(byt);
  vlastnosti.NaplnSkupinu(byt);
  auto* zariadenia = vlastnosti.findChild<QListWidget*>(QStringLiteral("lstZariadenia"));
  // The row is found by its text, address and location joined by a hyphen, so the selection does
  // not depend on the order of the list.
  zariadenia->setCurrentItem(Row(zariadenia, QStringLiteral("1-Hlavný vchod")));
  Save(vlastnosti, QStringLiteral("frmVlastnostiSkupinyMajitelov"));
  vlastnosti.reject();

  // An empty name opens the window for a new group; the braces keep C++ from reading this as a
  // function declaration.
  frmVlastnostiSkupinyMajitelov nova{QString()};
  Save(nova, QStringLiteral("frmVlastnostiSkupinyMajitelov_nova"));
  nova.reject();

  frmHladanieKluca hladanie;
  hladanie.findChild<QLineEdit*>(QStringLiteral("txtIdentifikatorKluca"))->setText(kKlucA);
  Save(hladanie, QStringLiteral("frmHladanieKluca"));
  // Nine characters are only the beginning of an identifier, so the same window now shows its
  // not-found state.
  hladanie.findChild<QLineEdit*>(QStringLiteral("txtIdentifikatorKluca"))->setText(kKlucA.left(9));
  Save(hladanie, QStringLiteral("frmHladanieKluca_nenajdeny"));
  hladanie.reject();

  // The default records are added before the names window is built, since it reads its content
  // from the database.
  DoplnPredvoleneZaznamy();
  frmPomenovanieSpecialnychKlucov nazvy;
  Save(nazvy, QStringLiteral("frmPomenovanieSpecialnychKlucov"));
  nazvy.reject();
}

}  // namespace
}  // namespace keystest
