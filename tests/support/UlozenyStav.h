#pragma once

// Program-wide variables for the length of one test: each listed variable
// starts from its default value (empty, false, 0, no object) and gets its old
// value back when the guard goes, whatever the test left in it. Fixtures list
// the state they touch instead of saving and resetting it by hand.
//
//   testing_support::UlozenyStav<CVexIni, bool> stav{gIniSubor, gZobrazitAlarmy};

#include <tuple>
#include <utility>

namespace testing_support {

template <typename... T>
class UlozenyStav {
 public:
  explicit UlozenyStav(T&... premenne) : premenne_(premenne...), ulozene_(std::exchange(premenne, T{})...) {}
  ~UlozenyStav() { Obnov(std::index_sequence_for<T...>{}); }
  UlozenyStav(const UlozenyStav&) = delete;
  UlozenyStav& operator=(const UlozenyStav&) = delete;

 private:
  template <std::size_t... I>
  void Obnov(std::index_sequence<I...>) {
    ((std::get<I>(premenne_) = std::move(std::get<I>(ulozene_))), ...);
  }
  std::tuple<T&...> premenne_;
  std::tuple<T...> ulozene_;
};

template <typename... T>
UlozenyStav(T&...) -> UlozenyStav<T...>;

}  // namespace testing_support
