/*
 * Handles owner photos kept as one text: the file extension, a semicolon and the image bytes
 * turned into characters through code page 1250. RozlozZaznamFotky and ZlozZaznamFotky convert
 * between that text and its parts, and the file functions build on them. NajdiZaznamFotky fetches
 * the text for an identifier, from the keys first and then from the phones.
 */
#include "keys/FotkaMajitela.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "common/GlobalnaDatabaza.h"
#include "common/ProgramovyAdresar.h"
#include "common/QueryHelpers.h"
#include "platform/AppPaths.h"
#include "platform/Cp1250.h"

namespace {

// Extensions of up to four characters (jpg, jpeg, tiff): the first ";" stands
// at most at the fifth place.
constexpr int kNajdlhsiaPripona = 4;
constexpr int kAdresaServera = 255;

// The extension becomes part of a file name, so only ASCII letters and digits pass; a dot or a
// slash is refused. An empty extension passes.
bool JeBezpecnaPripona(const QString& pripona) {
  return std::all_of(pripona.begin(), pripona.end(), [](QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
  });
}

// Ends in a separator, so a file name can be appended directly.
QString ProgramovyPriecinok() {
  QString priecinok = gAdresarAplikacie.isEmpty() ? platform::ProgramFolder() : gAdresarAplikacie;
  if (!priecinok.endsWith(u'/') && !priecinok.endsWith(u'\\')) priecinok += u'/';
  return priecinok;
}

QString FotkaTelefonu(int adresa, int kodTelefonu) {
  return VratTextZoSQL(
      QStringLiteral("SELECT fotka_subor FROM zoznam_telefonov WHERE kod_telefonu = ? AND sietova_adresa = ?"), {},
      {kodTelefonu, adresa});
}

}  // namespace

// "jpeg;" has its semicolon at index 4 and is accepted; at index 5 the text is no photo record.
std::optional<ZaznamFotky> RozlozZaznamFotky(const QString& zaznam) {
  const int bodkociarka = zaznam.indexOf(u';');
  if (bodkociarka < 0 || bodkociarka > kNajdlhsiaPripona) return std::nullopt;
  ZaznamFotky fotka{zaznam.left(bodkociarka), platform::toCp1250(zaznam.mid(bodkociarka + 1))};
  if (!JeBezpecnaPripona(fotka.pripona)) return std::nullopt;
  return fotka;
}

QString ZlozZaznamFotky(const QString& pripona, const QByteArray& data) {
  return pripona + u';' + platform::fromCp1250(data);
}

QString CestaDocasnejFotky(const QString& pripona) {
  return ProgramovyPriecinok() + QStringLiteral("tmpfotka.") + pripona;
}

// Photos with the same extension share one path, so a new one replaces the previous. NewOnly makes
// the opening fail if the old file could not be removed.
QString ZapisDocasnuFotku(const QString& zaznam) {
  const auto fotka = RozlozZaznamFotky(zaznam);
  if (!fotka) return {};
  const QString cesta = CestaDocasnejFotky(fotka->pripona);
  QFile::remove(cesta);
  QFile subor(cesta);
  if (!subor.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
  subor.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // A partly written image is reported as an empty path.
  const bool zapisane = subor.write(fotka->data) == fotka->data.size();
  subor.close();
  return zapisane ? cesta : QString();
}

// A blank path or a missing file gives an empty record, meaning no photo; nullopt is kept for a
// file that exists but cannot be read.
std::optional<QString> ZaznamFotkyZoSuboru(const QString& cesta, QString* chyba) {
  if (cesta.trimmed().isEmpty() || !QFileInfo::exists(cesta)) return QString();
  QFile subor(cesta);
  if (!subor.open(QIODevice::ReadOnly)) {
    if (chyba) *chyba = subor.errorString();
    return std::nullopt;
  }
  const QByteArray data = subor.readAll();
  if (subor.error() != QFileDevice::NoError) {
    if (chyba) *chyba = subor.errorString();
    return std::nullopt;
  }
  return ZlozZaznamFotky(QFileInfo(cesta).suffix(), data);
}

QString NajdiZaznamFotky(const QString& id, int adresa) {
  if (id.isEmpty()) return {};
  auto kluc = gGlobalnaDatabaza
                  ? gGlobalnaDatabaza->OpenRecordset(
                        QStringLiteral("SELECT fotka_subor FROM zoznam_klucov WHERE identifikator_kluca = ?"), {id},
                        jet::RecordsetType::Snapshot)
                  : nullptr;
  if (!kluc) return {};
  // A registered key decides the result even when its photo is empty; phones are tried only for
  // unknown identifiers.
  if (!kluc->Eof()) return kluc->Fields(0).toString();

  static const QString kDDS = QStringLiteral("D100");
  static const QString kTelefonZariadenia = QStringLiteral("DDDDDDDD0000");
  // For "D10000002C10" the low byte is 2C and the high byte 10, so b is 44 + 256 * 16 = 4140 and
  // the phone code (4140 - 4096) / 4 = 11.
  if (adresa == kAdresaServera && id.startsWith(kDDS, Qt::CaseInsensitive)) {
    // Participant B, the phone, is the third and fourth byte (low first).
    const int b = id.mid(8, 2).toInt(nullptr, 16) + 256 * id.mid(10, 2).toInt(nullptr, 16);
    return FotkaTelefonu(kAdresaServera, (b - 4096) / 4);
  }
  if (adresa >= 0 && adresa < kAdresaServera && id.startsWith(kTelefonZariadenia, Qt::CaseInsensitive)) {
    bool ok = false;
    // The rest after the prefix is read as hexadecimal: "001F" gives code 31, and a rest that is
    // not a number gives no photo.
    const int kod = id.mid(kTelefonZariadenia.size()).toInt(&ok, 16);
    return ok ? FotkaTelefonu(adresa, kod) : QString();
  }
  return {};
}

// The smaller ratio keeps the proportions and fits both sides: 400 x 200 in 100 x 100 gives 100 x
// 50. Small images are enlarged the same way. An empty image returns early, which avoids dividing
// by zero.
QSize VelkostFotkyVPloche(const QSize& obrazok, const QSize& plocha) {
  if (obrazok.width() <= 0 || obrazok.height() <= 0) return {};
  const double s = std::min(static_cast<double>(plocha.width()) / obrazok.width(),
                            static_cast<double>(plocha.height()) / obrazok.height());
  return {static_cast<int>(std::lround(obrazok.width() * s)), static_cast<int>(std::lround(obrazok.height() * s))};
}
