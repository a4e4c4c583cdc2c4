/*
 * Copies the device list out of the database, then works through it one device at a time over the
 * given port, reporting progress through the caller's callbacks. Nothing is returned: a device
 * that fails is passed over.
 */
#include "link/SynchronizaciaCasu.h"

#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "platform/Clock.h"

namespace {
constexpr double kLehota = 0.3;
constexpr int kPokusy = 5;
}  // namespace

void SynchronizujCasZariadeni(claComm* port, const QString& titul, const PriebehSynchronizacie& priebeh) {
  struct Cielove {
    int adresa;
    QString umiestnenie;
  };
  // Filled before the first command, so no recordset stays open during the exchanges. Without a
  // database or a recordset it stays empty and the run sends nothing.
  std::vector<Cielove> zariadenia;
  if (gGlobalnaDatabaza) {
    if (auto rs = gGlobalnaDatabaza->OpenRecordset(
            QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE nevypytovat = False AND "
                           "typ_zariadenia <> 4 ORDER BY sietova_adresa"),
            {}, jet::RecordsetType::Snapshot)) {
      for (; !rs->Eof(); rs->MoveNext()) zariadenia.push_back({rs->Fields(0).toInt(), rs->Fields(1).toString()});
    }
  }
  // Calling an empty std::function throws, so a missing callback counts as no stop.
  const auto prerusene = [&] { return priebeh.prerusene && priebeh.prerusene(); };
  for (const Cielove& z : zariadenia) {
    if (priebeh.nadpis)
      priebeh.nadpis(titul + QLatin1Char(':') + QString::number(z.adresa) + QLatin1Char('-') + z.umiestnenie);
    if (priebeh.log) priebeh.log(Preloz(QStringLiteral("Nastavenie času")));
    // The clock is read anew for each device, so waiting on earlier ones doesn't make the time
    // stale.
    const QByteArray odpoved = PosliPrikaz(port, z.adresa, PrikazNastavCas(platform::Now().time()), kLehota, kPokusy);
    // Tested before the reply is judged: a stop here leaves this device without the date command.
    if (prerusene()) return;
    if (!OdpovedJeOK(odpoved)) continue;
    if (priebeh.log) priebeh.log(Preloz(QStringLiteral("Nastavenie dátumu")));
    PosliPrikaz(port, z.adresa, PrikazNastavDatum(platform::Now().date()), kLehota, kPokusy);
    if (prerusene()) return;
  }
}
