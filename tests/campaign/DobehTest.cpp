// The crash campaign's catch-up wait at its last start: it goes on while the
// program takes anything from any peer, and still ends when nothing moves.

#include <gtest/gtest.h>

#include <functional>

#include "campaign/Dobeh.h"

namespace {

constexpr int64_t kDobehMs = 120000;  // the campaign's default catch-up

struct Koniec {
  int64_t ms = -1;  // the look that ended the wait (-1: none within 2000 s)
  bool naHranici = false;
};

// Looks once a second, as the campaign does (more often); `pohni` moves one
// peer every 5 s up to `pohybDoMs`, the bus devices' pointers staying put.
Koniec Cakaj(const std::function<void(kampan::Postup&)>& pohni, int64_t pohybDoMs) {
  kampan::CakanieNaDobeh cakanie(kDobehMs);
  kampan::Postup postup{{5, 7, 9}, 3, 1};
  for (int64_t ms = 0; ms <= 2000000; ms += 1000) {
    if (ms > 0 && ms <= pohybDoMs && ms % 5000 == 0) pohni(postup);
    if (!cakanie.Trva(ms, postup)) return {ms, cakanie.NaHranici()};
  }
  return {};
}

TEST(CampaignCatchUp, EveryPeerThatMovesStartsItAnew) {
  // An intercom backlog is answered one event at a time, a call is hung up
  // only after its door: both outlast the catch-up while no pointer moves.
  const struct {
    const char* peer;
    std::function<void(kampan::Postup&)> pohni;
  } riadky[] = {
      {"a bus device's pointer", [](kampan::Postup& p) { ++p.ukazovatele[1]; }},
      {"an intercom event acknowledged", [](kampan::Postup& p) { ++p.potvrdeneDDS; }},
      {"a call hung up", [](kampan::Postup& p) { ++p.zlozeneHovory; }},
  };
  for (const auto& r : riadky) {
    SCOPED_TRACE(r.peer);
    // Moving for 300 s, well past one catch-up: over 120 s after the last move.
    const Koniec k = Cakaj(r.pohni, 300000);
    EXPECT_EQ(k.ms, 300000 + kDobehMs);
    EXPECT_FALSE(k.naHranici);
  }
}

TEST(CampaignCatchUp, EndsWhenNothingMovesAndAtItsBound) {
  // Nothing moves from the first look on: a loss, reported after the catch-up.
  Koniec k = Cakaj([](kampan::Postup&) {}, 0);
  EXPECT_EQ(k.ms, kDobehMs);
  EXPECT_FALSE(k.naHranici);
  // A peer that never stops moving: ended at ten times the catch-up.
  k = Cakaj([](kampan::Postup& p) { ++p.potvrdeneDDS; }, 2000000);
  EXPECT_EQ(k.ms, 10 * kDobehMs);
  EXPECT_TRUE(k.naHranici);
}

}  // namespace
