#pragma once

// The device rules' fixture: the bus fixture's database and simulator, and
// helpers that write time zones, device parameters, key assignments and the
// mirrors as the editors and an earlier programming leave them.

#include <QVariant>

#include "common/KeyCrc.h"
#include "devices/StavZariadeni.h"
#include "link/PollingFixture.h"

namespace devicestest {

// A well-formed identifier (lower case, check byte right) numbered n.
inline QString Id(int n) {
  QByteArray b;
  b += char(0x01);
  for (int i = 5; i >= 0; --i) b += char((n >> (8 * i)) & 0xFF);
  b += char(Crc8(b));
  return QString::fromLatin1(b.toHex());
}

class DevicesTest : public linktest::BusLinkTest {
 public:
  // Zone n: from/to in seconds, the door open, the day set, entry/exit forbidden.
  void zone(int n, int od, int po, bool otvorene = false, int dni = 0, bool vstup = false, bool vystup = false) {
    sql(QStringLiteral("INSERT INTO casove_zony_systemu (poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, "
                       "dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {n, od, po, otvorene, dni, vstup, vystup});
  }
  void params(int adresa, int maska, int zatvaraci = 5, bool alarm = false, int tlacidlo = 10) {
    sql(QStringLiteral(
            "INSERT INTO parametre_zamkov (sietova_adresa, kod_povolenych_casovych_zon, zatvaraci_cas_v_sec, "
            "opakovany_alarm, cas_aktualizovaneho_tlacidla_sec) VALUES (?, ?, ?, ?, ?)"),
        {adresa, maska, zatvaraci, alarm, tlacidlo});
  }
  void direct(int adresa, const QString& id, const QVariant& kod) {
    sql(QStringLiteral("INSERT INTO kluce_na_zariadeniach_priamo (sietova_adresa, identifikator_kluca, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, id, kod});
  }
  void member(const QString& id, const QString& skupina) {
    sql(QStringLiteral("INSERT INTO kluce_v_skupinach (identifikator_kluca, nazov_skupiny) VALUES (?, ?)"),
        {id, skupina});
  }
  void groupOn(int adresa, const QString& skupina, const QVariant& kod) {
    sql(QStringLiteral("INSERT INTO priradenie_zariadeni_ku_skupinam (sietova_adresa, nazov_skupiny, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, skupina, kod});
  }
  void mirrorKey(int adresa, const QString& id, const QVariant& kod) {
    sql(QStringLiteral("INSERT INTO aktualne_kluce_na_zariadeniach (sietova_adresa, identifikator_kluca, "
                       "kod_povolenych_casovych_zon) VALUES (?, ?, ?)"),
        {adresa, id, kod});
  }
  // A mirror row copied from system zone n as it is now.
  void mirrorZone(int adresa, int n) {
    sql(QStringLiteral("INSERT INTO aktualne_casove_zony_na_zariadeniach (sietova_adresa, poradove_cislo, od_sekundy, "
                       "do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, zakazany_vystup) SELECT ?, "
                       "poradove_cislo, od_sekundy, do_sekundy, dvere_otvorene_flag, dni_v_tyzdny_kod, zakazany_vstup, "
                       "zakazany_vystup FROM casove_zony_systemu WHERE poradove_cislo = ?"),
        {adresa, n});
  }
  void mark(int adresa, bool hodnota) {
    sql(QStringLiteral("UPDATE zariadenia SET treba_aktualizovat = ? WHERE sietova_adresa = ?"), {hodnota, adresa});
  }
  bool marked(int adresa) {
    return count(
               QStringLiteral("SELECT COUNT(*) FROM zariadenia WHERE sietova_adresa = ? AND treba_aktualizovat = True"),
               {adresa}) == 1;
  }
  // The key mirror of a device as "identifier:code", in identifier order.
  QStringList mirrorKeys(int adresa) {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT identifikator_kluca, kod_povolenych_casovych_zon FROM aktualne_kluce_na_zariadeniach "
                       "WHERE sietova_adresa = ? ORDER BY identifikator_kluca"),
        {adresa}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString() + ':' + rs->Fields(1).toString();
    return out;
  }
  QStringList mirrorZones(int adresa) {
    return column(QStringLiteral("SELECT poradove_cislo FROM aktualne_casove_zony_na_zariadeniach WHERE sietova_adresa "
                                 "= ? ORDER BY poradove_cislo"),
                  {adresa});
  }

 private:
  testing_support::UlozenyStav<bool> zmena_{gZmenaPriradeniaKlucov};
};

}  // namespace devicestest
