// The key import from a lock file and the writing part of the identifier
// read-back, at growing numbers of keys: the time of one whole run, from the
// button to the confirmation. Both must grow with the number of keys alone
// (the file read once, every key looked up by an index, one transaction).
// Each size runs on a fresh database of the program's layout that already
// holds 2 000 other keys, the new keys joining one owner group.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "common/CVexIni.h"
#include "common/GlobalnaDatabaza.h"
#include "common/KeyCrc.h"
#include "db/ModuleDB.h"
#include "keys/ImportKlucov.h"
#include "keys/NacitanieIdentifikatorov.h"
#include "platform/Cp1250.h"
#include "platform/jet/Jet.h"
#include "support/Harness.h"

namespace {

QString AdresarMerania() {
  const QByteArray env = qgetenv("KALVORT_BENCH_DIR");
  return env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env);
}

// The identifier of key k of a series: 14 digits and the right check byte.
QString Identifikator(int seria, int k) {
  const QString zaklad = QStringLiteral("%1%2").arg(seria, 2, 16, QLatin1Char('0')).arg(k, 12, 16, QLatin1Char('0'));
  const QByteArray bajty = QByteArray::fromHex(zaklad.toLatin1());
  return zaklad + QStringLiteral("%1").arg(Crc8(bajty), 2, 16, QLatin1Char('0'));
}

// A program folder with its database: 2 000 keys and one group.
bool NovaDatabaza(const QString& adresar) {
  gIniSubor.setFileName(adresar + QStringLiteral("/kalvort.ini"));
  if (!OtvorGlobalnuDatabazu(adresar + QStringLiteral("/kalvort.mdb"), nullptr)) return false;
  jet::Database& db = *gGlobalnaDatabaza;
  db.BeginTrans();
  db.Execute(QStringLiteral("INSERT INTO skupiny_majitelov_klucov (nazov_skupiny) VALUES ('Byt')"));
  db.Execute(QStringLiteral("INSERT INTO zariadenia (sietova_adresa, typ_zariadenia, umiestnenie) VALUES (3, 1, 'A')"));
  for (int k = 0; k < 2000; ++k)
    db.Execute(QStringLiteral("INSERT INTO zoznam_klucov (identifikator_kluca, meno_majitela, typ_systemoveho_kluca, "
                              "flag_navsteva) VALUES (?, ?, 0, False)"),
               {Identifikator(0xEE, k), QStringLiteral("Majiteľ %1").arg(k)});
  return db.CommitTrans();
}

void ZatvorDatabazu() {
  gGlobalnaDatabaza->Close();
  gGlobalnaDatabaza.reset();
}

// A lock file of n keys as the stand-alone locks write it.
QString NapisSuborZamku(const QString& adresar, int n) {
  QString text = QStringLiteral("[inicializacia]\r\nPocetKlucov=%1\r\n").arg(n);
  for (int i = 1; i <= n; ++i) {
    text += QStringLiteral("%1=%2 Majiteľ kľúča %1\r\n").arg(i).arg(Identifikator(1, i).toUpper());
    text +=
        QStringLiteral("%1PCK=%2\r\n%1P=poznámka\r\n%1PO=%3\r\n%1CB=%4\r\n").arg(i).arg(i % 7).arg(i % 12).arg(i % 40);
  }
  const QString cesta = adresar + QStringLiteral("/zamok.zm");
  QFile f(cesta);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(platform::toCp1250(text));
  return cesta;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  testing_support::ScriptedDialogs boxes;
  for (const int n : {3000, 10000, 20000}) {
    QTemporaryDir adresar(AdresarMerania() + QStringLiteral("/importbench-XXXXXX"));
    boxes.answer(platform::MsgResult::Yes);
    if (!NovaDatabaza(adresar.path())) return 1;
    PoziadavkaImportu p;
    p.subor = NapisSuborZamku(adresar.path(), n);
    p.skupiny = {QStringLiteral("Byt")};
    boxes.clear();
    boxes.answer(platform::MsgResult::OK);
    int novych = 0;
    QElapsedTimer t;
    t.start();
    const VysledokImportu v = ImportujKluce(p, {}, &novych);
    const double s = t.nsecsElapsed() / 1e9;
    if (v != VysledokImportu::Importovany || novych != n) {
      std::fprintf(stderr, "import failed: %s\n", qPrintable(boxes.texts().join(QLatin1Char('\n'))));
      return 1;
    }
    std::printf("import: %d keys, %.2f s\n", n, s);
    std::fflush(stdout);
    ZatvorDatabazu();
  }
  for (const int n : {3000, 10000}) {
    QTemporaryDir adresar(AdresarMerania() + QStringLiteral("/importbench-XXXXXX"));
    boxes.clear();
    boxes.answer(platform::MsgResult::Yes);
    if (!NovaDatabaza(adresar.path())) return 1;
    // As a device returns them: half of them already registered.
    QStringList identifikatory;
    for (int i = 0; i < n; ++i) identifikatory << (i % 2 ? Identifikator(1, i) : Identifikator(0xEE, i % 2000));
    QElapsedTimer t;
    t.start();
    const auto z = ZapisNacitaneIdentifikatory(*gGlobalnaDatabaza, identifikatory, {3, {QStringLiteral("Byt")}, {3}});
    const double s = t.nsecsElapsed() / 1e9;
    if (!z) return 1;
    std::printf("readback: %d identifiers, %.2f s\n", n, s);
    std::fflush(stdout);
    ZatvorDatabazu();
  }
  gIniSubor.setFileName({});
  return 0;
}
