/*
 * Stores a voice prompt and its device rows as one unit and reports the outcome. The shorter
 * NastavHlasovuVyzvu passes the global database to the longer one, which leaves the database work
 * to Vytvor, then fills `chyba` and shows a box unless silenced. Vytvor picks the number, opens a
 * transaction and converts dates, limit and device list through the helpers; a failure from then
 * on ends in a rollback. Its Vysledok carries either a number or an error. The two doors functions
 * convert loose values and touch no database.
 */
#include "db/HlasoveVyzvy.h"

#include <QDateTime>
#include <QStringList>
#include <limits>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

namespace {

// VB's runtime errors for a device piece that is no whole number or does not
// fit a network address: the numbers the operator has always seen for them.
constexpr int kChybaNezhodaTypu = 13;
constexpr int kChybaPretecenie = 6;

// The failure as the operator has always seen it: number, CR LF, description.
void UkazChybu(const jet::Error& chyba) {
  platform::MsgBox(QString::number(chyba.number) + QStringLiteral("\r\n") + chyba.description, platform::MsgButtons::OK,
                   platform::MsgIcon::Critical);
}

struct Vysledok {
  int id = 0;
  jet::Error chyba;
};

// The network addresses of a device list, or the error of its first bad piece.
bool RozdelZariadenia(QString zoznam, QList<int>* adresy, jet::Error* chyba) {
  // The rest is tested for blank before each piece, so "1,2," gives 1 and 2, while "1,,2" fails as
  // a type mismatch on its empty middle piece.
  while (!zoznam.trimmed().isEmpty()) {
    const int ciarka = zoznam.indexOf(QLatin1Char(','));
    const QString kus = (ciarka < 0 ? zoznam : zoznam.left(ciarka)).trimmed();
    zoznam = ciarka < 0 ? QString() : zoznam.mid(ciarka + 1);
    bool cele = false;
    // Parsed as 64 bits so that 3000000000 reaches the range test and is reported as an overflow;
    // a 32-bit parse would fail and report a type mismatch.
    const qlonglong adresa = kus.toLongLong(&cele);
    if (!cele) {
      *chyba = {kChybaNezhodaTypu, QStringLiteral("Type mismatch")};
      return false;
    }
    if (adresa < 0 || adresa > 255) {
      *chyba = {kChybaPretecenie, QStringLiteral("Overflow")};
      return false;
    }
    adresy->append(int(adresa));
  }
  return true;
}

Vysledok Vytvor(jet::Database& db, const QString& kluc, const QVariant& od, const QVariant& do_, const QString& subor,
                const QVariant& maxPocet, const QString& zariadenia) {
  Vysledok v;
  auto chybaDb = [&] {
    v.chyba = db.lastError().failed() ? db.lastError() : jet::Error{jet::kErrReserved, QString()};
    return v;
  };

  // The new number is read before the prompt's own transaction begins.
  auto rs = db.OpenRecordset(QStringLiteral("SELECT MAX(id_hlasovej_vyzvy) FROM hlasove_vyzvy"), {},
                             jet::RecordsetType::Snapshot);
  if (!rs) return chybaDb();
  const QVariant najvacsie = rs->Eof() ? QVariant() : rs->Fields(0);
  rs->Close();
  // MAX over an empty table is null, which starts the numbering at 1.
  const int id = najvacsie.isNull() ? 1 : najvacsie.toInt() + 1;

  if (!db.BeginTrans()) return chybaDb();
  const int uroven = db.TransactionLevel();
  // Rolls back only while this function's own level is still open. With a caller at level 1 ours
  // is 2; had a failed commit already closed it, another rollback would undo the caller's work.
  auto zrus = [&] {
    if (db.TransactionLevel() >= uroven) {
      const jet::Error ponechaj = v.chyba;
      if (!db.Rollback()) db.Rollback();
      v.chyba = ponechaj;
    }
    return v;
  };

  // Values that yield no date-time are stored as null and do not fail the prompt, unlike a limit
  // out of range.
  const QDateTime zaciatok = doors::DatumCasZHodnoty(od);
  const QDateTime koniec = doors::DatumCasZHodnoty(do_);
  const std::optional<qint32> limit = doors::LimitPrehravani(maxPocet, &v.chyba);
  if (!limit) return zrus();
  if (!db.Execute(QStringLiteral("INSERT INTO hlasove_vyzvy (identifikator_kluca, effective_date, expiration_date, "
                                 "hlasova_vyzva_subor, max_pocet_prehravani, pocet_prehravani, id_hlasovej_vyzvy) "
                                 "VALUES (?, ?, ?, ?, ?, 0, ?)"),
                  {kluc, zaciatok.isValid() ? QVariant(zaciatok) : QVariant(),
                   koniec.isValid() ? QVariant(koniec) : QVariant(), subor, *limit, id})) {
    // The error is copied before the rollback, which could replace the connection's last error.
    chybaDb();
    return zrus();
  }

  QList<int> adresy;
  // The prompt row is already inserted here, so a bad piece has to take it back through the
  // rollback.
  if (!RozdelZariadenia(zariadenia, &adresy, &v.chyba)) return zrus();
  for (const int adresa : adresy) {
    if (!db.Execute(QStringLiteral("INSERT INTO hlasove_vyzvy_zariadenia (id_hlasovej_vyzvy, sietova_adresa) "
                                   "VALUES (?, ?)"),
                    {id, adresa})) {
      chybaDb();
      return zrus();
    }
  }

  if (!db.CommitTrans()) {
    chybaDb();
    return zrus();
  }
  v.id = id;
  return v;
}

}  // namespace

