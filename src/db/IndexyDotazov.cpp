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
      // The events of one key over a span of time (reports per person). The
      // device and the code ride along so that the latest event of a key at
      // some devices (presence, one look-up per key) is decided from the
      // index alone, without a read of the row for every newer event passed.
      {"udalosti_s_klucami",
       "idxIdentifikatorKlucaDatumCas",
       {"identifikator_kluca", "datumcas", "sietova_adresa", "smer_vstupu_kod"}},
      // The events of one code over a span of time (entries of a day): the
      // layout's index of the code alone has a handful of values, and the
      // planner, which knows nothing of them, would read half the log
      // through it rather than the time index.
      {"udalosti_s_klucami", "idxSmerVstupuKodDatumCas", {"smer_vstupu_kod", "datumcas"}},
      // An alarm is raised and ended by its text, oldest row first; the
      // table keeps every alarm until the operator deletes them.
      {"alarmy", "idxTextAlarmuDatumCas", {"text_alarmu", "datumcas_zaradenia"}},
      // Looked up by key for every event of a key, none indexed by the layout.
      {"dialkove_ovladanie_vyvolane_prilozenym_klucom", "idxIdentifikatorKluca", {"identifikator_kluca"}},
      {"prezentacia", "idxIdentifikatorKluca", {"identifikator_kluca"}},
      {"hlasove_vyzvy_zariadenia", "idxIdHlasovejVyzvy", {"id_hlasovej_vyzvy"}},
      // The journal of one device newest first (the journal viewer's
      // address filter): the layout's index of the address alone leaves
      // every line of the device to be sorted by time.
      {"zurnal", "idxSietovaAdresaDatumCas", {"sietova_adresa", "datumcas"}},
  };
  return indexy;
}

bool DoplnIndexyDotazov(jet::Database& db) {
  // One transaction for each index. An index over a year's key-event log
  // writes hundreds of megabytes into the write-ahead log, and the copy of
  // the log into the file must first grow the file by as much: all of them
  // in one transaction could leave, on a disk with room for a single one, a
  // log that can never be copied. Committed one by one, each log is copied
  // after its commit (at once when the disk runs short of room) and the
  // next index starts from an empty log. No statistics are gathered: with
  // these indexes every query finds its way without them, and statistics
  // would have to be kept fresh as the log grows (a sample misjudges the
  // code's few values; a full count of millions of rows at every start
  // costs seconds).
  bool vsetky = true;
  for (const IndexDotazu& i : IndexyDotazov()) {
    const bool transakcia = db.BeginTrans();
    if (!db.EnsureQueryIndex(i.tabulka, i.nazov, i.polia)) vsetky = false;
    if (transakcia && !db.CommitTrans()) {
      db.Rollback();
      vsetky = false;
    }
  }
  return vsetky;
}

}  // namespace db
