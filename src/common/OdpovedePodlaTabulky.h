#pragma once

// Answers read from one table of the program's database, kept for as long as
// nothing writes to that table (jet::Database::TableWrites counts every row
// written, by any statement of the program). The polling asks the same few
// questions for every record it stores — a lock's parameters, a key's rules,
// whether a key opens doors or plays a prompt — and the tables behind them
// change seldom.

#include <QHash>
#include <QString>
#include <optional>

#include "common/GlobalnaDatabaza.h"

template <typename Kluc, typename Hodnota>
class OdpovedePodlaTabulky {
 public:
  // At most `najviac` answers are kept: a larger site asks the file again
  // for the rest.
  explicit OdpovedePodlaTabulky(QString tabulka, qsizetype najviac = 2048)
      : tabulka_(std::move(tabulka)), najviac_(najviac) {}

  // The kept answer for `kluc`, or what `nacitaj` reads now (a
  // std::optional<Hodnota>: nothing when the table could not be read, which
  // is given back as it is and not kept).
  template <typename Nacitaj>
  std::optional<Hodnota> Daj(const Kluc& kluc, Nacitaj&& nacitaj) {
    const quint64 zapisy = gGlobalnaDatabaza ? gGlobalnaDatabaza->TableWrites(tabulka_) : 0;
    if (zapisy == 0 || zapisy != zapisy_) {
      odpovede_.clear();
      zapisy_ = zapisy;
    }
    if (const auto it = odpovede_.constFind(kluc); it != odpovede_.constEnd()) return *it;
    std::optional<Hodnota> h = nacitaj();
    if (h && zapisy != 0) {
      if (odpovede_.size() >= najviac_) odpovede_.clear();
      odpovede_.insert(kluc, *h);
    }
    return h;
  }

  // The caller itself wrote one row of the table, whose write count was
  // `zapisyPred` before it. When that was the only write since the answers
  // were read, they stay, `kluc`'s (if kept) changed by `zmen`; after any
  // other write they are read again.
  template <typename Zmen>
  void PoVlastnomZapise(quint64 zapisyPred, const Kluc& kluc, Zmen&& zmen) {
    if (zapisyPred == 0 || zapisy_ != zapisyPred || !gGlobalnaDatabaza) return;
    const quint64 zapisy = gGlobalnaDatabaza->TableWrites(tabulka_);
    if (zapisy != zapisyPred + 1) return;
    zapisy_ = zapisy;
    if (const auto it = odpovede_.find(kluc); it != odpovede_.end()) zmen(*it);
  }

 private:
  QString tabulka_;
  qsizetype najviac_;
  quint64 zapisy_ = 0;
  QHash<Kluc, Hodnota> odpovede_;
};
