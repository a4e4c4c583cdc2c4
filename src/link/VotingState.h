#pragma once

#include <QString>

// State of the voting system: 0 idle, 1 presentation, 2 presentation ended,
// 3 voting ([MAIN] STATUS_HLASOVACIEHO_SYSTEMU; missing or not numeric reads
// 0). Any other value stored there is not idle, but neither presents nor votes.
// With `vekMs`, the INI file's text read at most that long ago serves.
int ZistiStatusHlasovaciehoSystemu(int vekMs = 0);

// The state and the voting locks as one stored key event needs them: read
// once per event, so that the polling's decision to keep the event out of
// the log and the presentation or vote that follows see the same state, and
// the INI file is looked at once (twice while not idle, three times while
// voting) instead of at every test. The lock list is read only when the
// state is not idle, the secret flag only while voting.
struct StavHlasovania {
  int stav = 0;
  QString zamky;       // [MAIN] SIETOVE_ADRESY_ZAMOK_NA_HLASOVANIE, e.g. "3,5,12"
  bool tajne = false;  // [MAIN] TAJNE_HLASOVANIE, read only while voting (state 3)
  // The address is one of the voting locks (",address," in ",list,").
  bool JeZamok(int sietovaAdresa) const;
};
StavHlasovania ZistiStavHlasovania(int vekMs = 0);

// How old the INI file's text may be for the state of a polled record: the
// program's own changes of the state show at once, an edit of the file by
// another program within this time.
constexpr int kVekStavuHlasovaniaMs = 1000;

// The textual test of ",address," in ",list,".
bool ZoznamZamkovObsahuje(const QString& zoznam, int sietovaAdresa);
