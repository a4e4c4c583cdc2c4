#pragma once

// Compares every polled device (battery modules only when asked) with what it
// holds, marks the devices that differ; true when any needs an update.
bool ZistiCiTrebaAktualizovatKluceNaNiektorychZariadeniach(bool vrataneBateriovychModulov);
