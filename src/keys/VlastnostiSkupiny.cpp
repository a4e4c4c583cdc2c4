/*
 * Reads and saves an owner group: its row, the devices it opens with a time-zone code on each, and
 * the list of its member keys. The reading functions return empty lists when a query cannot be
 * opened. UlozSkupinu makes its checks before the transaction, then lets ZapisSkupinu replace the
 * rows and turns any error it returns into a rollback with a report. Group rows are found by name,
 * so the same name must be used for the group row and its device rows.
 */
#include "keys/VlastnostiSkupiny.h"

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "devices/StavZariadeni.h"
#include "keys/ChybaTransakcie.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

std::unique_ptr<jet::Recordset> Otvor(const QString& sql, const QVariantList& p = {}) {
  if (!gGlobalnaDatabaza) return nullptr;
  return gGlobalnaDatabaza->OpenRecordset(sql, p, jet::RecordsetType::Snapshot);
}

// Writes the group row and its device rows; the first failure's error.
jet::Error ZapisSkupinu(jet::Database& db, const UdajeSkupiny& u) {
  // An existing group's row is edited, so a row that vanished meanwhile fails
  // the save instead of adding the group again.
  auto skupina = u.nova
                     ? db.OpenRecordset(QStringLiteral("skupiny_majitelov_klucov"))
                     : db.OpenRecordset(
                           QStringLiteral("SELECT * FROM skupiny_majitelov_klucov WHERE nazov_skupiny = ?"), {u.nazov});
  if (!skupina) return db.lastError();
  // Edit needs the row found by name, while AddNew works on the table opened as a whole.
  if (u.nova ? !skupina->AddNew() : !skupina->Edit()) return skupina->lastError();
  if (!skupina->setField(QStringLiteral("nazov_skupiny"), u.nazov) || !skupina->Update()) return skupina->lastError();
  // Releases the recordset before the statements below run; nothing after this point needs it.
  skupina.reset();

  // The old device rows are removed first and the ticked ones inserted anew, so an unticked device
  // loses its row and a changed zone code needs no separate update.
  if (!db.Execute(QStringLiteral("DELETE FROM priradenie_zariadeni_ku_skupinam WHERE nazov_skupiny = ?"), {u.nazov}))
    return db.lastError();
  for (const UdajeSkupiny::Zariadenie& z : u.zariadenia) {
    if (!db.Execute(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                                   "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
                    {AdresaZRiadkuZariadenia(z.text), u.nazov, z.kodZon}))
      return db.lastError();
  }
  return {};
}

}  // namespace

std::vector<ZariadenieKluca> ZariadeniaPreSkupinu(const QString& nazovSkupiny) {
  std::vector<ZariadenieKluca> zariadenia;
  auto rs = Otvor(QStringLiteral("SELECT sietova_adresa, umiestnenie FROM zariadenia"));
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    ZariadenieKluca z;
    z.adresa = rs->Fields(0).toInt();
    z.text = QString::number(z.adresa) + u'-' + rs->Fields(1).toString();
    // Asked separately for each device, so devices without a row for this group stay in the list
    // with code 0 and can still be ticked.
    z.kodZon = VratCisloZoSQL(QStringLiteral("SELECT kod_povolenych_casovych_zon FROM priradenie_zariadeni_ku_skupinam "
                                             "WHERE sietova_adresa = ? AND nazov_skupiny = ?"),
                              {z.adresa, nazovSkupiny});
    zariadenia.push_back(z);
  }
  return zariadenia;
}

std::vector<int> AdresyZariadeniSkupiny(const QString& nazovSkupiny) {
  std::vector<int> adresy;
  // The inner join leaves out rows whose address no longer belongs to a device.
  auto rs = Otvor(QStringLiteral("SELECT p.sietova_adresa FROM priradenie_zariadeni_ku_skupinam p "
                                 "INNER JOIN zariadenia z ON p.sietova_adresa = z.sietova_adresa "
                                 "WHERE p.nazov_skupiny = ?"),
                  {nazovSkupiny});
  for (; rs && !rs->Eof(); rs->MoveNext()) adresy.push_back(rs->Fields(0).toInt());
  return adresy;
}

QStringList ClenoviaSkupiny(const QString& nazovSkupiny) {
  QStringList clenovia;
  // Selecting from the register with IN gives one line per key, even if the membership table held
  // the same key twice, and leaves out memberships whose key is not in the register.
  auto rs = Otvor(QStringLiteral("SELECT identifikator_kluca, meno_majitela, poradove_cislo_pre_rovnake_meno "
                                 "FROM zoznam_klucov WHERE identifikator_kluca IN (SELECT identifikator_kluca "
                                 "FROM kluce_v_skupinach WHERE nazov_skupiny = ?) "
                                 "ORDER BY meno_majitela, poradove_cislo_pre_rovnake_meno"),
                  {nazovSkupiny});
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const QVariant meno = rs->Fields(1), cislo = rs->Fields(2);
    // The blank between the parts is trimmed away when one is missing: "Sklad" with 2 gives "Sklad
    // 2", "Sklad" without a number gives "Sklad", and 2 without a name gives "2".
    const QString text = ((meno.isNull() ? QString() : meno.toString()) + u' ' +
                          (cislo.isNull() ? QString() : QString::number(cislo.toLongLong())))
                             .trimmed();
    clenovia << (text.isEmpty() ? rs->Fields(0).toString() : text);
  }
  return clenovia;
}

bool UlozSkupinu(const UdajeSkupiny& u, const std::function<void()>& fokusNaNazov) {
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  if (u.nova) {
    // The name must be free, in any letter case; a look-up that fails proves
    // nothing, so the save stops there.
    auto rs =
        db.OpenRecordset(QStringLiteral("SELECT nazov_skupiny FROM skupiny_majitelov_klucov WHERE nazov_skupiny = ?"),
                         {u.nazov}, jet::RecordsetType::ForwardOnly);
    // A failed look-up and a name already taken both refuse the save and move the focus first;
    // they differ in the message. The recordset ends with this block, before the transaction
    // begins.
    if (!rs || !rs->Eof()) {
      if (fokusNaNazov) fokusNaNazov();
      if (!rs)
        UkazChybuDatabazy(db.lastError());
      else
        platform::MsgBox(Preloz(QStringLiteral("Už existuje skupina s názvom:")) + u.nazov, platform::MsgButtons::OK,
                         platform::MsgIcon::Exclamation);
      return false;
    }
  }
  // This applies to existing groups too: answering Yes with nothing ticked saves the group and
  // removes all its device rows. No and Cancel both leave the database untouched.
  if (u.zariadenia.empty() &&
      platform::MsgBox(Preloz(QStringLiteral("Skupina nie je priradená na žiadne zariadenie. Pokračovať?")),
                       platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {},
                       1) != platform::MsgResult::Yes)
    return false;

  // Clears an error left by the look-up or earlier work, so the one reported below comes from this
  // save.
  db.ClearError();
  if (!db.BeginTrans()) {
    ZrusTransakciuSChybou(db, db.lastError());
    return false;
  }
  jet::Error chyba = ZapisSkupinu(db, u);
  // Commits just when all rows were written; a failed commit is then handled like a failed write.
  if (!chyba.failed() && !db.CommitTrans()) chyba = db.lastError();
  if (chyba.failed()) {
    ZrusTransakciuSChybou(db, chyba);
    return false;
  }
  // Raised after the commit, so a refused or rolled back save does not signal a change. Unlike
  // UlozKluc, this save does not notify the key list.
  gZmenaPriradeniaKlucov = true;
  return true;
}
