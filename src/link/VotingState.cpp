#include "link/VotingState.h"

#include "common/CVexIni.h"
#include "platform/Numeric.h"

int ZistiStatusHlasovaciehoSystemu() {
  return platform::ToLong(gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU")));
}
