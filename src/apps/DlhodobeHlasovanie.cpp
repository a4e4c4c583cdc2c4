/*
 * Counts the answers that key owners gave at network locks over a period and writes them to a text
 * file. The lock entries made here are also the input of the evaluation, which reads the address
 * back from the front of each, so both sides depend on that format. One query finds the voters and
 * a second, run for each of them, finds the last answer; both share one condition and its
 * parameters. Results are collected before the output object is made, so a failed query can be
 * handed to it and returned the same way as a disk error.
 */
#include "apps/DlhodobeHlasovanie.h"

#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "common/QueryHelpers.h"
#include "link/SpracovanieUdalosti.h"
#include "platform/DateText.h"

ObdobieHlasovania PredvoleneObdobieHlasovania(const QDate& dnes) {
  const QDate prvyTohto(dnes.year(), dnes.month(), 1);
  // Both ends derive from the first of this month: 15 March 2026 gives 1 February 0:00:00 to 28
  // February 23:59:59, and a day in January gives December of the year before.
  return {QDateTime(prvyTohto.addMonths(-1), QTime(0, 0)), QDateTime(prvyTohto, QTime(0, 0)).addSecs(-1)};
}

// A closed database, a failed query and a register without such locks all give an empty list.
QStringList ZaznamySietovychZamkov() {
  QStringList zaznamy;
  if (!gGlobalnaDatabaza) return zaznamy;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia WHERE typ_zariadenia = 1 "
                     "ORDER BY sietova_adresa"),
      {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext())
    zaznamy << TextHodnoty(rs->Fields(0)) + QLatin1Char('-') + TextHodnoty(rs->Fields(1));
  return zaznamy;
}

QString CestaVysledkuDlhodobehoHlasovania() {
  // No separator is added, so the folder must already end in one.
  return gAdresarAplikacie + QStringLiteral("dlhodobe_hlasovanie_vysledok.txt");
}

ChybaSuboru VyhodnotDlhodobeHlasovanie(const QDateTime& od, const QDateTime& doKedy, const QStringList& zamky) {
  // The events of the marked locks in the period with answer A or B; the
  // addresses and times are bound, only their count shapes the text.
  QVariantList parametre;
  QStringList otazniky;
  for (const QString& zaznam : zamky) {
    // Only the text before the first dash counts, so "7-Vchod-A" gives 7 even though the location
    // has a dash of its own.
    parametre << zaznam.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
    otazniky << QStringLiteral("?");
  }
  // The order must follow the question marks in podmienka: addresses first, then start and end.
  // Two locks give IN (?,?) and four values.
  parametre << od << doKedy;
  const QString podmienka = QStringLiteral("u.sietova_adresa IN (") + otazniky.join(QLatin1Char(',')) +
                            QStringLiteral(
                                ") AND u.datumcas >= ? AND u.datumcas <= ? AND "
                                "(u.smer_vstupu_kod = 10 OR u.smer_vstupu_kod = 11)");

  struct Volic {
    QString meno;
    bool a;
  };
  std::vector<Volic> volici;
  int pocetA = 0, pocetB = 0;
  QString chybaDotazu;
  if (!gGlobalnaDatabaza) {
    chybaDotazu = QStringLiteral("Databáza nie je otvorená");
  } else {
    jet::Database& db = *gGlobalnaDatabaza;
    // DISTINCT leaves one row for a voter with many events, and the order of names here becomes
    // the numbering in the result.
    auto rs = db.OpenRecordset(
        QStringLiteral("SELECT DISTINCT u.identifikator_kluca, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno "
                       "FROM udalosti_s_klucami AS u INNER JOIN zoznam_klucov AS k "
                       "ON u.identifikator_kluca = k.identifikator_kluca WHERE ") +
            podmienka +
            QStringLiteral(" AND k.pravo_na_hlasovanie = True ORDER BY k.meno_majitela, "
                           "k.poradove_cislo_pre_rovnake_meno"),
        parametre, jet::RecordsetType::Snapshot);
    if (!rs) chybaDotazu = db.lastError().description;
    for (; rs && !rs->Eof() && chybaDotazu.isEmpty(); rs->MoveNext()) {
      const QString id = rs->Fields(0).toString();
      // A voter who chose A at 9:00 and B at 10:00 counts once, for B; for equal times the higher
      // rowid wins. The identifier's question mark comes first in the text, so its value goes
      // before the shared ones.
      auto posledna =
          db.OpenRecordset(QStringLiteral("SELECT TOP 1 u.smer_vstupu_kod FROM udalosti_s_klucami AS u WHERE "
                                          "u.identifikator_kluca = ? AND ") +
                               podmienka + QStringLiteral(" ORDER BY u.datumcas DESC, u.rowid DESC"),
                           QVariantList{id} + parametre, jet::RecordsetType::ForwardOnly);
      if (!posledna) {
        chybaDotazu = db.lastError().description;
        break;
      }
      // A voter without an answer row is neither counted nor listed, which keeps the total equal
      // to A plus B.
      if (posledna->Eof()) continue;
      // The condition lets through only codes 10 and 11, so anything but 10 is B.
      const bool a = posledna->Fields(0).toInt() == 10;
      (a ? pocetA : pocetB) += 1;
      QString meno = CastMajitela(rs->Fields(1), rs->Fields(2));
      // An owner without a name is listed by the key identifier.
      if (meno.isEmpty()) meno = id;
      volici.push_back({meno, a});
    }
  }

  VystupnySubor subor(CestaVysledkuDlhodobehoHlasovania());
  if (!chybaDotazu.isEmpty()) subor.Zlyhanie(chybaDotazu);
  subor.Riadok(Preloz(QStringLiteral("Hlasovanie")));
  subor.Riadok(Preloz(QStringLiteral("Od")) + QStringLiteral(": ") + platform::GeneralDateText(od));
  subor.Riadok(Preloz(QStringLiteral("Do")) + QStringLiteral(": ") + platform::GeneralDateText(doKedy));
  subor.Riadok(Preloz(QStringLiteral("Na zámkoch")));
  for (const QString& zaznam : zamky) subor.Riadok(QLatin1Char(' ') + zaznam);
  subor.Riadok();
  subor.Riadok(Preloz(QStringLiteral("Celkový počet hlasov")) + QStringLiteral(": ") + QString::number(volici.size()));
  subor.Riadok(Preloz(QStringLiteral("Možnosť A")) + QStringLiteral(": ") + QString::number(pocetA));
  subor.Riadok(Preloz(QStringLiteral("Možnosť B")) + QStringLiteral(": ") + QString::number(pocetB));
  subor.Riadok();
  int cislo = 0;
  for (const Volic& v : volici)
    subor.Riadok(QString::number(++cislo) + QLatin1Char('\t') + (v.a ? QStringLiteral("A") : QStringLiteral("B")) +
                 QLatin1Char('\t') + v.meno + QLatin1Char('\t'));
  subor.Dokonci();
  // Read after Dokonci, so that a failure while finishing the file is returned too.
  return subor.chyba();
}
