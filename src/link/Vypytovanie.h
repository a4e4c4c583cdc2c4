#pragma once

// One non-blocking step of the background polling of the device bus; called
// at every tick of the main window's communication timer.
void KrokVypytovania();

// A polling pass over the device list has begun since the last reset.
extern bool gPrvyCyklusVypytovania;
// Records stored while nobody polled are still being read; online processing
// and alarms wait meanwhile.
extern bool gNacitavanieStarychZaznamov;
