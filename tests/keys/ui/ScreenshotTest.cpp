// Draws the key windows, filled from a small database, into
// $KALVORT_SCREENSHOT_DIR (scripts/screenshot) so their layout can be looked at.

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmVlastnostiKluca.h"
#include "keys/ui/frmZoznamKlucov.h"
#include "support/ui/Snimka.h"

namespace keystest {
namespace {

// Fills the database with zones, devices, groups and four keys, then draws the key list, the
// properties of an existing key and the properties of a new one. All the data is written before
// the first window is built, so the windows load it themselves. No picture is compared with an
// expected one.
class KeyScreenshotTest : public KeyWindowsTest {
 public:
  void Save(QWidget& w, const QString& name) { testing_support::UlozSnimku(w, name); }
};

TEST_F(KeyScreenshotTest, Screenshot) {
  systemZones();
  zonedDevice(1, QStringLiteral("Hlavný vchod"));
  zonedDevice(2, QStringLiteral("Garáž"));
  for (const char* g : {"Byt 1", "Byt 2", "Správa budovy"})
    sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES (?)"), {QString::fromUtf8(g)});
  key(kKlucA, QStringLiteral("Ľubica Šťastná"), 1, true, false,
      ZlozZaznamFotky({QStringLiteral("png"), Picture(120, 160)}));
  // The same owner name as the key above; the numbers 1 and 2 tell the two apart.
  key(kKlucB, QStringLiteral("Ľubica Šťastná"), 2, false, true);
  key(kKlucC, QStringLiteral("Ondrej Čierny"));
  key(kKlucD, QStringLiteral("Peter Horváth"));
  sql(QStringLiteral("UPDATE zoznam_klucov SET poschodie = '3', cislo_bytu = '12', poznamka = 'správca' "
                     "WHERE identifikator_kluca = ?"),
      {kKlucA});
  sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, sietova_adresa, "
                     "kod_povolenych_casovych_zon) VALUES (?, 1, 3)"),
      {kKlucA});
  voicePrompt(kKlucD, 1);
  // Switched on before any window is created, so that each of them is built with the voice system
  // enabled.
  gIniSubor.setIniBool(QStringLiteral("POVOLENE_FUNKCIE"), QStringLiteral("HLASOVACI_SYSTEM"), true);

  frmZoznamKlucov zoznam;
  zoznam.resize(960, 620);
  zoznam.show();
  QTest::qWait(50);
  // showNormal() drops a maximized state the window may have taken on while being shown, and the
  // size is then set again so that the picture is 960 by 620 either way.
  zoznam.showNormal();
  zoznam.resize(960, 620);
  zoznam.PrekresliZoznamKlucov(kKlucA);
  Save(zoznam, QStringLiteral("frmZoznamKlucov"));

  frmVlastnostiKluca existujuci(kKlucA);
  existujuci.NaplnKluc(kKlucA);
  auto* zariadenia = existujuci.findChild<QListWidget*>(QStringLiteral("lstZariadenia"));
  zariadenia->setCurrentRow(0);
  Save(existujuci, QStringLiteral("frmVlastnostiKluca"));

  // An empty identifier stands for a new key. The braces matter: with round brackets C++ would
  // read the line as a function declaration.
  frmVlastnostiKluca novy{QString()};
  novy.PripravNovyKluc();
  Save(novy, QStringLiteral("frmVlastnostiKluca_novy"));
  novy.reject();
}

}  // namespace
}  // namespace keystest
