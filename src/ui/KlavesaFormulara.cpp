#include "ui/KlavesaFormulara.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "ui/KodKlavesy.h"

namespace {

SpracovatelKlaves gSpracovatel = nullptr;

// Marks a window whose key presses go to the handler.
const char* const kNahladKlaves = "kalvortNahladKlaves";

// Sees every key press of the program before its receiver. Qt first offers a
// key press to the focus control as a shortcut override (when a shortcut might
// take it) and then delivers it, handing it up to the parents while they
// ignore it; the handler must run once per press, at the first of these.
class FilterKlaves final : public QObject {
 public:
  bool eventFilter(QObject* ciel, QEvent* e) override {
    const QEvent::Type typ = e->type();
    if (typ == QEvent::KeyRelease) {
      posledna_ = nullptr;
      cakajuce_.reset();
      return false;
    }
    if (typ != QEvent::KeyPress && typ != QEvent::ShortcutOverride) return false;
    if (!gSpracovatel || !ciel->isWidgetType()) return false;
    QWidget* okno = static_cast<QWidget*>(ciel)->window();
    if (!okno || !okno->property(kNahladKlaves).toBool()) return false;
    if (e == posledna_) return false;  // the same press handed to a parent

    auto* k = static_cast<QKeyEvent*>(e);
    const Stlacenie s{k->key(), k->modifiers(), k->timestamp()};
    if (typ == QEvent::KeyPress && cakajuce_ && *cakajuce_ == s) {
      // Passed on already when it was offered as a shortcut.
      cakajuce_.reset();
      posledna_ = e;
      return false;
    }
    int kod = KodKlavesy(k->key(), k->modifiers(), cislicaRadu(k));
    int shift = StavShift(k->modifiers());
    gSpracovatel(kod, shift);
    // The handler may have run modal windows; the press is still this one.
    posledna_ = e;
    if (typ == QEvent::ShortcutOverride)
      cakajuce_ = s;
    else
      cakajuce_.reset();
    return false;
  }

 private:
  struct Stlacenie {
    int key;
    Qt::KeyboardModifiers modifikatory;
    quint64 cas;
    bool operator==(const Stlacenie&) const = default;
  };

  static int cislicaRadu(const QKeyEvent* k) {
    // Scan codes are the X keyboard's on these platforms only.
    static const bool x = QGuiApplication::platformName() == QLatin1String("xcb") ||
                          QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    return x ? CislicaRaduZoScanKodu(k->nativeScanCode()) : -1;
  }

  const QEvent* posledna_ = nullptr;
  std::optional<Stlacenie> cakajuce_;
};

void NainstalujFilter() {
  static QPointer<FilterKlaves> filter;
  if (filter || !qApp) return;
  filter = new FilterKlaves;
  filter->setParent(qApp);
  qApp->installEventFilter(filter);
}

}  // namespace

void NastavSpracovatelaKlaves(SpracovatelKlaves spracovatel) { gSpracovatel = spracovatel; }
SpracovatelKlaves AktualnySpracovatelKlaves() { return gSpracovatel; }

void PripojKlavesuFormulara(QWidget* okno) {
  if (!okno) return;
  NainstalujFilter();
  okno->setProperty(kNahladKlaves, true);
}
