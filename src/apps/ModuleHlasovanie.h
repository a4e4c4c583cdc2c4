#pragma once

// Live voting: an assembly presents its keys at the voting locks, the
// operator picks the voters among the presentees, and each voter answers yes
// (event code 1) or no (code 2) at a voting lock. The phase lives in the INI
// file ([MAIN] STATUS_HLASOVACIEHO_SYSTEMU, read by link/VotingState.h) so
// that the polling and the online processing follow it; the presentees and
// the voters live in the tables prezentacia and hlasovanie. The online
// processing registers presentees and records votes itself (link).

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "common/VystupnySubor.h"
#include "platform/jet/Jet.h"

class OznamyHlasovania : public QObject {
  Q_OBJECT

 signals:
  // The voting state was set: the panel rewrites itself, the main window
  // shows its indicator while the state is not 0.
  void stavNastaveny(int stav);
};

// The program's one notifier of the voting.
OznamyHlasovania& OznamyHlasovaniaSystemu();

// Writes the state (0 to 3) and tells the panel and the main window.
void NastavStatusHlasovaciehoSystemu(int stav);

// What the panel shows for the current state and counts.
struct TextPanelaHlasovania {
  QString tema;  // "Téma: …", a second line "(Tajné hlasovanie)" for a secret ballot; empty in state 0
  QString stav;  // "PREZENTÁCIA" …; empty for a state outside 0 to 3
  QString log;   // the count lines, each ending in CR LF
  bool prezentacia = false, ukonceniePrezentacie = false, zaciatokHlasovania = false, ukoncenieHlasovania = false;
};
TextPanelaHlasovania VypisStavuHlasovania();

// A count as the panel shows it: the number right-aligned in 4 characters,
// " - " and the share of `celkom` as a percentage with two decimals and a
// decimal comma, right-aligned in 7 characters.
QString PocetAPodiel(int pocet, int celkom);

int PocetPrezentovanych();
bool JeTajneHlasovanie();

// --- Presentation start ---

// The recent topics ([TEMY_HLASOVANI] "1" … "10", trimmed), up to the first
// missing or empty one.
QStringList TemyHlasovania();
// Puts the topic under key "1": a topic already listed (any letter case)
// swaps places with key "1", a new one pushes the others one key down.
void UlozTemuHlasovania(const QString& tema);
// The rows of `zaznamy` that the stored voting locks mark: for each address
// of the list, the first entry that begins with the address and "-".
std::vector<int> OznaceneZamky(const QStringList& zaznamy, const QString& zoznamAdries);
// The address of an entry: its text before the first "-", trimmed.
QString AdresaZaznamu(const QString& zaznam);
// Keeps the topic, empties prezentacia, stores the voting locks and the
// secret flag and sets state 1.
void StartujPrezentaciu(const QString& tema, const QStringList& adresy, bool tajne);

// --- Voter choice ---

struct Prezentovany {
  QString zaznam;  // "floor flat name number -identifier"
  bool pravo = false;
};
// The presentees with their owners, one entry per owner row, ordered by
// floor, flat, name and number.
std::vector<Prezentovany> NacitajPrezentovanych();
// The key identifier of an entry: the text after its last "-".
QString IdentifikatorZaznamu(const QString& zaznam);
// Fills hlasovanie with the voters (status 0) in one transaction and sets
// state 3; on any failure nothing changes and the error is returned. The
// voters of an earlier secret ballot still marked as not erased are erased
// first; when that fails, nothing else is done and its failure is returned.
jet::Error ZacniHlasovanie(const QStringList& identifikatory);

// --- Result and protocol ---

// A secret ballot keeps no link between voter and answer once its result is
// taken: the rows are replaced by as many anonymous ones with the same
// statuses, leaving nothing of the old ones in the database's files, and the
// polling forgets the last reply of each voting lock. True when done (or
// nothing to do); otherwise `chyba` says why. From the start of a secret
// ballot's vote until this succeeds, [MAIN] TAJNE_HLASOVANIE_NEVYMAZANE is
// TRUE (the key is removed when done): an erase that failed or was cut short
// is done again at the latest at the next start.
bool ZabudniKtoAkoHlasoval(jet::Error* chyba = nullptr);
// A secret ballot's voters are marked as not erased yet.
bool JeTajneHlasovanieNevymazane();
// "Záznam o tom, kto ako hlasoval v tajnom hlasovaní, sa nepodarilo
// vymazať:" and the cause on the next line.
QString TextNevymazania(const QString& pricina);
// At start-up: erases the voters of a secret ballot still marked as not
// erased, unless its vote goes on (state 3: they are erased when its result
// is taken). Empty when done or nothing to do, otherwise the message for the
// operator.
QString DokonciZabudnutiePriStarte();
QString CestaProtokoluHlasovania();  // hlasovania.txt in the program folder
// Appends one protocol (the topic label's lines, the date, the counts and,
// for an open ballot, one line per voter) to hlasovania.txt; the whole new
// file replaces the old one or nothing changes.
ChybaSuboru UlozProtokolOHlasovani(const QString& tema, const QString& log);

// "Nebolo možné písať do súboru", the file's path and the cause.
QString TextChybyZapisu(const QString& cesta, const ChybaSuboru& chyba);

// The start-up notice while the state is not 0 (empty when idle).
QString OznamHlasovaniaPriStarte();
