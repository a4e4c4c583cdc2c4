// Translation of a window's captions and tool-tips.

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "common/SlovnikFixture.h"
#include "ui/PrelozFormular.h"

namespace {

// The outer blanks are the point: with no dictionary each text must come back unchanged, not
// trimmed.
TEST(PrelozFormularWithoutDictionary, LeavesDesignedTextsExactly) {
  testing_support::TempProgramFolder folder;
  QDialog window;
  window.setWindowTitle(" Nastavenia ");
  auto* label = new QLabel(" lblStav ", &window);
  auto* button = new QPushButton("Zrušiť ", &window);
  button->setToolTip(" tip ");
  PrelozFormular(&window);
  EXPECT_EQ(window.windowTitle(), " Nastavenia ");
  EXPECT_EQ(label->text(), " lblStav ");
  EXPECT_EQ(button->text(), "Zrušiť ");
  EXPECT_EQ(button->toolTip(), " tip ");
}

// The same word is given to several kinds of control, so a difference comes from the kind: the
// radio button's caption and the text in the line edit stay, while that edit's tool-tip is still
// translated.
TEST_F(SlovnikTest, PrelozFormularTranslatesCaptionsButNotOptionButtons) {
  QDialog window;
  window.setWindowTitle("Zariadenia");
  // "lblStav" is the text looked up here, and the dictionary's entry for it is "State".
  auto* label = new QLabel("lblStav", &window);
  auto* button = new QPushButton("Zariadenia", &window);
  button->setToolTip("Zariadenia");
  auto* option = new QRadioButton("Zariadenia", &window);
  auto* edit = new QLineEdit("Zariadenia", &window);
  edit->setToolTip("Zariadenia");
  PrelozFormular(&window);
  EXPECT_EQ(window.windowTitle(), "Devices");
  EXPECT_EQ(label->text(), "State");
  EXPECT_EQ(button->text(), "Devices");
  EXPECT_EQ(button->toolTip(), "Devices");
  EXPECT_EQ(option->text(), "Zariadenia");
  EXPECT_EQ(edit->text(), "Zariadenia");
  EXPECT_EQ(edit->toolTip(), "Devices");
}

}  // namespace
