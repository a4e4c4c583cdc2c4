#pragma once

// Pick one value from a list filled by a query.

#include <QDialog>
#include <QString>
#include <QVariantList>

class QListWidget;
class QPushButton;

class frmVolba : public QDialog {
  Q_OBJECT

 public:
  explicit frmVolba(QWidget* parent = nullptr);

  // Offers, under the caption, the first field of each row of the query on the
  // program's database (values bound to its "?"), in the query's order; Null
  // values are left out and a failing query leaves the list empty. Returns the
  // chosen text unchanged, or the empty text when the user went back.
  static QString Volba(const QString& caption, const QString& sql, const QVariantList& params = {});

  // Fills the list as Volba does; the result starts empty.
  void Napln(const QString& caption, const QString& sql, const QVariantList& params = {});
  QString Vysledok() const { return vysledok_; }

 private:
  void cmdOK_Click();

  QListWidget* lstVolba_;
  QPushButton* cmdOK_;
  QPushButton* cmdNaspat_;
  QString vysledok_;
};
