#pragma once

// The board of door-opening buttons: a click opens a door; in configuration
// mode the buttons are dragged (on a 5-pixel grid), created, deleted and given
// their parameters, and the board rewrites its table when it closes.

#include <QDialog>
#include <QPoint>
#include <QPushButton>
#include <vector>

class QCheckBox;
class QLabel;
class QMenu;
class QAction;

// One door button of the board: its device and shortcut character beside
// its caption and place.
class TlacidloDveriNaDoske : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;
  int sietovaAdresa = 0;
  QString skratka;  // one character, empty for none
};

class frmDialkoveOtvaranieDveri : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialkoveOtvaranieDveri(QWidget* parent = nullptr);

  // Shows the board modally; its configuration switch only when allowed.
  static void Ukaz(bool konfiguracia);
  void NastavKonfiguraciuPovolenu(bool povolena);

  void NastavToolTipTextTlacitkaNaDialkoveOtvaranie(TlacidloDveriNaDoske* tlacidlo);
  // The door buttons in the order they were created.
  std::vector<TlacidloDveriNaDoske*> Tlacidla() const;
  bool Zmenene() const { return zmenene_; }
  TlacidloDveriNaDoske* ZvoleneTlacidlo() const { return zvolene_; }
  // The menu's title is hidden: it only pops up at the mouse.
  QMenu* Menu() const { return mnuMenu_; }

  // Handlers.
  void Form_Load();
  void chkKonfiguracia_Click();
  void cmdNoveTlacitko_Click();
  void cmdOtvorenieNaDlhsiCas_Click();
  void mnuZmenaParametrov_Click();
  void mnuVymazanieTlacitka_Click();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void done(int r) override;

 private:
  TlacidloDveriNaDoske* NoveTlacidlo();
  void Form_Unload();
  bool Konfiguracia() const;

  QPointF bodStlacenia_;
  QPoint poziciaPriStlaceni_;
  TlacidloDveriNaDoske* zvolene_ = nullptr;
  bool zmenene_ = false;
  bool ulozene_ = false;
  int dalsiIndex_ = 1;

  QPushButton *cmdOtvorenieNaDlhsiCas_, *cmdNoveTlacitko_, *cmdCancel_;
  QCheckBox* chkKonfiguracia_;
  QLabel* lblPosuvanie_;
  QMenu* mnuMenu_;
  QAction *mnuZmenaParametrov_, *mnuVymazanieTlacitka_;
};
