/*
 * Carries a vote from its opening to its protocol, steered by the state number in the INI file.
 * StartujPrezentaciu sets state 1 and ZacniHlasovanie state 3; VypisStavuHlasovania turns the
 * current state and the table counts into the panel's texts and flags. For a secret ballot a mark
 * in the INI file is set when the vote starts, and ZabudniKtoAkoHlasoval removes it once the link
 * between key and answer is gone. The protocol of an open ballot needs the rows of hlasovanie as
 * the vote left them.
 */
#include "apps/ModuleHlasovanie.h"

#include <algorithm>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "common/QueryHelpers.h"
#include "link/VotingState.h"
#include "link/Vypytovanie.h"
#include "platform/Clock.h"
#include "platform/DateText.h"

namespace {

const QString kMain = QStringLiteral("MAIN");
const QString kTemy = QStringLiteral("TEMY_HLASOVANI");
const QString kStatus = QStringLiteral("STATUS_HLASOVACIEHO_SYSTEMU");
const QString kZamky = QStringLiteral("SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE");
const QString kTajne = QStringLiteral("TAJNE_HLASOVANIE");
const QString kNevymazane = QStringLiteral("TAJNE_HLASOVANIE_NEVYMAZANE");
constexpr int kPocetTem = 10;
// A file that cannot be written: the number of a path or file access error.
constexpr int kChybaPristupuKSuboru = 75;
const QString kNovyRiadok = QStringLiteral("\r\n");

int Pocet(const QString& sql, const QVariantList& params = {}) {
  if (!gGlobalnaDatabaza) return 0;
  return VratCisloZoSQL(sql, params);
}

QString Vpravo(const QString& text, int sirka) { return text.rightJustified(sirka, QLatin1Char(' ')); }

QString OrezanaHodnota(const QVariant& v) { return TextHodnoty(v).trimmed(); }

}  // namespace

// The object is created at the first call and is the same at every later one, so a connection made
// by one caller receives what another emits.
OznamyHlasovania& OznamyHlasovaniaSystemu() {
  static OznamyHlasovania oznamy;
  return oznamy;
}

void NastavStatusHlasovaciehoSystemu(int stav) {
  // Written before the signal goes out: a receiver that calls VypisStavuHlasovania reads the state
  // back from the INI file and must find the new one.
  gIniSubor.setIniString(kMain, kStatus, QString::number(stav));
  emit OznamyHlasovaniaSystemu().stavNastaveny(stav);
}

int PocetPrezentovanych() { return Pocet(QStringLiteral("SELECT COUNT(*) FROM prezentacia")); }

bool JeTajneHlasovanie() { return gIniSubor.IniBool(kMain, kTajne); }

