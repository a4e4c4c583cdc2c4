#pragma once

// The system's requests to stop the program: SIGTERM (a service manager, a
// logout, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal or
// the session went away). The signal handler only writes the signal's number
// to a pipe; the request is served from the event loop, where the program
// may close its files, ports and database as it does when the user ends it.

#include <functional>

namespace platform {

// Installs the handlers; `onStop` runs in the event loop, once per signal
// received. Needs a running Qt core application object. Calling it again
// replaces the function.
void OnStopSignal(std::function<void(int signal)> onStop);

}  // namespace platform
