// Set-up shared by every fuzz target, run once before the first input.
#include "platform/Clock.h"

// As the program does first thing in main: the local time zone is read once.
// Without it every local-time conversion of a parser looks at the system's
// zone file again, and the fuzzer spends its time in those look-ups.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::PinLocalTimeZone();
  return 0;
}
