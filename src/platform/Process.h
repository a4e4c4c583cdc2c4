#pragma once

#include <functional>

namespace platform {

// Ends the program at once: nothing after the call runs, no window is asked.
[[noreturn]] void EndProgram(int exitCode = 0);

// Tests install a handler that records the call and leaves the flow by an
// exception; a handler that returns is followed by the real end.
void SetEndProgramHandler(std::function<void(int)> handler);

}  // namespace platform
