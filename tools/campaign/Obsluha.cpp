// kalvort-obsluha: the program itself with a scripted operator at its desk.
//
//   kalvort-obsluha [--update] [--offline ADDR]... [--pause MS] [--stop-file PATH]
//
// It is the same program as kalvort (the same start-up, main window, windows
// and rules, linked from the same libraries); only the person is replaced.
// The program has no way of programming its devices on its own: the operator
// presses the buttons. Here a timer does, in rounds, each round when no
// window of the program is open and `--pause` after the last one ended:
//
//   --update        the main window's "Aktualizovať zariadenia", then in the
//                   window that opens (which has marked the devices that need
//                   an update) its "Aktualizovať zariadenia", then "Naspäť";
//   --offline ADDR  the main window's "Zariadenia", the row of the battery
//                   module ADDR, "Offline komunikácia", then "Naspäť".
//
// Every box is answered as a patient operator would (Yes to every question
// and every retry, OK to every message, Retry to Abort/Retry/Ignore) and
// written to the error output. With `--stop-file`, no round begins while
// that file exists, and the operator creates PATH + ".idle" when it is idle
// there: the caller then knows that no programming is under way.
//
// The program folder and the names of its files are the program's own
// (KALVORT_HOME, kalvort.ini, kalvort.mdb).

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <vector>

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "shell/Main.h"
#include "ui/HlavneOkno.h"

namespace {

using platform::MsgButtons;
using platform::MsgResult;

struct Akcia {
  bool aktualizacia = false;  // else: offline communication with `adresa`
  int adresa = -1;
};

struct Nastavenia {
  std::vector<Akcia> akcie;
  int pauzaMs = 500;
  QString stop;
};

Nastavenia& nastavenia() {
  static Nastavenia n;
  return n;
}

void Zapis(const QString& text) {
  std::fprintf(stderr, "obsluha: %s\n", qPrintable(text));
  std::fflush(stderr);
}

// The operator's answers to the boxes.
class Odpovede final : public platform::DialogService {
 public:
  MsgResult messageBox(const platform::MessageBoxRequest& r) override {
    MsgResult a = MsgResult::OK;
    switch (r.buttons) {
      case MsgButtons::YesNoCancel:
      case MsgButtons::YesNo:
        a = MsgResult::Yes;
        break;
      case MsgButtons::AbortRetryIgnore:
      case MsgButtons::RetryCancel:
        a = MsgResult::Retry;
        break;
      case MsgButtons::OK:
      case MsgButtons::OKCancel:
        a = MsgResult::OK;
        break;
    }
    Zapis(QStringLiteral("box \"%1\" -> %2")
              .arg(QString(r.text).replace(QLatin1String("\r\n"), QLatin1String(" / ")))
              .arg(int(a)));
    return a;
  }
  std::optional<QString> inputBox(const platform::InputBoxRequest& r) override {
    Zapis(QStringLiteral("input box \"%1\" -> cancelled").arg(r.prompt));
    return std::nullopt;
  }
  QString fileDialog(const platform::FileDialogRequest& r) override {
    Zapis(QStringLiteral("file dialog \"%1\" -> cancelled").arg(r.title));
    return {};
  }
};

// The hands: one timer that looks at the window on top and presses what the
// round asks for there.
class Ruky : public QObject {
 public:
  Ruky() {
    casovac_.setInterval(100);
    QObject::connect(&casovac_, &QTimer::timeout, this, [this] { Krok(); });
    casovac_.start();
    odKonca_.start();
  }

 private:
  // Presses the button from the event loop, once the window is still the one on top.
  void Stlac(QWidget* okno, const char* tlacidlo) {
    QPointer<QPushButton> b = okno->findChild<QPushButton*>(QLatin1String(tlacidlo));
    if (!b) {
      Zapis(QStringLiteral("no button %1 in %2").arg(QLatin1String(tlacidlo), okno->objectName()));
      return;
    }
    QPointer<QWidget> o = okno;
    QTimer::singleShot(0, this, [b, o] {
      QWidget* hore = QApplication::activeModalWidget();
      if (b && o && (hore == o || (!hore && o == HlavneOknoAplikacie()))) b->click();
    });
  }

