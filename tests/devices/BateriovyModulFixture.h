#pragma once

// A battery module at address 9 on the bus simulator, with helpers that fill
// its recorder ring and read back what reached the key-event log.

#include <QDateTime>
#include <QStringList>

#include "DevicesFixture.h"
#include "bussim/BusSimulator.h"

namespace devicestest {

constexpr int kModul = 9;
inline const QByteArray kStavovyKluc = "CCCCCCCCCCCCCCCC";

class BateriovyModulTest : public DevicesTest {
 public:
  void SetUp() override {
    DevicesTest::SetUp();
    device(kModul, 4, true, false, QStringLiteral("Sklad"));
    sim->AddDevice(kModul, 4);
  }

  // The key of the n-th record written (a distinct identifier per record).
  static QByteArray KlucZaznamu(int n) {
    return QByteArray("0A0000000000") + QByteArray::number(n, 16).rightJustified(4, '0');
  }
  // When the n-th record was written: a minute apart, all before the clock's now.
  static QDateTime CasZaznamu(int n) { return QDateTime(QDate(2026, 1, 10), QTime(0, 0)).addSecs(60 * n); }

  // Writes `pocet` key records (entry) into the ring from slot `od` on; the
  // n-th of them numbered `prve` + n. The module's pointer ends after them.
  void zapisZaznamy(int od, int pocet, int prve = 0) {
    sim->SetPointers(kModul, od, 0);
    for (int n = prve; n < prve + pocet; ++n) sim->AddEvent(kModul, CasZaznamu(n), KlucZaznamu(n), '1');
  }
  // The record the module holds in a slot, as the read-out decodes it.
  QByteArray zaznam(int slot) {
    const auto& r = sim->DeviceState(kModul).records[slot];
    return r ? *r : QByteArray(13, '\xFF');
  }
  // A record put into the log as an earlier read-out stored it.
  void ulozene(const QDateTime& kedy, const QByteArray& kluc, int kod) {
    sql(QStringLiteral(
            "INSERT INTO udalosti_s_klucami (sietova_adresa, datumcas, identifikator_kluca, smer_vstupu_kod) "
            "VALUES (?, ?, ?, ?)"),
        {kModul, kedy, QString::fromLatin1(kluc.toLower()), kod});
  }
  void ptr(int hodnota) {
    sql(QStringLiteral("INSERT INTO parametre_zamkov (sietova_adresa, ptr_v_zaznamniku, zatvaraci_cas_v_sec, "
                       "opakovany_alarm, kod_povolenych_casovych_zon, nulovat_zaznamnik) VALUES (?, ?, 5, False, 0, "
                       "False)"),
        {kModul, hodnota});
  }
  int ulozenyPtr() {
    return count(QStringLiteral("SELECT ptr_v_zaznamniku FROM parametre_zamkov WHERE sietova_adresa = ?"), {kModul});
  }
  // The module's events in the log as "identifier/code", oldest first.
  QStringList udalosti() {
    QStringList out;
    auto rs = gGlobalnaDatabaza->OpenRecordset(
        QStringLiteral("SELECT identifikator_kluca, smer_vstupu_kod FROM udalosti_s_klucami WHERE sietova_adresa = ? "
                       "ORDER BY datumcas, identifikator_kluca"),
        {kModul}, jet::RecordsetType::Snapshot);
    for (; rs && !rs->Eof(); rs->MoveNext()) out << rs->Fields(0).toString() + '/' + rs->Fields(1).toString();
    return out;
  }
  // The events of records numbered from..to (inclusive) as udalosti() lists them.
  static QStringList cakane(int od, int po) {
    QStringList out;
    for (int n = od; n <= po; ++n) out << QString::fromLatin1(KlucZaznamu(n).toLower()) + "/1";
    return out;
  }
  // The recorder blocks asked for, in order ("B00", "B59", ...).
  QStringList bloky() {
    QStringList out;
    for (const QByteArray& p : payloads(kModul))
      if (p.startsWith('B')) out << QString::fromLatin1(p);
    return out;
  }
  // A reply to a block command the module botches: the right head, one byte
  // short (or long).
  static bussim::Fault ZlyBlok(const QByteArray& prikaz, int pocet, int dlzka = 259) {
    bussim::Fault f;
    f.kind = bussim::FaultKind::Replace;
    f.address = kModul;
    f.count = pocet;
    f.command = prikaz;
    f.bytes = prikaz + '=' + QByteArray(dlzka, 'x');
    return f;
  }
  static bussim::Fault Odpoved(const QByteArray& prikaz, const QByteArray& odpoved, int pocet = 1) {
    bussim::Fault f;
    f.kind = bussim::FaultKind::Replace;
    f.address = kModul;
    f.count = pocet;
    f.command = prikaz;
    f.bytes = odpoved;
    return f;
  }
};

}  // namespace devicestest
