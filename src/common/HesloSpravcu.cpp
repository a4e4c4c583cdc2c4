#include "common/HesloSpravcu.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

#include "common/CVexIni.h"

namespace {

const QString kZnacka = QStringLiteral("pbkdf2-sha256");
const QString kKluc = QStringLiteral("HESLO_PRE_ADMINISTRATIVNY_MOD");
constexpr int kDlzkaSoli = 16;
constexpr int kDlzkaVysledku = 32;
constexpr int kBlokSha256 = 64;

QString BezMedzierNaKoncoch(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text.at(a) == QLatin1Char(' ')) ++a;
  while (b > a && text.at(b - 1) == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}

// HMAC-SHA-256 with the key's two padded blocks prepared once.
class HmacSha256 {
 public:
  explicit HmacSha256(QByteArray kluc) {
    if (kluc.size() > kBlokSha256) kluc = QCryptographicHash::hash(kluc, QCryptographicHash::Sha256);
    kluc.resize(kBlokSha256, '\0');
    vnutorny_ = kluc;
    vonkajsi_ = kluc;
    for (int i = 0; i < kBlokSha256; ++i) {
      vnutorny_[i] = static_cast<char>(vnutorny_[i] ^ 0x36);
      vonkajsi_[i] = static_cast<char>(vonkajsi_[i] ^ 0x5c);
    }
  }
  // The result stays valid until the next call.
  QByteArrayView operator()(QByteArrayView sprava) {
    hash_.reset();
    hash_.addData(vnutorny_);
    hash_.addData(sprava);
    vnutro_ = hash_.resultView().toByteArray();
    hash_.reset();
    hash_.addData(vonkajsi_);
    hash_.addData(vnutro_);
    return hash_.resultView();
  }

 private:
  QByteArray vnutorny_, vonkajsi_, vnutro_;
  QCryptographicHash hash_{QCryptographicHash::Sha256};
};

struct RozlozenyTvar {
  int iteracie = 0;
  QByteArray sol;
  QByteArray vysledok;
};

bool Rozloz(const QString& hodnota, RozlozenyTvar* out) {
  const QStringList casti = hodnota.split(QLatin1Char('$'));
  if (casti.size() != 4 || casti[0] != kZnacka) return false;
  bool ok = false;
  const int iteracie = casti[1].toInt(&ok);
  if (!ok || iteracie < 1 || iteracie > heslo::kNajviacIteracii) return false;
  const auto sol = QByteArray::fromBase64Encoding(casti[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  const auto vysledok = QByteArray::fromBase64Encoding(casti[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!sol || !vysledok || sol.decoded.size() < kDlzkaSoli || vysledok.decoded.size() != kDlzkaVysledku) return false;
  if (out) *out = {iteracie, sol.decoded, vysledok.decoded};
  return true;
}

}  // namespace

namespace heslo {

QByteArray Pbkdf2Sha256(const QByteArray& heslo, const QByteArray& sol, int iteracie, int dlzka) {
  HmacSha256 hmac(heslo);
  QByteArray vystup;
  for (quint32 blok = 1; vystup.size() < dlzka; ++blok) {
    QByteArray prvy = sol;
    prvy.append(static_cast<char>(blok >> 24)).append(static_cast<char>(blok >> 16));
    prvy.append(static_cast<char>(blok >> 8)).append(static_cast<char>(blok));
    QByteArray u = hmac(prvy).toByteArray();
    QByteArray t = u;
    for (int i = 1; i < iteracie; ++i) {
      const QByteArrayView dalsi = hmac(u);
      std::copy(dalsi.begin(), dalsi.end(), u.begin());
      for (qsizetype j = 0; j < t.size(); ++j) t[j] = static_cast<char>(t[j] ^ u[j]);
    }
    vystup += t;
  }
  vystup.truncate(dlzka);
  return vystup;
}

QString Normalizuj(const QString& heslo) { return BezMedzierNaKoncoch(heslo).toUpper(); }

QString UlozenyTvar(const QString& heslo, int iteracie) {
  QByteArray sol(kDlzkaSoli, '\0');
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(sol.data()), kDlzkaSoli / sizeof(quint32));
  const QByteArray vysledok = Pbkdf2Sha256(Normalizuj(heslo).toUtf8(), sol, iteracie, kDlzkaVysledku);
  return kZnacka + QLatin1Char('$') + QString::number(iteracie) + QLatin1Char('$') +
         QString::fromLatin1(sol.toBase64()) + QLatin1Char('$') + QString::fromLatin1(vysledok.toBase64());
}

bool JeUlozenyTvar(const QString& hodnota) { return Rozloz(hodnota, nullptr); }

bool Over(const QString& zadane, const QString& ulozene) {
  const QByteArray normalizovane = Normalizuj(zadane).toUtf8();
  RozlozenyTvar tvar;
  if (Rozloz(ulozene, &tvar))
    return RovnakeVKonstantnomCase(Pbkdf2Sha256(normalizovane, tvar.sol, tvar.iteracie, kDlzkaVysledku), tvar.vysledok);
  return RovnakeVKonstantnomCase(normalizovane, Normalizuj(ulozene).toUtf8());
}

bool RovnakeVKonstantnomCase(const QByteArray& a, const QByteArray& b) {
  unsigned char rozdiel = a.size() == b.size() ? 0 : 1;
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) rozdiel |= static_cast<unsigned char>(a[i] ^ b[i]);
  return rozdiel == 0;
}

}  // namespace heslo

QString CitajHesloSpravcu(const CVexIni& ini) {
  const QString hodnota = BezMedzierNaKoncoch(ini.IniString(QStringLiteral("MAIN"), kKluc));
  if (hodnota.isEmpty() || heslo::JeUlozenyTvar(hodnota)) return hodnota;
  const QString tvar = heslo::UlozenyTvar(hodnota);
  ini.setIniString(QStringLiteral("MAIN"), kKluc, tvar);
  return tvar;
}

void ZapisHesloSpravcu(const CVexIni& ini, const QString& heslo) {
  const QString t = BezMedzierNaKoncoch(heslo);
  ini.setIniString(QStringLiteral("MAIN"), kKluc, t.isEmpty() ? QString() : heslo::UlozenyTvar(t));
}
