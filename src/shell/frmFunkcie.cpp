/*
 * Shows the optional applications as buttons and starts the one clicked. A single index ties the
 * parts together: entry i of kAplikacie, tlacidla_[i], the INI switch kPovoleneFunkcie[i] and
 * place i of the computed layout belong to the same application. The constructor makes all eleven
 * buttons, whatever the switches say, and then calls Form_Load, which reads the switches, asks
 * RozlozFunkcie for positions and shows, moves or hides each button. UkazFunkcie builds a new
 * window per call, so a changed switch takes effect at the next opening.
 */
#include "shell/frmFunkcie.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "apps/ui/AppWindows.h"
#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "doors/ui/DoorWindows.h"
#include "monitor/ui/MonitorWindows.h"
#include "shell/RozlozenieFunkcii.h"
#include "ui/HlavneOkno.h"
#include "ui/KlavesaFormulara.h"
#include "ui/PrelozFormular.h"
#include "ui/Twips.h"

namespace {

// A large button with its icon above its caption, which wraps.
class ObrazkoveTlacidlo : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  // The style draws only the button itself, from an option stripped of text and icon. Both are
  // then painted by hand, since a stock push button puts the icon beside a caption that does not
  // wrap.
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect obsah = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 2, -1, -2);

    // The icon at its full size, whatever sizes the icon itself holds.
    const QSize velkost = iconSize();
    QPixmap obrazok = icon().pixmap(velkost, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // A 16 by 16 pixmap, say, is enlarged to 32 by 32 here. A null one is left alone, and drawing
    // it paints nothing.
    if (!obrazok.isNull() && obrazok.size() != velkost)
      obrazok = obrazok.scaled(velkost, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // QRect::bottom() is top + height - 1. With contents from row 10 to row 100 and a 32-pixel
    // icon, the icon covers rows 12 to 43 and the caption gets 54 rows, 46 to 99.
    const QRect miestoIkony(obsah.center().x() - velkost.width() / 2, obsah.top() + 2, velkost.width(),
                            velkost.height());
    p.drawPixmap(miestoIkony, obrazok);

    // The caption below it, in a smaller font when it would not fit.
    const QRect miestoTextu(obsah.left(), miestoIkony.bottom() + 3, obsah.width(),
                            obsah.bottom() - miestoIkony.bottom() - 3);
    const int zarovnanie = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
    QFont pismo = font();
    // From a 9-point font this tries 9, 8.5 and so on down to 6, the last size above 5.5, and
    // keeps 6 even if the caption still overflows. A font set in pixels reports -1 points, so the
    // loop is skipped and the font stays as it is.
    for (qreal body = pismo.pointSizeF(); body > 5.5; body -= 0.5) {
      pismo.setPointSizeF(body);
      const QRect potrebne = QFontMetrics(pismo).boundingRect(miestoTextu, zarovnanie, caption);
      if (potrebne.width() <= miestoTextu.width() && potrebne.height() <= miestoTextu.height()) break;
    }
    p.setFont(pismo);
    p.drawItemText(miestoTextu, zarovnanie, option.palette, isEnabled(), caption, QPalette::ButtonText);
  }
};

// One application's button. The captions and tips are read as UTF-8, but meno as Latin-1, so it
// should stay plain ASCII.
struct Aplikacia {
  const char* meno;
  const char* popis;
  const char* tip;
  QStyle::StandardPixmap ikona;
  // A plain function pointer: the lambdas in the table convert to it only because they capture
  // nothing.
  void (*otvor)();
};

// In the order of the switches (kPovoleneFunkcie).
const Aplikacia kAplikacie[11] = {
    {"cmdOnlineSledovanie", "Online sledovanie udalostí",
     "Po stlačení tlačítka sa objaví okno udalostí pre niektoré zariadenia", QStyle::SP_DesktopIcon,
     [] { UkazOnlineSledovanie(true); }},
    {"cmdDochadzka", "Dochádzka", "Stlačte toto tlačítko, ak si želáte dať vygenerovať dochádzku",
     QStyle::SP_FileDialogDetailedView, [] { UkazDochadzkaKonfiguracia(); }},
    {"cmdPritomnost", "Prítomnosť", "Po stlačení tlačítka sa zobrazí tabuľka prítomnosti", QStyle::SP_DirHomeIcon,
     [] { UkazPritomnost(true); }},
    {"cmdInventuraKlucov", "Inventúra kľúčov",
     "Po stlačení tlačítka sa dá vykonať tzv. inventúra kľúčov, t.j. ktorý kľúč koľkokrát bol použitý",
     QStyle::SP_FileDialogContentsView, [] { UkazInventuraKlucov(); }},
    {"cmdDialkoveOtvaranieDveri", "Diaľkové otváranie dverí",
     "Stlačte toto tlačítko, ak si želáte diaľkovo otvárať dvere", QStyle::SP_DialogOpenButton,
     [] { UkazDialkoveOtvaranieDveri(true); }},
    {"cmdHlasoveVyzvy", "Hlasové výzvy",
     "Stlačte toto tlačítko, ak si želáte skonfigurovať hlasový výzvy pre majiteľov kľúčov", QStyle::SP_MediaVolume,
     [] { UkazHlasoveVyzvy(QString()); }},
    {"cmdObjednavanieObedov", "Objednávanie obedov", "Po stlačení tlačítka sa objaví správa objednávok obedov",
     QStyle::SP_FileDialogListView, [] { UkazObjednavanieObedov(); }},
    {"cmdDlhodobeHlasovanie", "Dlhodobé hlasovanie",
     "Stlačte toto tlačítko, ak si želáte vyhodnotiť výsledky dlhodobého hlasovania", QStyle::SP_FileDialogInfoView,
     [] { UkazVyhodnotenieDlhodobehoHlasovania(); }},
    {"cmdHlasovanie", "Hlasovanie", "Stlačte toto tlačítko, ak si želáte spustiť systém hlasovania",
     QStyle::SP_DialogYesButton, [] { UkazHlasovaciSystem(); }},
    {"cmdOsobnaKontrola", "Osobná kontrola", "Po stlačení tlačítka sa objaví užívateľské okno osobnej kontoly",
     QStyle::SP_MessageBoxInformation, [] { UkazOsobnaKontrolaStart(); }},
    {"cmdKontrolaObchodzky", "Kontrola obchôdzky", "Stlačte toto tlačítko, ak si želáte vyhodnotiť obchôdzku v budove",
     QStyle::SP_BrowserReload, [] { UkazKontrolaObchodzky(); }},
};

}  // namespace

