#pragma once

// The main window: buttons for the main lists, the clock or the bus traffic,
// the status labels, and the timers that carry all periodic work.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QFrame;

class frmMain : public QWidget {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);

  // Caption: the splash window's title line and " [network name]".
  void AktualizujCaption();
  // Recomputes the status labels and buttons.
  void AktualizujStav();
  // Shows the About window modally.
  void cmdOAplikacii_Click();
  // The closing question; true when the window must stay open. unloadMode
  // 0: the close box, 1: the program, other values: the session ends.
  bool Form_QueryUnload(int unloadMode);
  // Shutdown in its fixed order; ends the program.
  [[noreturn]] void Form_Unload();

  // Stops the timers of every window: the program is about to end and
  // nothing may run behind its last message.
  void ZastavCasovace();

  void timKomunikacia_Timer();
  void timHodiny_Timer();
  void timAlarm_Timer();
  void timDDS_Timer();
  void timGSM_Timer();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Activate();
  void Form_Resize();
  void chkLogHodiny_Click();
  void picHodiny_Resize();
  void cmdNastavenia_Click();
  void cmdVermo_Click();
  // The label of a stall of storing the polled records, from the polling's state.
  void ZobrazPoruchuUkladania();
  // Shows a window modally, then refreshes the status.
  void otvor(void (*ukaz)());

  QPushButton* button(const char* name, const QString& caption, const QString& tip, int left, int top);
  QLabel* statusLabel(const char* name, const QString& text, const QString& tip, const QColor& color, int top);

  bool bAktivovany_ = false;
  bool uzZobrazene_ = false;
  int unloadMode_ = 0;

  QPushButton* cmdAktualizovatZariadenia_;
  QPushButton* cmdAlarmy_;
  QPushButton* cmdZoznamDDS_;
  QPushButton* cmdOtvaranieDveriCezGSM_;
  QPushButton* cmdVermo_;
  QPushButton* chkLogHodiny_;
  QPlainTextEdit* txtCommDebug_;
  QFrame* picHodiny_;
  QLabel* lblHodinyCas_;
  QLabel* lblHodinyDatum_;
  QLabel* lblHodinyDen_;
  QLabel* lblKomunikaciaVypnuta_;
  QLabel* lblPrebiehaNacitanieStarychZaznamov_;
  QLabel* lblTrebaAktualizovatKluceNaNiektoreZariadenia_;
  QLabel* lblExistujuZariadeniaSVypnutouKomunikaciou_;
  QLabel* lblExistujuZariadeniaKtoreNekomunikuju_;
  QLabel* lblHlasovaciSystemJeAktivny_;
  QLabel* lblDDSPortNeotvoreny_;
  QLabel* lblGSMPortNeotvoreny_;
  QLabel* lblGSMLog_;
  QLabel* lblUdalostiSaNeukladaju_;
  QTimer* timKomunikacia_;
  QTimer* timHodiny_;
  QTimer* timAlarm_;
  QTimer* timDDS_;
  QTimer* timGSM_;
  // Timer handlers are not entered again from a nested message loop.
  bool vKomunikacii_ = false, vAlarme_ = false, vDDS_ = false, vGSM_ = false;
};

// Closing modes of Form_QueryUnload beyond the close box (0) and the program (1).
constexpr int kUkoncenieRelacie = 2;       // the session ends (logout, SIGHUP)
constexpr int kUkoncenieSpravcomUloh = 3;  // the system stops the program (SIGTERM, SIGINT)

// The system asks the program to stop: the main window's shutdown, without
// the closing question; before the main window exists the program just ends.
[[noreturn]] void UkonciNaZiadostSystemu(int unloadMode);

// The program's main window, once start-up has created it.
frmMain* HlavneOkno();
void NastavHlavneOkno(frmMain* okno);

// The borderless black background behind the main window.
class frmHatter : public QWidget {
  Q_OBJECT
 public:
  explicit frmHatter(QWidget* parent = nullptr);

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QLabel* Image1_;
};

frmHatter* PozadieOkno();
void NastavPozadieOkno(frmHatter* okno);
