/*
 * Fills, loads, checks and saves the properties of one device, which travel between the window and
 * the database in one UdajeZariadenia. Saving checks the input first, then writes the register
 * row, the parameter row and the event names in one transaction. Along the way it gathers two
 * things: the last error, which decides between commit and rollback, and whether a change has to
 * be programmed into the device. Program-wide state is touched only after a successful commit.
 */
#include "devices/VlastnostiZariadenia.h"

#include <limits>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "db/PredvoleneZaznamy.h"
#include "devices/DovodyOdchodov.h"
#include "devices/StavZariadeni.h"
#include "devices/TypZariadenia.h"
#include "link/PosliPrikaz.h"
#include "platform/Numeric.h"

namespace {

// Reported when the text of the address or of the type entry yields no whole number.
const jet::Error kNezhodaTypov{13, QStringLiteral("Type mismatch")};

// The whole number of a numeric text, halves to the even neighbour; nothing
// when the text is not a number or the number does not fit 32 bits.
std::optional<qint32> CeleCislo(const QString& text) {
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  if (!platform::IsNumeric(text)) return std::nullopt;
  const double cislo = platform::RoundHalfEven(platform::ToNumber(text));
  // The range is tested on the double, because converting a value that does not fit is undefined
  // in C++.
  if (cislo < std::numeric_limits<qint32>::min() || cislo > std::numeric_limits<qint32>::max()) return std::nullopt;
  return qint32(cislo);
}

QString Pole(const jet::Recordset& rs, const char* nazov) { return rs.Fields(QLatin1String(nazov)).toString(); }
bool Zaskrtnute(const jet::Recordset& rs, const char* nazov) { return rs.Fields(QLatin1String(nazov)).toBool(); }

}  // namespace

// Sets only the fields that have a standard value; the address, location, type and the check boxes
// other than the recorder reset stay as the caller left them.
void NastavStandardneNastavenia(UdajeZariadenia& u, bool noveZariadenie) {
  u.pomenovanieDP1 = Preloz(QStringLiteral("Vstup"));
  u.pomenovanieDP2 = Preloz(QString::fromUtf8("Výstup"));
  u.zatvaraciCas = QStringLiteral("60");
  for (int i = 1; i <= 4; ++i)
    u.menu[size_t(i - 1)] = Preloz(QStringLiteral("Menu")) + QStringLiteral(" #") + QString::number(i);
  // The attendance texts share the defaults of the two door names, just as they share event codes
  // 1 and 2 in the table.
  u.dochadzkaVstup = u.pomenovanieDP1;
  u.dochadzkaVystup = u.pomenovanieDP2;
  const QString dovody[] = {Preloz(QStringLiteral("Odchod na obed")), Preloz(QString::fromUtf8("Služobná cesta")),
                            Preloz(QString::fromUtf8("Zdravotné dôvody"))};
  // Only the first three reasons have a standard text; the test on k keeps the index inside the
  // array and empties the remaining slots.
  for (int k = 0; k < kPocetDovodovOdchodu; ++k) ZapisDovodOdchodu(u.dovodyOdchodov, k, k < 3 ? dovody[k] : QString());
  // A new device starts with a recorder reset asked for; for an existing one the standard settings
  // withdraw the request.
  u.nulovatZaznamnik = noveZariadenie;
  u.casTlacidla = QStringLiteral("10");
}

quint8 KodCasovychZonZariadenia(int sietovaAdresa) {
  // The cast keeps the low eight bits of the stored number.
  return quint8(VratCisloZoSQL(
      QStringLiteral("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov WHERE sietova_adresa = ?"),
      {sietovaAdresa}));
}