  void Krok() {
    QWidget* hlavne = HlavneOknoAplikacie();
    if (!hlavne || !hlavne->isVisible()) return;
    const Nastavenia& n = nastavenia();
    QWidget* hore = QApplication::activeModalWidget();
    if (!hore) {
      if (kolo_) {  // the round's windows are closed
        kolo_ = false;
        odKonca_.restart();
      }
      if (!n.stop.isEmpty() && QFile::exists(n.stop)) {
        if (!QFile::exists(n.stop + QStringLiteral(".idle"))) {
          QFile f(n.stop + QStringLiteral(".idle"));
          if (f.open(QIODevice::WriteOnly)) f.close();
        }
        return;
      }
      if (n.akcie.empty() || odKonca_.elapsed() < n.pauzaMs) return;
      akcia_ = n.akcie[dalsia_++ % n.akcie.size()];
      kolo_ = true;
      Stlac(hlavne, akcia_.aktualizacia ? "cmdAktualizovatZariadenia" : "cmdZariadenia");
      return;
    }
    const QString meno = hore->objectName();
    const bool uzRobene = hore->property("obsluha_hotovo").toBool();
    if (meno == QLatin1String("frmAktualizaciaDBKlucovZariadeni")) {
      hore->setProperty("obsluha_hotovo", true);
      Stlac(hore, uzRobene || !akcia_.aktualizacia ? "cmdNaspat" : "cmdAktualizovatZariadenia");
    } else if (meno == QLatin1String("frmZoznamZariadeni")) {
      hore->setProperty("obsluha_hotovo", true);
      if (uzRobene || akcia_.aktualizacia || !VyberRiadok(hore, akcia_.adresa))
        Stlac(hore, "cmdNaspat");
      else
        Stlac(hore, "cmdOfflineKomunikacia");
    }
    // The programming windows and the update check run by themselves.
  }

  static bool VyberRiadok(QWidget* okno, int adresa) {
    auto* mriezka = okno->findChild<QTableView*>(QStringLiteral("grdFlexgrid"));
    if (!mriezka || !mriezka->model()) return false;
    QAbstractItemModel* m = mriezka->model();
    for (int r = 0;; ++r) {
      if (r >= m->rowCount()) {
        if (!m->canFetchMore({})) break;
        m->fetchMore({});
        if (r >= m->rowCount()) break;
      }
      if (m->index(r, 0).data().toInt() == adresa) {
        mriezka->selectionModel()->setCurrentIndex(m->index(r, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
      }
    }
    Zapis(QStringLiteral("no device %1 in the device list").arg(adresa));
    return false;
  }

  QTimer casovac_;
  QElapsedTimer odKonca_;
  Akcia akcia_;
  size_t dalsia_ = 0;
  bool kolo_ = false;
};

void ZacniObsluhu() {
  // Called while the application is being built: the hands come with its
  // first events, and go with it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [] {
        auto* ruky = new Ruky;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, ruky, [ruky] { delete ruky; });
      },
      Qt::QueuedConnection);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(ZacniObsluhu)

int main(int argc, char** argv) {
  Nastavenia& n = nastavenia();
  std::vector<char*> zvysok{argv[0]};
  for (int i = 1; i < argc; ++i) {
    const QByteArray a = argv[i];
    const bool hodnota = i + 1 < argc;
    if (a == "--update") {
      n.akcie.push_back({true, -1});
    } else if (a == "--offline" && hodnota) {
      n.akcie.push_back({false, QByteArray(argv[++i]).toInt()});
    } else if (a == "--pause" && hodnota) {
      n.pauzaMs = QByteArray(argv[++i]).toInt();
    } else if (a == "--stop-file" && hodnota) {
      n.stop = QFile::decodeName(argv[++i]);
    } else {
      zvysok.push_back(argv[i]);
    }
  }
  zvysok.push_back(nullptr);
  int pocet = static_cast<int>(zvysok.size()) - 1;
  static Odpovede odpovede;
  platform::SetDialogService(&odpovede);
  platform::SetExecutableName(QStringLiteral("kalvort"));
  return Main(pocet, zvysok.data());
}
