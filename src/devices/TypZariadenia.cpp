/*
 * Builds the entries of the type list, reads the type code back out of a chosen entry, and picks
 * what the properties window shows for that code. The code travels inside the entry's text, so
 * both directions must keep to the same form.
 */
#include "devices/TypZariadenia.h"

#include "common/GlobalnaDatabaza.h"

QString TextPolozkyTypu(const QString& popis, int typ) {
  return popis + QString(40, QLatin1Char(' ')) + QLatin1Char('-') + QString::number(typ);
}

std::optional<int> KodTypuZTextu(const QString& text) {
  // The last dash counts, because a description may contain dashes itself: "A-B", blanks and "-3"
  // give 3.
  const qsizetype pomlcka = text.lastIndexOf(QLatin1Char('-'));
  if (pomlcka < 0) return std::nullopt;
  bool ok = false;
  const int kod = text.mid(pomlcka + 1).trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return kod;
}

std::vector<QString> PolozkyTypovZariadeni() {
  std::vector<QString> polozky;
  if (!gGlobalnaDatabaza) return polozky;
  auto rs = gGlobalnaDatabaza->OpenRecordset(QStringLiteral("cis_typy_zariadeni"), {}, jet::RecordsetType::Snapshot);
  for (; rs && !rs->Eof(); rs->MoveNext()) {
    const QVariant popis = rs->Fields(QStringLiteral("popis"));
    if (popis.isNull()) continue;
    polozky.push_back(TextPolozkyTypu(popis.toString(), rs->Fields(QStringLiteral("typ_zariadenia")).toInt()));
  }
  return polozky;
}

const std::vector<QString>& PaneleTypov() {
  static const std::vector<QString> panely = {
      QStringLiteral("fraStandardnySietovyZamok"), QStringLiteral("fraStandardnyObjdenavacObedov"),
      QStringLiteral("fraStandardnyDochadzkovyModul"), QStringLiteral("fraStandardnyBateriovyModul")};
  return panely;
}

ViditelnostTypu ViditelnostPreTyp(int typ) {
  // This also guards the index below, where code 1 takes panel 0 and code 4 panel 3.
  if (typ < kTypSietovyZamok || typ > kTypBateriovyModul) return {QString(), false, false, true};
  return {PaneleTypov()[size_t(typ - 1)], true, typ != kTypObjednavacObedov, typ != kTypBateriovyModul};
}