// The stored type is handed back as a bare code through `ulozenyTyp`, 0 when no row is found;
// `u.typ`, the text of the list entry, is not filled here. Fields whose row is missing keep their
// initial values.
UdajeZariadenia NacitajZariadenie(int sietovaAdresa, int* ulozenyTyp) {
  UdajeZariadenia u;
  u.sietovaAdresa = QString::number(sietovaAdresa);
  if (ulozenyTyp) *ulozenyTyp = 0;
  if (!gGlobalnaDatabaza) return u;
  jet::Database& db = *gGlobalnaDatabaza;
  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM zariadenia WHERE sietova_adresa = ?"), {sietovaAdresa},
                                 jet::RecordsetType::Snapshot);
      rs && !rs->Eof()) {
    u.umiestnenie = Pole(*rs, "umiestnenie").trimmed();
    u.kontaktnaOsoba = Pole(*rs, "kontaktna_osoba").trimmed();
    if (ulozenyTyp) *ulozenyTyp = rs->Fields(QStringLiteral("typ_zariadenia")).toInt();
    u.nevypytovat = Zaskrtnute(*rs, "nevypytovat");
    // Loaded only: UlozVlastnostiZariadenia does not write this field back.
    u.kommOk = Zaskrtnute(*rs, "komm_ok");
    u.ignorovatAlarmy = Zaskrtnute(*rs, "ignorovat_alarmy");
  }
  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM parametre_zamkov WHERE sietova_adresa = ?"),
                                 {sietovaAdresa}, jet::RecordsetType::Snapshot);
      rs && !rs->Eof()) {
    u.zatvaraciCas = Pole(*rs, "zatvaraci_cas_v_sec").trimmed();
    u.oznacitPriDochadzke = Zaskrtnute(*rs, "ponuknut_pri_generovani_dochadzky");
    u.nezaznamenatUdalosti = Zaskrtnute(*rs, "nezaznamenat_udalosti_s_klucami");
    u.zariadenieJeVystupove = Zaskrtnute(*rs, "zamok_je_vystupovy");
    u.opakovanyAlarm = Zaskrtnute(*rs, "opakovany_alarm");
    u.nulovatZaznamnik = Zaskrtnute(*rs, "nulovat_zaznamnik");
    u.casTlacidla = Pole(*rs, "cas_aktualizovaneho_tlacidla_sec");
  }
  auto nazov = [&](int kod) -> std::optional<QString> {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = ? AND "
                                              "index_dp = ?"),
                               {sietovaAdresa, kod}, jet::RecordsetType::Snapshot);
    // Without a row, or when the read fails, the caller's field keeps its value. A row holding
    // Null or blanks gives an empty text instead, which does replace the field.
    if (!rs || rs->Eof()) return std::nullopt;
    return rs->Fields(0).toString().trimmed();
  };
  // The type is not consulted: codes 1 and 2 fill the door names, the first two menu names and the
  // attendance texts alike, and the window's type decides which of them are saved.
  if (auto t = nazov(1)) u.pomenovanieDP1 = *t;
  if (auto t = nazov(2)) u.pomenovanieDP2 = *t;
  for (int k = 1; k <= 4; ++k)
    if (auto t = nazov(k)) u.menu[size_t(k - 1)] = *t;
  u.dochadzkaVstup = u.pomenovanieDP1;
  u.dochadzkaVystup = u.pomenovanieDP2;
  // Reasons start at code 101, which goes to slot 0; the save uses the same offset.
  for (int k = 101; k <= 100 + kPocetDovodovOdchodu; ++k)
    if (auto t = nazov(k)) ZapisDovodOdchodu(u.dovodyOdchodov, k - 101, *t);
  u.kodCasovychZon = KodCasovychZonZariadenia(sietovaAdresa);
  return u;
}

