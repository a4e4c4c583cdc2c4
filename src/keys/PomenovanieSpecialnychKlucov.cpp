/*
 * Reads and saves the names of two fixed pseudo-keys kept as rows of the key register. A save runs
 * in one transaction: each name is checked and written in turn, and the first failure undoes the
 * names already written. Failures leave through one shared lambda, which rolls back, moves the
 * focus and shows the message.
 */
#include "keys/PomenovanieSpecialnychKlucov.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

// The system key type of a special key's row: 1 forced entry, 2 door not shut.
int TypSpecialnehoKluca(const QString& identifikator) { return identifikator == SpecialneKluce().value(1) ? 2 : 1; }

// Writes one name; a missing row is put back as the default records have it.
bool ZapisNazov(jet::Database& db, const OznacenieKluca& o) {
  if (!db.Execute(QStringLiteral("UPDATE zoznam_klucov SET meno_majitela = ? WHERE identifikator_kluca = ?"),
                  {o.nazov, o.identifikator}))
    return false;
  // No affected row means the key's row is missing, so it is inserted below with its system type.
  if (db.RecordsAffected() > 0) return true;
  return db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, "
                                   "typ_systemoveho_kluca) VALUES (?, ?, ?)"),
                    {o.identifikator, o.nazov, TypSpecialnehoKluca(o.identifikator)});
}

}  // namespace

const QStringList& SpecialneKluce() {
  // The order matters: TypSpecialnehoKluca takes the entry at index 1 as type 2, so swapping the
  // two would swap the types of restored rows.
  static const QStringList kluce{QStringLiteral("1111111111111111"), QStringLiteral("2222222222222222")};
  return kluce;
}

QString NazovSpecialnehoKluca(const QString& identifikator) {
  const QVariant meno = PrvaHodnotaZoSQL(
      QStringLiteral("SELECT meno_majitela FROM zoznam_klucov WHERE identifikator_kluca = ?"), {identifikator});
  return meno.isNull() ? QString() : meno.toString().trimmed();
}

bool UlozNazvySpecialnychKlucov(const std::vector<OznacenieKluca>& nazvy, const std::function<void(int index)>& fokus) {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  db.ClearError();
  const QString prvy = nazvy.empty() ? QString() : nazvy.front().identifikator;
  // The caller builds the text, with the database's error in it, before this runs, so the rollback
  // cannot change what is reported. The transaction is ended before the message box waits for the
  // user.
  const auto zlyhanie = [&](int i, const QString& text) {
    db.Rollback();
    if (fokus) fokus(i);
    platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  };
  if (!db.BeginTrans())
    return zlyhanie(0, Preloz(QStringLiteral("Nie je možné zmodifikovať označenie kľúča")) + kNovyRiadok + prvy +
                           kNovyRiadok + db.lastError().description);
  for (int i = 0; i < int(nazvy.size()); ++i) {
    const OznacenieKluca& o = nazvy[size_t(i)];
    // Trimming serves this check alone; the name is stored as typed. With a blank second name, the
    // first one's update is undone and the focus goes to index 1.
    if (o.nazov.trimmed().isEmpty())
      return zlyhanie(i, Preloz(QStringLiteral("Treba zadať označenie kľúča")) + kNovyRiadok + o.identifikator);
    if (!ZapisNazov(db, o))
      return zlyhanie(i, Preloz(QStringLiteral("Nie je možné zmodifikovať označenie kľúča")) + kNovyRiadok +
                             o.identifikator + kNovyRiadok + db.lastError().description);
  }
  if (!db.CommitTrans()) {
    const jet::Error chyba = db.lastError();
    return zlyhanie(0, Preloz(QStringLiteral("Nie je možné zmodifikovať označenie kľúča")) + kNovyRiadok + prvy +
                           kNovyRiadok + chyba.description);
  }
  return true;
}
