/*
 * Builds the lunch-order report in memory and then writes it out in one pass. GenerujSumarObedov
 * checks the request, turns the marked entries into device addresses and hands them with the
 * period to ZapisObedy, which reads the orders and then runs one meal query for each. Both queries
 * get the same addresses and bounds, so they look at the same events. Failures collect in the
 * VystupnySubor: its ok() ends the work early, and the result of its Dokonci decides which box the
 * operator sees.
 */
#include "apps/Obedy.h"

#include <QDir>
#include <algorithm>

#include "apps/DotazyZaznamu.h"
#include "apps/ZostavyAplikacii.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/VystupnySubor.h"
#include "keys/VlastnostiKluca.h"
#include "platform/DateText.h"
#include "platform/jet/Jet.h"

using zostavy::Dotaz;

// The entry text is the sole carrier of the address: GenerujSumarObedov gets the number back from
// it through AdresaZRiadkuZariadenia, so a change of format here must still suit that function.
// Without a database or a recordset the list is empty.
QStringList TerminalyObedov() {
  QStringList terminaly;
  if (!gGlobalnaDatabaza) return terminaly;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia = 2 "
                     "ORDER BY sietova_adresa"),
      {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    QString text = QString::number(rs->Fields(0).toInt()) + QStringLiteral(" -");
    const QString umiestnenie = rs->Fields(1).isNull() ? QString() : rs->Fields(1).toString();
    // The blank is added together with the place, so a device without one gives "7 -" with no
    // trailing blank.
    if (!umiestnenie.isEmpty()) text += QLatin1Char(' ') + umiestnenie;
    terminaly << text;
  }
  return terminaly;
}

// The name depends on the period alone, so a second run for the same period aims at the same file.
// In the pattern MM is the month and mm the minute: 4 May 2026 07:05:00 becomes 20260504070500.
QString NazovSuboruObedov(const QDateTime& od, const QDateTime& po) {
  const QString f = QStringLiteral("yyyyMMddHHmmss");
  return QStringLiteral("obed.") + od.toString(f) + QLatin1Char('_') + po.toString(f) + QStringLiteral(".txt");
}

void ZapisObedy(VystupnySubor& z, const ParametreObedov& p) {
  // The detail lines are kept until the tally above them is known.
  QStringList rozpis;
  std::vector<JedloSumaru> sumar;
  struct Objednavka {
    QVariant meno, poradoveCislo;
    QString identifikator;
  };
  // The orders are copied out first, so their recordset is closed before the loop below opens one
  // for each order.
  std::vector<Objednavka> objednavky;
  const DotazZaznamu dotaz = DotazObjednavok(p.adresy, p.od, p.po);
  if (auto rs = Dotaz(z, dotaz.sql, dotaz.parametre)) {
    for (; !rs->Eof(); rs->MoveNext()) objednavky.push_back({rs->Fields(0), rs->Fields(1), rs->Fields(2).toString()});
    zostavy::SkontrolujCitanie(z, *rs);
  }
  for (const Objednavka& o : objednavky) {
    // All report lines are written after this loop, so leaving here means that none has been
    // written yet.
    if (!z.ok()) return;
    QString meno = o.meno.isNull() ? QString() : o.meno.toString();
    if (!o.poradoveCislo.isNull()) meno += QLatin1Char(' ') + QString::number(o.poradoveCislo.toLongLong());
    // Trimming removes the blank put before the number when the name is missing: "Novák" with 2
    // gives "Novák 2", no name with 2 gives "2". With neither the text is empty and the detail
    // line shows the key's identifier.
    meno = meno.trimmed();
    QString jedlo;
    const DotazZaznamu d = DotazJedla(o.identifikator, p.adresy, p.od, p.po);
    if (auto rs = Dotaz(z, d.sql, d.parametre)) {
      // Without a row or a value the meal stays an empty text; the order still counts, under a
      // tally entry of its own.
      if (!rs->Eof() && !rs->Fields(0).isNull()) jedlo = rs->Fields(0).toString();
      zostavy::SkontrolujCitanie(z, *rs);
    }
    // The linear search keeps the meals in order of first occurrence, and texts must match
    // exactly, letter case included. Orders A, B, A give "#1" with 2 for A and "#2" with 1 for B.
    auto it = std::find_if(sumar.begin(), sumar.end(), [&](const JedloSumaru& j) { return j.jedlo == jedlo; });
    if (it == sumar.end()) it = sumar.insert(sumar.end(), JedloSumaru{jedlo, 0});
    ++it->pocet;
    rozpis << QLatin1Char('#') + QString::number(rozpis.size() + 1) + QLatin1Char('\t') + jedlo +
                  QStringLiteral("\t\t") + (meno.isEmpty() ? o.identifikator : meno);
  }

  z.Riadok(Preloz(QStringLiteral("Objednávky obedov")));
  z.Riadok(Preloz(QStringLiteral("Od")) + QStringLiteral(": ") + zostavy::DlhyDatumACas(p.od));
  z.Riadok(Preloz(QStringLiteral("Do")) + QStringLiteral(": ") + zostavy::DlhyDatumACas(p.po));
  z.Riadok();
  z.Riadok(Preloz(QStringLiteral("Zariadenia")) + QLatin1Char('(') + QString::number(p.terminaly.size()) +
           QStringLiteral("):"));
  for (const QString& t : p.terminaly) z.Riadok(t);
  z.Riadok();
  z.Riadok(QStringLiteral("*** ") + Preloz(QStringLiteral("Sumár objednaných obedov")) + QStringLiteral(" ***"));
  for (size_t i = 0; i < sumar.size(); ++i)
    z.Riadok(QLatin1Char('#') + QString::number(i + 1) + QLatin1Char('\t') + QString::number(sumar[i].pocet) +
             QLatin1Char('\t') + sumar[i].jedlo);
  // Each order adds one detail line and one to a single tally entry, so this number equals the sum
  // of the tally.
  z.Riadok(Preloz(QStringLiteral("Celkový počet objednávok")) + QStringLiteral(": ") + QString::number(rozpis.size()));
  z.Riadok();
  z.Riadok(QStringLiteral("*** ") + Preloz(QStringLiteral("Rozpis objednávok")) + QStringLiteral(" ***"));
  for (const QString& r : rozpis) z.Riadok(r);
}

