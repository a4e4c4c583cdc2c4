#include "link/PoruchaUkladania.h"

#include <QDateTime>

#include "common/Preloz.h"
#include "link/Alarmy.h"
#include "link/Sirena.h"
#include "link/Vypytovanie.h"
#include "link/Zurnal.h"
#include "platform/Clock.h"

namespace {

struct Porucha {
  bool databaza = false;
  bool ini = false;
  bool log = false;
  QString popis;
  QDateTime od;
  bool riadokZapisany = false;  // the journal took the line of the beginning
  bool sirena = false;          // the siren stands in for an alarm row the database refused
};

Porucha p;

bool& Priznak(DruhPoruchyUkladania druh) {
  switch (druh) {
    case DruhPoruchyUkladania::Databaza:
      return p.databaza;
    case DruhPoruchyUkladania::Ini:
      return p.ini;
    case DruhPoruchyUkladania::LogNaDisku:
      break;
  }
  return p.log;
}

QString TextAlarmu() { return Preloz(QStringLiteral("Udalosti zo zariadení sa neukladajú")); }

}  // namespace

void HlasPoruchuUkladania(DruhPoruchyUkladania druh, const QString& popis) {
  const bool zacina = !UkladanieUdalostiZlyhava();
  Priznak(druh) = true;
  p.popis = popis;
  if (!zacina) return;
  p.od = platform::Now();
  p.riadokZapisany = ZapisDoZurnaluSVysledkom(Preloz(QStringLiteral("Udalosti sa neukladajú: ~!1"), popis), 255);
  if (!ZaradAlarmVzdy(255, TextAlarmu(), false)) {
    p.sirena = true;
    SpustiSirenu();
  }
}

void HlasUspesneUkladanie(DruhPoruchyUkladania druh) {
  if (!UkladanieUdalostiZlyhava()) return;
  // This success would end the stall: one kind of write working says
  // nothing of the others, which may not have been tried since the stall
  // began (or since a start), so they are tried first.
  if (Priznak(druh) && int(p.databaza) + int(p.ini) + int(p.log) == 1) OverUkladaniePredObnovenim(druh);
  Priznak(druh) = false;
  if (UkladanieUdalostiZlyhava()) return;
  // The beginning goes into the journal now, when it could not go then.
  if (!p.riadokZapisany)
    ZapisDoZurnalu(Preloz(QStringLiteral("Udalosti sa neukladali od ~!1: ~!2"),
                          p.od.toString(QStringLiteral("d.M.yyyy H:mm:ss")), p.popis),
                   255);
  ZapisDoZurnalu(Preloz(QStringLiteral("Ukladanie udalostí obnovené")), 255);
  UkonciAlarm(255, TextAlarmu());
  // The siren stood in for the alarm row; an unconfirmed alarm of another
  // cause keeps it sounding.
  if (p.sirena && !ExistujeNepotvrdenyAlarm()) ZastavSirenu();
  p = Porucha();
}

bool UkladanieUdalostiZlyhava() { return p.databaza || p.ini || p.log; }

QString PopisPoruchyUkladania() { return UkladanieUdalostiZlyhava() ? p.popis : QString(); }

void VynulujPoruchuUkladania() { p = Porucha(); }
