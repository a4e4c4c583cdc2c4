#pragma once

// The personal-check kiosk: full screen, no frame, it answers the keys applied
// at its device with the owner data, the photo and the question, and returns
// to its invitation 15 s after the last key. While it is loaded the
// administration is locked (no SQL console, bus monitor, functions window or
// door shortcut from the keyboard); ending the check asks for the
// administrative-mode password.

#include <QDialog>
#include <memory>

#include "apps/OsobnaKontrola.h"

class QLabel;
class QPushButton;
class QTimer;
class ctlFotkaUzivatela;

class frmOsobnaKontrolaUzivatel : public QDialog {
  Q_OBJECT

 public:
  frmOsobnaKontrolaUzivatel(int adresa, const QString& klucAno, const QString& klucNie, QWidget* parent = nullptr);
  ~frmOsobnaKontrolaUzivatel() override;

  // Shows the kiosk for the device modally; returns when it closes.
  static void UkazOkno(const QString& adresa, const QString& klucAno, const QString& klucNie);

  // One key event of the online processing.
  void BoloPrilozenieKluca(qint32 sietovaAdresa, const QString& identifikatorKluca);
  // One tick of Timer1 (tests call it instead of waiting).
  void Timer1_Timer();
  // The font size last chosen for the text.
  int VelkostPisma() const;

 public slots:
  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Pozvanka();
  void NastavText(const QString& text);
  void Rozlozenie();

  QLabel* lblText_;
  ctlFotkaUzivatela* ctlFotkaUzivatela1_;
  QPushButton* cmdCancel_;
  QTimer* Timer1_;
  StavOsobnejKontroly stav_;
  QString text_;
};
