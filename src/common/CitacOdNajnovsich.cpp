#include "common/CitacOdNajnovsich.h"

#include "platform/jet/Jet.h"

QString CitacOdNajnovsich::Dotaz(bool poZazname, bool bezCasu) const {
  QStringList podmienky;
  if (!dotaz_.podmienka.isEmpty()) podmienky << QStringLiteral("(") + dotaz_.podmienka + QStringLiteral(")");
  if (poZazname) {
    // The time bound alone is what an index on the time reads by; the row id
    // orders the records of the bound's own second.
    if (bezCasu)
      podmienky << QStringLiteral("%1 IS NULL AND %2 < ?").arg(dotaz_.cas, dotaz_.id);
    else
      podmienky << QStringLiteral("%1 <= ? AND (%1 < ? OR %2 < ?)").arg(dotaz_.cas, dotaz_.id);
  }
  QString sql = dotaz_.vyber;
  if (!podmienky.isEmpty()) sql += QStringLiteral(" WHERE ") + podmienky.join(QStringLiteral(" AND "));
  // "+" keeps the time's index from serving the order.
  return sql + QStringLiteral(" ORDER BY %1%2 DESC, %3 DESC")
                   .arg(dotaz_.zoradit ? QStringLiteral("+") : QString(), dotaz_.cas, dotaz_.id);
}

bool CitacOdNajnovsich::Citaj(jet::Database& db, int n, std::vector<std::vector<QVariant>>* riadky) {
  if (koniec_ || n <= 0) return true;
  QVariantList parametre = dotaz_.parametre;
  if (!zaciatok_) {
    if (cas_.isNull())
      parametre << id_;
    else
      parametre << cas_ << cas_ << id_;
  }
  auto rs = db.OpenRecordset(Dotaz(!zaciatok_, cas_.isNull()), parametre, jet::RecordsetType::ForwardOnly);
  if (!rs) return false;
  const int stlpce = rs->FieldCount();
  std::vector<std::vector<QVariant>> nove;
  int zaznamov = 0;
  bool prvy = true;
  QVariant cas;
  qint64 id = 0;
  for (; !rs->Eof(); rs->MoveNext()) {
    const QVariant c = rs->Fields(dotaz_.stlpecCasu);
    const qint64 i = rs->Fields(dotaz_.stlpecId).toLongLong();
    if (prvy || i != id || c != cas) {
      // A new record: the batch ends before it once it is full.
      if (zaznamov == n) break;
      ++zaznamov;
      prvy = false;
      cas = c;
      id = i;
    }
    std::vector<QVariant> riadok;
    riadok.reserve(size_t(stlpce));
    for (int s = 0; s < stlpce; ++s) riadok.push_back(rs->Fields(s));
    nove.push_back(std::move(riadok));
  }
  koniec_ = rs->Eof();
  const bool chyba = rs->lastError().failed();
  rs->Close();
  if (chyba) {
    // A read that fails midway ends the listing where it stands.
    koniec_ = true;
    return false;
  }
  if (zaznamov > 0) {
    zaciatok_ = false;
    cas_ = cas;
    id_ = id;
  }
  for (auto& r : nove) riadky->push_back(std::move(r));
  return true;
}
