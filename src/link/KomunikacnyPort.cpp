/*
 * Defines the bus port's single owning pointer, empty until a port is assigned.
 */
#include "link/KomunikacnyPort.h"

std::unique_ptr<claComm> gKomunikacnyPort;
