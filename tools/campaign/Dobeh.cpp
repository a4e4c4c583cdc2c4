#include "Dobeh.h"

namespace kampan {

bool CakanieNaDobeh::Trva(int64_t ms, const Postup& teraz) {
  // The first look is where the wait begins; a pointer, an acknowledgement
  // or a hang-up since then starts the catch-up anew.
  if (prvy_ || teraz != posledny_) {
    prvy_ = false;
    posledny_ = teraz;
    pohybMs_ = ms;
  }
  const bool stoji = ms - pohybMs_ >= bezPohybuMs_;
  naHranici_ = !stoji && ms >= bezPohybuMs_ * 10;
  return !stoji && !naHranici_;
}

}  // namespace kampan
