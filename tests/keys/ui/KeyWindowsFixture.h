#pragma once

// The key windows on a fresh database: helpers to find their controls, run
// the message loop, make a small picture and start the bus simulator.

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QListWidget>
#include <QTimer>
#include <functional>

#include "bussim/BusSimulator.h"
#include "common/FotkaMajitela.h"
#include "keys/KeysFixture.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/claComm.h"
#include "support/ui/Picture.h"

namespace keystest {

inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

using testing_support::Picture;

// The member of a control array with this index.
template <typename T>
T* Indexed(QWidget* window, const char* name, int index) {
  for (T* w : window->findChildren<T*>(QLatin1String(name)))
    if (w->property("index").toInt() == index) return w;
  return nullptr;
}

inline QListWidgetItem* Row(QListWidget* list, const QString& text) {
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == text) return list->item(i);
  return nullptr;
}

class KeyWindowsTest : public KeysTest {
 private:
  testing_support::UlozenyStav<std::unique_ptr<claComm>, int> stavLinky_{gKomunikacnyPort, gPocitadloKomunikacie};

 public:
  void TearDown() override {
    gKomunikacnyPort.reset();
    sim.reset();
    KeysTest::TearDown();
  }
  void startBus() {
    sim = std::make_unique<bussim::BusSimulator>();
    const QString path = sim->StartPty();
    ASSERT_FALSE(path.isEmpty());
    gKomunikacnyPort = std::make_unique<claComm>();
    gKomunikacnyPort->setPortName(path);
    ASSERT_TRUE(gKomunikacnyPort->OpenPort());
  }
  // A device that lets every system zone be chosen for it.
  void zonedDevice(int adresa, const QString& umiestnenie) {
    device(adresa, umiestnenie);
    sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, kod_povolenych_casovych_zon) VALUES (?, 255)"),
        {adresa});
  }
  void systemZones() {
    sql(QStringLiteral("DELETE FROM casove_zony_systemu"));
    for (int n = 1; n <= 3; ++n)
      sql(QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, "
                         "dvere_otvorene_flag, dni_v_tyzdny_kod) VALUES (?, ?, ?, False, 0)"),
          {n, 3600 * (5 + n), 3600 * (12 + n) + 59});
  }

  std::unique_ptr<bussim::BusSimulator> sim;
};

}  // namespace keystest
