#pragma once

// The catch-up of the crash campaign's last start: how long the program may
// go on taking what the peers hold before what it has not stored counts as
// lost. The peers hand their backlogs over at their own pace (the bus a
// record at a time, the intercom module one event at a time with its
// answer, the modem one call at a time with its hang-up), so a backlog
// takes longer than any fixed time, and an event still being taken is not
// lost. The wait therefore counts the time in which nothing moves at any
// peer, bounded all the same at ten times that.

#include <cstdint>
#include <vector>

namespace kampan {

// What the peers show of the program's progress; each part moves only when
// the program has taken something from that peer.
struct Postup {
  std::vector<int> ukazovatele;  // the bus devices' read pointers
  int64_t potvrdeneDDS = 0;      // intercom events the module saw acknowledged
  int64_t zlozeneHovory = 0;     // calls the program hung up
  bool operator==(const Postup&) const = default;
};

class CakanieNaDobeh {
 public:
  // `bezPohybuMs`: how long nothing may move (the catch-up).
  explicit CakanieNaDobeh(int64_t bezPohybuMs) : bezPohybuMs_(bezPohybuMs) {}

  // One look at `ms` (monotonic, from the wait's beginning) with what the
  // peers show now: false once the wait is over, nothing having moved for
  // the catch-up or the whole wait having reached ten times that.
  bool Trva(int64_t ms, const Postup& teraz);
  // The wait ended at its bound while the peers still moved.
  bool NaHranici() const { return naHranici_; }
  // When something last moved (ms of the wait).
  int64_t PoslednyPohybMs() const { return pohybMs_; }

 private:
  int64_t bezPohybuMs_;
  bool prvy_ = true;
  Postup posledny_;
  int64_t pohybMs_ = 0;
  bool naHranici_ = false;
};

}  // namespace kampan
