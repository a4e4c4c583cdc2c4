#pragma once

// A new owner group or an existing one: its name, the devices its keys may
// open with the time zones on each, and (read only) the keys that belong to
// it. Changes only the database; a save makes the main window re-check which
// devices need their keys reprogrammed.

#include <QDialog>
#include <QString>
#include <map>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class ctlCasoveZony;

class frmVlastnostiSkupinyMajitelov : public QDialog {
  Q_OBJECT

 public:
  // `nazovSkupiny`: the existing group to edit, empty for a new group.
  explicit frmVlastnostiSkupinyMajitelov(const QString& nazovSkupiny, QWidget* parent = nullptr);

  // The two entries: each shows the window modally and returns, when it was
  // saved, the saved group's name (for the group list to select).
  static std::optional<QString> NovaSkupina(QWidget* parent = nullptr);
  static std::optional<QString> VlastnostiSkupiny(const QString& nazov, QWidget* parent = nullptr);

  // Locks the name box on the group's name and ticks its devices.
  void NaplnSkupinu(const QString& nazov);

  // Handlers.
  void cmdOk_Click();
  void lstZariadenia_Click();
  void chkClenoviaSkupiny_Click();

  // The name saved by OK; empty while nothing was saved.
  const QString& UlozenaSkupina() const { return ulozenaSkupina_; }

 private:
  void Form_Load();
  void NastavZamok(bool zamknuty);
  ctlCasoveZony* ZonyZariadenia(int adresa) const;

  QString nazovSkupiny_;
  QString ulozenaSkupina_;

  QLabel* lblNazovSkupiny_;
  QLineEdit* txtNazovSkupiny_;
  QGroupBox *fraPriradenieNaZariadenie_, *fraZoznamClenovSkupiny_;
  QListWidget *lstZariadenia_, *lstZoznamClenovSkupiny_;
  std::map<int, ctlCasoveZony*> ctlCasoveZony_;
  QCheckBox* chkClenoviaSkupiny_;
  QPushButton *cmdOk_, *cmdNaspat_;
};
