#include "intercom/RamceDDS.h"

namespace {

int Sucet(const QByteArray& b) {
  unsigned s = 0;
  for (char c : b) s += static_cast<unsigned char>(c);
  return static_cast<int>(s % 256);
}

QDateTime Zaciatok1992() { return QDateTime(QDate(1992, 1, 1), QTime(0, 0), Qt::UTC); }

// Slots of the two filters, in the order of their parameter bytes; 0 marks a
// slot that never holds a code.
constexpr int kSlotyFiltrov[2][10] = {
    {0x24, 0x0A, 0x0C, 0x14, 0x10, 0x23, 0x0E, 0x34, 0x36, 0x26},
    {0x16, 0x18, 0x1A, 0x20, 0x1E, 0x22, 0x12, 0x30, 0x31, 0},
};

}  // namespace

char KontrolnyBajtDDS(const QByteArray& bajty) { return static_cast<char>((256 - Sucet(bajty)) % 256); }

bool SuctovaKontrolaDDS(const QByteArray& ramec) { return Sucet(ramec) == 0; }

int DlzkaRamcaDDS(int typ) {
  if (typ == 0) return kDlzkaRamcaTyp0;
  return typ == 1 || typ == 2 ? kDlzkaRamcaTyp12 : 0;
}

std::optional<RamecUdalostiDDS> RozlozRamecUdalostiDDS(const QByteArray& ramec) {
  if ((ramec.size() != kDlzkaRamcaTyp0 && ramec.size() != kDlzkaRamcaTyp12) || !SuctovaKontrolaDDS(ramec))
    return std::nullopt;
  RamecUdalostiDDS r;
  r.bezKontroly = ramec.left(ramec.size() - 1);
  if (ramec.size() == kDlzkaRamcaTyp0) {
    r.data = r.bezKontroly;
    return r;
  }
  r.data = r.bezKontroly.mid(1, 6);
  const auto u = [&](int i) { return static_cast<quint32>(static_cast<unsigned char>(r.bezKontroly[i])); };
  r.sekundy = u(7) | u(8) << 8 | u(9) << 16 | u(10) << 24;
  return r;
}

qsizetype ZaciatokOdpovedeDDS(const QByteArray& odpoved, int dlzkaRamca) {
  // A first byte 0x55 is the answer, and what follows it the module sent
  // after it, even where the two add up like a frame (an event right behind
  // the answer whose own check byte is 0x55).
  if (!odpoved.isEmpty() && odpoved[0] == kDDSPotvrdenie) return 0;
  qsizetype i = 0;
  while (dlzkaRamca > 0 && odpoved.size() - i > dlzkaRamca && SuctovaKontrolaDDS(odpoved.mid(i, dlzkaRamca)))
    i += dlzkaRamca;
  return i;
}

quint32 SekundyOd1992(const QDateTime& cas) {
  const qint64 s = Zaciatok1992().secsTo(QDateTime(cas.date(), cas.time(), Qt::UTC));
  return static_cast<quint32>(s < 0 ? 0 : s);
}

QDateTime CasOd1992(quint32 sekundy) {
  const QDateTime t = Zaciatok1992().addSecs(sekundy);
  return QDateTime(t.date(), t.time());
}

QByteArray PrikazDDS(int kod, const QByteArray& parametre) {
  QByteArray p = parametre.left(10);
  p.append(QByteArray(10 - p.size(), '\0'));
  return static_cast<char>(kod) + p;
}

QByteArray PrikazSetTime(const QDateTime& cas) {
  const quint32 t = SekundyOd1992(cas);
  QByteArray p;
  for (int i = 0; i < 4; ++i) p.append(static_cast<char>((t >> (8 * i)) & 0xFF));
  return PrikazDDS(kDDSSetTime, p);
}

QByteArray PrikazReadEeprom() { return PrikazDDS(kDDSReadEeprom, QByteArray::fromHex("0000f87f")); }

std::array<QByteArray, 2> PrikazyFiltrov(const std::vector<int>& zvoleneKody) {
  std::array<QByteArray, 2> f;
  const int kody[2] = {kDDSFilter1, kDDSFilter2};
  for (int i = 0; i < 2; ++i) {
    QByteArray p(10, static_cast<char>(0xFF));
    for (int s = 0; s < 10; ++s)
      for (int k : zvoleneKody)
        if (kSlotyFiltrov[i][s] != 0 && k == kSlotyFiltrov[i][s]) p[s] = static_cast<char>(k);
    f[i] = PrikazDDS(kody[i], p);
  }
  return f;
}

QString IdentifikatorUdalostiDDS(const QByteArray& sestBajtov) {
  return QStringLiteral("D100") + QString::fromLatin1(sestBajtov.left(6).toHex());
}

const std::vector<KodUdalostiDDS>& KodyUdalostiDDS() {
  static const std::vector<KodUdalostiDDS> kody = {
      {0x0A, "Zvoní telefón"},
      {0x16, "Voľná linka pre interkom?"},
      {0x24, "Voľná linka pre vrátnik?"},
      {0x18, "Zvoní utajený hovor / interkom"},
      {0x22, "Zruš interkom"},
      {0x10, "Položil telefón"},
      {0x1E, "Položil utajený hovor / interkom"},
      {0x0C, "Zdvihol telefón"},
      {0x1A, "Začal utajený hovor / interkom"},
      {0x36, "Utajený hovor - hlasitá prevádzka"},
      {0x14, "Predĺžený hovor vrátnik"},
      {0x20, "Predĺžený hovor interkom"},
      {0x0E, "Zámok"},
      {0x34, "Zámok - PIN"},
      {0x12, "Diaľkové programovanie"},
      {0x23, "VDT berie hovor od EV"},
      {0x26, "Nastavovanie adresy EV"},
      {0x30, "Zapnutie svetla"},
      {0x31, "Vypnutie svetla"},
  };
  return kody;
}
