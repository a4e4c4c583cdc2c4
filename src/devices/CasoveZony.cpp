/*
 * Reads and replaces the table of system time zones and turns zones into check list items and
 * back. A zone number n stands for bit n-1 in every mask and code here, so the numbers must stay
 * within 1 to 8. UlozCasoveZony validates and writes the editor's rows in one transaction and
 * clears the bits of dropped zones from the devices. ZonyPreZoznam builds the list from
 * NacitajCasoveZony, and KodOznacenychZon turns its ticks back into a code. Both find an item's
 * zone by reading the number at the start of its text.
 */
#include "devices/CasoveZony.h"

#include <QTime>

#include "common/FormatHelpers.h"
#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/QueryHelpers.h"
#include "devices/StavZariadeni.h"

namespace {

// Guards the shifts by n - 1: number 0 would shift by a negative count, which is undefined in C++.
bool JeCisloZony(int n) { return n >= 1 && n <= kPocetCasovychZon; }

// The recordset must stand on a row. Fields are taken by name, so the column order of SELECT *
// does not matter.
CasovaZona ZonaZRiadku(const jet::Recordset& rs) {
  CasovaZona z;
  z.cislo = rs.Fields(QStringLiteral("poradove_cislo")).toInt();
  z.odSekundy = rs.Fields(QStringLiteral("od_sekundy")).toInt();
  z.doSekundy = rs.Fields(QStringLiteral("do_sekundy")).toInt();
  z.dniVTyzdni = rs.Fields(QStringLiteral("dni_v_tyzdny_kod")).toInt();
  z.dvereOtvorene = rs.Fields(QStringLiteral("dvere_otvorene_flag")).toBool();
  z.zakazanyVstup = rs.Fields(QStringLiteral("zakazany_vstup")).toBool();
  z.zakazanyVystup = rs.Fields(QStringLiteral("zakazany_vystup")).toBool();
  return z;
}

}  // namespace

std::vector<CasovaZona> NacitajCasoveZony() {
  std::vector<CasovaZona> zony;
  if (!gGlobalnaDatabaza) return zony;
  auto rs = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT * FROM casove_zony_systemu ORDER BY poradove_cislo"), {}, jet::RecordsetType::ForwardOnly);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const CasovaZona z = ZonaZRiadku(*rs);
    if (JeCisloZony(z.cislo)) zony.push_back(z);
  }
  return zony;
}

// The position in the list is the stored day code. The names come from globals, so
// NastavNazvyDniVTyzdni has to run first.
QStringList NazvyDniVTyzdni() { return {gNazovKazdyDen, gNazovPonPia, gNazovSobNed}; }

void NastavNazvyDniVTyzdni() {
  gNazovKazdyDen = Preloz(QString::fromUtf8("každý deň"));
  gNazovPonPia = Preloz(QStringLiteral("pon-pia"));
  gNazovSobNed = Preloz(QStringLiteral("sob-ned"));
}

// The first format that fits wins. "8:05" gives 8 * 3600 + 5 * 60 = 29100, and "16:59:30" gives
// 61140 because the seconds are dropped. "24:00" is not a valid time and gives nothing, so the
// highest result is 86340.
std::optional<qint32> CasNaSekundy(const QString& text) {
  const QString t = text.trimmed();
  for (const char* format : {"H:mm", "H:m", "H:mm:ss", "H:m:s"}) {
    const QTime cas = QTime::fromString(t, QLatin1String(format));
    if (cas.isValid()) return cas.hour() * 3600 + cas.minute() * 60;
  }
  return std::nullopt;
}

QString VysledokUlozeniaZon::Sprava() const {
  switch (druh) {
    case Druh::ChybaOd:
      return Preloz(QString::fromUtf8("Zadajte 'Od' čas"));
    case Druh::ChybaDo:
      return Preloz(QString::fromUtf8("Zadajte 'Do' čas"));
    case Druh::OdPoDo:
      return Preloz(QString::fromUtf8("'Od' musí byť skôr než 'Do'"));
    default:
      // Reached for a successful save and for a database failure; the latter is described by chyba
      // instead.
      return {};
  }
}

