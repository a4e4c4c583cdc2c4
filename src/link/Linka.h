#pragma once

// The program's serial links: the device bus, the intercom (DDS) and the GSM
// modem. A start-up whose port of one of them does not open asks for another
// bus port, but goes on without the intercom or the GSM modem.
enum class Linka { Zbernica, DDS, GSM };
