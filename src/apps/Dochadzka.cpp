#include "apps/Dochadzka.h"

#include <QDir>
#include <cmath>
#include <optional>

#include "apps/DotazyZaznamu.h"
#include "apps/ZostavyAplikacii.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "common/VystupnySubor.h"
#include "keys/VlastnostiKluca.h"
#include "link/CasZariadenia.h"
#include "platform/Clock.h"
#include "platform/DateText.h"
#include "platform/jet/Jet.h"

using zostavy::Dotaz;
using zostavy::Otazniky;

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

QString Orezany(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

bool JeVystup(int kod) { return kod == 2 || (kod >= 101 && kod <= 109); }

// The day's summary: presence, and the total only when it differs.
QString SuhrnDna(qint32 pritomnost, qint32 celkovo) {
  QString text =
      QLatin1Char('\t') + Preloz(QStringLiteral("Prítomnosť:")) + QLatin1Char(' ') + TrvanieDochadzky(pritomnost);
  if (pritomnost != celkovo)
    text += QLatin1Char('\t') + Preloz(QStringLiteral("Celkový čas:")) + QLatin1Char(' ') + TrvanieDochadzky(celkovo);
  return text + kNovyRiadok + kNovyRiadok;
}

// The plain difference of two date-times in seconds, as the calendar counts
// them (no change of summer time in between).
qint64 RozdielSekund(const QDateTime& od, const QDateTime& po) {
  return od.date().daysTo(po.date()) * 86400 + od.time().secsTo(po.time());
}

}  // namespace

std::vector<ZariadenieDochadzky> ZariadeniaDochadzky() {
  std::vector<ZariadenieDochadzky> zariadenia;
  if (!gGlobalnaDatabaza) return zariadenia;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT z.sietova_adresa, z.umiestnenie, p.ponuknut_pri_generovani_dochadzky FROM zariadenia z "
                     "LEFT JOIN parametre_zamkov p ON p.sietova_adresa = z.sietova_adresa "
                     "WHERE z.typ_zariadenia IN (1, 3, 4) ORDER BY z.sietova_adresa"),
      {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    ZariadenieDochadzky z;
    z.text = QString::number(rs->Fields(0).toInt()) + QLatin1Char('-') + Orezany(rs->Fields(1));
    z.ponuknut = !rs->Fields(2).isNull() && rs->Fields(2).toBool();
    zariadenia.push_back(z);
  }
  // A device is marked at the first entry of its text (two devices of one
  // address cannot exist, so the first entry is its own).
  return zariadenia;
}

ObdobieDochadzky PredvoleneObdobieDochadzky(const QDateTime& teraz) {
  const QDate prvyTohto(teraz.date().year(), teraz.date().month(), 1);
  ObdobieDochadzky o;
  o.koniec = QDateTime(prvyTohto, QTime(0, 0)).addSecs(-1);
  o.zaciatok = QDateTime(QDate(o.koniec.date().year(), o.koniec.date().month(), 1), QTime(0, 0));
  return o;
}

