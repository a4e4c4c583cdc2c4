#include "link/PopisAdresyDDS.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"

namespace {

// Owner text of the intercom's directory row of this code (address 255):
// name, floor and flat, each with its blank only when it has a value.
QString MajitelKodu(qint32 kod) {
  if (!gGlobalnaDatabaza) return {};
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT meno_majitela, poschodie, cislo_bytu FROM zoznam_telefonov WHERE sietova_adresa = 255 "
                     "AND kod_telefonu = ?"),
      {kod}, jet::RecordsetType::ForwardOnly);
  if (!rs || rs->Eof()) return {};
  QString t;
  if (!rs->Fields(0).isNull()) t += rs->Fields(0).toString() + QLatin1Char(' ');
  if (!rs->Fields(1).isNull()) t += rs->Fields(1).toString() + QLatin1Char(' ');
  if (!rs->Fields(2).isNull()) t += rs->Fields(2).toString();
  return t.trimmed();
}

}  // namespace

QString PopisAdresyDDS(qint32 adresa) {
  if (adresa >= 1 && adresa <= 8) return Preloz(QStringLiteral("EV")) + QLatin1Char(' ') + QString::number(adresa);
  if (adresa < 4096 || adresa > 8096) return QStringLiteral("???");
  const qint32 x = adresa - 4096;
  const qint32 h = x % 4;
  const qint32 kod = x / 4;
  QString t = h == 0 ? QStringLiteral("DTH ") : Preloz(QStringLiteral("DTV")) + QString::number(h) + QLatin1Char(' ');
  // The keypad form is that of the whole address, handset included: the
  // handsets of one phone are dialled differently.
  const QString klavesnica = x >= 1296 ? QStringLiteral("XXXX")
                                       : QString::number(x / 216 + 1) + QString::number((x % 216) / 36 + 1) +
                                             QString::number((x % 36) / 6 + 1) + QString::number(x % 6 + 1);
  t += QLatin1Char('(') + Preloz(QStringLiteral("SČ")) + QLatin1Char(':') +
       QStringLiteral("%1").arg(kod, 3, 10, QLatin1Char('0')) + QLatin1Char(' ') + Preloz(QStringLiteral("IČ")) +
       QLatin1Char(':') + klavesnica + QLatin1Char(')');
  const QString majitel = MajitelKodu(kod);
  return majitel.isEmpty() ? t : majitel + QLatin1Char(' ') + t;
}