bool GenerujSumarObedov(const PoziadavkaObedov& poziadavka, const std::function<void(PoleObedov)>& presunFokus,
                        const std::function<void(bool)>& zaneprazdneny) {
  // Moves the focus before the box appears and gives false, so that a check can report and leave
  // in one statement.
  auto chyba = [&](PoleObedov pole, const char* text) {
    if (presunFokus) presunFokus(pole);
    zostavy::Upozornenie(QString::fromUtf8(text));
    return false;
  };
  if (poziadavka.terminaly.isEmpty()) return chyba(PoleObedov::Terminaly, "Treba označiť aspoň jedno zariadenie");
  const auto od = platform::ParseGeneralDate(poziadavka.od);
  if (!od) return chyba(PoleObedov::Od, "Treba zadať dátum/čas začiatku objednávania");
  const auto po = platform::ParseGeneralDate(poziadavka.po);
  if (!po) return chyba(PoleObedov::Po, "Treba zadať dátum/čas ukončenia objednávania");
  // Equal moments are refused too: the period must have a length above zero.
  if (!(*od < *po)) return chyba(PoleObedov::Po, "Koncový dátum/čas musí byť neskôr ako začiatočný dátum/čas");

  ParametreObedov p;
  p.od = *od;
  p.po = *po;
  p.terminaly = poziadavka.terminaly;
  // Keeps the addresses in the order of the entries, so both lists match by index.
  for (const QString& t : p.terminaly) p.adresy.push_back(AdresaZRiadkuZariadenia(t));

  if (zaneprazdneny) zaneprazdneny(true);
  const QString cesta = PriecinokExportu() + QLatin1Char('/') + NazovSuboruObedov(p.od, p.po);
  VytvorPriecinokExportu();  // when it cannot be made, opening the file names the cause
  VystupnySubor subor(cesta);
  ZapisObedy(subor, p);
  const bool zapisany = subor.Dokonci();
  // The busy state ends before PotvrdZostavu shows its box; no return may be put between the two
  // calls, or the caller would stay busy.
  if (zaneprazdneny) zaneprazdneny(false);
  return zostavy::PotvrdZostavu(subor, zapisany,
                                Preloz(QStringLiteral("Objednávky obedov boli uložené do súboru")) +
                                    QStringLiteral("\r\n") + QDir::toNativeSeparators(cesta));
}
