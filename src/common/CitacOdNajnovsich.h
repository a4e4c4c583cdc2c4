#pragma once

// A log listed newest first and read in batches, each batch a query of its
// own that is finished when the batch is read: nothing stays open in the
// database between two batches. A batch goes on after the last record read
// (keyset paging on the record's time and row id), so records written
// meanwhile, all newer, neither shift nor repeat what follows. Records of
// the same time come newest written first.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace jet {
class Database;
}

struct DotazOdNajnovsich {
  // "SELECT … FROM …" (joins allowed) without WHERE and ORDER BY; among its
  // columns the record's time and its row id.
  QString vyber;
  // The condition, without WHERE; empty for none.
  QString podmienka;
  QVariantList parametre;
  QString cas;  // the expression of the record's time ("u.datumcas")
  QString id;   // the expression of its row id ("u.rowid")
  int stlpecCasu = 0;
  int stlpecId = 0;
  // The records are not to be read in the order of the time's index: the
  // condition picks few of them through another index, and those few are
  // sorted (walking the time's index would test every record).
  bool zoradit = false;
};

class CitacOdNajnovsich {
 public:
  explicit CitacOdNajnovsich(DotazOdNajnovsich dotaz) : dotaz_(std::move(dotaz)) {}

  // Appends the rows of up to `n` further records (a record joined to
  // several rows gives all of them); false, with nothing appended, when the
  // database refuses the query.
  bool Citaj(jet::Database& db, int n, std::vector<std::vector<QVariant>>* riadky);
  // No record follows those read.
  bool Koniec() const { return koniec_; }
  // The next batch goes on after this record (its time and row id), as if
  // it had been the last one read.
  void PokracujPo(const QVariant& cas, qint64 id) {
    zaciatok_ = false;
    koniec_ = false;
    cas_ = cas;
    id_ = id;
  }

  // The text of the query of the first batch, or of one after a record (its
  // time known, or missing), as Citaj runs it.
  QString Dotaz(bool poZazname, bool bezCasu = false) const;

 private:
  DotazOdNajnovsich dotaz_;
  bool zaciatok_ = true;
  bool koniec_ = false;
  QVariant cas_;
  qint64 id_ = 0;
};