VysledokUlozeniaZon UlozCasoveZony(const std::array<RiadokCasovejZony, kPocetCasovychZon>& riadky) {
  using Druh = VysledokUlozeniaZon::Druh;
  VysledokUlozeniaZon v;
  if (!gGlobalnaDatabaza) {
    v.druh = Druh::ChybaDatabazy;
    v.chyba = {3420, QStringLiteral("Object invalid or no longer set.")};
    return v;
  }
  jet::Database& db = *gGlobalnaDatabaza;
  // A failing step is remembered (the last one counts) and the save goes on;
  // at the end a remembered failure undoes everything.
  jet::Error chyba;
  // The error is read after the call: the call's own result comes first.
  auto krok = [&](bool ok, const jet::Recordset* rs = nullptr) {
    if (!ok) chyba = rs ? rs->lastError() : db.lastError();
  };
  // Every validation failure leaves through here, so the deletion and the rows already inserted
  // are undone before the row number is reported.
  auto navrat = [&](Druh druh, int riadok) {
    db.Rollback();
    v.druh = druh;
    v.riadok = riadok;
    return v;
  };

  // Nothing is written outside the transaction.
  if (!db.BeginTrans()) {
    v.druh = Druh::ChybaDatabazy;
    v.chyba = db.lastError();
    return v;
  }
  krok(db.Execute(QStringLiteral("DELETE FROM casove_zony_systemu")));
  quint8 maska = 0;
  for (int n = 1; n <= kPocetCasovychZon; ++n) {
    const RiadokCasovejZony& r = riadky[size_t(n - 1)];
    if (!r.definovana) continue;
    // Collects the defined zones for narrowing the device masks below; zones 1 and 3 give 1 + 4 =
    // 5.
    maska |= quint8(1u << (n - 1));
    const auto od = CasNaSekundy(r.od);
    if (!od) return navrat(Druh::ChybaOd, n);
    const auto po = CasNaSekundy(r.do_);
    if (!po) return navrat(Druh::ChybaDo, n);
    // Equal times are allowed and make a zone of one minute. A zone cannot run past midnight:
    // 22:00 to 06:00 is rejected here.
    if (*od > *po) return navrat(Druh::OdPoDo, n);
    const bool dvere = r.dvereOtvorene;
    // The end is stored as the last second of its minute: 16:59 becomes 61140 + 59 = 61199. The
    // flags change sense, since leaving only means entry is forbidden and the other way round;
    // with the door open neither ban is stored.
    krok(db.Execute(QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, "
                                   "dni_v_tyzdny_kod, dvere_otvorene_flag, zakazany_vstup, zakazany_vystup) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {n, *od, *po + 59, r.dniVTyzdni, dvere, !dvere && r.lenVystup, !dvere && r.lenVstup}));
  }
  // Zones no longer defined leave every device's mask; the others stay.
  if (auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM parametre_zamkov"))) {
    for (; !rs->Eof(); rs->MoveNext()) {
      const QVariant kod = rs->Fields(QStringLiteral("kod_povolenych_casovych_zon"));
      // Rows that would not change are not written. With zones 1 to 3 defined the mask is 7: a
      // device with 5 is skipped, while one with 13 still has bit 8 and is cut to 5.
      if (kod.isNull() || (kod.toInt() & ~int(maska)) == 0) continue;
      // The chain stops at its first failing call, and the error is taken from the recordset, on
      // which these calls are made.
      krok(rs->Edit() && rs->setField(QStringLiteral("kod_povolenych_casovych_zon"), kod.toInt() & int(maska)) &&
               rs->Update(),
           rs.get());
    }
  } else {
    krok(false);
  }
  if (chyba) {
    db.Rollback();
    v.druh = Druh::ChybaDatabazy;
    v.chyba = chyba;
    return v;
  }
  if (!db.CommitTrans()) {
    v.druh = Druh::ChybaDatabazy;
    // Read before the rollback, which is another call on the same database and could replace the
    // error.
    v.chyba = db.lastError();
    db.Rollback();
  }
  return v;
}

QString TextPolozkyZony(const CasovaZona& zona) {
  // The text must start with the zone number and a dot, because CisloZonyZTextu recovers the
  // number from there.
  QString text = QString::number(zona.cislo) + QStringLiteral(".   ") + SekundyNaHodinyMinuty(zona.odSekundy) +
                 QLatin1Char('-') + SekundyNaHodinyMinuty(zona.doSekundy);
  if (zona.dvereOtvorene) text += QLatin1Char(' ') + Preloz(QString::fromUtf8("stále otvorené"));
  if (zona.zakazanyVstup) text += QLatin1Char(' ') + Preloz(QString::fromUtf8("zakázaný vstup"));
  if (zona.zakazanyVystup) text += QLatin1Char(' ') + Preloz(QString::fromUtf8("zakázaný výstup"));
  return text;
}

int CisloZonyZTextu(const QString& text) {
  const qsizetype bodka = text.indexOf(QLatin1Char('.'));
  return text.left(bodka < 0 ? text.size() : bodka).trimmed().toInt();
}

ObsahZoznamuZon ZonyPreZoznam(int sietovaAdresa, quint8 kod, bool vsetkyZony, bool ajStaleOtvorene) {
  ObsahZoznamuZon obsah;
  const quint32 maska = quint32(VratCisloZoSQL(
      QStringLiteral("SELECT kod_povolenych_casovych_zon FROM parametre_zamkov WHERE sietova_adresa = ?"),
      {sietovaAdresa}));
  const std::vector<CasovaZona> zony = NacitajCasoveZony();
  // Decided before the filters below, so the list can be visible and still have no items.
  obsah.viditelny = !zony.empty();
  for (const CasovaZona& z : zony) {
    // The shift stays within 0 to 7 because NacitajCasoveZony drops other numbers.
    if (!vsetkyZony && (maska & (1u << (z.cislo - 1))) == 0) continue;
    if (z.dvereOtvorene && !ajStaleOtvorene) continue;
    obsah.polozky.push_back({TextPolozkyZony(z), false});
  }
  // A kod of 5 has bits 0 and 2 set and ticks zones 1 and 3, if they are listed.
  for (int n = 1; n <= kPocetCasovychZon; ++n) {
    if ((kod & (1u << (n - 1))) == 0) continue;
    for (PolozkaZony& p : obsah.polozky) {
      if (CisloZonyZTextu(p.text) == n) {
        p.zaskrtnuta = true;
        break;
      }
    }
  }
  return obsah;
}

// Reverses the ticking in ZonyPreZoznam: ticked zones 1 and 4 give 1 + 8 = 9. Items without a
// valid number add nothing.
quint8 KodOznacenychZon(const std::vector<PolozkaZony>& polozky) {
  quint32 kod = 0;
  for (const PolozkaZony& p : polozky) {
    const int n = CisloZonyZTextu(p.text);
    if (p.zaskrtnuta && JeCisloZony(n)) kod |= 1u << (n - 1);
  }
  return quint8(kod);
}
