#pragma once

#include <memory>

#include "link/claComm.h"

// Port of the device bus (serial or TCP/IP tunnel); empty when the bus is
// switched off ("NOCOM"). Opened by start-up, used by polling and by every
// foreground command.
extern std::unique_ptr<claComm> gKomunikacnyPort;
