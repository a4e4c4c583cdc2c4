/*
 * Validates an entered key and writes it with its groups or devices. UlozKluc runs the checks
 * first, outside any transaction, and each one that fails ends the save before anything is
 * written. ZapisRiadky then does the writing between BeginTrans and CommitTrans and hands back the
 * error that stopped it, so that one place rolls back and reports. The notification and the change
 * flag come after a successful commit.
 */
#include "keys/UlozenieKluca.h"

#include <cmath>
#include <limits>
#include <optional>

#include "common/ChybaDatabazy.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "devices/StavZariadeni.h"
#include "keys/ChybaTransakcie.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/OznamyKlucov.h"
#include "keys/VlastnostiKluca.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

namespace {

void Upozornenie(const QString& text) {
  platform::MsgBox(text, platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// Takes the untranslated question and translates it itself, while Upozornenie expects text that is
// already translated. No and Cancel both count as a refusal.
bool Pokracovat(const QString& otazka) {
  return platform::MsgBox(Preloz(otazka), platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question, {}, 1) ==
         platform::MsgResult::Yes;
}

// The serial number as stored: a decimal number within the field's range,
// rounded to a whole one; nothing when the text is no such number.
std::optional<qint32> PoradoveCislo(const QString& text) {
  if (!platform::IsNumeric(text)) return std::nullopt;
  // Rounding comes before the range check, with halves going to the even neighbour: "2.5" gives 2,
  // "3.5" gives 4, and "2147483647.5" becomes 2147483648 and is refused.
  const double cislo = platform::RoundHalfEven(platform::ToNumber(text));
  // Converting a double outside the range of qint32 is undefined behaviour, so the range is tested
  // first. NaN would pass both comparisons, hence the isfinite test.
  if (!std::isfinite(cislo) || cislo < std::numeric_limits<qint32>::min() || cislo > std::numeric_limits<qint32>::max())
    return std::nullopt;
  return static_cast<qint32>(cislo);
}

// Writes the rows; the error that stopped the writing (number 0: none).
jet::Error ZapisRiadky(jet::Database& db, const UdajeKluca& u, const QString& id, const QVariant& poradove,
                       int rozhodovaci) {
  auto kluc = db.OpenRecordset(QStringLiteral("SELECT * FROM zoznam_klucov WHERE identifikator_kluca = ?"), {id});
  if (!kluc) return db.lastError();
  // For a new key the query finds no row and AddNew starts one; for an existing key Edit needs the
  // row that was found, so a row deleted meanwhile ends in an error instead of a new record.
  if (u.novy ? !kluc->AddNew() : !kluc->Edit()) return kluc->lastError();
  // The identifier is the normalised one from UlozKluc, not the text in u. The serial number stays
  // a null variant when its box was blank. Type 0 is the one DotazMienMajitelov selects for the
  // list of owner names.
  const std::pair<const char*, QVariant> polia[] = {
      {"identifikator_kluca", id},
      {"meno_majitela", u.meno.trimmed()},
      {"cislo_bytu", u.cisloBytu.trimmed()},
      {"poschodie", u.poschodie.trimmed()},
      {"poznamka", u.poznamka.trimmed()},
      {"poradove_cislo_pre_rovnake_meno", poradove},
      {"typ_systemoveho_kluca", 0},
      {"vyvolat_alarm_pri_pouziti_kluca", u.alarm},
      {"nezahrnut_do_dochadzky", u.nezahrnutDoDochadzky},
      {"flag_navsteva", u.navsteva},
      {"nezaznamenat_udalosti_s_klucom", u.nezaznamenatUdalosti},
      {"fotka_subor", u.fotka},
      {"rozhodovaci_modul", rozhodovaci},
      {"pravo_na_hlasovanie", u.pravoNaHlasovanie},
  };
  for (const auto& [pole, hodnota] : polia)
    if (!kluc->setField(QString::fromLatin1(pole), hodnota)) return kluc->lastError();
  if (!kluc->Update()) return kluc->lastError();

  const QVariantList p{id};
  // Both tables are cleared whichever assignment was chosen. A key moved from groups to devices
  // thus loses its old memberships, and unticked entries disappear without being compared with the
  // stored ones.
  if (!db.Execute(QStringLiteral("DELETE FROM kluce_na_zariadeniach_priamo WHERE identifikator_kluca = ?"), p) ||
      !db.Execute(QStringLiteral("DELETE FROM kluce_v_skupinach WHERE identifikator_kluca = ?"), p))
    return db.lastError();
  if (u.priradenie == UdajeKluca::Priradenie::DoSkupiny) {
    for (const QString& skupina : u.skupiny)
      if (!db.Execute(
              QStringLiteral("INSERT INTO kluce_v_skupinach (nazov_skupiny, identifikator_kluca) VALUES (?, ?)"),
              {skupina, id}))
        return db.lastError();
  } else {
    // The address is taken from the front of the list row, so "12-Sklad" is stored as 12.
    for (const UdajeKluca::Zariadenie& z : u.zariadenia)
      if (!db.Execute(
              QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo "
                             "(sietova_adresa, identifikator_kluca, kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
              {AdresaZRiadkuZariadenia(z.text), id, z.kodZon}))
        return db.lastError();
  }
  return {};
}

}  // namespace

// Returns false without a message when no database is open. The order of the checks decides which
// message the user sees first.
bool UlozKluc(const UdajeKluca& u, const std::function<void(PoleKluca)>& presunFokus, QString* ulozenyIdentifikator) {
  const auto fokus = [&](PoleKluca pole) {
    if (presunFokus) presunFokus(pole);
  };
  if (!gGlobalnaDatabaza) return false;
  jet::Database& db = *gGlobalnaDatabaza;

  // 1. The identifier, as it is stored: lower case, no blanks around it.
  const QString id = u.identifikator.toLower().trimmed();
  // The check shows its own message here, so this branch just moves the focus. Lower-casing and
  // trimming come first because this same id is used by all the queries and is handed back to the
  // caller.
  if (!JeKorektnyIdentifikatorKluca(id, true)) {
    fokus(PoleKluca::Identifikator);
    return false;
  }
  // 2. A new key must not exist yet, in any letter case. A look-up that
  // fails proves nothing: the save stops there.
  if (u.novy) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT meno_majitela FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                               {id}, jet::RecordsetType::Snapshot);
    if (!rs) {
      fokus(PoleKluca::Identifikator);
      UkazChybuDatabazy(db.lastError());
      return false;
    }
    // The owner's name from the row found goes into the message, so the user sees whose key it is.
    if (!rs->Eof()) {
      fokus(PoleKluca::Identifikator);
      Upozornenie(Preloz(QStringLiteral("Už existuje kľúč s identifikátorom:")) + id + QStringLiteral("\r\n") +
                  rs->Fields(0).toString());
      return false;
    }
  }
  // 3. The serial number: a number, not used by another key of the same owner.
  QVariant poradove;
  // A blank box skips both the number check and the uniqueness check and leaves the number null.
  if (!u.poradoveCislo.trimmed().isEmpty()) {
    const auto cislo = PoradoveCislo(u.poradoveCislo);
    if (!cislo) {
      fokus(PoleKluca::PoradoveCislo);
      Upozornenie(Preloz(QStringLiteral("Poradové číslo kľúča musí byť číselná hodnota")));
      return false;
    }
    poradove = *cislo;
    // The key's own identifier is excluded, otherwise saving an existing key with its number
    // unchanged would count itself and be refused. The owner name is trimmed just as ZapisRiadky
    // stores it; untrimmed, it could miss the other keys of that owner.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov WHERE meno_majitela = ? AND "
                                              "poradove_cislo_pre_rovnake_meno = ? AND identifikator_kluca <> ?"),
                               {u.meno.trimmed(), *cislo, id}, jet::RecordsetType::Snapshot);
    if (!rs) {
      fokus(PoleKluca::PoradoveCislo);
      UkazChybuDatabazy(db.lastError());
      return false;
    }
    if (!rs->Eof() && rs->Fields(0).toInt() > 0) {
      fokus(PoleKluca::PoradoveCislo);
      Upozornenie(Preloz(QStringLiteral("Už existuje majiteľ kľúča s požadovaným poradovým číslom")));
      return false;
    }
  }
  // 4-5. An assignment left empty is confirmed.
  if (u.priradenie == UdajeKluca::Priradenie::DoSkupiny && u.skupiny.isEmpty() &&
      !Pokracovat(QStringLiteral("Kľúč nie je zaradený do žiadnej skupiny. Pokračovať?")))
    return false;
  // Just the list that belongs to the chosen assignment is looked at; ticks left in the other list
  // are neither asked about nor saved.
  if (u.priradenie == UdajeKluca::Priradenie::NaZariadenie && u.zariadenia.empty() &&
      !Pokracovat(QStringLiteral("Kľúč nie je priradený na žiadne zariadenie. Pokračovať?")))
    return false;
  // 7. A decision-module key says what it means.
  int rozhodovaci = 0;
  if (u.rozhodovaciModul) {
    if (u.volbaRozhodovaciehoModulu != 0 && u.volbaRozhodovaciehoModulu != 1) {
      fokus(PoleKluca::RozhodovaciModul);
      Upozornenie(Preloz(QStringLiteral("Treba zvoliť, či tento kľúč na rozhodovacom module znamená Áno/Nie")));
      return false;
    }
    // Shifts the choice by one, because 0 in the record means no decision-module key: choice 0 is
    // stored as 1 and choice 1 as 2, the values NacitajKluc reads back.
    rozhodovaci = u.volbaRozhodovaciehoModulu + 1;
  }

  // Drops any error left by earlier work, so that what is reported below belongs to this
  // transaction.
  db.ClearError();
  if (!db.BeginTrans()) {
    ZrusTransakciuSChybou(db, db.lastError());
    return false;
  }
  jet::Error chybaZapisu = ZapisRiadky(db, u, id, poradove, rozhodovaci);
  // The commit is tried just when all rows were written, and its failure takes the same path as a
  // failed write.
  if (!chybaZapisu.failed() && !db.CommitTrans()) chybaZapisu = db.lastError();
  if (chybaZapisu.failed()) {
    ZrusTransakciuSChybou(db, chybaZapisu);
    return false;
  }
  if (ulozenyIdentifikator) *ulozenyIdentifikator = id;
  // Sent after the commit, so a window that rereads the register in response finds the saved key.
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(id);
  gZmenaPriradeniaKlucov = true;
  return true;
}
