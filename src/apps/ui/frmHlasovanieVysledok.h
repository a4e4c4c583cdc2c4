#pragma once

// The result of a vote, shown when the operator ends it: the counts as the
// panel showed them when the window opened. Closing it offers to append a
// protocol of the vote to hlasovania.txt. A secret ballot forgets who
// answered how as soon as its counts are copied here; while that fails, the
// window says so and tries again every kOpakovanieZabudnutiaMs.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class frmHlasovanieVysledok : public QDialog {
  Q_OBJECT

 public:
  // `tema`: the panel's topic label; `log`: its count text (CR LF line ends).
  frmHlasovanieVysledok(const QString& tema, const QString& log, QWidget* parent = nullptr);

  void done(int r) override;

  static constexpr int kOpakovanieZabudnutiaMs = 2000;

 private:
  // The closing question; true when the window may close.
  bool MozeSaZatvorit();
  // Forgets who answered how; shows a failure and tries again later.
  void Zabudni();

  QString tema_, log_;
  QPlainTextEdit* txtLog_;
  QPushButton* cmdNaspat_;
  QLabel* lblNevymazane_;
  QTimer* tmrZabudnutie_;
};
