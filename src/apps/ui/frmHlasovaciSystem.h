#pragma once

// The voting panel: the operator starts and ends the presentation and the
// vote and watches the running counts. A presentation or vote goes on while
// the panel is closed; the panel rewrites itself whenever the state is set,
// a presentee or a vote is recorded, or it becomes the active window.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmHlasovaciSystem : public QDialog {
  Q_OBJECT

 public:
  explicit frmHlasovaciSystem(QWidget* parent = nullptr);

  // Rewrites the panel from the INI file and the database.
  void VypisStavHlasovaciehoSystemu();

  // Handlers.
  void cmdPrezentacia_Click();
  void cmdUkonceniePrezentacie_Click();
  void cmdZaciatokHlasovania_Click();
  void cmdUkoncenieHlasovania_Click();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QLabel *lblTemaHlasovania_, *lblStavHlasovaciehoSystemu_;
  QPlainTextEdit* txtLog_;
  QPushButton *cmdPrezentacia_, *cmdUkonceniePrezentacie_, *cmdZaciatokHlasovania_, *cmdUkoncenieHlasovania_,
      *cmdCancel_;
  QString log_;  // the count text as shown, with CR LF line ends
};

// Opens the voting panel modally.
void UkazHlasovaciSystem();