// celkom divides, so it must not be 0; VypisStavuHlasovania asks for a share only where at least
// one voter exists. For 1 of 3 the result is "   1 -  33,33%"; "100,00%" fills its 7 characters
// exactly.
QString PocetAPodiel(int pocet, int celkom) {
  // The share in single precision, as a percentage with the Slovak decimal comma.
  const float podiel = static_cast<float>(pocet) / static_cast<float>(celkom);
  const QString percenta =
      QString::number(static_cast<double>(podiel * 100.0f), 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')) +
      QLatin1Char('%');
  return Vpravo(QString::number(pocet), 4) + QStringLiteral(" - ") + Vpravo(percenta, 7);
}

TextPanelaHlasovania VypisStavuHlasovania() {
  TextPanelaHlasovania t;
  const int stav = ZistiStatusHlasovaciehoSystemu();
  if (stav != 0) {
    t.tema = Preloz(QStringLiteral("Téma")) + QStringLiteral(": ") + gIniSubor.IniString(kTemy, QStringLiteral("1"));
    if (JeTajneHlasovanie())
      t.tema +=
          QLatin1Char('\n') + QStringLiteral("(") + Preloz(QStringLiteral("Tajné hlasovanie")) + QStringLiteral(")");
  }
  switch (stav) {
    case 0:
      t.stav = Preloz(QStringLiteral("Neprebieha hlasovanie"));
      break;
    case 1:
    case 2:
      t.stav = stav == 1 ? Preloz(QStringLiteral("PREZENTÁCIA")) : Preloz(QStringLiteral("Prezentácia ukončená"));
      t.log = Preloz(QStringLiteral("Počet prezentovaných")) + QStringLiteral(": ") +
              QString::number(PocetPrezentovanych()) + kNovyRiadok;
      break;
    case 3: {
      t.stav = Preloz(QStringLiteral("PREBIEHA HLASOVANIE"));
      const QString sql = QStringLiteral("SELECT COUNT(*) FROM hlasovanie WHERE status = ?");
      // The total is the sum of these three counts, so a row with another status stays out of it.
      // With 1 waiting, 2 yes and 1 no, the shares are 25, 50 and 25 percent.
      const int n0 = Pocet(sql, {0}), n1 = Pocet(sql, {1}), n2 = Pocet(sql, {2});
      const int celkom = n0 + n1 + n2;
      t.log = Preloz(QStringLiteral("Prezentovali sa")) + QStringLiteral(": ") + QString::number(celkom) + kNovyRiadok;
      if (n0 == 0)
        t.log += QStringLiteral("** ") + Preloz(QStringLiteral("Všetci vyjadrili svoj názor")) + QStringLiteral(" **");
      else
        t.log += Preloz(QStringLiteral("Z toho ešte nehlasovali")) + QStringLiteral(": ") + PocetAPodiel(n0, celkom);
      t.log += kNovyRiadok + kNovyRiadok;
      if (celkom != 0) {
        t.log += Preloz(QStringLiteral("Áno")) + QStringLiteral(": ") + PocetAPodiel(n1, celkom) + kNovyRiadok;
        t.log += Preloz(QStringLiteral("Nie")) + QStringLiteral(": ") + PocetAPodiel(n2, celkom) + kNovyRiadok;
      }
      break;
    }
    default:
      break;
  }
  // The first three flags are true in one state each, which keeps the phases in order.
  // ukoncenieHlasovania is true in any state but 0, so even a state outside 0 to 3 leaves ending
  // possible.
  t.prezentacia = stav == 0;
  t.ukonceniePrezentacie = stav == 1;
  t.zaciatokHlasovania = stav == 2;
  t.ukoncenieHlasovania = stav != 0;
  return t;
}

// --- Presentation start ---

QStringList TemyHlasovania() {
  QStringList temy;
  for (int i = 1; i <= kPocetTem; ++i) {
    const QString tema = gIniSubor.IniString(kTemy, QString::number(i)).trimmed();
    if (tema.isEmpty()) break;
    temy << tema;
  }
  return temy;
}

void UlozTemuHlasovania(const QString& tema) {
  QStringList temy;
  // Empty keys are read too, so the list has exactly ten entries for the indexing and removeLast
  // below.
  for (int i = 1; i <= kPocetTem; ++i) temy << gIniSubor.IniString(kTemy, QString::number(i));
  const auto najdena = std::find_if(temy.begin(), temy.end(),
                                    [&](const QString& t) { return t.compare(tema, Qt::CaseInsensitive) == 0; });
  // With A, B, C stored, choosing C writes A into C's place and C into the first: C, B, A. A topic
  // already first is copied onto itself and then takes the newly typed letter case.
  if (najdena != temy.end()) {
    *najdena = temy[0];
  } else {
    // A new topic D drops the tenth entry and shifts the rest: A, B, C becomes D, A, B, C. The
    // empty text holds the first place until the assignment below.
    temy.removeLast();
    temy.prepend(QString());
  }
  temy[0] = tema;
  std::vector<CVexIni::Hodnota> hodnoty;
  for (int i = 0; i < kPocetTem; ++i) hodnoty.push_back({kTemy, QString::number(i + 1), temy[i]});
  gIniSubor.setIniStrings(hodnoty);
}

QString AdresaZaznamu(const QString& zaznam) { return zaznam.section(QLatin1Char('-'), 0, 0).trimmed(); }

// The result holds row indexes from 0, in the order of the addresses and not of the rows. The
// addresses "12, 3,12" with the rows "3-Dvor" and "12-Vchod" give 1, 0; the repeated 12 adds
// nothing.
std::vector<int> OznaceneZamky(const QStringList& zaznamy, const QString& zoznamAdries) {
  std::vector<int> oznacene;
  for (const QString& kus : zoznamAdries.split(QLatin1Char(','))) {
    const QString adresa = kus.trimmed();
    if (adresa.isEmpty()) continue;
    for (int i = 0; i < zaznamy.size(); ++i) {
      // The "-" belongs to the comparison: without it address 1 would also match the entry of
      // address 12.
      if (zaznamy[i].startsWith(adresa + QLatin1Char('-'))) {
        if (std::find(oznacene.begin(), oznacene.end(), i) == oznacene.end()) oznacene.push_back(i);
        break;
      }
    }
  }
  return oznacene;
}

void StartujPrezentaciu(const QString& tema, const QStringList& adresy, bool tajne) {
  UlozTemuHlasovania(tema);
  if (gGlobalnaDatabaza) gGlobalnaDatabaza->Execute(QStringLiteral("DELETE FROM prezentacia"));
  // The list is needed again after a secret vote, when ZabudniKtoAkoHlasoval drops the last
  // replies of these locks.
  gIniSubor.setIniString(kMain, kZamky, adresy.join(QLatin1Char(',')));
  gIniSubor.setIniBool(kMain, kTajne, tajne);
  // The state comes last, so that whoever reacts to state 1 finds the locks and the secret flag
  // already stored.
  NastavStatusHlasovaciehoSystemu(1);
}

// --- Voter choice ---

std::vector<Prezentovany> NacitajPrezentovanych() {
  std::vector<Prezentovany> prezentovani;
  if (!gGlobalnaDatabaza) return prezentovani;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT p.identifikator_kluca, k.poschodie, k.cislo_bytu, k.meno_majitela, "
                     "k.poradove_cislo_pre_rovnake_meno, k.pravo_na_hlasovanie FROM prezentacia AS p "
                     "LEFT JOIN zoznam_klucov AS k ON p.identifikator_kluca = k.identifikator_kluca "
                     "ORDER BY k.poschodie, k.cislo_bytu, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno"),
      {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const QString popis = QStringList{OrezanaHodnota(rs->Fields(1)), OrezanaHodnota(rs->Fields(2)),
                                      OrezanaHodnota(rs->Fields(3)), OrezanaHodnota(rs->Fields(4))}
                              .join(QLatin1Char(' '))
                              .trimmed();
    // The identifier goes behind the last "-" because IdentifikatorZaznamu takes it back from
    // there. A hyphen in a name does no harm; one inside the identifier would cut it.
    prezentovani.push_back({popis + QStringLiteral(" -") + rs->Fields(0).toString(), rs->Fields(5).toBool()});
  }
  return prezentovani;
}

