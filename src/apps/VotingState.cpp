/*
 * Reads the voting status from the INI settings as a whole number.
 */
#include "apps/VotingState.h"

#include "platform/Numeric.h"
#include "shell/CVexIni.h"

int ZistiStatusHlasovaciehoSystemu() {
  return platform::ToLong(gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU")));
}
