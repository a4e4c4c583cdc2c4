/*
 * Lets the operator type SQL, run one statement with F9 and see its rows in a grid below the text.
 * The constructor builds the controls and ends by loading the saved text and a listing of the open
 * database's schema. A run picks the statement by the start of the selection, passes it to the
 * engine and hands a returned record set to the model behind the grid. The model holds those rows
 * until the next run or until the window closes, when the text is also written back.
 */
#include "shell/frmSQLEditor.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTextCursor>

#include "common/FormatHelpers.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"
#include "shell/SQLKonzola.h"
#include "ui/HlavneOkno.h"
#include "ui/KodKlavesy.h"
#include "ui/ModelZaznamov.h"
#include "ui/PrelozFormular.h"
#include "ui/PrisposobSirkyStlpcov.h"
#include "ui/Twips.h"
#include "ui/WrapButton.h"

frmSQLEditor::frmSQLEditor(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmSQLEditor"));
  setWindowTitle(QStringLiteral("SQLEditor"));
  setSizeGripEnabled(true);
  // The window is still hidden, so Qt holds the resize event back until it is shown. By then the
  // controls that resizeEvent uses exist; here their pointers are not yet set.
  resize(TwipsNaPixely(10095), TwipsNaPixely(4365));

  cmdVlozitAktualnyDatumCas_ = new WrapButton(QString::fromUtf8("Vložiť aktuálny dátum/čas"), this);
  cmdVlozitAktualnyDatumCas_->setObjectName(QStringLiteral("cmdVlozitAktualnyDatumCas"));
  cmdVlozitAktualnyDatumCas_->setAutoDefault(false);
  UmiestniVTwipoch(cmdVlozitAktualnyDatumCas_, 120, 0, 1215, 495);

  txtSQLEditor_ = new QPlainTextEdit(this);
  txtSQLEditor_->setObjectName(QStringLiteral("txtSQLEditor"));
  txtSQLEditor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  UmiestniVTwipoch(txtSQLEditor_, 120, 495, 6135, 2175);

  txtDb_ = new QPlainTextEdit(this);
  txtDb_->setObjectName(QStringLiteral("txtDb"));
  txtDb_->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtDb_->setReadOnly(true);
  QPalette p = txtDb_->palette();
  p.setColor(QPalette::Base, p.color(QPalette::Button));
  txtDb_->setPalette(p);
  UmiestniVTwipoch(txtDb_, 6360, 495, 3495, 2175);

  cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel_->setAutoDefault(false);
  UmiestniVTwipoch(cmdCancel_, 0, 2760, 975, 255);

  lblSQLQuery_ = new QLabel(this);
  lblSQLQuery_->setObjectName(QStringLiteral("lblSQLQuery"));
  lblSQLQuery_->move(TwipsNaPixely(1080), TwipsNaPixely(2760));

  vysledok_ = new ModelZaznamov(this);
  grdFlexgrid_ = new QTableView(this);
  grdFlexgrid_->setObjectName(QStringLiteral("grdFlexgrid"));
  grdFlexgrid_->setModel(vysledok_);
  grdFlexgrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdFlexgrid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grdFlexgrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdFlexgrid_->verticalHeader()->setVisible(false);
  grdFlexgrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  UmiestniVTwipoch(grdFlexgrid_, 120, 3120, 3735, 735);
  grdFlexgrid_->setVisible(false);  // shown only while a query's rows are held

  connect(cmdVlozitAktualnyDatumCas_, &QPushButton::clicked, this, &frmSQLEditor::cmdVlozitAktualnyDatumCas_Click);
  connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);

  // Must stay last, because it fills the controls created above.
  Form_Load();
}

frmSQLEditor::~frmSQLEditor() = default;

void frmSQLEditor::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);
  lblSQLQuery_->clear();
  txtSQLEditor_->setPlainText(NacitajTextKonzoly(CestaTextuKonzoly()));
  // The listing is read once, so it shows the schema as it was when the window opened. With no
  // database open the pane stays empty.
  txtDb_->setPlainText(gGlobalnaDatabaza ? ZoznamSchemy(*gGlobalnaDatabaza) : QString());
}

