#pragma once

// The database chooser: lists the database files and database folders of one
// folder at or below the program folder; the operator moves between folders,
// creates a database or a folder, renames or deletes an entry and starts the
// program with the chosen database. What it leaves behind is the open
// database (gGlobalnaDatabaza) and [MAIN] POSLEDNA_DATABAZA.

#include <QDialog>
#include <optional>
#include <vector>

#include "link/PosliPrikaz.h"
#include "shell/VolbaDatabazy.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class frmVolbaDatabazy : public QDialog {
  Q_OBJECT

 public:
  explicit frmVolbaDatabazy(QWidget* parent = nullptr);
  ~frmVolbaDatabazy() override;

  // The folder shown, a full path ending in "/".
  QString AktualnyAdresar() const { return aktualnyAdresar_; }

  // Rebuilds the list of the current folder and selects the entry of that
  // name, if there is one.
  void ObnovZoznamSuborov(const QString& nazov);

  void cmdStartovat_Click();
  void cmdVytvoritNovuDatabazu_Click();
  void cmdVytvoritNovyAdresar_Click();
  void cmdPremenovat_Click();
  void cmdVymazat_Click();

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The selected entry, or nothing.
  std::optional<volba::Polozka> Vybrana() const;
  void Form_Unload();
  // Makes the records read into the database open before the choice safe
  // before another one takes its place.
  void ZabezpecPredZmenou();

  QLineEdit* txtAdresar_;
  QListWidget* lstZoznamSuborov_;
  QPushButton* cmdStartovat_;
  QPushButton* cmdVytvoritNovyAdresar_;
  QPushButton* cmdVytvoritNovuDatabazu_;
  QPushButton* cmdPremenovat_;
  QPushButton* cmdVymazat_;
  QPushButton* cmdNaspat_;
  std::vector<volba::Polozka> polozky_;
  QString programovyAdresar_;
  // The file of the database in use when the chooser opened (at a start, the
  // one the last run used): the polling's pointers on the disk count its
  // records.
  QString databazaPredVolbou_;
  QString aktualnyAdresar_;
  bool uvolnene_ = false;
  std::optional<PrestavkaVypytovania> prestavka_;  // held while the window is open
};