namespace doors {

std::optional<qint32> LimitPrehravani(const QVariant& hodnota, jet::Error* chyba) {
  if (!platform::IsNumeric(hodnota)) return 0;
  const double cislo = platform::RoundHalfEven(
      hodnota.typeId() == QMetaType::QString ? platform::ToNumber(hodnota.toString()) : hodnota.toDouble());
  // Tested after rounding: 2147483647.4 becomes 2147483647 and fits, 2147483647.5 goes to the even
  // 2147483648 and overflows. The negated form also rejects NaN, for which both comparisons are
  // false.
  if (!(cislo >= double(std::numeric_limits<qint32>::min()) && cislo <= double(std::numeric_limits<qint32>::max()))) {
    if (chyba) *chyba = {kChybaPretecenie, QStringLiteral("Overflow")};
    return std::nullopt;
  }
  return platform::ToLong(cislo);
}

QDateTime DatumCasZHodnoty(const QVariant& hodnota) {
  if (hodnota.isNull() || !hodnota.isValid()) return {};
  if (hodnota.typeId() == QMetaType::QDateTime) return hodnota.toDateTime();
  // A bare date means the start of that day, also when it is given as the end of validity.
  if (hodnota.typeId() == QMetaType::QDate) return hodnota.toDate().startOfDay();
  if (hodnota.typeId() != QMetaType::QString) return {};
  // Spaces after the dots are dropped, so "5. 3. 2024 8:05" becomes "5.3.2024 8:05" and matches
  // the second format.
  QString text = hodnota.toString().simplified();
  text.replace(QStringLiteral(". "), QStringLiteral("."));
  static const char* const kFormaty[] = {"d.M.yyyy H:mm:ss",    "d.M.yyyy H:mm",    "d.M.yyyy",
                                         "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"};
  for (const char* format : kFormaty) {
    const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(format));
    if (d.isValid()) return d;
  }
  return {};
}

}  // namespace doors

int NastavHlasovuVyzvu(jet::Database& db, const QString& identifikatorKluca, const QVariant& platnostOd,
                       const QVariant& platnostDo, const QString& subor, const QVariant& maxPocetPrehravani,
                       const QString& zariadenia, bool bezHlasenia, jet::Error* chyba) {
  const Vysledok v = Vytvor(db, identifikatorKluca, platnostOd, platnostDo, subor, maxPocetPrehravani, zariadenia);
  if (chyba) *chyba = v.chyba;
  if (!bezHlasenia) {
    if (v.id == 0)
      UkazChybu(v.chyba);
    else
      platform::MsgBox(Preloz("Hlasová výzva bola úspešne nastavená"), platform::MsgButtons::OK,
                       platform::MsgIcon::Information);
  }
  return v.id;
}

int NastavHlasovuVyzvu(const QString& identifikatorKluca, const QVariant& platnostOd, const QVariant& platnostDo,
                       const QString& subor, const QVariant& maxPocetPrehravani, const QString& zariadenia,
                       bool bezHlasenia, jet::Error* chyba) {
  // Without a database the caller gets the same answer as from a failed creation: 0, the error
  // and, unless silenced, the box.
  if (!gGlobalnaDatabaza) {
    const jet::Error zatvorena{jet::kErrObjectClosed, QStringLiteral("Object invalid or no longer set.")};
    if (chyba) *chyba = zatvorena;
    if (!bezHlasenia) UkazChybu(zatvorena);
    return 0;
  }
  return NastavHlasovuVyzvu(*gGlobalnaDatabaza, identifikatorKluca, platnostOd, platnostDo, subor, maxPocetPrehravani,
                            zariadenia, bezHlasenia, chyba);
}
