// The generic dialogs: pick from a list, the password prompt and the file
// dialogs with their filters.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "UiFixture.h"
#include "support/ui/ModalWindows.h"
#include "ui/KlavesaFormulara.h"
#include "ui/SuboroveDialogy.h"
#include "ui/frmHeslo.h"
#include "ui/frmVolba.h"

namespace {

using testing_support::ModalWindows;
using uitest::MsgResult;
using uitest::U;

// A dialog's call returns only when its window closes, so each test queues its action on modals
// first and checks afterwards what the action recorded.
class DialogyTest : public uitest::UiDbTest {
 protected:
  // A null owner is bound as an invalid QVariant, which stores NULL rather than an empty text.
  void key(const char* id, const char* owner) {
    sql("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca) VALUES (?, ?, 0)",
        {id, owner ? QVariant(U(owner)) : QVariant()});
  }
  ModalWindows modals;
};

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; the object name
// goes into the failure's message.
template <typename T>
T* child(QWidget* w, const char* name) {
  T* c = w->findChild<T*>(name);
  EXPECT_NE(c, nullptr) << name;
  return c;
}

// The order by key identifier fixes the row numbers the tests rely on.
const char* const kOwners = "SELECT meno_majitela FROM zoznam_klucov ORDER BY identifikator_kluca";

TEST_F(DialogyTest, VolbaOffersTheRowsAndReturnsTheDoubleClickedOne) {
  key("01", "Novák");
  key("02", nullptr);  // Null: not offered
  key("03", "  Ján Malý ");
  QStringList offered;
  QString caption;
  modals.then([&](QWidget* w) {
    caption = w->windowTitle();
    auto* list = child<QListWidget>(w, "lstVolba");
    for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
    // OK with nothing chosen keeps the dialog open.
    child<QPushButton>(w, "cmdOK")->click();
    EXPECT_TRUE(w->isVisible());
    // Row 1 is the owner of key 03, because the NULL owner of key 02 takes no row. The item's
    // rectangle is in viewport coordinates, so the mouse events go to the viewport and not to the
    // list.
    QListWidgetItem* item = list->item(1);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  });
  // Queued before Volba runs: it answers the box that cmdOK brings up while no row is chosen.
  dialogs.answer(MsgResult::OK);
  // The blanks around the name come back as stored, unlike in the password prompt, which trims.
  EXPECT_EQ(frmVolba::Volba(U("Meno majiteľa"), kOwners), U("  Ján Malý "));
  EXPECT_EQ(caption, U("Meno majiteľa"));
  EXPECT_EQ(offered, QStringList({U("Novák"), U("  Ján Malý ")}));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].text, U("Nie je zvolený riadok"));
  EXPECT_EQ(dialogs.shown()[0].icon, platform::MsgIcon::Exclamation);
  EXPECT_EQ(modals.shown(), QStringList{"frmVolba"});
}

