/*
 * Decides whether a device can serve as a personal-check station and keeps the dialogue going
 * between key events. The start check must find one YES and one NO key on the device; that pair
 * and the address are what StavOsobnejKontroly is built from. Each later key event goes to
 * PrilozenieKluca, which treats it either as an answer or as a request for data through
 * TextUdajovKluca. Two pieces of state link the events: whether a question is open, and the moment
 * of return, which NavratNaRade tests and Pozvanka clears.
 */
#include "apps/OsobnaKontrola.h"

#include <algorithm>
#include <functional>

#include "apps/ZostavyAplikacii.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "keys/IdentifikatorKluca.h"
#include "keys/VlastnostiKluca.h"
#include "platform/Clock.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

// The decision key of one role held by the device, or the message of none or
// of more than one.
std::optional<QString> KlucRozhodovania(int adresa, int modul, const char* ziadny, const char* viac) {
  QStringList kluce;
  // A key counts only when the register gives it this role and the device currently holds it, so
  // decision keys of other devices do not disturb the result.
  auto rs =
      zostavy::Citaj(QStringLiteral("SELECT identifikator_kluca FROM zoznam_klucov WHERE rozhodovaci_modul = ? AND "
                                    "identifikator_kluca IN (SELECT identifikator_kluca FROM "
                                    "aktualne_kluce_na_zariadeniach WHERE sietova_adresa = ?)"),
                     {modul, adresa});
  for (; rs && !rs->Eof(); rs->MoveNext()) kluce << rs->Fields(0).toString();
  // Exactly one key is accepted, since with two there would be no telling which one stands for the
  // answer. A query that gives no recordset leaves the list empty and ends in the message for
  // none.
  if (kluce.size() == 1) return kluce.front();
  zostavy::Upozornenie(QString::fromUtf8(kluce.isEmpty() ? ziadny : viac));
  return std::nullopt;
}

// Also false when the query gives no recordset, so a failed read counts as a key that is not
// there.
bool JeNaZariadeni(int adresa, const QString& kluc) {
  auto rs = zostavy::Citaj(QStringLiteral("SELECT sietova_adresa FROM aktualne_kluce_na_zariadeniach "
                                          "WHERE sietova_adresa = ? AND identifikator_kluca = ?"),
                           {adresa, kluc});
  return rs && !rs->Eof();
}

}  // namespace

std::optional<KluceRozhodovania> SkontrolujStartOsobnejKontroly(const QStringList& vybrane, int* adresaVon,
                                                                const std::function<void()>& fokusZoznamu) {
  // This is the one refusal that calls `fokusZoznamu`, because it alone is mended by choosing
  // differently in the list.
  if (vybrane.size() != 1) {
    if (fokusZoznamu) fokusZoznamu();
    zostavy::Upozornenie(QStringLiteral("Treba si zvoliť jedno zariadenie, na ktorom bude vykonaná osobná kontrola"));
    return std::nullopt;
  }
  const int adresa = AdresaZRiadkuZariadenia(vybrane.front());
  const auto ano = KlucRozhodovania(
      adresa, 1,
      "V zozname kľúčov nie je skonfigurovaný kľúč pre rozhodovací modul pripojený k zariadeniu s funkciou ÁNO",
      "V zozname kľúčov je skonfigurovaných viac kľúčov pre rozhodovací modul pripojený k zariadeniu s funkciou ÁNO");
  // KlucRozhodovania has already shown its message, so a second box here would report the same
  // failure twice.
  if (!ano) return std::nullopt;
  if (!JeKorektnyIdentifikatorKluca(*ano, false)) {
    zostavy::Upozornenie(
        QStringLiteral("Treba zadať korektný identifikátor kľúča pri hlasovaní ÁNO pre zvolené "
                       "zariadenie"));
    return std::nullopt;
  }
  const auto nie = KlucRozhodovania(
      adresa, 2,
      "V zozname kľúčov nie je skonfigurovaný kľúč pre rozhodovací modul pripojený k zariadeniu s funkciou NIE",
      "V zozname kľúčov je skonfigurovaných viac kľúčov pre rozhodovací modul pripojený k zariadeniu s funkciou NIE");
  if (!nie) return std::nullopt;
  if (!JeKorektnyIdentifikatorKluca(*nie, false)) {
    zostavy::Upozornenie(
        QStringLiteral("Treba zadať korektný identifikátor kľúča pri hlasovaní NIE pre zvolené "
                       "zariadenie"));
    return std::nullopt;
  }
  // With one key for both answers NO could not be given, as PrilozenieKluca tests the YES key
  // first.
  if (*ano == *nie) {
    zostavy::Upozornenie(QStringLiteral("Hlasovací kľúč ÁNO nemôže byť totožný s hlasovacím kľúčom NIE"));
    return std::nullopt;
  }
  if (!JeNaZariadeni(adresa, *ano)) {
    zostavy::Upozornenie(
        QStringLiteral("Identifikátor kľúča pre hlasovanie 'ÁNO' nebol nakonfigurovaný na zvolenom zariadení"));
    return std::nullopt;
  }
  if (!JeNaZariadeni(adresa, *nie)) {
    zostavy::Upozornenie(
        QStringLiteral("Identifikátor kľúča pre hlasovanie 'NIE' nebol nakonfigurovaný na zvolenom zariadení"));
    return std::nullopt;
  }
  // Written only after all checks have passed; on a refusal the caller's variable keeps its value.
  if (adresaVon) *adresaVon = adresa;
  return KluceRozhodovania{*ano, *nie};
}