// Stops at the first failing check. The result carries the object name of a control and a message,
// and either of them may be empty.
std::optional<ChybaOverenia> OverVlastnostiZariadenia(const UdajeZariadenia& u) {
  if (u.typ.isEmpty())
    return ChybaOverenia{QStringLiteral("cboTypZariadenia"),
                         Preloz(QString::fromUtf8("Treba si zvoliť typ zariadenia"))};
  // An entry without a readable code counts as 0 here and still gets the closing-time check; the
  // save then reports it as a type mismatch.
  const int typ = KodTypuZTextu(u.typ).value_or(0);
  if (typ != kTypObjednavacObedov) {
    if (!platform::IsNumeric(u.zatvaraciCas))
      return ChybaOverenia{QString(), Preloz(QString::fromUtf8("Treba zadať zatvárací čas v sekundách"))};
    const auto cas = CeleCislo(u.zatvaraciCas);
    // The rounded number is tested, so 200.5 becomes 200 and passes while 200.6 becomes 201 and is
    // refused.
    if (!cas || *cas < 0 || *cas > 200)
      return ChybaOverenia{QString(),
                           Preloz(QString::fromUtf8("Treba zadať zatvárací čas v sekundách v intervale <0;200>"))};
  }
  if (typ == kTypDochadzkovyModul) {
    if (u.dochadzkaVstup.trimmed().isEmpty()) return ChybaOverenia{QStringLiteral("txtDochadzkaVstup"), QString()};
    if (u.dochadzkaVystup.trimmed().isEmpty()) return ChybaOverenia{QStringLiteral("txtDochadzkaVystup"), QString()};
    const auto cas = CeleCislo(u.casTlacidla);
    // A blank or non-numeric text gives no number and is refused as well.
    if (!cas || *cas < 0 || *cas > 60) return ChybaOverenia{QStringLiteral("txtCasAktualizovanehoTlacitka"), QString()};
  }
  return std::nullopt;
}

// Number and description on two lines, such as 13 and below it "Type mismatch".
QString VysledokUlozeniaZariadenia::SpravaChyby() const {
  return QString::number(chyba.number) + QStringLiteral("\r\n") + chyba.description;
}

