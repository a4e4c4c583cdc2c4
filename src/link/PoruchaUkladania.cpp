#include "link/PoruchaUkladania.h"

#include <QDateTime>

#include "common/Preloz.h"
#include "link/Alarmy.h"
#include "link/Sirena.h"
#include "link/Zurnal.h"
#include "platform/Clock.h"

namespace {

struct Porucha {
  bool databaza = false;
  bool ini = false;
  QString popis;
  QDateTime od;
  bool riadokZapisany = false;  // the journal took the line of the beginning
  bool sirena = false;          // the siren stands in for an alarm row the database refused
};

Porucha p;

QString TextAlarmu() { return Preloz(QStringLiteral("Udalosti zo zariadení sa neukladajú")); }

}  // namespace

void HlasPoruchuUkladania(DruhPoruchyUkladania druh, const QString& popis) {
  const bool zacina = !p.databaza && !p.ini;
  (druh == DruhPoruchyUkladania::Databaza ? p.databaza : p.ini) = true;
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
  if (!p.databaza && !p.ini) return;
  (druh == DruhPoruchyUkladania::Databaza ? p.databaza : p.ini) = false;
  if (p.databaza || p.ini) return;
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

bool UkladanieUdalostiZlyhava() { return p.databaza || p.ini; }

QString PopisPoruchyUkladania() { return UkladanieUdalostiZlyhava() ? p.popis : QString(); }

void VynulujPoruchuUkladania() { p = Porucha(); }
