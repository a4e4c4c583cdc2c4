#include "db/PredvoleneZaznamy.h"

#include <QVariant>
#include <vector>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "platform/jet/Jet.h"

namespace {

// True or false when the lookup ran, nothing when it failed (the row is then
// skipped and tried again at the next call).
std::optional<bool> Existuje(jet::Database& db, const QString& sql, const QVariantList& params) {
  auto rs = db.OpenRecordset(sql, params, jet::RecordsetType::ForwardOnly);
  if (!rs) return std::nullopt;
  return !rs->Eof();
}

void DoplnAkChyba(jet::Database& db, const QString& hladanie, const QVariantList& kluc, const QString& vlozenie,
                  const QVariantList& hodnoty) {
  const auto je = Existuje(db, hladanie, kluc);
  if (je && !*je) db.Execute(vlozenie, hodnoty);
}

}  // namespace

namespace {
void DoplnZaznamy(jet::Database& db);
}  // namespace

void DoplnPredvoleneZaznamy() {
  if (gGlobalnaDatabaza) DoplnPredvoleneZaznamy(*gGlobalnaDatabaza);
}

void DoplnPredvoleneZaznamy(jet::Database& db) {
  // One transaction: a database with many devices lacking their rows would
  // otherwise wait for the disk once per row (five rows a device).
  const bool transakcia = db.BeginTrans();
  DoplnZaznamy(db);
  if (transakcia && !db.CommitTrans()) db.Rollback();
}

namespace {

void DoplnZaznamy(jet::Database& db) {
  // Pseudo-keys under which the devices report events without a key. The
  // identifier is compared ignoring letter case, so a row stored in lower
  // case counts as present.
  struct PseudoKluc {
    const char* identifikator;
    const char* nazov;
    int typ;
  };
  const PseudoKluc pseudoKluce[] = {
      {"1111111111111111", "Násilné vlámanie", 1},
      {"2222222222222222", "Nezabuchnuté dvere", 2},
      {"EEEEEEEEEEEEEEEE", "Reset", 4},
  };
  for (const auto& k : pseudoKluce) {
    const QString id = QString::fromLatin1(k.identifikator);
    DoplnAkChyba(db, QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                 {id},
                 QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca) "
                                "VALUES (?, ?, ?)"),
                 {id, QStringLiteral("!!! ") + Preloz(QString::fromUtf8(k.nazov)) + QStringLiteral(" !!!"), k.typ});
  }

  const char* typy[] = {"Štandardný sieťový zámok", "Štandardný objednávač obedov", "Štandardný dochádzkový modul",
                        "Štandardný batériový modul"};
  for (int typ = 1; typ <= 4; ++typ) {
    DoplnAkChyba(db, QStringLiteral("SELECT typ_zariadenia FROM cis_typy_zariadeni WHERE typ_zariadenia = ?"), {typ},
                 QStringLiteral("INSERT INTO cis_typy_zariadeni (typ_zariadenia, popis) VALUES (?, ?)"),
                 {typ, Preloz(QString::fromUtf8(typy[typ - 1]))});
  }

  // Names of the event codes every device has, whatever its type.
  std::vector<int> adresy;
  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT sietova_adresa FROM zariadenia"), {},
                                 jet::RecordsetType::ForwardOnly)) {
    for (; !rs->Eof(); rs->MoveNext()) {
      const QVariant adresa = rs->Fields(0);
      if (!adresa.isNull()) adresy.push_back(adresa.toInt());
    }
  }
  struct Kod {
    int index;
    QString pomenovanie;
  };
  const Kod kody[] = {{10, QStringLiteral("A")},
                      {11, QStringLiteral("B")},
                      {50, Preloz("Inicializácia záznamníka")},
                      {51, Preloz("Zapnutie")},
                      {52, Preloz("Vypnutie")}};
  for (int adresa : adresy) {
    for (const auto& kod : kody) {
      DoplnAkChyba(
          db, QStringLiteral("SELECT index_dp FROM pomenovanie_dp WHERE sietova_adresa = ? AND index_dp = ?"),
          {adresa, kod.index},
          QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, ?, ?)"),
          {adresa, kod.index, kod.pomenovanie});
    }
  }
}

}  // namespace