// A failing step inside the transaction does not stop the run: it is noted in `chyba`, the
// remaining steps go on, and the end commits only when nothing was noted. A new step must
// therefore pass its result through `krok`, or its failure would be committed unnoticed.
VysledokUlozeniaZariadenia UlozVlastnostiZariadenia(const UdajeZariadenia& u, bool noveZariadenie) {
  VysledokUlozeniaZariadenia v;
  jet::Error chyba;  // the last failing step
  const auto adresa = CeleCislo(u.sietovaAdresa);
  // Noted, not returned, so a failed input check is reported first. The later steps then work with
  // address 0, and the noted error has them rolled back.
  if (!adresa) chyba = kNezhodaTypov;
  v.overenie = OverVlastnostiZariadenia(u);
  if (v.overenie) return v;
  const auto typKod = KodTypuZTextu(u.typ);
  if (!typKod) chyba = kNezhodaTypov;
  const int typ = typKod.value_or(0);
  if (!gGlobalnaDatabaza) {
    v.chyba = {3420, QStringLiteral("Object invalid or no longer set.")};
    return v;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  const int a = adresa.value_or(0);
  // The check skips the closing time of this type, so whatever its text holds is ignored and 0 is
  // stored.
  const qint32 zatvaraciCas = typ == kTypObjednavacObedov ? 0 : CeleCislo(u.zatvaraciCas).value_or(0);
  const qint32 casTlacidla = typ == kTypDochadzkovyModul ? CeleCislo(u.casTlacidla).value_or(0) : 1;
  const QString vstup = u.dochadzkaVstup.trimmed();
  const QString vystup = u.dochadzkaVystup.trimmed();
  bool trebaAktualizovat = false;
  bool pollingBolVypnuty = false;

  // The error is read after the call: the call's own result comes first.
  auto krok = [&](bool ok, const jet::Recordset* rs = nullptr) {
    // A success leaves an earlier error standing, and a later failure replaces it. Failures of a
    // recordset are read from that recordset, the others from the database.
    if (!ok) chyba = rs ? rs->lastError() : db.lastError();
  };
  auto zapis = [&](jet::Recordset& rs, const char* pole, const QVariant& hodnota) {
    krok(rs.setField(QLatin1String(pole), hodnota), &rs);
  };

  // Nothing is written outside the transaction.
  if (!db.BeginTrans()) {
    v.chyba = db.lastError();
    return v;
  }

  // Register row.
  auto zariadenie = db.OpenRecordset(QStringLiteral("SELECT * FROM zariadenia WHERE sietova_adresa = ?"), {a});
  if (!zariadenie) {
    krok(false);
  } else if (noveZariadenie) {
    krok(zariadenie->AddNew(), zariadenie.get());
    // A new device has to be programmed whatever its values are.
    trebaAktualizovat = true;
    zapis(*zariadenie, "treba_aktualizovat", true);
  } else {
    // Read before the field is overwritten below; after the commit it tells whether polling has
    // just been switched back on.
    pollingBolVypnuty = zariadenie->Fields(QStringLiteral("nevypytovat")).toBool();
    krok(zariadenie->Edit(), zariadenie.get());
  }
  if (zariadenie) {
    zapis(*zariadenie, "typ_zariadenia", typ);
    zapis(*zariadenie, "sietova_adresa", a);
    zapis(*zariadenie, "umiestnenie", u.umiestnenie.trimmed());
    zapis(*zariadenie, "nevypytovat", u.nevypytovat);
    zapis(*zariadenie, "kontaktna_osoba", u.kontaktnaOsoba.trimmed());
    zapis(*zariadenie, "ignorovat_alarmy", u.ignorovatAlarmy);
  }

  // Parameter row. Only a stored value differs from a new one: a row just
  // added holds nothing to compare.
  auto parametre = db.OpenRecordset(QStringLiteral("SELECT * FROM parametre_zamkov WHERE sietova_adresa = ?"), {a});
  auto rozny = [&](const char* pole, const QVariant& nova) {
    // Needs an open `parametre`, and must be asked before `zapis` sets the same field, so that the
    // stored value is the one compared.
    const QVariant stara = parametre->Fields(QLatin1String(pole));
    return !stara.isNull() && stara != nova;
  };
  if (!parametre) {
    krok(false);
  } else {
    if (parametre->Eof()) {
      krok(parametre->AddNew(), parametre.get());
    } else {
      // Changing 60 to 30 marks the device; saving 60 again does not.
      if (rozny("zatvaraci_cas_v_sec", zatvaraciCas)) trebaAktualizovat = true;
      krok(parametre->Edit(), parametre.get());
    }
    zapis(*parametre, "sietova_adresa", a);
    zapis(*parametre, "zatvaraci_cas_v_sec", zatvaraciCas);
    switch (typ) {
      case kTypSietovyZamok:
      case kTypBateriovyModul:
        zapis(*parametre, "ponuknut_pri_generovani_dochadzky", u.oznacitPriDochadzke);
        zapis(*parametre, "nezaznamenat_udalosti_s_klucami", u.nezaznamenatUdalosti);
        zapis(*parametre, "zamok_je_vystupovy", u.zariadenieJeVystupove);
        zapis(*parametre, "cas_aktualizovaneho_tlacidla_sec", 1);
        break;
      case kTypObjednavacObedov:
        zapis(*parametre, "ponuknut_pri_generovani_dochadzky", false);
        zapis(*parametre, "nezaznamenat_udalosti_s_klucami", false);
        zapis(*parametre, "zamok_je_vystupovy", false);
        zapis(*parametre, "cas_aktualizovaneho_tlacidla_sec", 1);
        break;
      case kTypDochadzkovyModul:
        zapis(*parametre, "ponuknut_pri_generovani_dochadzky", true);
        zapis(*parametre, "nezaznamenat_udalosti_s_klucami", false);
        zapis(*parametre, "zamok_je_vystupovy", false);
        if (rozny("cas_aktualizovaneho_tlacidla_sec", casTlacidla)) trebaAktualizovat = true;
        zapis(*parametre, "cas_aktualizovaneho_tlacidla_sec", casTlacidla);
        break;
      // Other type codes leave the type-dependent fields as they are.
      default:
        break;
    }
    // Neither this field nor the zone mask raises the mark: the offline run reads the reset
    // request itself, and the update check compares the enabled zones with the mirror.
    zapis(*parametre, "nulovat_zaznamnik", u.nulovatZaznamnik);
    zapis(*parametre, "kod_povolenych_casovych_zon", int(u.kodCasovychZon));
    if (rozny("opakovany_alarm", u.opakovanyAlarm)) trebaAktualizovat = true;
    zapis(*parametre, "opakovany_alarm", u.opakovanyAlarm);
    krok(parametre->Update(), parametre.get());
    parametre->Close();
  }
  if (zariadenie) {
    // A new device has no row until this point, so the UPDATE that sets the mark has to come
    // later.
    krok(zariadenie->Update(), zariadenie.get());
    zariadenie->Close();
  }

  // Names of the event codes by type.
  auto pridajNazov = [&](int kod, const QString& text) {
    krok(db.Execute(
        QStringLiteral("INSERT INTO pomenovanie_dp (sietova_adresa, index_dp, pomenovanie) VALUES (?, ?, ?)"),
        {a, kod, text}));
  };
  auto vymazNazvy = [&] {
    // Takes all codes of the device, including 10 and 11, which are put back below, and reasons
    // left from a time as an attendance module.
    krok(db.Execute(QStringLiteral("DELETE FROM pomenovanie_dp WHERE sietova_adresa = ?"), {a}));
  };
  if (typ == kTypSietovyZamok || typ == kTypBateriovyModul) {
    vymazNazvy();
    pridajNazov(1, u.pomenovanieDP1.trimmed());
    pridajNazov(2, u.pomenovanieDP2.trimmed());
  } else if (typ == kTypObjednavacObedov) {
    vymazNazvy();
    for (int i = 1; i <= 4; ++i) {
      const QString menu = u.menu[size_t(i - 1)].trimmed();
      // An emptied menu name simply loses its row.
      if (!menu.isEmpty()) pridajNazov(i, menu);
    }
  } else if (typ == kTypDochadzkovyModul) {
    // The attendance texts are compared one by one: a new or changed text
    // reaches the module only by programming it.
    std::vector<std::pair<int, QString>> nazvy = {{1, vstup}, {2, vystup}};
    // Slot 0 becomes code 101 and slot 2 code 103.
    for (int i = 0; i < kPocetDovodovOdchodu; ++i)
      nazvy.push_back({101 + i, TextDovoduOdchodu(u.dovodyOdchodov.value(i))});
    for (const auto& [kod, text] : nazvy) {
      auto rs = db.OpenRecordset(QStringLiteral("SELECT pomenovanie FROM pomenovanie_dp WHERE sietova_adresa = ? AND "
                                                "index_dp = ?"),
                                 {a, kod}, jet::RecordsetType::Snapshot);
      if (!rs) {
        krok(false);
      } else if (rs->Eof()) {
        pridajNazov(kod, text);
        trebaAktualizovat = true;
      } else if (rs->Fields(0).toString() != text) {
        // A stored Null reads as an empty text, so it equals an empty entry and causes no update.
        krok(db.Execute(QStringLiteral("UPDATE pomenovanie_dp SET pomenovanie = ? WHERE sietova_adresa = ? AND "
                                       "index_dp = ?"),
                        {text, a, kod}));
        trebaAktualizovat = true;
      }
    }
  }
  // Codes 10 and 11 are ensured for every type, but added only where missing, so existing names
  // for them survive unless the rows were deleted above.
  for (const auto& [kod, text] : {std::pair<int, QString>{10, QStringLiteral("A")}, {11, QStringLiteral("B")}}) {
    auto rs = db.OpenRecordset(QStringLiteral("SELECT index_dp FROM pomenovanie_dp WHERE sietova_adresa = ? AND "
                                              "index_dp = ?"),
                               {a, kod}, jet::RecordsetType::Snapshot);
    if (!rs)
      krok(false);
    else if (rs->Eof())
      pridajNazov(kod, text);
  }

  // The mark is set inside the transaction, so it stands or falls with the changes that need it.
  // It is never cleared here: an update already pending stays pending.
  if (trebaAktualizovat)
    krok(db.Execute(QStringLiteral("UPDATE zariadenia SET treba_aktualizovat = True WHERE sietova_adresa = ?"), {a}));

  // A failed commit becomes an error too and takes the same way out through the rollback.
  if (!chyba && !db.CommitTrans()) chyba = db.lastError();
  if (chyba) {
    db.Rollback();
    v.chyba = chyba;
    return v;
  }

  DoplnPredvoleneZaznamy();
  // A device polled again gets its clock set with the others.
  if (pollingBolVypnuty && !u.nevypytovat) NaplanujSynchronizaciuCasu();
  // Raised after every successful save, even when no mark was set, because a changed zone mask
  // shows up only in the update check.
  gZmenaPriradeniaKlucov = true;
  return v;
}
