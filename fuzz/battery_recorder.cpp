// Replies of a battery module's recorder read-out: the first byte chooses the
// block asked for, the rest is the reply, tried as that block, as the
// pointer and as the key count; every record of a block is decoded.
#include <cstddef>
#include <cstdint>

#include "devices/ZaznamnikBateriovehoModulu.h"
#include "link/PrikazyZamku.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int zaznam = (data[0] % kBlokovZaznamnika) * kZaznamovVBloku;
  const QByteArray odpoved(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  static const QDateTime teraz(QDate(2026, 6, 1), QTime(12, 0));
  if (const auto blok = RozlozBlokZaznamnika(odpoved, PrikazCitajBlokZaznamnika(zaznam))) {
    if (blok->size() != kZaznamovVBloku * kDlzkaZaznamuZaznamnika) __builtin_trap();
    for (int i = 0; i < kZaznamovVBloku; ++i) {
      const ZaznamZaznamnika z =
          RozlozZaznamBateriovehoModulu(blok->mid(i * kDlzkaZaznamuZaznamnika, kDlzkaZaznamuZaznamnika));
      if (z.identifikator.size() != 16) __builtin_trap();
      ZaznamJeUveritelny(z, teraz);
    }
  }
  // A record of any length is padded or cut to its 13 bytes.
  ZaznamJeUveritelny(RozlozZaznamBateriovehoModulu(odpoved), teraz);
  if (const auto pointer = RozlozPointerBateriovehoModulu(odpoved))
    if (*pointer < 0 || *pointer > 999999999) __builtin_trap();
  RozlozMaxPocetKlucov(odpoved);
  return 0;
}
