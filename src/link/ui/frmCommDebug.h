#pragma once

// The bus monitor: the raw traffic of the bus port in the window's own box
// while the background polling rests, and any payload sent to any address by
// pressing Enter in the box. Esc closes it and gives the traffic back to the
// box that showed it before.

#include <QDialog>
#include <optional>

#include "link/PosliPrikaz.h"
#include "link/claComm.h"

class QPlainTextEdit;
class QTimer;

class frmCommDebug : public QDialog {
  Q_OBJECT

 public:
  explicit frmCommDebug(QWidget* parent = nullptr);
  ~frmCommDebug() override;

  void Timer1_Timer();
  // Enter in the box: asks for a payload and an address and sends it.
  void txtCommDebug_Enter();
  void done(int r) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Form_Unload();

  QPlainTextEdit* txtCommDebug_;
  QTimer* Timer1_;
  claComm::ZobrazeniePrevadzky ulozenaZobrazenie_;
  bool zaneprazdnene_ = false;
  bool uvolnene_ = false;
  std::optional<PrestavkaVypytovania> prestavka_;  // held while the window is open
};
