/*
 * Packs the enabled buttons four to a row, leaving no gaps for disabled ones, and derives the back
 * button's position and the inner height from the last row.
 */
#include "shell/RozlozenieFunkcii.h"

RozlozenieFunkcii RozlozFunkcie(const std::array<bool, 11>& povolene) {
  RozlozenieFunkcii r;
  constexpr int krok = kFunkcieOkraj + kFunkcieTlacidlo;
  int k = 0;
  int poslednyTop = -1;
  for (std::size_t i = 0; i < povolene.size(); ++i) {
    if (!povolene[i]) continue;
    auto& t = r.tlacidla[i];
    t.viditelne = true;
    // The pitch is 1335, so the sixth enabled button (k = 5) lands at left 1455, top 1455.
    t.left = kFunkcieOkraj + krok * (k % 4);
    t.top = kFunkcieOkraj + krok * (k / 4);
    poslednyTop = t.top;
    ++k;
  }
  r.spravaViditelna = k == 0;
  // With nothing enabled, the space of one button row is still kept.
  const int poslednyRiadok = k == 0 ? kFunkcieOkraj : poslednyTop;
  r.naspatTop = poslednyRiadok + kFunkcieTlacidlo - kFunkcieNaspatVyska;
  r.vnutornaVyska = r.naspatTop + kFunkcieNaspatVyska + kFunkcieOkraj;
  return r;
}
