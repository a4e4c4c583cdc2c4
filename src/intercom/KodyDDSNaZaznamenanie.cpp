/*
 * Reads the chosen event codes and replaces them as a whole set.
 */
#include "intercom/KodyDDSNaZaznamenanie.h"

#include "common/GlobalnaDatabaza.h"

std::vector<int> KodyDDSNaZaznamenanie() {
  std::vector<int> kody;
  if (!gGlobalnaDatabaza) return kody;
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("SELECT kod_dds FROM dds_kody_na_zaznamenanie"), {},
                                             jet::RecordsetType::ForwardOnly);
  // A query that gives no recordset yields an empty list, as an empty table does.
  for (; rs && !rs->Eof(); rs->MoveNext()) kody.push_back(rs->Fields(0).toInt());
  return kody;
}

std::optional<ChybaUlozenia> UlozKodyDDSNaZaznamenanie(const std::vector<int>& kody) {
  jet::Database& db = *gGlobalnaDatabaza;
  bool ok = db.BeginTrans();
  ok = ok && db.Execute(QStringLiteral("DELETE FROM dds_kody_na_zaznamenanie"));
  // After the first failure the remaining inserts are skipped.
  for (int k : kody)
    ok = ok && db.Execute(QStringLiteral("INSERT INTO dds_kody_na_zaznamenanie (kod_dds) VALUES (?)"), {k});
  ok = ok && db.CommitTrans();
  if (ok) return std::nullopt;
  // Copied before the rollback, which is itself a database call and could replace the last error.
  const ChybaUlozenia chyba{db.lastError().number, db.lastError().description};
  db.Rollback();
  return chyba;
}
