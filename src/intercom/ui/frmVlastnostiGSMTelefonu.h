#pragma once

// One number allowed to open a door: the number in international form, the
// owner's description and the one device it opens. OK checks the entry,
// stores it and has the list redraw itself on the saved number.

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPushButton;

class frmVlastnostiGSMTelefonu : public QDialog {
  Q_OBJECT

 public:
  // `upravovane`: the number being edited, empty for a new one; `ulozene` is
  // told the saved number.
  frmVlastnostiGSMTelefonu(const QString& upravovane, std::function<void(const QString&)> ulozene,
                           QWidget* parent = nullptr);

  void cmdOk_Click();
  // Keeps the current device line the one marked.
  void lstZoznamZamkov_Click();

  // A new entry / the entry of `cislo`; modal.
  static void NovyTelefon(std::function<void(const QString&)> ulozene, QWidget* parent);
  static void VlastnostiTelefonu(const QString& cislo, std::function<void(const QString&)> ulozene, QWidget* parent);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Load();
  // The marked device line; -1 for none.
  int ZvolenyRiadok() const;

  QString upravovane_;
  std::function<void(const QString&)> ulozene_;
  QLineEdit *txtTelefonneCislo_, *txtPopis_;
  QListWidget* lstZoznamZamkov_;
  QPushButton *cmdOk_, *cmdCancel_;
};
