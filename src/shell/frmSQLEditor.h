#pragma once

// The SQL console: runs the statement on the line under the cursor against
// the open database and shows a query's rows; its text lasts in sqledit.txt.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class ModelZaznamov;

class frmSQLEditor : public QDialog {
  Q_OBJECT

 public:
  explicit frmSQLEditor(QWidget* parent = nullptr);
  ~frmSQLEditor() override;

  // F9: runs the statement under the cursor.
  void VykonajSQLPodKurzorom();
  // Inserts the current date and time as an SQL date literal at the cursor.
  void cmdVlozitAktualnyDatumCas_Click();

  // Closing by any road saves the text.
  void done(int r) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_Load();

  QPushButton* cmdVlozitAktualnyDatumCas_;
  QPlainTextEdit* txtSQLEditor_;
  QPlainTextEdit* txtDb_;
  QPushButton* cmdCancel_;
  QLabel* lblSQLQuery_;
  QTableView* grdFlexgrid_;
  ModelZaznamov* vysledok_;
};

// Shows the console modally over the active window.
void UkazSQLEditor();
