/*
 * Stores the route of a watch round and measures recorded events against it. The route is edited
 * as text lines, which RiadokZastavky builds and two parsers take apart again when
 * UlozTrasuObchodzky writes them to kontrola_obchodzky. VyhodnotObchodzku loads the group, the
 * route and the events of a period and hands them to PrechodObchodzky, which does the comparison
 * on plain lists and gets place names through a callback.
 */
#include "apps/Obchodzka.h"

#include "apps/DotazyZaznamu.h"
#include "apps/ZostavyAplikacii.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "db/Schema.h"
#include "platform/DateText.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

// Minutes between two moments, each cut to its whole minute.
qint64 UplynuleMinuty(const QDateTime& od, const QDateTime& po) {
  // Cutting the seconds makes 08:00:59 to 08:01:00 count as 1 minute. Each change of date adds
  // 1440: from 22:50 to 00:10 the next day is 1440 + 10 - 1370 = 80.
  const auto minuta = [](const QTime& t) { return t.hour() * 60 + t.minute(); };
  return od.date().daysTo(po.date()) * 1440 + minuta(po.time()) - minuta(od.time());
}

}  // namespace

// The parsers below depend on this layout: minutes before the first blank, address behind the last
// "-", so hyphens in miesto do no harm. 7 minutes become "07", 120 stay "120".
QString RiadokZastavky(int minuty, const QString& miesto, int adresa) {
  return QStringLiteral("%1").arg(minuty, 2, 10, QLatin1Char('0')) + QLatin1Char(' ') + miesto + QString(50, u' ') +
         QLatin1Char('-') + QString::number(adresa);
}

int MinutyZRiadkuZastavky(const QString& riadok) {
  if (!riadok.contains(u'-')) return 0;
  return riadok.section(u' ', 0, 0).toInt();
}

int AdresaZRiadkuZastavky(const QString& riadok) {
  const qsizetype pomlcka = riadok.lastIndexOf(u'-');
  if (pomlcka < 0) return -1;
  bool ok = false;
  const int adresa = riadok.mid(pomlcka + 1).trimmed().toInt(&ok);
  return ok ? adresa : -1;
}

std::optional<int> CasDorazenia(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  const int minuty = t.toInt(&ok);
  // Writing the number back and comparing rejects forms that toInt accepts, such as "07" or "+5";
  // " 15 " passes after the trim.
  if (!ok || minuty < 1 || QString::number(minuty) != t) return std::nullopt;
  return minuty;
}

QStringList NacitajTrasuObchodzky() {
  QStringList riadky;
  auto rs =
      zostavy::Citaj(QStringLiteral("SELECT k.cas_dorazenia_minuty, z.umiestnenie, k.sietova_adresa "
                                    "FROM kontrola_obchodzky k LEFT JOIN zariadenia z "
                                    "ON k.sietova_adresa = z.sietova_adresa ORDER BY k.poradove_cislo_zastavky"));
  for (; rs && !rs->Eof(); rs->MoveNext())
    riadky << RiadokZastavky(rs->Fields(0).toInt(), rs->Fields(1).toString(), rs->Fields(2).toInt());
  return riadky;
}

QString SkupinaObchodzkarov() {
  if (!gGlobalnaDatabaza) return {};
  return gGlobalnaDatabaza->GetProperty(db::kSkupinaObchodzkarov).value_or(QString());
}

