#include "common/GlobalnaDatabaza.h"

std::unique_ptr<jet::Database> gGlobalnaDatabaza;
QString gCestaGlobalnejDatabazy;