// The column order is binding: TextUdajovKluca labels fields 0 to 3 by their position.
QString DotazUdajovKluca() {
  return QStringLiteral(
      "SELECT meno_majitela, poradove_cislo_pre_rovnake_meno, poschodie, cislo_bytu "
      "FROM zoznam_klucov WHERE identifikator_kluca = ?");
}

QString TextPozvanky() {
  return Preloz(QStringLiteral("Priložte Váš kľúč~!ck dotykovej ploche,~!caby ste mohli~!cpreveriť údaje."));
}

std::optional<QString> TextUdajovKluca(const QString& identifikator) {
  auto rs = zostavy::Citaj(DotazUdajovKluca(), {identifikator});
  if (!rs || rs->Eof()) return std::nullopt;
  QString text;
  const char* popisy[] = {"Meno", "Poradové číslo", "Poschodie", "Č.bytu"};
  // A field without a value loses its whole line, label included. With name Novák, no number,
  // floor 3 and flat 12 the text has three lines: "Meno", "Poschodie" and "Č.bytu".
  for (int i = 0; i < 4; ++i)
    if (!rs->Fields(i).isNull())
      text += Preloz(QString::fromUtf8(popisy[i])) + QStringLiteral(": ") + Orezany(rs->Fields(i)) + kNovyRiadok;
  return text + kNovyRiadok + QLatin1Char('(') + Preloz(QStringLiteral("Ak súhlasíte, zvoľte Áno,")) + kNovyRiadok +
         Preloz(QStringLiteral("ináč zvoľte Nie)")) + kNovyRiadok;
}

StavOsobnejKontroly::StavOsobnejKontroly(int adresa, QString ano, QString nie)
    : adresa_(adresa), ano_(std::move(ano)), nie_(std::move(nie)) {}

StavOsobnejKontroly::Reakcia StavOsobnejKontroly::PrilozenieKluca(int adresa, const QString& kluc) {
  Reakcia r;
  // An event from another device leaves before any state changes, so it can neither answer the
  // question nor postpone the return.
  if (adresa != adresa_) return r;
  r.spracovana = true;
  // The decision keys are tested before the register is read, so they act as answers and their own
  // data is not shown. Without an open question the text stays unset and the screen keeps what it
  // shows.
  if (kluc.compare(ano_, Qt::CaseInsensitive) == 0) {
    if (otazkaPolozena_) r.text = Preloz(QStringLiteral("Ďakujeme Vám~!cza spoluprácu."));
    otazkaPolozena_ = false;
  } else if (kluc.compare(nie_, Qt::CaseInsensitive) == 0) {
    if (otazkaPolozena_)
      r.text = Preloz(
          QStringLiteral("Nechajte prosím~!cv schránke odkaz~!cs korektnými údajmi.~!cĎakujeme Vám~!cza spoluprácu."));
    otazkaPolozena_ = false;
  } else {
    // Requested before the lookup, and so also for a key that the register does not know.
    r.fotkaKluca = true;
    if (const auto udaje = TextUdajovKluca(kluc)) {
      r.text = *udaje;
      otazkaPolozena_ = true;
    } else {
      r.text = Preloz(QStringLiteral("Žiaľ, Váš kľúč~!csa nenachádza v databáze"));
    }
  }
  // Every event from the station's device restarts the wait, even an answer without a question. An
  // event at 40000 ms sets 55000, and NavratNaRade turns true from 55001.
  navratMs_ = platform::ElapsedMs() + kNavratOsobnejKontrolyMs;
  return r;
}

// The test does not clear the moment, so it stays true at each tick until Pozvanka is called.
bool StavOsobnejKontroly::NavratNaRade() const { return navratMs_ && platform::ElapsedMs() > *navratMs_; }
