#pragma once

// The windows of other subsystems that the device windows open for one
// device. The intercom's phone list lies above the device subsystem, so the
// program hands it in at start-up; tests put recorders in place of any.

#include <QString>
#include <functional>

struct PrepojeneOknaZariadeni {
  // The key-event viewer and the journal viewer, filtered on the address text.
  std::function<void(const QString& sietovaAdresa)> udalostiSKlucami;
  std::function<void(const QString& sietovaAdresa)> zurnal;
  // The phone codes that open the device's door.
  std::function<void(int sietovaAdresa)> zoznamTelefonov;
};

// Sets the windows to open; returns the previous ones. An empty member opens
// the program's own viewer (for the phone list: nothing).
PrepojeneOknaZariadeni NastavPrepojeneOknaZariadeni(PrepojeneOknaZariadeni okna);

void UkazUdalostiZariadenia(const QString& sietovaAdresa);
void UkazZurnalZariadenia(const QString& sietovaAdresa);
void UkazTelefonyZariadenia(int sietovaAdresa);
