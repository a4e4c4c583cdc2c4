#pragma once

// The splash window shown during start-up, which doubles as the About window
// (About mode: the back button is visible).

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class frmSplash : public QDialog {
  Q_OBJECT

 public:
  explicit frmSplash(QWidget* parent = nullptr);

  QLabel* lblLog() const { return lblLog_; }
  QLabel* lblTitle() const { return lblTitle_; }

  // About mode: shows the back button, centres the window and shows it modally.
  void UkazOAplikacii();
  bool JeVModeOAplikacii() const;

 protected:
  void mousePressEvent(class QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void reject() override;

 private:
  void Nacitaj();
  void KlikNaVyrobcu();
  void KlikNaDistributora();

  QLabel* imgIcon_;
  QLabel* lblTitle_;
  QLabel* lblNazovSiete_;
  QLabel* lblLog_;
  QLabel* imgTerbelLogo_;
  QLabel* lblVyrobca_;
  QLabel* imgDistributor_;
  QLabel* lblDistributor_;
  QPushButton* cmdNaspat_;
  QString www_;  // the distributor's web address
};

// The splash window of the run, loaded (not shown) on first use; the main
// window reads its title line for its own caption.
frmSplash* SplashOkno();
// Unloads the splash window; the next use loads it again.
void ZrusSplashOkno();