frmFunkcie::frmFunkcie(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFunkcie"));
  setWindowTitle(QStringLiteral("Funkcie"));

  for (size_t i = 0; i < tlacidla_.size(); ++i) {
    const Aplikacia& a = kAplikacie[i];
    auto* b = new ObrazkoveTlacidlo(QString::fromUtf8(a.popis), this);
    b->setObjectName(QLatin1String(a.meno));
    b->setToolTip(QString::fromUtf8(a.tip));
    b->setIcon(style()->standardIcon(a.ikona));
    b->setIconSize(QSize(32, 32));
    // Push buttons in a dialog are auto-default, so without this Enter would start the application
    // whose button has the focus.
    b->setAutoDefault(false);
    // Every button starts at the same spot; Form_Load moves those that are switched on.
    UmiestniVTwipoch(b, kFunkcieOkraj, kFunkcieOkraj, kFunkcieTlacidlo, kFunkcieTlacidlo);
    connect(b, &QPushButton::clicked, this, [otvor = a.otvor] { otvor(); });
    tlacidla_[i] = b;
  }

  cmdNaspat_ = new QPushButton(QString::fromUtf8("&Naspäť"), this);
  cmdNaspat_->setObjectName(QStringLiteral("cmdNaspat"));
  cmdNaspat_->setAutoDefault(false);
  UmiestniVTwipoch(cmdNaspat_, kFunkcieNaspatLeft, 0, kFunkcieTlacidlo, kFunkcieNaspatVyska);
  connect(cmdNaspat_, &QPushButton::clicked, this, &QDialog::reject);

  lblNieSupovoleneFunkcie_ = new QLabel(QString::fromUtf8("Nie sú povolené funkcie"), this);
  lblNieSupovoleneFunkcie_->setObjectName(QStringLiteral("lblNieSupovoleneFunkcie"));
  // Sits at the buttons' starting spot and is visible only when the layout sets spravaViditelna.
  UmiestniVTwipoch(lblNieSupovoleneFunkcie_, kFunkcieOkraj, kFunkcieOkraj, 2745, 285);

  // The program's shortcut keys work here too (F2 does not open a second one).
  PripojKlavesuFormulara(this);
  Form_Load();
}

void frmFunkcie::Form_Load() {
  if (QWidget* hlavne = HlavneOknoAplikacie()) setWindowIcon(hlavne->windowIcon());
  PrelozFormular(this);

  std::array<bool, 11> povolene{};
  const QString sekcia = QLatin1String(kSekciaPovolenychFunkcii);
  for (size_t i = 0; i < povolene.size(); ++i)
    povolene[i] = gIniSubor.IniBool(sekcia, QLatin1String(kPovoleneFunkcie[i]));
  const RozlozenieFunkcii r = RozlozFunkcie(povolene);

  for (size_t i = 0; i < tlacidla_.size(); ++i) {
    QPushButton* b = tlacidla_[i];
    const auto& t = r.tlacidla[i];
    // A switched-off button keeps its old place, which does not matter while it is hidden.
    if (t.viditelne) UmiestniVTwipoch(b, t.left, t.top, kFunkcieTlacidlo, kFunkcieTlacidlo);
    b->setEnabled(t.viditelne);
    b->setVisible(t.viditelne);
  }
  UmiestniVTwipoch(cmdNaspat_, kFunkcieNaspatLeft, r.naspatTop, kFunkcieTlacidlo, kFunkcieNaspatVyska);
  lblNieSupovoleneFunkcie_->setVisible(r.spravaViditelna);
  // The height comes from the layout, so the fixed size can be set only after RozlozFunkcie has
  // run.
  setFixedSize(TwipsNaPixely(kFunkcieVnutornaSirka), TwipsNaPixely(r.vnutornaVyska));
}

// The window lives on the stack and exec() blocks until it closes. When no window of the program
// is active, the main window serves as parent.
void UkazFunkcie() {
  frmFunkcie okno(QApplication::activeWindow() ? QApplication::activeWindow() : HlavneOknoAplikacie());
  okno.exec();
}
