/*
 * Writes journal lines through the global database and raises the flag that tells the viewer to
 * look again; ZapisDoZurnalu is the same insert with its result dropped.
 */
#include "link/Zurnal.h"

#include "common/GlobalnaDatabaza.h"
#include "link/DlzkyPoli.h"
#include "platform/Clock.h"

bool gZmenaZurnalu = false;

namespace {
// Blanks at both ends go; other white space is part of the text.
QString BezMedzierNaKoncoch(const QString& text) {
  qsizetype a = 0, b = text.size();
  while (a < b && text.at(a) == QLatin1Char(' ')) ++a;
  while (b > a && text.at(b - 1) == QLatin1Char(' ')) --b;
  return text.mid(a, b - a);
}
}  // namespace

bool ZapisDoZurnaluSVysledkom(const QString& text, int sietovaAdresa) {
  bool zapisane = false;
  // Without a database nothing is written and the result stays false.
  if (gGlobalnaDatabaza)
    zapisane = gGlobalnaDatabaza->Execute(
        QStringLiteral("INSERT INTO zurnal (datumcas, sietova_adresa, udalost) VALUES (?, ?, ?)"),
        {platform::Now(), sietovaAdresa & 0xFF, OrezNaDlzkuPola(BezMedzierNaKoncoch(text), kDlzkaUdalostiZurnalu)});
  // Raised even when the insert failed: the viewer then merely reads once more.
  gZmenaZurnalu = true;
  return zapisane;
}

void ZapisDoZurnalu(const QString& text, int sietovaAdresa) { ZapisDoZurnaluSVysledkom(text, sietovaAdresa); }
