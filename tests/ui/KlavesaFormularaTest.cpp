// Key codes of key presses and the key preview that hands every key press of a
// window to the shared key handler.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/KlavesaFormulara.h"
#include "ui/KodKlavesy.h"

namespace {

// A digit row position wins over the key's symbol: "+" at position 1 gives 48 + 1 = 49, the code
// of the 1 key. With -1 the symbol decides, 187, or 107 on the keypad. Keypad digits count from
// 96, so 5 is 101; a key without a code gives 0.
TEST(KodKlavesy, CodesOfTheKeys) {
  struct Case {
    int key;
    Qt::KeyboardModifiers mods;
    int row;  // digit row position, or -1
    int code;
  } cases[] = {
      {Qt::Key_Q, Qt::ControlModifier, -1, 81},
      {Qt::Key_D, Qt::NoModifier, -1, 68},
      {Qt::Key_F2, Qt::NoModifier, -1, 113},
      {Qt::Key_F9, Qt::NoModifier, -1, 120},
      {Qt::Key_5, Qt::NoModifier, -1, 53},
      {Qt::Key_5, Qt::KeypadModifier, -1, 101},
      {Qt::Key_0, Qt::KeypadModifier | Qt::ControlModifier, -1, 96},
      {Qt::Key_9, Qt::KeypadModifier, -1, 105},
      {Qt::Key_Plus, Qt::NoModifier, 1, 49},  // a layout with "+" over the 1 key
      {Qt::Key_Plus, Qt::NoModifier, -1, 187},
      {Qt::Key_Plus, Qt::KeypadModifier, -1, 107},
      {Qt::Key_Escape, Qt::NoModifier, -1, 27},
      {Qt::Key_Return, Qt::NoModifier, -1, 13},
      {Qt::Key_Enter, Qt::KeypadModifier, -1, 13},
      {Qt::Key_Delete, Qt::NoModifier, -1, 46},
      {Qt::Key_Control, Qt::ControlModifier, -1, 17},
      {Qt::Key_Aacute, Qt::NoModifier, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(KodKlavesy(c.key, c.mods, c.row), c.code);
  }
  // One bit each for Shift 1, Ctrl 2 and Alt 4, so Ctrl with Shift is 3. Keypad and Meta add
  // nothing.
  EXPECT_EQ(StavShift(Qt::ShiftModifier), 1);
  EXPECT_EQ(StavShift(Qt::ControlModifier), 2);
  EXPECT_EQ(StavShift(Qt::AltModifier), 4);
  EXPECT_EQ(StavShift(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier), 3);
  EXPECT_EQ(StavShift(Qt::MetaModifier), 0);
  // Scan code 10 is the 1 key and 19 the 0 key at the row's end; 20 lies past it.
  EXPECT_EQ(CislicaRaduZoScanKodu(10), 1);
  EXPECT_EQ(CislicaRaduZoScanKodu(19), 0);
  EXPECT_EQ(CislicaRaduZoScanKodu(20), -1);
}

struct Press {
  int code, shift;
  bool operator==(const Press&) const = default;
};
std::vector<Press> gPresses;
// Writes to a global because a plain function has no object to keep the presses in. It leaves code
// and shift as they came, though the references would let a handler change them.
void Record(int& code, int& shift) { gPresses.push_back({code, shift}); }

class KeyPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    gPresses.clear();
    // The former handler is read before Record replaces it, so that TearDown can put it back for
    // later tests.
    previous = AktualnySpracovatelKlaves();
    NastavSpracovatelaKlaves(&Record);
    auto* layout = new QVBoxLayout(&window);
    edit = new QLineEdit(&window);
    button = new QPushButton(QStringLiteral("&Funkcie"), &window);
    layout->addWidget(edit);
    layout->addWidget(button);
    PripojKlavesuFormulara(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
  }
  void TearDown() override { NastavSpracovatelaKlaves(previous); }
  SpracovatelKlaves previous = nullptr;
  QWidget window;
  QLineEdit* edit;
  QPushButton* button;
};

TEST_F(KeyPreview, EachPressReachesTheHandlerOnceAndStillReachesTheControl) {
  QTest::keyClick(edit, Qt::Key_A);
  EXPECT_EQ(edit->text(), "a");
  QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_F2);
  QTest::keyClick(edit, Qt::Key_5, Qt::KeypadModifier | Qt::ControlModifier);
  // QTest presses the modifier as a key of its own first, so Ctrl+Q arrives as {17, 2} and then
  // {81, 2}. The keypad modifier is no key and adds no press, and releases are not recorded.
  const std::vector<Press> expected{{65, 0}, {17, 2}, {81, 2}, {113, 0}, {17, 2}, {101, 2}};
  EXPECT_EQ(gPresses, expected);
}

TEST_F(KeyPreview, AccessKeyOfAButtonStillWorksAfterTheHandler) {
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
  // The "&" in the button's text makes Alt+F its access key; the handler sees Alt as {18, 4}
  // before F.
  QTest::keyClick(edit, Qt::Key_F, Qt::AltModifier);
  for (int i = 0; i < 100 && clicks == 0; ++i) QTest::qWait(10);  // a shortcut clicks after a short delay
  EXPECT_EQ(clicks, 1);
  const std::vector<Press> expected{{18, 4}, {70, 4}};
  EXPECT_EQ(gPresses, expected);
}

TEST_F(KeyPreview, OtherWindowsAreNotPassedOn) {
  QWidget other;
  auto* otherEdit = new QLineEdit(&other);
  other.show();
  QTest::keyClick(otherEdit, Qt::Key_Q, Qt::ControlModifier);
  // Had the other window been watched, its Ctrl+Q would already stand in the list before {66, 0}.
  QTest::keyClick(&window, Qt::Key_B);  // the window itself, no control in between
  const std::vector<Press> expected{{66, 0}};
  EXPECT_EQ(gPresses, expected);
}

}  // namespace