void frmSQLEditor::VykonajSQLPodKurzorom() {
  // The former rows go before anything else happens, so a run that fails or finds no statement
  // cannot leave an older result under the new label.
  if (vysledok_->MaZaznamy()) {
    vysledok_->Zatvor();
    grdFlexgrid_->setVisible(false);
  }
  // Without a selection, selectionStart is the cursor's position. With one, it is the earlier end,
  // whichever way the selection was made.
  const QString prikaz = PrikazPodKurzorom(txtSQLEditor_->toPlainText(), txtSQLEditor_->textCursor().selectionStart());
  lblSQLQuery_->setText(prikaz);
  lblSQLQuery_->adjustSize();
  if (prikaz.isEmpty()) return;

  VysledokPrikazu v;
  if (gGlobalnaDatabaza) {
    v = VykonajPrikaz(*gGlobalnaDatabaza, prikaz);
  } else {
    v.chyba = QStringLiteral("Object invalid or no longer set.");  // the engine's words for a closed database
  }
  if (!v.ok) {
    platform::MsgBox(v.chyba, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    grdFlexgrid_->setVisible(false);
    return;
  }
  if (v.zaznamy) {
    // The record set is moved, so from here on the model holds it and v no longer does.
    vysledok_->NastavZaznamy(std::move(v.zaznamy));
    PrisposobSirkyStlpcov(grdFlexgrid_);
  }
  // A statement that succeeds without a record set leaves the model closed as above, and the grid
  // stays hidden.
  grdFlexgrid_->setVisible(vysledok_->MaZaznamy());
}

void frmSQLEditor::cmdVlozitAktualnyDatumCas_Click() {
  // Before the cursor, or before the selection, which stays.
  QTextCursor kurzor(txtSQLEditor_->document());
  // This cursor is separate from the editor's own. Inserting through the editor's cursor would
  // replace the selected text.
  kurzor.setPosition(txtSQLEditor_->textCursor().selectionStart());
  kurzor.insertText(DatumCasPreSQL(platform::Now()));
}

void frmSQLEditor::keyPressEvent(QKeyEvent* e) {
  // The controls leave F9 to the window, wherever the focus is.
  if (KodKlavesy(e->key(), e->modifiers()) == kKodF9 && StavShift(e->modifiers()) == 0) {
    VykonajSQLPodKurzorom();
    return;
  }
  // Escape goes on to QDialog, which rejects the window and so reaches done, where the text is
  // saved.
  QDialog::keyPressEvent(e);
}

void frmSQLEditor::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int w = width(), h = height();
  // Each text pane gets half the width by integer division: a width of 1001 gives 500 pixels to
  // each and leaves one over at the right. Top and height stay as built, so only the grid takes up
  // extra height.
  txtSQLEditor_->setGeometry(0, txtSQLEditor_->y(), w / 2, txtSQLEditor_->height());
  txtDb_->setGeometry(w / 2, txtDb_->y(), w / 2, txtDb_->height());
  // A window too small for the grid leaves the grid as it was.
  if (h - grdFlexgrid_->y() > 0) grdFlexgrid_->setGeometry(0, grdFlexgrid_->y(), w, h - grdFlexgrid_->y());
  PrisposobSirkyStlpcov(grdFlexgrid_);
}

// Cancel, Escape and the close button all arrive here through reject.
void frmSQLEditor::done(int r) {
  vysledok_->Zatvor();
  UlozTextKonzoly(CestaTextuKonzoly(), txtSQLEditor_->toPlainText());
  QDialog::done(r);
}

void UkazSQLEditor() {
  // No window of the program may be active, for example while another program has the focus; the
  // main window is then the parent.
  frmSQLEditor okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.setWindowState(Qt::WindowMaximized);
  okno.exec();
}
