#include "shell/Slovnik.h"

#include "shell/Preloz.h"

// Until the database layer is in place there is no dictionary: texts show in
// their own Slovak form.
bool OtvorSlovnik() { return false; }
void ZatvorSlovnik() {}
SlovnikZaznam NajdiVSlovniku(const QString&) { return {}; }
void PridajDoSlovnika(const QString&) {}
