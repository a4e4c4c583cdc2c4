#pragma once

// The intercom's progress window: shows the name of the command under way
// while one command sequence (total initialisation, offline, online) runs on
// its first showing, then closes itself.

#include <QDialog>

#include "intercom/ModuleDDS.h"

class QLabel;

class frmDDSSpecialnaKomunikacia : public QDialog {
  Q_OBJECT

 public:
  explicit frmDDSSpecialnaKomunikacia(RezimDDS rezim, QWidget* parent = nullptr);
  bool Uspech() const { return uspech_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Activate();

  QLabel* lblLog_;
  RezimDDS rezim_;
  bool uspech_ = false;
  bool aktivovany_ = false;
};

// Shows the window modally for the sequence of the mode; true when it completed.
bool UkazDDSKomunikaciu(RezimDDS rezim);
