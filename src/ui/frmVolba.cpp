/*
 * Offers the first column of a query's rows in a list and returns the text of the picked one.
 * Volba builds the window, lets Napln run the query and fill the list, and then shows it.
 * cmdOK_Click stores the selected text in vysledok_, which otherwise stays empty.
 */
#include "ui/frmVolba.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/Twips.h"

frmVolba::frmVolba(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmVolba"));
  // The window has no load step: its fixed texts are not translated.
  setWindowTitle(QString::fromUtf8("Voľba"));
  setFixedSize(TwipsNaPixely(5070), TwipsNaPixely(2895));

  lstVolba_ = new QListWidget(this);
  lstVolba_->setObjectName(QStringLiteral("lstVolba"));
  lstVolba_->setSelectionMode(QAbstractItemView::SingleSelection);
  UmiestniVTwipoch(lstVolba_, 120, 120, 3495, 2655);

  cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
  cmdOK_->setObjectName(QStringLiteral("cmdOK"));
  cmdOK_->setToolTip(QString::fromUtf8("Stlačte toto tlačítko, ak si želáte potvrdiť údaje"));
  cmdOK_->setDefault(true);
  UmiestniVTwipoch(cmdOK_, 3735, 120, 1215, 375);

  cmdNaspat_ = new QPushButton(QString::fromUtf8("&Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  cmdNaspat_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNaspat_, 3735, 600, 1215, 375);

  connect(cmdOK_, &QPushButton::clicked, this, &frmVolba::cmdOK_Click);
  // A double click selects its row first, so cmdOK_Click finds it selected.
  connect(lstVolba_, &QListWidget::itemDoubleClicked, this, &frmVolba::cmdOK_Click);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  PripojKlavesuFormulara(this);
}

void frmVolba::Napln(const QString& caption, const QString& sql, const QVariantList& params) {
  setWindowTitle(caption);
  lstVolba_->clear();
  // Without a database object the list stays empty, and Volba still shows the window.
  if (gGlobalnaDatabaza) {
    auto rs = gGlobalnaDatabaza->OpenRecordset(sql, params, jet::RecordsetType::ForwardOnly);
    // rs is tested as well, so a query that gives no recordset leaves the list empty.
    for (; rs && !rs->Eof(); rs->MoveNext()) {
      if (rs->FieldCount() < 1) break;
      const QVariant v = rs->Fields(0);
      if (v.isValid() && !v.isNull()) lstVolba_->addItem(TextHodnoty(v));
    }
  }
  // Drops the result of an earlier choice, so that closing the window without OK gives the empty
  // text.
  vysledok_.clear();
}

void frmVolba::cmdOK_Click() {
  const QList<QListWidgetItem*> vybrane = lstVolba_->selectedItems();
  // The window stays open after the message, so the user can still pick a row or go back.
  if (vybrane.isEmpty()) {
    platform::MsgBox(Preloz(QString::fromUtf8("Nie je zvolený riadok")), platform::MsgButtons::OK,
                     platform::MsgIcon::Exclamation);
    lstVolba_->setFocus();
    return;
  }
  vysledok_ = vybrane.first()->text();
  accept();
}

QString frmVolba::Volba(const QString& caption, const QString& sql, const QVariantList& params) {
  frmVolba okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.Napln(caption, sql, params);
  okno.exec();
  return okno.Vysledok();
}
