#include "db/IndexyDotazov.h"

#include "platform/jet/Jet.h"

namespace db {

const std::vector<IndexDotazu>& IndexyDotazov() {
  static const std::vector<IndexDotazu> indexy = {
      // The duplicate test of every polled record (address, key, code and
      // time), and the log of one device over a span of time. The layout's
      // single-field indexes leave the planner without statistics to pick
      // the address alone: a scan of every event of the device.
      {"udalosti_s_klucami", "idxSietovaAdresaDatumCas", {"sietova_adresa", "datumcas"}},
      // The events of one key over a span of time (reports per person).
      {"udalosti_s_klucami", "idxIdentifikatorKlucaDatumCas", {"identifikator_kluca", "datumcas"}},
      // An alarm is raised and ended by its text, oldest row first; the
      // table keeps every alarm until the operator deletes them.
      {"alarmy", "idxTextAlarmuDatumCas", {"text_alarmu", "datumcas_zaradenia"}},
      // Looked up by key for every event of a key, none indexed by the layout.
      {"dialkove_ovladanie_vyvolane_prilozenym_klucom", "idxIdentifikatorKluca", {"identifikator_kluca"}},
      {"prezentacia", "idxIdentifikatorKluca", {"identifikator_kluca"}},
      {"hlasove_vyzvy_zariadenia", "idxIdHlasovejVyzvy", {"id_hlasovej_vyzvy"}},
  };
  return indexy;
}

bool DoplnIndexyDotazov(jet::Database& db) {
  // One transaction: one write to disk for all of it.
  const bool transakcia = db.BeginTrans();
  bool vsetky = true;
  for (const IndexDotazu& i : IndexyDotazov())
    if (!db.EnsureQueryIndex(i.tabulka, i.nazov, i.polia)) vsetky = false;
  // Reports that filter the log by a field of few values (the event code)
  // and a span of time find the time index through the statistics. Only the
  // log gets them: its look-ups by event stay on their indexes with any
  // statistics (even those of a log a hundred times smaller, gathered at
  // an earlier start), while a small table's would turn its look-ups into
  // scans once it has grown.
  db.UpdateStatistics(QStringLiteral("udalosti_s_klucami"));
  if (transakcia && !db.CommitTrans()) {
    db.Rollback();
    vsetky = false;
  }
  return vsetky;
}

}  // namespace db
