#include "intercom/RamceDDS.h"

#include <algorithm>
#include <tuple>
#include <utility>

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

// How many parts of an event frame (check byte included) are none of a real
// event's: each participant outside the intercom's addresses (door stations
// 1 to 8, handsets 4096 to 8096), a code not among the nineteen, a status
// without a meaning of its own.
int CudzieCasti(const QByteArray& ramec) {
  const QByteArray d = ramec.size() == kDlzkaRamcaTyp0 ? ramec.left(6) : ramec.mid(1, 6);
  const auto u = [&](int k) { return static_cast<int>(static_cast<unsigned char>(d[k])); };
  const auto adresa = [](int a) { return (a >= 1 && a <= 8) || (a >= 4096 && a <= 8096); };
  const auto& kody = KodyUdalostiDDS();
  const int kod = u(4), stav = u(5);
  return !adresa(u(0) | u(1) << 8) + !adresa(u(2) | u(3) << 8) +
         std::none_of(kody.begin(), kody.end(), [kod](const KodUdalostiDDS& k) { return k.kod == kod; }) +
         !(stav == 0 || stav == 4 || stav == 8 || stav == 255);
}

// A reading of a command's answer with the acknowledgement at one place:
// bytes after it that make no whole frame (the receiving side refuses them),
// then the foreign parts of all its frames; fewer is likelier.
struct CitanieOdpovede {
  qsizetype zvysok = 0;
  int cudzie = 0;
  bool operator<(const CitanieOdpovede& o) const { return std::tie(zvysok, cudzie) < std::tie(o.zvysok, o.cudzie); }
};

CitanieOdpovede Precitaj(const QByteArray& odpoved, qsizetype potvrdenie, int dlzkaRamca) {
  CitanieOdpovede c;
  if (dlzkaRamca <= 0) return c;
  for (qsizetype j = 0; j < potvrdenie; j += dlzkaRamca) c.cudzie += CudzieCasti(odpoved.mid(j, dlzkaRamca));
  qsizetype j = potvrdenie + 1;
  for (; odpoved.size() - j >= dlzkaRamca && SuctovaKontrolaDDS(odpoved.mid(j, dlzkaRamca)); j += dlzkaRamca)
    c.cudzie += CudzieCasti(odpoved.mid(j, dlzkaRamca));
  c.zvysok = odpoved.size() - j;
  return c;
}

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
  // The answer sits behind whole frames; where it could sit at more than one
  // of them (a frame's byte 0x55 read as the answer makes the bytes around
  // it add up like a frame too, the same bytes one place on), the reading
  // whose frames are real events holds, and the earliest of equal ones.
  qsizetype i = 0;
  std::optional<std::pair<qsizetype, CitanieOdpovede>> najlepsie;
  for (;;) {
    if (odpoved.size() > i && odpoved[i] == kDDSPotvrdenie) {
      const CitanieOdpovede c = Precitaj(odpoved, i, dlzkaRamca);
      if (!najlepsie || c < najlepsie->second) najlepsie.emplace(i, c);
    }
    if (dlzkaRamca <= 0 || odpoved.size() - i <= dlzkaRamca || !SuctovaKontrolaDDS(odpoved.mid(i, dlzkaRamca))) break;
    i += dlzkaRamca;
  }
  return najlepsie ? najlepsie->first : i;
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
