#pragma once

// The live monitoring window: the canvas of monitoring zones on the left, a
// column of buttons on the right. Opened from the program (modal, zones can
// be edited) or as the standalone monitoring station (the only window of the
// program, the administration behind the password).

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <optional>
#include <vector>

#include "monitor/ZonySledovania.h"

class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class ctlFotkaUzivatela;
class PlochaZon;

class frmOnlineSledovanie : public QDialog {
  Q_OBJECT

 public:
  explicit frmOnlineSledovanie(bool bZAplikacie, QWidget* parent = nullptr);
  ~frmOnlineSledovanie() override;

  // Shows one key event in every zone that watches its device and direction.
  void ZobrazUdalost(int adresa, const QDateTime& datumcas, const QString& identifikatorKluca, int smer);
  // The photo timer's tick: the old-records notice and the photos whose time is up.
  void timSkrytieObrazku_Timer();

  bool ZAplikacie() const { return bZAplikacie_; }
  bool ZmenaZon() const { return zmenaZon_; }
  int VybranaZona() const { return vybranaZona_; }

  // Zone editing, as the mouse drives it (tests call them too).
  void picZona_GotFocus(int index);
  void picZona_Click(int index);
  void picZony_Click();
  void cmdNovaZona_Click();
  void mnuVlastnostiZony_Click();
  void mnuVymazatZonu_Click();
  // Saves the layout when it changed; false (after the error was shown) when
  // the database refused it.
  bool UlozZony();

  // The zone elements of an index (nullptr when there is none).
  QFrame* picZona(int index) const;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void reject() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  struct Zona {
    int index = 0;
    QFrame* pic = nullptr;
    QLabel* nazov = nullptr;
    QLabel* udalost = nullptr;
    ctlFotkaUzivatela* fotka = nullptr;
    QString definicia;
    std::optional<qint64> termin;  // when the photo is hidden (monotonic ms)
  };

  QPushButton* tlacidlo(const char* meno, const QString& text, const QString& tip, int top, int height);
  Zona* zona(int index);
  Zona& vytvorZonu(int index, const QRect& rect, const QString& nazov, const QString& definicia);
  void NacitajZony();
  void picZona_Resize(Zona& z);
  void Form_Resize();
  void chkModifikaciaZon_Click();
  void skryUchytky();
  void cmdAdministrativnyMod_Click();
  void cmdMenu_Click();
  void posuvanie(QEvent* e);
  void zvacsenie(QEvent* e);
  bool ZostatOtvorene(int unloadMode);
  void obnovPlochu();

  bool bZAplikacie_;
  bool zmenaZon_ = false;
  int vybranaZona_ = 0;
  QPointer<QFrame> uchopenaZona_;
  QPoint stlacenie_;      // the mouse at the press of a handle
  QPoint stlacenieZona_;  // the drag target's position (move) or size (resize) then
  bool zavriet_ = false;  // the close is decided (standalone: confirmed)
  int unloadMode_ = 0;
  std::vector<Zona> zony_;  // window order

  PlochaZon* picZony_;
  QPushButton* cmdOAplikacii_;
  QPushButton* cmdAdministrativnyMod_;
  QPushButton* chkModifikaciaZon_;
  QPushButton* cmdNovaZona_;
  QPushButton* cmdPritomnost_;
  QPushButton* cmdDialkoveOtvaranieDveri_;
  QPushButton* cmdAlarmy_;
  QPushButton* cmdNaspat_;
  QPushButton* cmdUkoncitAplikaciu_;
  QPushButton* lblPrebiehaNacitanieStarychZaznamov_;
  QPushButton* cmdMenu_;
  QPushButton* cmdPosuvanieZony_;
  QPushButton* cmdZvacsenieZony_;
  QMenu* mnuPrikazy_;
  QTimer* timSkrytieObrazku_;
};
