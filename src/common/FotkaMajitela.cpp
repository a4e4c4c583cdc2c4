#include "common/FotkaMajitela.h"

#include <QFile>
#include <QFileInfo>

#include "common/GlobalnaDatabaza.h"
#include "common/QueryHelpers.h"
#include "platform/Cp1250.h"

namespace {

// Extensions of up to four characters (jpg, jpeg, tiff): the first ";" stands
// at most at the fifth place.
constexpr int kNajdlhsiaPripona = 4;
constexpr int kAdresaServera = 255;        // the intercom directory's address
constexpr int kPrvaAdresaTelefonu = 4096;  // intercom address of the first flat's main handset

// The whole number of hexadecimal digits `dlzka` from `od`; nothing when the
// identifier is shorter or holds anything else there.
std::optional<int> Hex(const QString& id, int od, int dlzka) {
  if (id.size() < od + dlzka) return std::nullopt;
  const QString cast = id.mid(od, dlzka);
  for (QChar c : cast) {
    const bool cislica = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!cislica) return std::nullopt;
  }
  return cast.toInt(nullptr, 16);
}

std::optional<FotkaMajitela> FotkaTelefonu(int adresa, int kodTelefonu) {
  return RozlozZaznamFotky(
      PrvaHodnotaZoSQL(
          QStringLiteral("SELECT fotka_subor FROM zoznam_telefonov WHERE kod_telefonu = ? AND sietova_adresa = ?"),
          {kodTelefonu, adresa})
          .toString());
}

}  // namespace

std::optional<FotkaMajitela> RozlozZaznamFotky(const QString& zaznam) {
  const qsizetype bodkociarka = zaznam.indexOf(u';');
  if (bodkociarka < 0 || bodkociarka > kNajdlhsiaPripona) return std::nullopt;
  FotkaMajitela fotka{zaznam.left(bodkociarka), platform::toCp1250(zaznam.mid(bodkociarka + 1))};
  if (fotka.data.isEmpty()) return std::nullopt;
  return fotka;
}

QString ZlozZaznamFotky(const FotkaMajitela& fotka) { return fotka.pripona + u';' + platform::fromCp1250(fotka.data); }

std::optional<FotkaMajitela> FotkaZoSuboru(const QString& cesta, QString* chyba) {
  QFile subor(cesta);
  if (!subor.open(QIODevice::ReadOnly)) {
    if (chyba) *chyba = subor.errorString();
    return std::nullopt;
  }
  FotkaMajitela fotka{QFileInfo(cesta).suffix(), subor.readAll()};
  if (subor.error() != QFileDevice::NoError) {
    if (chyba) *chyba = subor.errorString();
    return std::nullopt;
  }
  return fotka;
}

std::optional<FotkaMajitela> NajdiFotkuMajitela(const QString& id, int adresa) {
  if (id.isEmpty() || !gGlobalnaDatabaza) return std::nullopt;
  // A key of the register, even one whose identifier happens to begin like a
  // pseudo-identifier, shows its own owner.
  auto kluc = gGlobalnaDatabaza->OpenRecordset(
      QStringLiteral("SELECT fotka_subor FROM zoznam_klucov WHERE identifikator_kluca = ?"), {id},
      jet::RecordsetType::Snapshot);
  if (!kluc) return std::nullopt;
  if (!kluc->Eof()) return RozlozZaznamFotky(kluc->Fields(0).toString());

  if (id.startsWith(QLatin1String("D100"), Qt::CaseInsensitive)) {
    // The called flat is participant B, the third and fourth byte (low
    // first); four handsets share one phone code.
    const auto nizsi = Hex(id, 8, 2), vyssi = Hex(id, 10, 2);
    if (!nizsi || !vyssi) return std::nullopt;
    const int b = *nizsi + 256 * *vyssi;
    if (b < kPrvaAdresaTelefonu) return std::nullopt;  // a door station, not a flat
    return FotkaTelefonu(kAdresaServera, (b - kPrvaAdresaTelefonu) / 4);
  }
  static const QString kTelefonZariadenia = QStringLiteral("DDDDDDDD0000");
  if (id.startsWith(kTelefonZariadenia, Qt::CaseInsensitive)) {
    const auto kod = Hex(id, kTelefonZariadenia.size(), 4);
    return kod ? FotkaTelefonu(adresa, *kod) : std::nullopt;
  }
  return std::nullopt;
}
