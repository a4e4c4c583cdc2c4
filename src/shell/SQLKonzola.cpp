/*
 * Supports the SQL console from text to result: it cuts the statement out of the line at the
 * cursor, runs it as a query or a command, lists the schema, and loads and saves the editor's
 * text. The editor side works with "\n" breaks only; loading converts to them and saving converts
 * back to CR LF.
 */
#include "shell/SQLKonzola.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>

#include "common/VystupnySubor.h"
#include "platform/AppPaths.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"

QString PrikazPodKurzorom(const QString& text, int pozicia) {
  // Position 0 needs its own case below, because lastIndexOf would take a start of -1 as the last
  // character. In "ab\ncd", position 2 gives "ab" and position 3 gives "cd".
  const qsizetype p = std::clamp<qsizetype>(pozicia, 0, text.size());
  // The line runs from the break before the cursor to the break at or after it.
  const qsizetype zaciatok = p == 0 ? 0 : text.lastIndexOf(u'\n', p - 1) + 1;
  qsizetype koniec = text.indexOf(u'\n', p);
  if (koniec < 0) koniec = text.size();
  QString riadok = text.mid(zaciatok, koniec - zaciatok);
  riadok.remove(u'\r');
  riadok.remove(u'\n');
  return riadok.trimmed();
}

bool JeDotaz(const QString& prikaz) {
  return prikaz.size() >= 6 && prikaz.left(6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

VysledokPrikazu VykonajPrikaz(jet::Database& db, const QString& prikaz) {
  VysledokPrikazu v;
  if (JeDotaz(prikaz)) {
    v.zaznamy = db.OpenRecordset(prikaz, {}, jet::RecordsetType::ForwardOnly);
    v.ok = v.zaznamy != nullptr;
  } else {
    v.ok = db.Execute(prikaz, {}, true);
  }
  // The description is copied at once, before another database call can replace the last error.
  if (!v.ok) v.chyba = db.lastError().description;
  return v;
}

QString ZoznamSchemy(jet::Database& db) {
  QString text;
  for (const QString& tabulka : db.TableNames()) {
    text += tabulka + u'\n';
    // A table whose definition cannot be read is still listed, just without fields.
    if (const auto def = db.GetTableDef(tabulka))
      for (const jet::FieldDef& pole : def->fields) text += QStringLiteral("  ") + pole.name + u'\n';
    text += u'\n';
  }
  return text;
}

QString CestaTextuKonzoly() { return platform::ProgramFile(QStringLiteral("sqledit.txt")); }

QString NacitajTextKonzoly(const QString& cesta) {
  QFile f(cesta);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList riadky = platform::fromCp1250(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  if (!riadky.isEmpty() && riadky.last().isEmpty()) riadky.removeLast();  // the break that ends the last line
  QString text;
  for (const QString& riadok : riadky) {
    // While text is still empty no break is added, which is what drops leading empty lines; later
    // empty lines are kept.
    if (!text.isEmpty()) text += u'\n';
    text += riadok;
  }
  return text;
}

bool UlozTextKonzoly(const QString& cesta, const QString& text) {
  VystupnySubor subor(cesta);
  subor.Text(QString(text).replace(u'\n', QLatin1String("\r\n")));
  return subor.Dokonci();
}
