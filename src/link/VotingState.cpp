/*
 * Takes one snapshot of the voting state from the INI file, which JeZamok then tests in memory
 * without another read.
 */
#include "link/VotingState.h"

#include "common/CVexIni.h"
#include "platform/Numeric.h"

int ZistiStatusHlasovaciehoSystemu(int vekMs) {
  return platform::ToLong(platform::ToNumber(
      gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU"), vekMs)));
}

bool ZoznamZamkovObsahuje(const QString& zoznam, int sietovaAdresa) {
  // The added commas make only whole entries match: 5 is found in "3,5,12" but not in "3,15"; a
  // blank beside a number prevents its match.
  return (QLatin1Char(',') + zoznam + QLatin1Char(','))
      .contains(QLatin1Char(',') + QString::number(sietovaAdresa) + QLatin1Char(','));
}

bool StavHlasovania::JeZamok(int sietovaAdresa) const { return ZoznamZamkovObsahuje(zamky, sietovaAdresa); }

StavHlasovania ZistiStavHlasovania(int vekMs) {
  StavHlasovania s;
  s.stav = ZistiStatusHlasovaciehoSystemu(vekMs);
  // In state 0 the list stays empty, so JeZamok is false for every address.
  if (s.stav != 0)
    s.zamky = gIniSubor.IniString(QStringLiteral("MAIN"), QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE"), vekMs);
  if (s.stav == 3) s.tajne = gIniSubor.IniBool(QStringLiteral("MAIN"), QStringLiteral("TAJNE_HLASOVANIE"));
  return s;
}
