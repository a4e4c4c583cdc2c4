// The key list opens the import, export and read-back windows with its
// buttons, and shows the keys an import added.

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

#include "KeyWindowsFixture.h"
#include "keys/ui/frmZoznamKlucov.h"
#include "platform/Cp1250.h"
#include "support/ui/ModalWindows.h"

namespace keystest {
namespace {

using platform::MsgResult;

// Drives the transfer windows from the key list as a user would, by clicking its buttons. The
// steps for the import window are handed to ModalWindows before the click, because they have to
// run while that window is open and the click has not yet returned. Back in the list, the row
// count shows whether the import reached the grid.
class PrenosKlucovZoZoznamuTest : public KeyWindowsTest {};

TEST_F(PrenosKlucovZoZoznamuTest, TheButtonsOfTheKeyListOpenTheWindowsAndAnImportShowsInTheList) {
  key(kKlucC, QStringLiteral("Adam"));
  sql(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt 1')"));
  folder.write(QStringLiteral("zamok.az"), platform::toCp1250(QStringLiteral("[inicializacia]\r\nPocetKlucov=1\r\n1=") +
                                                              kKlucA + QString::fromUtf8(" Žofia\r\n")));
  frmZoznamKlucov zoznam;
  auto* grid = zoznam.findChild<QTableView*>(QStringLiteral("grdFlexgrid"));
  ASSERT_EQ(grid->model()->rowCount(), 1);

  testing_support::ModalWindows okna;
  boxes.answerFile(folder.file(QStringLiteral("zamok.az")));
  okna.then([&](QWidget* import) {
    // The file name arrives only after the window has taken the queued answer, so the step waits
    // for the text before it goes on.
    ASSERT_TRUE(
        WaitUntil([&] { return !import->findChild<QLineEdit*>(QStringLiteral("txtNazovSuboru"))->text().isEmpty(); }));
    import->findChild<QListWidget*>(QStringLiteral("lstSkupiny"))->item(0)->setSelected(true);
    boxes.answer(MsgResult::OK);
    import->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
  });
  zoznam.findChild<QPushButton*>(QStringLiteral("cmdImportovatKluce"))->click();
  // One key was stored at the start and one imported, so the list must have reloaded itself to
  // show 2.
  EXPECT_EQ(grid->model()->rowCount(), 2);

  zoznam.findChild<QPushButton*>(QStringLiteral("cmdExportovatKluce"))->click();
  zoznam.findChild<QPushButton*>(QStringLiteral("cmdNacitanieIdentifikatorovZoZariadeni"))->click();
  EXPECT_EQ(okna.shown(), (QStringList{QStringLiteral("frmImportovatKluce"), QStringLiteral("frmExportovatKluce"),
                                       QStringLiteral("frmNacitanieIdentifikatorovKonfig")}));
}

}  // namespace
}  // namespace keystest
