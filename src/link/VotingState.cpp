#include "link/VotingState.h"

#include "common/CVexIni.h"
#include "platform/Numeric.h"

int ZistiStatusHlasovaciehoSystemu() {
  return platform::ToLong(gIniSubor.IniNumeric(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU")));
}

bool ZoznamZamkovObsahuje(const QString& zoznam, int sietovaAdresa) {
  return (QLatin1Char(',') + zoznam + QLatin1Char(','))
      .contains(QLatin1Char(',') + QString::number(sietovaAdresa) + QLatin1Char(','));
}

bool StavHlasovania::JeZamok(int sietovaAdresa) const { return ZoznamZamkovObsahuje(zamky, sietovaAdresa); }

StavHlasovania ZistiStavHlasovania() {
  StavHlasovania s;
  s.stav = ZistiStatusHlasovaciehoSystemu();
  if (s.stav != 0)
    s.zamky = gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"));
  return s;
}
