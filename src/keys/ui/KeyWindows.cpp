/*
 * Keeps one callback that opens the window for a given key; until one is registered, a request
 * does nothing.
 */
#include "keys/ui/KeyWindows.h"

namespace {
// Created on first use, so registration does not depend on the order in which static objects are
// initialised.
std::function<void(const QString&)>& OknoHlasovychVyziev() {
  static std::function<void(const QString&)> okno;
  return okno;
}
}  // namespace

void NastavOknoHlasovychVyziev(std::function<void(const QString&)> okno) { OknoHlasovychVyziev() = std::move(okno); }

void UkazHlasoveVyzvyKluca(const QString& identifikatorKluca) {
  if (OknoHlasovychVyziev()) OknoHlasovychVyziev()(identifikatorKluca);
}