QString IdentifikatorZaznamu(const QString& zaznam) { return zaznam.section(QLatin1Char('-'), -1); }

jet::Error ZacniHlasovanie(const QStringList& identifikatory) {
  if (!gGlobalnaDatabaza) return {3420, QStringLiteral("Databáza nie je otvorená")};
  jet::Database& db = *gGlobalnaDatabaza;
  // The voters of a secret ballot not erased yet go before the new ones take
  // their place: a plain delete would leave their rows in the file.
  if (JeTajneHlasovanieNevymazane()) {
    jet::Error chyba;
    if (!ZabudniKtoAkoHlasoval(&chyba)) return {chyba.number, TextNevymazania(chyba.description)};
  }
  // The error is copied before Rollback, which would clear what the caller is to get.
  const auto zlyhanie = [&db] {
    const jet::Error chyba = db.lastError();
    db.Rollback();
    return chyba;
  };
  if (!db.BeginTrans()) return db.lastError();
  if (!db.Execute(QStringLiteral("DELETE FROM hlasovanie"))) return zlyhanie();
  for (const QString& id : identifikatory) {
    if (!db.Execute(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, 0)"), {id}))
      return zlyhanie();
  }
  if (!db.CommitTrans()) return zlyhanie();
  // Marked now, while the disk takes the mark, so that an erase of the
  // voters that fails later (a full disk) is still done at the next start.
  if (JeTajneHlasovanie()) gIniSubor.setIniBool(kMain, kNevymazane, true);
  // Set after the commit and after the mark of a secret ballot, so that the voters' rows are there
  // before the first answer can come.
  NastavStatusHlasovaciehoSystemu(3);
  return {};
}

// --- Result and protocol ---

bool ZabudniKtoAkoHlasoval(jet::Error* chyba) {
  const auto nevymazane = [chyba](const jet::Error& e) {
    if (chyba) *chyba = e;
    return false;
  };
  // The INI file refused its write.
  const auto chybaIni = [] { return jet::Error{kChybaPristupuKSuboru, gIniSubor.ChybaZapisu()}; };
  if (!gGlobalnaDatabaza) return nevymazane({3420, QStringLiteral("Databáza nie je otvorená")});
  jet::Database& db = *gGlobalnaDatabaza;
  // Marked until done: an erase that fails, or that the end of the program
  // cuts short, is done again at the latest at the next start.
  gIniSubor.setIniBool(kMain, kNevymazane, true);
  // Rows are written again grouped by status, so that neither an identifier
  // nor the order of the rows tells who answered how.
  std::vector<std::pair<int, int>> pocty;  // status, count
  // The counts are all that is carried over. A repeated run finds the anonymous rows, counts the
  // same numbers per status and writes the same result, so an erase that stopped halfway can be
  // done again.
  auto rs = db.OpenRecordset(QStringLiteral("SELECT status, COUNT(*) FROM hlasovanie GROUP BY status ORDER BY status"),
                             {}, jet::RecordsetType::Snapshot);
  if (!rs) return nevymazane(db.lastError());
  for (; !rs->Eof(); rs->MoveNext()) pocty.emplace_back(rs->Fields(0).toInt(), rs->Fields(1).toInt());
  rs.reset();
  // Nor may the database's files keep the rows as they were (deleted rows
  // stay in their pages, earlier versions in the write-ahead log).
  jet::Error chybaDatabazy;  // kept before the rollback, which clears it
  const bool zabudnute = db.EraseWithoutTrace([&db, &pocty, &chybaDatabazy] {
    if (!db.BeginTrans()) return false;
    bool ok = db.Execute(QStringLiteral("DELETE FROM hlasovanie"));
    // Runs on across the statuses. One row of status 0, two of 1 and one of 2 become TAJNE000001
    // to TAJNE000004 with the statuses 0, 1, 1, 2, an order that follows the status and not the
    // voting.
    int cislo = 0;
    for (const auto& [status, pocet] : pocty) {
      for (int i = 0; ok && i < pocet; ++i)
        ok = db.Execute(QStringLiteral("INSERT INTO hlasovanie (identifikator_kluca, status) VALUES (?, ?)"),
                        {QStringLiteral("TAJNE%1").arg(++cislo, 6, 10, QLatin1Char('0')), status});
    }
    if (ok && db.CommitTrans()) return true;
    chybaDatabazy = db.lastError();
    db.Rollback();
    return false;
  });
  // A failure at BeginTrans or outside the callback has left chybaDatabazy empty, so the
  // database's last error is taken. The value is used only if the erase failed.
  if (!chybaDatabazy.failed()) chybaDatabazy = db.lastError();
  // The polling's last reply of a voting lock is the last voter's key and
  // answer.
  std::vector<int> zamky;
  for (const QString& adresa : gIniSubor.IniString(kMain, kZamky).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    bool cislo = false;
    const int a = adresa.trimmed().toInt(&cislo);
    if (cislo) zamky.push_back(a);
  }
  // Done even when the database part failed, so that the replies at least are dropped; the
  // database's error is still the one reported first.
  const bool odpovede = ZabudniPosledneOdpovede(zamky);
  if (!zabudnute) return nevymazane(chybaDatabazy);
  // The order of the conditions matters: if the replies were not dropped, DeleteKey is not
  // reached, the mark stays and the erase is repeated later. Both failures are reported with the
  // INI file's write error.
  if (!odpovede || !gIniSubor.DeleteKey(kMain, kNevymazane)) return nevymazane(chybaIni());
  return true;
}

bool JeTajneHlasovanieNevymazane() { return gIniSubor.IniBool(kMain, kNevymazane); }

QString TextNevymazania(const QString& pricina) {
  return Preloz(QStringLiteral("Záznam o tom, kto ako hlasoval v tajnom hlasovaní, sa nepodarilo vymazať:~!c~!1"),
                pricina);
}

QString DokonciZabudnutiePriStarte() {
  // A vote that goes on is erased when its result is taken.
  if (!JeTajneHlasovanieNevymazane() || ZistiStatusHlasovaciehoSystemu() == 3) return {};
  jet::Error chyba;
  if (ZabudniKtoAkoHlasoval(&chyba)) return {};
  // The announced repeat rests on the mark, which stays until an erase succeeds; this function and
  // ZacniHlasovanie both look for it.
  return TextNevymazania(chyba.description) + QStringLiteral("\r\n") +
         Preloz(
             QStringLiteral("Vymazanie sa zopakuje pri ďalšom štarte programu a pred začiatkom ďalšieho hlasovania."));
}

// The name is joined directly, so gAdresarAplikacie must end with a separator.
QString CestaProtokoluHlasovania() { return gAdresarAplikacie + QStringLiteral("hlasovania.txt"); }

ChybaSuboru UlozProtokolOHlasovani(const QString& tema, const QString& log) {
  VystupnySubor subor(CestaProtokoluHlasovania(), VystupnySubor::Zaciatok::StaryObsah);
  for (const QString& riadok : tema.split(QLatin1Char('\n'))) subor.Riadok(riadok);
  subor.Riadok(Preloz(QStringLiteral("Dátum/čas")) + QStringLiteral(": ") + platform::GeneralDateText(platform::Now()));
  subor.Riadok();
  // log brings its own line ends, so it goes out as text and not as a line. VypisStavuHlasovania
  // gives the answer counts in state 3 alone, so log has to be taken before the state changes.
  subor.Text(log);
  subor.Riadok();
  if (JeTajneHlasovanie()) {
    subor.Riadok(QStringLiteral("(") + Preloz(QStringLiteral("Tajné hlasovanie")) + QStringLiteral(")"));
  } else {
    subor.Riadok();
    std::unique_ptr<jet::Recordset> rs;
    if (gGlobalnaDatabaza)
      rs = gGlobalnaDatabaza->OpenRecordset(
          QStringLiteral("SELECT h.identifikator_kluca, h.status, k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
                         "k.poschodie, k.cislo_bytu FROM hlasovanie AS h LEFT JOIN zoznam_klucov AS k "
                         "ON h.identifikator_kluca = k.identifikator_kluca ORDER BY k.meno_majitela, "
                         "k.poradove_cislo_pre_rovnake_meno, k.poschodie, k.cislo_bytu, h.identifikator_kluca"),
          {}, jet::RecordsetType::ForwardOnly);
    if (!rs) {
      subor.Zlyhanie(gGlobalnaDatabaza ? gGlobalnaDatabaza->lastError().description
                                       : QStringLiteral("Databáza nie je otvorená"));
    }
    const QString tab = QStringLiteral("\t");
    for (int cislo = 1; rs && !rs->Eof(); rs->MoveNext(), ++cislo) {
      const QString majitel =
          (TextHodnoty(rs->Fields(2)) + QLatin1Char(' ') + TextHodnoty(rs->Fields(3)) + QLatin1Char(' ') +
           TextHodnoty(rs->Fields(4)) + QLatin1Char(' ') + TextHodnoty(rs->Fields(5)))
              .trimmed();
      const int status = rs->Fields(1).toInt();
      // A status other than 1 and 2 is listed as not voted, which covers the 0 given at the start
      // of the vote.
      const QString odpoved = status == 1   ? Preloz(QStringLiteral("Áno"))
                              : status == 2 ? Preloz(QStringLiteral("Nie"))
                                            : Preloz(QStringLiteral("nehlasoval"));
      subor.Riadok(QString::number(cislo) + tab + rs->Fields(0).toString().trimmed() + tab + majitel + tab + odpoved);
    }
    // Rows are fetched during the loop, so a read error can end it early; without this check a
    // shortened list would pass for a complete one.
    if (rs && rs->lastError().failed()) subor.Zlyhanie(rs->lastError().description);
  }
  subor.Riadok(QString(30, QLatin1Char('-')));
  subor.Riadok();
  subor.Dokonci();
  return subor.chyba();
}

QString TextChybyZapisu(const QString& cesta, const ChybaSuboru& chyba) {
  return Preloz(QStringLiteral("Nebolo možné písať do súboru")) + QLatin1Char('\n') + cesta + QLatin1Char('\n') +
         chyba.pricina;
}

QString OznamHlasovaniaPriStarte() {
  if (ZistiStatusHlasovaciehoSystemu() == 0) return {};
  return Preloz(
      QStringLiteral("Hlasovací systém je aktívny.~!cKým sa prezentácia alebo hlasovanie neukončí, hlasovacie zámky "
                     "nezaznamenávajú udalosti. Ukončiť ich možno v okne Hlasovanie."));
}
