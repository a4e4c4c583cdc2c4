#pragma once

// The progress window of one door command: the step in progress and the
// interrupt button, no close box. The exchange runs when the window first
// shows, and the window closes itself at its end.

#include <QDialog>

class QLabel;
class QPushButton;

class frmDialkoveOtvorenieDveriKomunikacia : public QDialog {
  Q_OBJECT

 public:
  explicit frmDialkoveOtvorenieDveriKomunikacia(QWidget* parent = nullptr);

  // Shows the window modally for one exchange; true when the lock confirmed.
  static bool OtvoritDvere(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia);

  void cmdPrerusit_Click();

 public slots:
  void reject() override;  // the exchange ends only in its own ways (Esc, a close request)

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void Form_Activate();

  bool prerusit_ = false;
  bool zacate_ = false;
  quint8 sietovaAdresa_ = 0;
  bool vysledok_ = false;
  qint32 minuty_ = -1;
  bool bezHlasenia_ = false;
  QLabel* lblLog_;
  QPushButton* cmdPrerusit_;
};
