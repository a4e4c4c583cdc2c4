#include "common/ProgramovyAdresar.h"

QString gAdresarAplikacie;
