/*
 * Runs the installed handler, if there is one, then flushes the open output streams and exits; a
 * throwing handler skips both.
 */
#include "platform/Process.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::function<void(int)>& handler() {
  static std::function<void(int)> h;
  return h;
}
}  // namespace

void EndProgram(int exitCode) {
  if (handler()) handler()(exitCode);
  std::fflush(nullptr);
  std::exit(exitCode);
}

void SetEndProgramHandler(std::function<void(int)> h) { handler() = std::move(h); }

}  // namespace platform
