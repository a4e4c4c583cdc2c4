/*
 * Turns an export request into a text file in one pass. ExportujKluce checks the request, builds
 * the SQL condition with its parameters, then walks a snapshot of keys and writes one line for
 * each with RiadokExportuKluca. In the detailed form DoplnPriradenia adds two lookups per key.
 * Database failures are handed to the file writer, so its state after Dokonci decides between the
 * success and the error message.
 */
#include "keys/ExportKlucov.h"

#include <QFileInfo>
#include <QLocale>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/VystupnySubor.h"
#include "keys/VlastnostiKluca.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");
using Kategoria = PoziadavkaExportu::Kategoria;

// Translates the text itself, so callers pass it untranslated.
void Upozornenie(const QString& text) {
  platform::MsgBox(Preloz(text), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

QString Text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// "?, ?, ?" for n parameters.
QString Parametre(qsizetype n) {
  // Zero gives an empty string and so an empty IN list; the callers turn down an empty selection
  // before they get here.
  QStringList p;
  for (qsizetype i = 0; i < n; ++i) p << QStringLiteral("?");
  return p.join(QStringLiteral(", "));
}

// The date and time in the long forms of the regional settings (the time
// without the zone that Qt's long form adds).
QString DatumACas(const QDateTime& t) {
  const QLocale locale;
  return locale.toString(t.date(), locale.dateFormat(QLocale::LongFormat)) + QLatin1Char(' ') +
         locale.toString(t.time(), locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")));
}

// The direct device rows and the groups of one key; false when a lookup failed.
bool DoplnPriradenia(jet::Database& db, ExportovanyKluc& k, jet::Error* chyba) {
  // Appends to the lists of `k`, which must therefore arrive empty. `chyba` is written without a
  // null check and only on failure.
  const QVariantList p{k.identifikator};
  // The LEFT JOIN keeps assignments whose device has no row in zariadenia; an inner join would
  // drop them. Address 12 with location "Vchod" becomes "12-Vchod".
  auto zariadenia = db.OpenRecordset(
      QStringLiteral("SELECT p.sietova_adresa, z.umiestnenie FROM kluce_na_zariadeniach_priamo AS p "
                     "LEFT JOIN zariadenia AS z ON p.sietova_adresa = z.sietova_adresa WHERE p.identifikator_kluca = ? "
                     "ORDER BY p.sietova_adresa"),
      p, jet::RecordsetType::Snapshot);
  if (!zariadenia) {
    *chyba = db.lastError();
    return false;
  }
  // Both lists in a fixed order, so that two exports of the same register
  // are the same. A device that is gone has no location: its entry is the
  // address and "-".
  for (; !zariadenia->Eof(); zariadenia->MoveNext())
    k.zariadenia << QString::number(zariadenia->Fields(0).toInt()) + QLatin1Char('-') + Text(zariadenia->Fields(1));
  auto skupiny = db.OpenRecordset(QStringLiteral("SELECT nazov_skupiny FROM kluce_v_skupinach WHERE "
                                                 "identifikator_kluca = ? ORDER BY nazov_skupiny"),
                                  p, jet::RecordsetType::Snapshot);
  if (!skupiny) {
    *chyba = db.lastError();
    return false;
  }
  for (; !skupiny->Eof(); skupiny->MoveNext()) k.skupiny << Text(skupiny->Fields(0));
  return true;
}

// A flag that is null in the database counts as not set.
bool Priznak(const QVariant& v) { return !v.isNull() && v.toBool(); }

}  // namespace

QString NavrhovanyNazovExportuKlucov(const QDateTime& kedy) { return CestaExportu(QStringLiteral("kluce"), kedy); }

QString RiadokExportuKluca(int n, const ExportovanyKluc& k, bool podrobny) {
  QString majitel = k.meno;
  // The serial number tells apart owners of the same name: "Meno" with 2 becomes "Meno 2". A value
  // that is not numeric leaves the name alone.
  if (platform::IsNumeric(k.poradoveCislo)) majitel += QLatin1Char(' ') + QString::number(k.poradoveCislo.toLongLong());
  QString riadok = QString::number(n) + QLatin1Char('\t') + k.identifikator + QLatin1Char('\t') + majitel;
  // The short form ends here with three fields separated by tabs, such as 7, the identifier and
  // "Meno 2".
  if (!podrobny) return riadok;
  QStringList priznaky;
  if (k.alarm) priznaky << Preloz(QStringLiteral("Vyvolať alarm pri použití kľúča"));
  if (k.nezahrnutDoDochadzky) priznaky << Preloz(QStringLiteral("Nezahrnúť do dochádzky"));
  if (k.nezaznamenatUdalosti) priznaky << Preloz(QStringLiteral("Nezaznamenať udalosti"));
  if (k.pravoNaHlasovanie) priznaky << Preloz(QStringLiteral("Právo na hlasovanie"));
  // The flags, the devices and the groups share one field. Commas separate items within a part,
  // and a space with a translated label starts the device and the group part, so an empty part
  // leaves no label behind.
  QString pole5 = priznaky.join(QLatin1Char(','));
  if (!k.zariadenia.isEmpty())
    pole5 += QLatin1Char(' ') + Preloz(QStringLiteral("Priamo na zariadenia")) + QStringLiteral(": ") +
             k.zariadenia.join(QLatin1Char(','));
  if (!k.skupiny.isEmpty())
    pole5 +=
        QLatin1Char(' ') + Preloz(QStringLiteral("Skupiny")) + QStringLiteral(": ") + k.skupiny.join(QLatin1Char(','));
  // Floor and flat follow each other directly: "3." and "12" read "3.12".
  return riadok + QLatin1Char('\t') + k.poschodie + k.cisloBytu + QLatin1Char('\t') + pole5;
}

// False covers failed checks and failed writing as well as a declined replacement. The callbacks
// in `priebeh` may each be left empty.
bool ExportujKluce(const PoziadavkaExportu& p, const PriebehExportu& priebeh, int* pocetExportovanych) {
  const auto fokus = [&](PoleExportu pole) {
    if (priebeh.presunFokus) priebeh.presunFokus(pole);
  };
  // Zeroed first, so a caller sees 0 after any failure; the real count is stored only on success.
  if (pocetExportovanych) *pocetExportovanych = 0;

  // Every check comes before the file is touched.
  const QString cesta = p.subor.trimmed();
  if (cesta.isEmpty()) {
    fokus(PoleExportu::NazovSuboru);
    Upozornenie(QStringLiteral("Treba definovať súbor na exportovanie"));
    return false;
  }
  QString kategoria, podmienka;
  QVariantList parametre;
  // Each accepted category sets the heading for the file; the two with a selection also set an SQL
  // condition and its parameters, in the order of the question marks.
  switch (p.kategoria) {
    case Kategoria::Skupiny:
      if (p.skupiny.isEmpty()) {
        Upozornenie(QStringLiteral("Treba označiť aspoň jednu skupinu"));
        return false;
      }
      kategoria = Preloz(QStringLiteral("Exportovanie kľúčov zo skupín")) + QStringLiteral(": ") +
                  p.skupiny.join(QLatin1Char(','));
      // Only question marks are inserted into the SQL, "?, ?, ?" for three groups, and the names
      // are bound as parameters, so a quote in a name cannot break the query. IN with a subquery
      // yields a key once even when it belongs to several chosen groups.
      podmienka = QStringLiteral(
                      " AND k.identifikator_kluca IN (SELECT identifikator_kluca FROM kluce_v_skupinach "
                      "WHERE nazov_skupiny IN (%1))")
                      .arg(Parametre(p.skupiny.size()));
      for (const QString& s : p.skupiny) parametre << s;
      break;
    case Kategoria::Zariadenia:
      if (p.zariadenia.isEmpty()) {
        Upozornenie(QStringLiteral("Treba označiť aspoň jedno zariadenie"));
        return false;
      }
      kategoria = Preloz(QStringLiteral("Exportovanie kľúčov na zariadeniach")) + QStringLiteral(": ") +
                  p.zariadenia.join(QLatin1Char(','));
      // Filled before the condition is built, because the number of question marks is taken from
      // this list.
      for (const QString& z : p.zariadenia) parametre << AdresaZRiadkuZariadenia(z);
      podmienka = QStringLiteral(
                      " AND k.identifikator_kluca IN (SELECT identifikator_kluca FROM "
                      "aktualne_kluce_na_zariadeniach WHERE sietova_adresa IN (%1))")
                      .arg(Parametre(parametre.size()));
      break;
    // The condition and the parameters stay empty, so the query is limited only to ordinary keys.
    case Kategoria::Vsetky:
      kategoria = Preloz(QStringLiteral("Exportovanie všetkých kľúčov")) + QStringLiteral(": ");
      break;
    case Kategoria::Ziadna:
      fokus(PoleExportu::Kategoria);
      Upozornenie(QStringLiteral("Treba zvoliť kategóriu exportovaných kľúčov"));
      return false;
  }
  // Asked only for an existing file; any answer but Yes ends the export without a further message.
  if (QFileInfo::exists(cesta) && platform::MsgBox(Preloz(QStringLiteral("Súbor ~!1~!cexistuje. Prepísať?"), cesta),
                                                   platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                                                   1) != platform::MsgResult::Yes)
    return false;
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;

  // There must be no return between here and the call with false below, or the busy pointer would
  // stay on.
  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(true);
  QString hlavicka = Preloz(QStringLiteral("Export kľúčov")) + kNovyRiadok + Preloz(QStringLiteral("Dátum:")) +
                     QLatin1Char(' ') + DatumACas(platform::Now()) + kNovyRiadok + kNovyRiadok + kategoria +
                     kNovyRiadok + kNovyRiadok;

  // The file replaces an existing one only when everything was written.
  int n = 0;
  VystupnySubor subor(cesta);
  subor.Text(hlavicka);
  // When the heading could not be written, the database is not queried at all.
  if (subor.ok()) {
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT k.identifikator_kluca, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, k.poschodie, "
                       "k.cislo_bytu, k.vyvolat_alarm_pri_pouziti_kluca, k.nezahrnut_do_dochadzky, "
                       "k.nezaznamenat_udalosti_s_klucom, k.pravo_na_hlasovanie FROM zoznam_klucov AS k "
                       "WHERE k.typ_systemoveho_kluca = 0") +
            podmienka +
            QStringLiteral(" ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, k.poschodie, k.cislo_bytu"),
        parametre, jet::RecordsetType::Snapshot);
    // From here a failed query is treated like a failed write and reaches the user through the
    // same message.
    if (!rs) subor.Zlyhanie(db.lastError().description);
    // Serves only the progress text, such as "3/120"; the loop itself ends at Eof.
    const int pocet = rs ? rs->RecordCount() : 0;
    for (; rs && subor.ok() && !rs->Eof(); rs->MoveNext()) {
      ++n;
      OznamStav(priebeh.stav, QString::number(n) + QLatin1Char('/') + QString::number(pocet));
      ExportovanyKluc k;
      k.identifikator = Text(rs->Fields(0));
      k.meno = Text(rs->Fields(1));
      k.poradoveCislo = rs->Fields(2);
      k.poschodie = Text(rs->Fields(3));
      k.cisloBytu = Text(rs->Fields(4));
      k.alarm = Priznak(rs->Fields(5));
      k.nezahrnutDoDochadzky = Priznak(rs->Fields(6));
      k.nezaznamenatUdalosti = Priznak(rs->Fields(7));
      k.pravoNaHlasovanie = Priznak(rs->Fields(8));
      jet::Error chybaDb;
      // A failed lookup ends the export before the key's line is written, so no line goes out with
      // incomplete assignments.
      if (p.podrobny && !DoplnPriradenia(db, k, &chybaDb)) {
        subor.Zlyhanie(chybaDb.description);
        break;
      }
      subor.Riadok(RiadokExportuKluca(n, k, p.podrobny));
    }
    // The loop can also end because reading failed. Without this check, a list cut short would
    // pass for a complete one.
    if (rs && subor.ok() && rs->lastError().failed()) subor.Zlyhanie(rs->lastError().description);
  }
  subor.Dokonci();

  // Progress text and busy pointer are reset before either message opens, on success and failure
  // alike.
  OznamStav(priebeh.stav, QString());
  if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(false);
  if (!subor.ok()) {
    platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania")) + kNovyRiadok + subor.chyba().Popis(),
                     platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return false;
  }
  if (pocetExportovanych) *pocetExportovanych = n;
  // A file the desktop cannot open is not reported: it is written.
  platform::OpenFile(cesta);
  platform::MsgBox(Preloz(QStringLiteral("Kľúče boli exportované do súboru")) + kNovyRiadok + cesta + kNovyRiadok +
                       Preloz(QStringLiteral("Počet exportovaných kľúčov")) + QStringLiteral(": ") + QString::number(n),
                   platform::MsgButtons::OK, platform::MsgIcon::Information);
  return true;
}