TEST_F(DialogyTest, VolbaGivesTheEmptyTextWhenLeftOrEmpty) {
  key("01", "Novák");
  // Each case leaves the dialog in its own way; the two without rows check that the window still
  // opens, with an empty list.
  struct Case {
    const char* name;
    const char* query;
    int rows;
    std::function<void(QWidget*)> leave;
  } cases[] = {
      {"OK on a chosen row", kOwners, 1,
       [](QWidget* w) {
         child<QListWidget>(w, "lstVolba")->setCurrentRow(0);
         QTest::keyClick(w, Qt::Key_Return);
       }},
      {"Naspäť after choosing", kOwners, 1,
       [](QWidget* w) {
         child<QListWidget>(w, "lstVolba")->setCurrentRow(0);
         child<QPushButton>(w, "cmdNaspat")->click();
       }},
      {"Esc", kOwners, 1, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"no rows", "SELECT meno_majitela FROM zoznam_klucov WHERE typ_systemoveho_kluca = 9", 0,
       [](QWidget* w) { w->close(); }},
      {"failing query", "SELECT nic FROM nikde", 0, [](QWidget* w) { w->close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so that an action that never ran also fails the cases expecting 0 rows.
    int rows = -1;
    modals.then([&](QWidget* w) {
      rows = child<QListWidget>(w, "lstVolba")->count();
      c.leave(w);
    });
    const QString chosen = frmVolba::Volba("Voľba", c.query);
    EXPECT_EQ(rows, c.rows);
    // The case's name decides the result: only the one starting with "OK" returns the owner.
    // "Naspäť after choosing" has a row selected and still gives the empty text.
    EXPECT_EQ(chosen, c.rows && QString(c.name).startsWith("OK") ? U("Novák") : QString());
  }
}

TEST_F(DialogyTest, PasswordIsTrimmedAndBlanksDisableOK) {
  // An empty field keeps OK enabled and gives the empty text, the same result as leaving by
  // Naspäť; a field of blanks only turns OK off.
  struct Case {
    const char* name;
    const char* typed;
    bool okEnabled;
    bool pressOk;  // otherwise Naspäť
    const char* result;
  } cases[] = {
      {"nothing typed, OK", "", true, true, ""},
      {"blanks around", "  tajne heslo  ", true, true, "tajne heslo"},
      {"blanks only", "   ", false, true, ""},
      {"Naspäť after typing", "tajne", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool enabled = false;
    QString shown, prompt, caption;
    modals.then([&](QWidget* w) {
      caption = w->windowTitle();
      prompt = child<QLabel>(w, "lblPrompt")->text();
      auto* edit = child<QLineEdit>(w, "txtHeslo");
      if (*c.typed) QTest::keyClicks(edit, c.typed);
      shown = edit->displayText();
      auto* ok = child<QPushButton>(w, "cmdOK");
      enabled = ok->isEnabled();
      if (c.pressOk && enabled)
        ok->click();
      else if (c.pressOk)
        QTest::keyClick(edit, Qt::Key_Return);  // Enter does nothing while OK is off
      // After "blanks only" the Enter has left the window open, so it is left here; otherwise the
      // call below would not return.
      if (w->isVisible()) child<QPushButton>(w, "cmdCancel")->click();
    });
    EXPECT_EQ(frmHeslo::ZadajteHeslo(U("Zadajte heslo pre administratívny móod")), c.result);
    EXPECT_EQ(enabled, c.okEnabled);
    // The field shows one star for each typed character, before trimming: "  tajne heslo  " shows
    // 15 stars while the result has 11 characters.
    EXPECT_EQ(shown, QString(QString(c.typed).size(), '*'));
    EXPECT_EQ(prompt, U("Zadajte heslo pre administratívny móod"));
    EXPECT_EQ(caption, "Heslo");
  }
}

// Count is a plain function and can capture nothing, so its counter lives outside the test that
// resets and reads it.
int gHandled = 0;
void Count(int&, int&) { ++gHandled; }

TEST_F(DialogyTest, VolbaPassesItsKeysToTheSharedHandlerAndTheHesloDoesNot) {
  // The handler is shared beyond this test, so the previous one is kept and put back at the end.
  const SpracovatelKlaves previous = AktualnySpracovatelKlaves();
  NastavSpracovatelaKlaves(&Count);
  gHandled = 0;
  modals.then([](QWidget* w) {
    QTest::keyClick(child<QListWidget>(w, "lstVolba"), Qt::Key_A);
    w->close();
  });
  frmVolba::Volba("Voľba", kOwners);
  EXPECT_EQ(gHandled, 1);
  modals.then([](QWidget* w) {
    QTest::keyClick(child<QLineEdit>(w, "txtHeslo"), Qt::Key_A);
    w->close();
  });
  frmHeslo::ZadajteHeslo("x");
  // Still 1 from the list's key: the one typed into the password field was not passed on.
  EXPECT_EQ(gHandled, 1);
  NastavSpracovatelaKlaves(previous);
}

TEST(SuboroveDialogy, FiltersOfTheCallers) {
  testing_support::TempProgramFolder folder;
  // Joined as a QChar, because a zero written inside a char literal string would end the text
  // there. Each description and each pattern list is closed by one.
  const QChar z(u'\0');
  const QString all = U("Všetky súbory (*.*)") + z + "*.*" + z;
  EXPECT_EQ(FilterTextovychSuborov(), U("Textové súbory") + z + "*.txt" + z + all);
  EXPECT_EQ(FilterSuborovZamkov(), U("Súbory zámkov") + z + "*.zm;*.az" + z + all);
  EXPECT_EQ(FilterObrazkovychSuborov(),
            U("Obrázkové súbory") + z + "*.bmp;*.jpg;*.gif;*.ico;*.wmf;*.cur;*.emf;*.rle" + z + all);
  EXPECT_EQ(FilterZvukovychSuborov(), U("Zvukové súbory") + z + "*.wav" + z + all);

  // The Qt form puts the patterns in brackets after the description, with blanks for semicolons,
  // and joins the entries with ";;". The "(*.*)" already in the last description is replaced by
  // "(*)", not doubled.
  EXPECT_EQ(QtFilterSuborov(FilterSuborovZamkov()), U("Súbory zámkov (*.zm *.az);;Všetky súbory (*)"));
  EXPECT_EQ(QtFilterSuborov(FilterTextovychSuborov()), U("Textové súbory (*.txt);;Všetky súbory (*)"));
  EXPECT_EQ(QtFilterSuborov(QString()), QString());
}

TEST(SuboroveDialogy, SaveAndOpenGoThroughTheDialogService) {
  testing_support::ScriptedDialogs dialogs;
  // Taken in this order by the three calls below: a path, a cancel, and a path of 2001 characters
  // that the caller gets back as empty.
  dialogs.answerFile("/data/export/kluce.txt").answerFile("").answerFile(QString(2001, 'a'));
  EXPECT_EQ(UlozSuborDialog("C:\\export\\kluce.txt", nullptr, FilterTextovychSuborov()), "/data/export/kluce.txt");
  EXPECT_EQ(OtvorSuborDialog("fotka.jpg", nullptr, FilterObrazkovychSuborov()), "");  // cancelled
  EXPECT_EQ(OtvorSuborDialog("", nullptr, FilterZvukovychSuborov()), "");             // too long a path
  // The cancelled and the refused call have each shown their dialog too.
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_TRUE(dialogs.shown()[0].save);
  // Backslashes become slashes, and the drive letter stays.
  EXPECT_EQ(dialogs.shown()[0].defaultText, "C:/export/kluce.txt");
  EXPECT_EQ(dialogs.shown()[0].filter, U("Textové súbory (*.txt);;Všetky súbory (*)"));
  EXPECT_FALSE(dialogs.shown()[1].save);
  // A bare file name is offered with an empty folder, which leaves the slash in front.
  EXPECT_EQ(dialogs.shown()[1].defaultText, "/fotka.jpg");
  EXPECT_TRUE(dialogs.shown()[1].filter.startsWith(U("Obrázkové súbory (*.bmp *.jpg")));
}

}  // namespace
