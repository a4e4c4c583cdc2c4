/*
 * Writes the key inventory to a text file: used keys with their event counts and unused keys,
 * first for owners and then for visitors, followed by doors reported as not shut. GenerujInventuru
 * checks the request, turns it into parameters and opens the output; ZapisInventuru lays out the
 * report and calls the section writers. They share one VystupnySubor, which is passed to the
 * queries as well as written to, and its ok() ends the loops that run a query per line. Dokonci
 * must come before the result is confirmed to the operator.
 */
#include "apps/Inventura.h"

#include <QDir>

#include "apps/DotazyZaznamu.h"
#include "apps/ZostavyAplikacii.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "common/VystupnySubor.h"
#include "keys/VlastnostiKluca.h"
#include "link/SpracovanieUdalosti.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/jet/Jet.h"

using zostavy::Dotaz;
using Rozsah = PoziadavkaInventury::Rozsah;

namespace {

const QString kHviezdicky = QStringLiteral("****************");

// The list's count line: "(n)", and ":" only when something follows.
QString RiadokPoctu(const QString& text, qsizetype n) {
  return Preloz(text) + QLatin1Char('(') + QString::number(n) + QLatin1Char(')') +
         (n > 0 ? QStringLiteral(":") : QString());
}

// The name and number stay variants so that a database null reaches NazovKlucaInventury, which
// prints it as nothing.
struct Kluc {
  QString identifikator;
  QVariant meno, poradoveCislo;
};

// The whole list is read into memory because its size is printed above the names. This also ends
// the walk before the caller starts a count query for each key. If the query gives no recordset,
// the list is empty.
std::vector<Kluc> Kluce(VystupnySubor& z, const ParametreInventury& p, bool navsteva, bool pouzite) {
  const DotazZaznamu d = DotazKlucovInventury(navsteva, pouzite, p.od, p.po, p.skupiny, p.adresy);
  std::vector<Kluc> kluce;
  if (auto rs = Dotaz(z, d.sql, d.parametre)) {
    for (; !rs->Eof(); rs->MoveNext()) kluce.push_back({rs->Fields(0).toString(), rs->Fields(1), rs->Fields(2)});
    zostavy::SkontrolujCitanie(z, *rs);
  }
  return kluce;
}

// One pass over owners or visitors. Each used key costs a query of its own, so the progress text
// counts them, while the unused keys need just the one list query.
void Prechod(VystupnySubor& z, const ParametreInventury& p, bool navsteva, const StavPrace& stav) {
  OznamStav(stav, Preloz(navsteva ? QStringLiteral("Generovanie zoznamu použitých kľúčov návštevy...")
                                  : QStringLiteral("Generovanie zoznamu použitých kľúčov vlastníkov...")));
  z.Riadok(navsteva ? QStringLiteral("Návštevy") : QStringLiteral("Vlastníci"));
  z.Riadok();
  const std::vector<Kluc> pouzite = Kluce(z, p, navsteva, true);
  z.Riadok(RiadokPoctu(QStringLiteral("Použité kľúče"), pouzite.size()));
  // Once the file is no longer ok, the remaining count queries are skipped.
  for (size_t i = 0; i < pouzite.size() && z.ok(); ++i) {
    OznamStav(stav, QStringLiteral("Zistenie počtov: ") + QString::number(i + 1) + QLatin1Char('/') +
                        QString::number(pouzite.size()));
    const Kluc& k = pouzite[i];
    // Stays 0 when the count cannot be read, so the key still gets its line.
    qint64 pocet = 0;
    const DotazZaznamu pocty = DotazPoctuInventury(k.identifikator, p.od, p.po);
    if (auto rs = Dotaz(z, pocty.sql, pocty.parametre)) {
      if (!rs->Eof()) pocet = rs->Fields(0).toLongLong();
      zostavy::SkontrolujCitanie(z, *rs);
    }
    z.Riadok(NazovKlucaInventury(k.meno, k.poradoveCislo, k.identifikator) + QLatin1Char(' ') + QString::number(pocet) +
             QLatin1Char('x'));
  }
  z.Riadok();
  OznamStav(stav, Preloz(navsteva ? QStringLiteral("Generovanie zoznamu nepoužitých kľúčov návštevy...")
                                  : QStringLiteral("Generovanie zoznamu nepoužitých kľúčov vlastníkov...")));
  const std::vector<Kluc> nepouzite = Kluce(z, p, navsteva, false);
  z.Riadok(RiadokPoctu(QStringLiteral("Nepoužité kľúče"), nepouzite.size()));
  for (const Kluc& k : nepouzite) z.Riadok(NazovKlucaInventury(k.meno, k.poradoveCislo, k.identifikator));
}

// The identifier of the device's last event before `kedy`, labelled with its
// register row's name. Any event counts, a pseudo-key too: a door reported
// left open again names the door-not-shut pseudo-key, which tells that nobody
// used the door between the two reports.
QString PredoslyKluc(VystupnySubor& z, int adresa, const QDateTime& kedy) {
  QString identifikator;
  const DotazZaznamu d = DotazPredoslehoKluca(adresa, kedy);
  if (auto rs = Dotaz(z, d.sql, d.parametre)) {
    if (!rs->Eof()) identifikator = rs->Fields(0).toString();
    zostavy::SkontrolujCitanie(z, *rs);
  }
  // With no earlier event at the device, the door's line carries just its time.
  if (identifikator.isEmpty()) return {};
  QString meno;
  // The identifier may have no register row; the label is then the identifier alone in brackets.
  if (auto rs = Dotaz(z,
                      QStringLiteral("SELECT TOP 1 meno_majitela, poradove_cislo_pre_rovnake_meno FROM zoznam_klucov "
                                     "WHERE identifikator_kluca = ?"),
                      {identifikator})) {
    if (!rs->Eof()) {
      if (!rs->Fields(0).isNull()) meno += rs->Fields(0).toString() + QLatin1Char(' ');
      if (!rs->Fields(1).isNull()) meno += rs->Fields(1).toString();
    }
    zostavy::SkontrolujCitanie(z, *rs);
  }
  // Trimming before the bracket drops the space left by a missing number: "Meno(ID)", where
  // NazovKlucaInventury gives "Meno (ID)".
  return meno.trimmed() + QLatin1Char('(') + identifikator + QLatin1Char(')');
}

void NezatvoreneDvere(VystupnySubor& z, const ParametreInventury& p, const StavPrace& stav) {
  OznamStav(stav, QStringLiteral("Preverenie nezatvorených dverí..."));
  // An empty address list asks for the doors of all devices, which is what a scope other than
  // Zariadenia gets.
  const DotazZaznamu d =
      DotazDveriInventury(p.od, p.po, p.rozsah == Rozsah::Zariadenia ? p.adresy : std::vector<int>{});
  // Collected first, since the heading shows their number and each one then needs further queries
  // in PredoslyKluc.
  std::vector<std::pair<int, QDateTime>> udalosti;
  if (auto rs = Dotaz(z, d.sql, d.parametre)) {
    for (; !rs->Eof(); rs->MoveNext()) udalosti.emplace_back(rs->Fields(0).toInt(), rs->Fields(1).toDateTime());
    zostavy::SkontrolujCitanie(z, *rs);
  }
  // Without such events the section is left out entirely, stars and heading included.
  if (udalosti.empty()) return;
  z.Riadok();
  z.Riadok();
  z.Riadok(kHviezdicky);
  z.Riadok();
  z.Riadok();
  z.Riadok(Preloz(QStringLiteral("Nezatvorené dvere(")) + QString::number(udalosti.size()) + QLatin1Char(')'));
  for (const auto& [adresa, kedy] : udalosti) {
    if (!z.ok()) return;
    z.Riadok(DoDalsejZony(platform::GeneralDateText(kedy)) + PredoslyKluc(z, adresa, kedy));
  }
}

}  // namespace

