#pragma once

// The nine exit reasons of an attendance module as the entries of its list:
// entry k (0..8) reads "k+1:text" and names the event code 101+k.

#include <QString>
#include <QStringList>
#include <optional>

inline constexpr int kPocetDovodovOdchodu = 9;
inline constexpr int kDlzkaDovoduOdchodu = 16;

// "4:Lekár": the entry of reason k (0-based).
QString PolozkaDovoduOdchodu(int k, const QString& text);
// The reason of an entry: what follows its first ":" (all of it without one),
// without blanks at both ends.
QString TextDovoduOdchodu(const QString& polozka);
// Writes entry k: replaces it when the list holds more than k entries, appends
// it when the list holds exactly k, and does nothing when it holds fewer.
void ZapisDovodOdchodu(QStringList& polozky, int k, const QString& text);

// The prompt of the reason editor (translated).
QString VyzvaDovoduOdchodu();
// The new text of a reason from the editor's answer: nothing for an empty
// answer (cancelled); otherwise without blanks at both ends and cut to 16
// characters (a blank alone thus switches the reason off).
std::optional<QString> NovyDovodOdchodu(const QString& odpoved);