bool UlozTrasuObchodzky(const QStringList& riadky, const std::optional<QString>& skupina,
                        const std::function<void(int)>& vyberRiadok) {
  if (riadky.isEmpty()) {
    zostavy::Upozornenie(QStringLiteral("Treba vytvoriť aspoň jednu zastávku"));
    return false;
  }
  if (!skupina) {
    zostavy::Upozornenie(QStringLiteral("Zvoľte si skupinu obchôdzkárov"));
    return false;
  }
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  auto chybaDb = [&db] {
    // Copied before the rollback. The message comes after it, so that no transaction stays open
    // while the operator reads.
    const QString popis = db.lastError().description;
    db.Rollback();
    platform::MsgBox(popis, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  };
  if (!db.BeginTrans()) return chybaDb();
  // Deleted inside the transaction, so the rollback for a faulty line found later in the loop
  // brings the old route back.
  if (!db.Execute(QStringLiteral("DELETE FROM kontrola_obchodzky"))) return chybaDb();
  if (!db.SetProperty(db::kSkupinaObchodzkarov, *skupina)) return chybaDb();
  for (int i = 0; i < riadky.size(); ++i) {
    const int minuty = MinutyZRiadkuZastavky(riadky[i]);
    const int adresa = AdresaZRiadkuZastavky(riadky[i]);
    // The parsers report an unusable line as 0 minutes or address -1.
    if (minuty < 1 || adresa < 0) {
      db.Rollback();
      if (vyberRiadok) vyberRiadok(i);
      zostavy::Upozornenie(QStringLiteral("Zastávka obchôdzky nie je korektne definovaná"));
      return false;
    }
    if (!db.Execute(QStringLiteral("INSERT INTO kontrola_obchodzky (poradove_cislo_zastavky, sietova_adresa, "
                                   "cas_dorazenia_minuty) VALUES (?, ?, ?)"),
                    {i + 1, adresa, minuty}))
      return chybaDb();
  }
  if (!db.CommitTrans()) return chybaDb();
  return true;
}

QString PrechodObchodzky(const std::vector<ZastavkaObchodzky>& trasa, const std::vector<UdalostObchodzky>& udalosti,
                         const std::function<QString(int)>& miesto) {
  QString text;
  // Each line goes in front, so the text reads from the newest event to the oldest.
  auto pridaj = [&text](const QString& riadok) { text = riadok + kNovyRiadok + text; };
  size_t ocakavana = trasa.size() - 1;  // so that the first search is for stop 1
  size_t pozicia = 0;
  std::optional<QDateTime> predosla;
  bool prvaZapisana = false;
  // With an empty route the start value above wraps round, but the loop is not entered and the
  // modulo does not divide by 0.
  while (!trasa.empty() && pozicia < udalosti.size()) {
    ocakavana = (ocakavana + 1) % trasa.size();
    const ZastavkaObchodzky& zastavka = trasa[ocakavana];
    // Events of other devices are passed over for good. With the route 1, 2, 3 and events at 1, 3,
    // 2, 1 the walk matches 1 and 2, finds no 3 after them and ends.
    size_t j = pozicia;
    while (j < udalosti.size() && udalosti[j].sietovaAdresa != zastavka.sietova_adresa) ++j;
    if (j == udalosti.size()) break;
    const UdalostObchodzky& u = udalosti[j];
    if (predosla) {
      const qint64 minuty = UplynuleMinuty(*predosla, u.datumCas);
      // The allowance runs from the previous matched event: with 10 minutes allowed, 08:00 to
      // 08:13 is a delay of 3, and exactly 10 gives no line. Stop 1 is measured from the second
      // round on, against the last stop.
      if (minuty > zastavka.cas_dorazenia_minuty)
        pridaj(platform::GeneralDateText(u.datumCas) + QLatin1Char(' ') + Preloz(QStringLiteral("Meškanie")) +
               QLatin1Char(':') + QString::number(minuty - zastavka.cas_dorazenia_minuty) +
               Preloz(QStringLiteral("minút")) + QStringLiteral(" - ") + miesto(zastavka.sietova_adresa));
    }
    predosla = u.datumCas;
    if (!prvaZapisana) {
      pridaj(platform::GeneralDateText(u.datumCas) + QLatin1Char(' ') + Preloz(QStringLiteral("Prvá udalosť")) +
             QStringLiteral(" - ") + miesto(u.sietovaAdresa));
      prvaZapisana = true;
    }
    pozicia = j + 1;
  }
  if (!prvaZapisana) return Preloz(QStringLiteral("Nie sú vyhovujúce udalosti"));
  // The list is not empty here, since a first event was matched. Its last event is taken, matched
  // or not, so udalosti must be in order of time.
  const UdalostObchodzky& posledna = udalosti.back();
  pridaj(platform::GeneralDateText(posledna.datumCas) + QLatin1Char(' ') + Preloz(QStringLiteral("Posledná udalosť")) +
         QStringLiteral(" - ") + miesto(posledna.sietovaAdresa));
  return text;
}

QString MiestoZariadeniaObchodzky(int adresa) {
  auto rs = zostavy::Citaj(QStringLiteral("SELECT umiestnenie FROM zariadenia WHERE sietova_adresa = ?"), {adresa});
  if (rs && !rs->Eof() && !rs->Fields(0).isNull()) return rs->Fields(0).toString();
  return Preloz(QStringLiteral("Sieťová adresa")) + QLatin1Char(':') + QString::number(adresa);
}

// An empty optional means that a check failed and the operator was told; a round without fitting
// events is a result with its own text.
std::optional<QString> VyhodnotObchodzku(const std::optional<QDateTime>& od, const std::optional<QDateTime>& po,
                                         const std::function<void(PoleObchodzky)>& presunFokus) {
  auto bezPrekladu = [](const char* text) {
    platform::MsgBox(QString::fromUtf8(text), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
  };
  if (!od) {
    if (presunFokus) presunFokus(PoleObchodzky::Od);
    bezPrekladu("Zadajte začiatočný dátum/čas");
    return std::nullopt;
  }
  if (!po) {
    if (presunFokus) presunFokus(PoleObchodzky::Po);
    bezPrekladu("Zadajte koncový dátum/čas");
    return std::nullopt;
  }
  const QString skupina = SkupinaObchodzkarov();
  if (skupina.isEmpty()) {
    zostavy::Upozornenie(QStringLiteral("Nie je definovaná skupina obchôdzkarov"));
    return std::nullopt;
  }
  std::vector<ZastavkaObchodzky> trasa;
  auto rs =
      zostavy::Citaj(QStringLiteral("SELECT sietova_adresa, cas_dorazenia_minuty FROM kontrola_obchodzky "
                                    "ORDER BY poradove_cislo_zastavky"));
  for (; rs && !rs->Eof(); rs->MoveNext()) trasa.push_back({rs->Fields(0).toInt(), rs->Fields(1).toInt()});
  if (trasa.empty()) {
    zostavy::Upozornenie(QStringLiteral("Treba definovať aspoň jednu zastávku obchôdzky"));
    return std::nullopt;
  }
  std::vector<UdalostObchodzky> udalosti;
  const DotazZaznamu d = DotazUdalostiObchodzky(skupina, *od, *po);
  rs = zostavy::Citaj(d.sql, d.parametre);
  for (; rs && !rs->Eof(); rs->MoveNext()) udalosti.push_back({rs->Fields(0).toDateTime(), rs->Fields(1).toInt()});
  return PrechodObchodzky(trasa, udalosti, MiestoZariadeniaObchodzky);
}