ObdobieInventury PredvoleneObdobieInventury(const QDateTime& teraz) {
  // Counting from the first of the month avoids any shortening of the day: 15 March gives 1
  // January 00:00, and a day in January gives 1 November of the previous year.
  const QDate prvy(teraz.date().year(), teraz.date().month(), 1);
  return {QDateTime(prvy.addMonths(-2), QTime(0, 0)), teraz};
}

QString NazovKlucaInventury(const QVariant& meno, const QVariant& poradoveCislo, const QString& identifikator) {
  // Trimming matters when name and number are both null: " (ID)" becomes "(ID)".
  const QString text = (meno.isNull() ? QString() : meno.toString()) + QLatin1Char(' ') +
                       (poradoveCislo.isNull() ? QString() : poradoveCislo.toString()) + QLatin1Char('(') +
                       identifikator + QLatin1Char(')');
  return text.trimmed();
}

// Pads to the next multiple of 14 characters: 10 characters become 14 and 19 become 28. A text of
// exactly 14 gets no padding, and an empty one becomes 14 spaces.
QString DoDalsejZony(const QString& text) {
  const qsizetype zona = ((text.size() - 1) / 14 + 1) * 14;  // the column before the next zone
  return text.leftJustified(std::max<qsizetype>(zona, 14));
}

