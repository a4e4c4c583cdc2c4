/*
 * Keeps the one shared notifier, built on the first call.
 */
#include "keys/OznamyKlucov.h"

OznamyKlucov& OznamyKlucovSystemu() {
  static OznamyKlucov oznamy;
  return oznamy;
}
