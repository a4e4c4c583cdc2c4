/*
 * Tells whether a window is loaded by asking Qt if anything is connected to the signal that window
 * listens to, and hands out the shared notifier, built on first use.
 */
#include "link/OznamyLinky.h"

#include <QMetaMethod>

bool OznamyLinky::JeOknoAlarmovNacitane() const {
  return isSignalConnected(QMetaMethod::fromSignal(&OznamyLinky::alarmyZmenene));
}

bool OznamyLinky::JeOsobnaKontrolaNacitana() const {
  return isSignalConnected(QMetaMethod::fromSignal(&OznamyLinky::prilozenieKluca));
}

bool OznamyLinky::JeHlasovaciSystemNacitany() const {
  return isSignalConnected(QMetaMethod::fromSignal(&OznamyLinky::stavHlasovaniaZmeneny));
}

OznamyLinky& Oznamy() {
  static OznamyLinky oznamy;
  return oznamy;
}