void ZapisInventuru(VystupnySubor& z, const ParametreInventury& p, const StavPrace& stav) {
  z.Riadok(QStringLiteral("Inventúra kľúčov"));
  z.Riadok();
  z.Riadok(Preloz(QStringLiteral("Od")) + QStringLiteral(": ") + zostavy::DlhyDatumACas(p.od));
  z.Riadok(Preloz(QStringLiteral("Do")) + QStringLiteral(": ") + zostavy::DlhyDatumACas(p.po));
  z.Riadok();
  if (p.rozsah == Rozsah::Skupiny) {
    z.Riadok(Preloz(QStringLiteral("Kľúče sú zo skupín:")));
    for (const QString& s : p.skupiny) z.Riadok(QLatin1Char(' ') + s);
  } else if (p.rozsah == Rozsah::Zariadenia) {
    z.Riadok(Preloz(QStringLiteral("Kľúče sú na zariadeniach")) + QLatin1Char(':'));
    for (const QString& s : p.zariadenia) z.Riadok(QLatin1Char(' ') + s);
  }
  // The two blank lines close the selection block, which is not printed for Vsetky.
  if (p.rozsah != Rozsah::Vsetky) {
    z.Riadok();
    z.Riadok();
  }
  Prechod(z, p, false, stav);
  z.Riadok();
  z.Riadok(kHviezdicky);
  z.Riadok();
  Prechod(z, p, true, stav);
  // A selection by groups has no door section.
  if (p.rozsah != Rozsah::Skupiny) NezatvoreneDvere(z, p, stav);
}

// No separator is added, so gAdresarAplikacie has to end with one.
QString CestaInventury() { return gAdresarAplikacie + QStringLiteral("inventura_klucov.txt"); }

// The checks run in a fixed order and the first failure ends the call with one message, before the
// output file is touched. Focus moves ahead of the message, and the callbacks are tested first
// because calling an empty std::function throws.
bool GenerujInventuru(const PoziadavkaInventury& poziadavka, const PriebehInventury& priebeh) {
  auto fokus = [&](PoleInventury pole) {
    if (priebeh.presunFokus) priebeh.presunFokus(pole);
  };
  const auto od = platform::ParseGeneralDate(poziadavka.od);
  if (!od) {
    fokus(PoleInventury::Od);
    zostavy::Upozornenie(QStringLiteral("Treba zadať korektný začiatočný dátum"));
    return false;
  }
  const auto po = platform::ParseGeneralDate(poziadavka.po);
  if (!po) {
    fokus(PoleInventury::Po);
    zostavy::Upozornenie(QStringLiteral("Treba zadať korektný koncový dátum"));
    return false;
  }
  if (poziadavka.rozsah == Rozsah::Skupiny && poziadavka.skupiny.isEmpty()) {
    zostavy::Upozornenie(QStringLiteral("Treba označiť aspoň jednu skupinu"));
    return false;
  }
  if (poziadavka.rozsah == Rozsah::Zariadenia && poziadavka.zariadenia.isEmpty()) {
    zostavy::Upozornenie(QStringLiteral("Treba označiť aspoň jedno zariadenie"));
    return false;
  }
  // ZapisInventuru has no branch for Ziadny and would list keys without restriction, so it must be
  // stopped here.
  if (poziadavka.rozsah == Rozsah::Ziadny) {
    fokus(PoleInventury::Rozsah);
    zostavy::Upozornenie(QStringLiteral("Treba zvoliť kategóriu kľúčov na inventúru"));
    return false;
  }
  ParametreInventury p;
  p.od = *od;
  p.po = *po;
  p.rozsah = poziadavka.rozsah;
  // Just the list belonging to the chosen scope is copied. DotazKlucovInventury decides by which
  // list is filled, so marks left in the other list would otherwise narrow the result.
  if (p.rozsah == Rozsah::Skupiny) p.skupiny = poziadavka.skupiny;
  if (p.rozsah == Rozsah::Zariadenia) {
    p.zariadenia = poziadavka.zariadenia;
    for (const QString& text : p.zariadenia) p.adresy.push_back(AdresaZRiadkuZariadenia(text));
  }

  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(true);
  const QString cesta = CestaInventury();
  VystupnySubor subor(cesta);
  ZapisInventuru(subor, p, priebeh.stav);
  // The status text is cleared and the busy pointer switched off whether or not the file was
  // written; PotvrdZostavu then gets the outcome.
  const bool zapisany = subor.Dokonci();
  OznamStav(priebeh.stav, QString());
  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(false);
  return zostavy::PotvrdZostavu(subor, zapisany,
                                Preloz(QStringLiteral("Inventúra bola uložená do súboru")) + QStringLiteral("\r\n") +
                                    QDir::toNativeSeparators(cesta) + QStringLiteral("\r\n"));
}
