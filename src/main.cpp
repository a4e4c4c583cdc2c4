/*
 * Process entry point: hands the command line to Main and returns its result.
 */
#include "shell/Main.h"

int main(int argc, char** argv) { return Main(argc, argv); }
