#pragma once

// The program: start-up, the main loop, shutdown. Returns the exit code.
int Main(int argc, char** argv);
