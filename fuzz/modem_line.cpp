// Bytes from the GSM modem, arriving in pieces (the first byte sets their
// size): caller lines taken out after every piece, the PIN answer and the
// dial result read from what stays, as the driver does; each caller line's
// number taken out as the door opening takes it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "intercom/OtvaranieCezGSM.h"
#include "intercom/claAsyncModem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const qsizetype kus = 1 + data[0] % 32;
  const QByteArray bajty(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  QByteArray prijate;
  std::deque<QByteArray> hlasenia;
  for (qsizetype od = 0; od < bajty.size(); od += kus) {
    prijate += QByteArrayView(bajty).sliced(od, std::min(kus, bajty.size() - od));
    const qsizetype predtym = prijate.size();
    VyberHlaseniaVolaniaZPrijatych(prijate, hlasenia, claAsyncModem::kNajviacHlaseni);
    if (prijate.size() > predtym || hlasenia.size() > claAsyncModem::kNajviacHlaseni) __builtin_trap();
    for (const QByteArray& h : hlasenia) {
      if (h != "RING" && !h.startsWith("+CLIP:")) __builtin_trap();
      // A number is at most 14 digits (the last ones of a longer number,
      // which may then start with a zero), and its event identifier always
      // 16 characters.
      if (const std::optional<QString> cislo = CisloVolajuceho(h)) {
        if (cislo->size() > 14) __builtin_trap();
        for (const QChar c : *cislo)
          if (c < QLatin1Char('0') || c > QLatin1Char('9')) __builtin_trap();
        if (IdentifikatorGSM(*cislo).size() != 16) __builtin_trap();
      }
    }
    RozlozOdpovedPinu(prijate);
    RozlozVysledokVytacania(prijate);
  }
  return 0;
}