QString TrvanieDochadzky(qint64 sekundy) {
  auto dve = [](qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
  return dve(sekundy / 3600) + QLatin1Char(':') + dve((sekundy / 60) % 60) + QLatin1Char(':') + dve(sekundy % 60);
}

QString DenADatumDochadzky(const QDateTime& d) {
  return zostavy::SkratkaDna(d.date()) + QLatin1Char('-') + platform::GeneralDateText(d);
}

QString DochadzkaKluca(const std::vector<UdalostDochadzky>& udalosti, bool lenSumar, bool stlpecZariadenia) {
  QString vystup;
  bool vnutri = false;
  CasZariadenia casVstupu = 0;
  std::optional<QDateTime> referencia;
  std::optional<QDate> predoslyDen;  // the zero date: the first event always opens a day
  qint32 pritomnostDna = 0, celkovoDna = 0;
  qint64 sucetPritomnosti = 0, sucetCelkovo = 0;

  for (const UdalostDochadzky& u : udalosti) {
    QString kus;
    if (predoslyDen != u.datumCas.date()) {
      if (referencia) {
        sucetPritomnosti += pritomnostDna;
        sucetCelkovo += celkovoDna;
        kus = SuhrnDna(pritomnostDna, celkovoDna);
      }
      // Set only here and never cleared: a day that begins otherwise keeps
      // the reference entry of an earlier day.
      if (u.kod == 1) referencia = u.datumCas;
      pritomnostDna = 0;
      celkovoDna = 0;
    }
    predoslyDen = u.datumCas.date();
    if (!lenSumar) kus += DenADatumDochadzky(u.datumCas) + QLatin1Char('\t');
    if (stlpecZariadenia && !lenSumar) kus += u.zariadenie.left(20).leftJustified(20) + QLatin1Char('\t');
    if (!lenSumar) kus += (u.pomenovanieDp.isEmpty() ? QString::number(u.kod) : u.pomenovanieDp) + QLatin1Char('\t');

    if (u.kod == 1) {
      casVstupu = DatumNaSekundy(u.datumCas);
      vnutri = true;
    } else if (JeVystup(u.kod)) {
      if (vnutri) {
        const qint64 dlzka = DatumNaSekundy(u.datumCas) - casVstupu;
        if (dlzka >= 0) {
          pritomnostDna += static_cast<qint32>(dlzka);
          celkovoDna = referencia ? static_cast<qint32>(RozdielSekund(*referencia, u.datumCas)) : 0;
        }
      }
      vnutri = false;
    }
    if (!kus.isEmpty()) vystup += kus + kNovyRiadok;
  }

  if (pritomnostDna > 0) {
    sucetPritomnosti += pritomnostDna;
    sucetCelkovo += celkovoDna;
    vystup += SuhrnDna(pritomnostDna, celkovoDna);
  }
  vystup += QStringLiteral("** ") + Preloz(QStringLiteral("Prítomnosť:")) + QLatin1Char(' ') +
            TrvanieDochadzky(sucetPritomnosti) + QStringLiteral(" **");
  if (sucetPritomnosti != sucetCelkovo)
    vystup += QStringLiteral("\t** ") + Preloz(QStringLiteral("Celkový čas:")) + QLatin1Char(' ') +
              TrvanieDochadzky(sucetCelkovo) + QStringLiteral(" **");
  return vystup + kNovyRiadok + kNovyRiadok + kNovyRiadok;
}

int PercentoDochadzky(int poradie, int pocet) {
  if (pocet <= 0) return 0;
  return std::min(99, static_cast<int>(std::lround((poradie + 1) * 100.0 / pocet)));
}

void ZapisDochadzku(VystupnySubor& z, const ParametreDochadzky& p, const QDateTime& teraz,
                    const std::function<void(int)>& percento) {
  z.Riadok(Preloz(QStringLiteral("Dochádzka generovaná:")) + QLatin1Char(' ') + DenADatumDochadzky(teraz));
  z.Riadok(Preloz(QStringLiteral("Na zariadeniach:")));
  for (const QString& zariadenie : p.zariadenia) z.Riadok(QLatin1Char(' ') + zariadenie);
  z.Riadok();
  if (p.filterSkupin) {
    z.Riadok(Preloz(QStringLiteral("S kľúčmi zo skupín:")));
    for (const QString& skupina : p.skupiny) z.Riadok(QLatin1Char(' ') + skupina);
    z.Riadok();
  }
  z.Riadok(Preloz(QStringLiteral("Od:")) + QLatin1Char(' ') + DenADatumDochadzky(p.zaciatok));
  z.Riadok(Preloz(QStringLiteral("Do:")) + QLatin1Char(' ') + DenADatumDochadzky(p.koniec));
  z.Riadok();

  QVariantList adresy;
  for (int a : p.adresy) adresy << a;
  QString sql = QStringLiteral(
                    "SELECT DISTINCT k.identifikator_kluca, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno "
                    "FROM aktualne_kluce_na_zariadeniach a INNER JOIN zoznam_klucov k "
                    "ON a.identifikator_kluca = k.identifikator_kluca WHERE a.sietova_adresa IN (") +
                Otazniky(adresy.size()) + u')';
  QVariantList parametre = adresy;
  if (p.filterSkupin) {
    sql += QStringLiteral(
               " AND k.identifikator_kluca IN (SELECT identifikator_kluca FROM kluce_v_skupinach "
               "WHERE nazov_skupiny IN (") +
           Otazniky(p.skupiny.size()) + QStringLiteral("))");
    for (const QString& s : p.skupiny) parametre << s;
  }
  sql += QStringLiteral(
      " AND k.nezahrnut_do_dochadzky = False AND k.typ_systemoveho_kluca = 0 "
      "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno");

  struct Kluc {
    QString identifikator;
    QVariant meno, poradoveCislo;
  };
  std::vector<Kluc> kluce;
  if (auto rs = Dotaz(z, sql, parametre)) {
    for (; !rs->Eof(); rs->MoveNext()) kluce.push_back({rs->Fields(0).toString(), rs->Fields(1), rs->Fields(2)});
    zostavy::SkontrolujCitanie(z, *rs);
  }
  z.Riadok(
      Preloz(QStringLiteral("Počet rôznych kľúčov na zvolených zariadeniach ktoré majú byť zahrnuté do dochádzky:")) +
      QLatin1Char(' ') + QString::number(kluce.size()));
  z.Riadok();

  const bool stlpecZariadenia = p.zariadenia.size() > 1;
  for (size_t i = 0; i < kluce.size(); ++i) {
    if (!z.ok()) return;  // the file will not be put in place: no need to read more
    if (percento) percento(PercentoDochadzky(static_cast<int>(i), static_cast<int>(kluce.size())));
    const Kluc& k = kluce[i];
    z.Riadok(QLatin1Char('#') + QString::number(i + 1));
    QString meno;
    if (!k.meno.isNull()) meno += k.meno.toString().trimmed() + QLatin1Char(' ');
    if (!k.poradoveCislo.isNull()) meno += k.poradoveCislo.toString().trimmed() + QLatin1Char(' ');
    z.Riadok(meno.trimmed());
    z.Riadok(QLatin1Char('(') + k.identifikator + QLatin1Char(')'));
    z.Riadok();

    std::vector<UdalostDochadzky> udalosti;
    const DotazZaznamu d = DotazUdalostiDochadzky(k.identifikator, p.adresy, p.zaciatok, p.koniec);
    if (auto rs = Dotaz(z, d.sql, d.parametre)) {
      for (; !rs->Eof(); rs->MoveNext()) {
        UdalostDochadzky u;
        u.datumCas = rs->Fields(0).toDateTime();
        u.kod = rs->Fields(1).toInt();
        u.zariadenie = QString::number(rs->Fields(2).toInt()) + QLatin1Char(' ') + Orezany(rs->Fields(3));
        u.pomenovanieDp = rs->Fields(4).isNull() ? QString() : rs->Fields(4).toString();
        udalosti.push_back(u);
      }
      zostavy::SkontrolujCitanie(z, *rs);
    }
    z.Text(DochadzkaKluca(udalosti, p.lenSumar, stlpecZariadenia));
  }
}

QString CestaDochadzky() { return gAdresarAplikacie + QStringLiteral("dochadzka.txt"); }

bool GenerujDochadzku(const PoziadavkaDochadzky& poziadavka, const PriebehDochadzky& priebeh) {
  auto fokus = [&](PoleDochadzky pole) {
    if (priebeh.presunFokus) priebeh.presunFokus(pole);
  };
  ParametreDochadzky p;
  p.lenSumar = poziadavka.lenSumar;
  const auto zaciatok = platform::ParseGeneralDate(poziadavka.zaciatok);
  if (!zaciatok) {
    fokus(PoleDochadzky::Zaciatok);
    zostavy::Upozornenie(QStringLiteral("Začiatočný dátum/čas nie je korektný"));
    return false;
  }
  const auto koniec = platform::ParseGeneralDate(poziadavka.koniec);
  if (!koniec) {
    fokus(PoleDochadzky::Koniec);
    zostavy::Upozornenie(QStringLiteral("Koncový dátum/čas nie je korektný"));
    return false;
  }
  if (!(*zaciatok < *koniec)) {
    fokus(PoleDochadzky::Zaciatok);
    zostavy::Upozornenie(QStringLiteral("Začiatočný dátum/čas musí byť menší ako koncový dátum/čas"));
    return false;
  }
  if (poziadavka.zariadenia.isEmpty()) {
    fokus(PoleDochadzky::Zariadenia);
    zostavy::Upozornenie(QStringLiteral("Treba si zvoliť zámok, na ktorom má byť vygenerovaná dochádzka"));
    return false;
  }
  if (poziadavka.filterSkupin && poziadavka.skupiny.isEmpty()) {
    fokus(PoleDochadzky::Skupiny);
    zostavy::Upozornenie(QStringLiteral("Treba si zvoliť skupinu, pre ktorú má byť vygenerovaná dochádzka"));
    return false;
  }
  p.zaciatok = *zaciatok;
  p.koniec = *koniec;
  p.zariadenia = poziadavka.zariadenia;
  for (const QString& text : poziadavka.zariadenia) p.adresy.push_back(AdresaZRiadkuZariadenia(text));
  p.filterSkupin = poziadavka.filterSkupin;
  if (p.filterSkupin) p.skupiny = poziadavka.skupiny;

  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(true);
  const QString cesta = CestaDochadzky();
  const QDateTime teraz = platform::Now();
  VystupnySubor subor(cesta);
  ZapisDochadzku(subor, p, teraz, priebeh.percento);
  const bool zapisany = subor.Dokonci();
  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(false);
  return zostavy::PotvrdZostavu(
      subor, zapisany,
      Preloz(QStringLiteral("Dochádzka bola uložená do súboru ~!c~!1"), QDir::toNativeSeparators(cesta)));
}
