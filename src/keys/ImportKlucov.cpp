/*
 * Imports keys from an INI-style file into the register and joins them to groups or devices.
 * SuborZamku holds the section in memory and answers lookups by key number; ImportujKluce checks
 * the request, compares the announced count with the lines present, then writes key by key inside
 * one transaction. The error text serves as the failure flag: while it is empty the loop and the
 * commit go on, and once it is filled they are skipped and the run ends in a rollback if a
 * transaction was begun.
 */
#include "keys/ImportKlucov.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "common/Preloz.h"
#include "devices/StavZariadeni.h"
#include "keys/OznamyKlucov.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"
#include "platform/ini/Profile.h"

namespace {

const QString kSekcia = QStringLiteral("inicializacia");
const QString kNovyRiadok = QStringLiteral("\r\n");

void Upozornenie(const QString& text) {
  platform::MsgBox(Preloz(text), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

// A whole number within [od; po], or nothing: the range is checked before
// anything is converted, so no value of the file can overflow.
std::optional<qint32> CeleCislo(const QString& text, double od, double po) {
  if (!platform::IsNumeric(text)) return std::nullopt;
  // Rounding comes before the range test, and halves go to the even neighbour. With the range 1 to
  // 65535, "65535.4" becomes 65535 and is accepted, while "0.5" becomes 0 and is refused.
  const double cislo = platform::RoundHalfEven(platform::ToNumber(text));
  // The isfinite test is needed for NaN, which passes both range comparisons because they are
  // false for it.
  if (!std::isfinite(cislo) || cislo < od || cislo > po) return std::nullopt;
  return static_cast<qint32>(cislo);
}

// The rows of one key; the error that stopped them (number 0: none).
jet::Error ZapisKluc(jet::Database& db, const SuborZamku::Kluc& k, const PoziadavkaImportu& p) {
  // Runs inside the caller's transaction and stops at the first failed insert. Rows already
  // written for this key stay until the caller rolls back, so an error from here must not be
  // followed by a commit.
  const RiadokSuboruZamku& r = k.riadok;
  if (!db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, "
                                 "poradove_cislo_pre_rovnake_meno, poznamka, poschodie, cislo_bytu, "
                                 "typ_systemoveho_kluca) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                  {r.identifikator, r.meno, k.poradove, k.poznamka, k.poschodie, k.cisloBytu}))
    return db.lastError();
  if (p.priradenie == PoziadavkaImportu::Priradenie::DoSkupiny) {
    for (const QString& skupina : p.skupiny)
      if (!db.Execute(
              QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
              {r.identifikator, skupina}))
        return db.lastError();
  } else {
    // The assignment rows are inserted without looking for existing ones, so the lists must
    // already be free of duplicates and the key must be new to the register.
    for (int adresa : p.adresy)
      if (!db.Execute(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (identifikator_kluca, "
                                     "sietova_adresa) VALUES (?, ?)"),
                      {r.identifikator, adresa}))
        return db.lastError();
  }
  return {};
}

}  // namespace

RiadokSuboruZamku RozdelRiadokSuboruZamku(const QString& riadok) {
  const QString t = riadok.trimmed();
  // Only a plain space separates the two parts. "01AB  Name" gives "01ab" and "Name", since the
  // second trim removes the extra blank; a line without a space is all identifier and has no name.
  const qsizetype medzera = t.indexOf(QLatin1Char(' '));
  if (medzera < 0) return {t.toLower(), QString()};
  return {t.left(medzera).toLower(), t.mid(medzera + 1).trimmed()};
}

SuborZamku::SuborZamku(const QStringList& riadky) : sekcia_(riadky, kSekcia) {}

SuborZamku SuborZamku::Precitaj(const QString& cesta) { return SuborZamku(platform::ReadProfile(cesta).lines); }

QString SuborZamku::Hodnota(const QString& kluc) const { return sekcia_.value(kluc).trimmed(); }

int SuborZamku::PocetKlucov() const {
  // A missing, unreadable or out-of-range count becomes 0, which the import treats as a file
  // without keys.
  return CeleCislo(Hodnota(QStringLiteral("PocetKlucov")), 1, kMaxKlucovVSuboreZamku).value_or(0);
}

int SuborZamku::PocetRiadkovKlucov(int n) const {
  int riadkov = 0;
  for (int i = 1; i <= n; ++i)
    if (!Hodnota(QString::number(i)).isEmpty()) ++riadkov;
  return riadkov;
}

SuborZamku::Kluc SuborZamku::KlucNaRiadku(int i) const {
  const QString cislo = QString::number(i);
  // The suffix is appended to the key's number, so key 7 is read from "7", "7PCK", "7P", "7PO" and
  // "7CB".
  const auto hodnota = [&](const char* pripona) { return Hodnota(cislo + QLatin1String(pripona)); };
  Kluc k;
  k.riadok = RozdelRiadokSuboruZamku(Hodnota(cislo));
  // The full 32-bit range is allowed here, negative numbers included; otherwise poradove stays an
  // unset QVariant, and the key is still imported.
  if (const auto c = CeleCislo(hodnota("PCK"), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))
    k.poradove = *c;
  k.poznamka = hodnota("P");
  k.poschodie = hodnota("PO");
  k.cisloBytu = hodnota("CB");
  return k;
}

int PocetKlucovVSuboreZamku(const QString& cesta) { return SuborZamku::Precitaj(cesta).PocetKlucov(); }

VysledokImportu ImportujKluce(const PoziadavkaImportu& p, const PriebehImportu& priebeh, int* pocetNovych,
                              int* pocetOdmietnutych) {
  const auto fokus = [&](PoleImportu pole) {
    if (priebeh.presunFokus) priebeh.presunFokus(pole);
  };
  const auto zaneprazdneny = [&](bool ano) {
    if (priebeh.zaneprazdneny) priebeh.zaneprazdneny(ano);
  };
  // Zeroed before the first check, so that each early return and a rolled-back run leave the
  // caller with 0 and not with old values.
  if (pocetNovych) *pocetNovych = 0;
  if (pocetOdmietnutych) *pocetOdmietnutych = 0;

  // 1-4. The file, its keys and the target, before anything is written.
  const QString cesta = p.subor.trimmed();
  if (cesta.isEmpty() || !QFileInfo(cesta).isFile()) {
    fokus(PoleImportu::NazovSuboru);
    Upozornenie(QStringLiteral("Treba si zvoliť existujúci súbor obsahujúci kľúče"));
    return VysledokImportu::Nezacaty;
  }
  const SuborZamku subor = SuborZamku::Precitaj(cesta);
  const int n = subor.PocetKlucov();
  if (n <= 0) {
    fokus(PoleImportu::NazovSuboru);
    Upozornenie(QStringLiteral("Zvolený súbor neobsahuje kľúče"));
    return VysledokImportu::Nezacaty;
  }
  const bool doSkupiny = p.priradenie == PoziadavkaImportu::Priradenie::DoSkupiny;
  // Only the list of the chosen option is tested; entries in the other list do not count as a
  // target and are not written.
  if (doSkupiny ? p.skupiny.isEmpty() : p.adresy.empty()) {
    fokus(doSkupiny ? PoleImportu::Skupiny : PoleImportu::Zariadenia);
    Upozornenie(QStringLiteral("Treba priradiť kľúč do skupiny alebo priamo na zariadenie"));
    return VysledokImportu::Nezacaty;
  }
  if (!gGlobalnaDatabaza) return VysledokImportu::Nezacaty;
  jet::Database& db = *gGlobalnaDatabaza;
  // A group or device listed twice is joined once.
  PoziadavkaImportu ciel = p;
  ciel.skupiny.removeDuplicates();
  // Keeps the first occurrence and the order: 3, 5, 3 becomes 3, 5.
  std::vector<int> adresy;
  for (int a : p.adresy)
    if (std::find(adresy.begin(), adresy.end(), a) == adresy.end()) adresy.push_back(a);
  ciel.adresy = adresy;

  // A file that announces more keys than it holds is damaged: nothing of it
  // is taken.
  const int riadkov = subor.PocetRiadkovKlucov(n);

  // 5-6. One transaction; the first failure ends the loop.
  db.ClearError();
  zaneprazdneny(true);
  QString chyba;
  int novych = 0, odmietnutych = 0;
  // Records that a transaction was really begun. A damaged file or a failed BeginTrans leaves it
  // false, and the error branch then has nothing to roll back.
  bool zacata = false;
  // A file announcing 10 keys and holding 8 stops here, before BeginTrans, and leaves through the
  // same error box as a database failure.
  if (riadkov < n)
    chyba = Preloz(QStringLiteral("Súbor je poškodený: udáva ~!1 kľúčov, obsahuje ~!2"), n, riadkov);
  else if (!(zacata = db.BeginTrans()))
    chyba = db.lastError().description;
  for (int i = 1; i <= n && chyba.isEmpty(); ++i) {
    OznamStav(priebeh.stav, QString::number(i) + QLatin1Char('/') + QString::number(n));
    if (priebeh.postup) priebeh.postup(i, n);
    const SuborZamku::Kluc k = subor.KlucNaRiadku(i);
    const RiadokSuboruZamku& r = k.riadok;
    if (SkontrolujIdentifikatorKluca(r.identifikator) != ChybaIdentifikatora::Ziadna) {
      // A bad identifier is counted and passed over; it does not fill chyba, so the remaining keys
      // are still imported.
      ++odmietnutych;
      continue;
    }
    // Looked up by the register's index, one statement prepared once for the run.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM zoznam_klucov WHERE identifikator_kluca = ?"),
                               {r.identifikator}, jet::RecordsetType::ForwardOnly);
    if (!rs || rs->Eof()) {
      // The fallback text keeps chyba from being empty when the query returned no row without an
      // error; an empty text would let the run go on to the commit.
      chyba = db.lastError().failed() ? db.lastError().description : QStringLiteral("No current record.");
      break;
    }
    // An existing key gets no new group or device either, and is in neither count. An identifier
    // repeated in the file is handled the same way, as its first line has already inserted it.
    if (rs->Fields(0).toInt() > 0) continue;  // already registered: left exactly as it is
    // Releases the lookup before the same table is written to.
    rs.reset();
    const jet::Error e = ZapisKluc(db, k, ciel);
    if (e.failed())
      chyba = e.description;
    else
      ++novych;
  }
  // A failed commit fills chyba as well, so it takes the rollback branch below like a failed
  // insert.
  if (chyba.isEmpty() && !db.CommitTrans()) chyba = db.lastError().description;

  // 7-8. The outcome.
  OznamStav(priebeh.stav, QString());
  zaneprazdneny(false);
  gZmenaPriradeniaKlucov = true;
  if (!chyba.isEmpty()) {
    // The rollback comes before the box, so the transaction does not stay open while the operator
    // reads the message.
    if (zacata) db.Rollback();
    platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas importovania")) + kNovyRiadok + chyba,
                     platform::MsgButtons::OK, platform::MsgIcon::Critical);
    return VysledokImportu::Zruseny;
  }
  // The counts are handed out only after a successful commit, when they match what the register
  // holds.
  if (pocetNovych) *pocetNovych = novych;
  if (pocetOdmietnutych) *pocetOdmietnutych = odmietnutych;
  // Sent after the commit, so a list that reloads on this signal reads the final rows.
  emit OznamyKlucovSystemu().zoznamKlucovZmeneny(QString());
  QString sprava = Preloz(QStringLiteral("Kľúče boli importované")) + kNovyRiadok +
                   Preloz(QStringLiteral("Počet nových kľúčov")) + QStringLiteral(": ") + QString::number(novych);
  if (odmietnutych > 0)
    sprava += kNovyRiadok + Preloz(QStringLiteral("Počet odmietnutých identifikátorov")) + QStringLiteral(": ") +
              QString::number(odmietnutych);
  platform::MsgBox(sprava, platform::MsgButtons::OK, platform::MsgIcon::Information);
  return VysledokImportu::Importovany;
}
