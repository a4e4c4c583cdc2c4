#include "keys/ZostavaSkupin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "common/ProgramovyAdresar.h"
#include "keys/ZoznamSkupin.h"
#include "platform/Clock.h"
#include "platform/Cp1250.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/jet/Jet.h"

namespace {

const QString kNovyRiadok = QStringLiteral("\r\n");

QString Orezany(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

// Writes lines and remembers the first failure; later lines are still tried,
// as the report goes on to its end.
class ZapisovacZostavy {
 public:
  explicit ZapisovacZostavy(QFile& subor) : subor_(subor) {}
  void Riadok(const QString& text = {}) {
    if (subor_.write(platform::toCp1250(text + kNovyRiadok)) < 0) Zlyhanie(subor_.errorString());
  }
  void Zlyhanie(const QString& preco) {
    if (chyba_.isEmpty()) chyba_ = preco.isEmpty() ? QStringLiteral("Error") : preco;
  }
  const QString& chyba() const { return chyba_; }

 private:
  QFile& subor_;
  QString chyba_;
};

std::unique_ptr<jet::Recordset> Dotaz(ZapisovacZostavy& z, const QString& sql, const QVariantList& p = {}) {
  if (!gGlobalnaDatabaza) {
    z.Zlyhanie(QStringLiteral("No database is open"));
    return nullptr;
  }
  auto rs = gGlobalnaDatabaza->OpenRecordset(sql, p, jet::RecordsetType::Snapshot);
  if (!rs) z.Zlyhanie(gGlobalnaDatabaza->lastError().description);
  return rs;
}

}  // namespace

QString NazovSuboruZostavySkupin(const QDateTime& kedy) {
  return QStringLiteral("skupiny.") + kedy.toString(QStringLiteral("yyMMddHHmmss")) + QStringLiteral(".txt");
}

QString DlhyDatumCas(const QDateTime& kedy) {
  const QLocale locale;
  return locale.toString(kedy.date(), QLocale::LongFormat) + u' ' +
         locale.toString(kedy.time(), locale.timeFormat(QLocale::LongFormat).remove(QLatin1String(" t")).trimmed());
}

QString TextClenaZostavy(const QVariant& meno, const QVariant& poradoveCislo, const QString& identifikator) {
  QString text = Orezany(meno);
  if (!poradoveCislo.isNull()) {
    if (!text.isEmpty()) text += u' ';
    text += QString::number(poradoveCislo.toLongLong());
  }
  return text + u'(' + identifikator.trimmed() + u')';
}

bool ZapisZostavuSkupin(const QString& cesta, const QDateTime& kedy, QString* chyba) {
  QFile subor(cesta);
  ZapisovacZostavy z(subor);
  const QString priecinok = QFileInfo(cesta).absolutePath();
  if (!QDir().mkpath(priecinok)) z.Zlyhanie(QStringLiteral("Cannot create the folder ") + priecinok);
  if (subor.exists() && !subor.remove()) z.Zlyhanie(subor.errorString());
  if (!subor.open(QIODevice::WriteOnly)) {
    z.Zlyhanie(subor.errorString());
    if (chyba) *chyba = z.chyba();
    return false;
  }

  QStringList skupiny;
  if (auto rs = Dotaz(z, DotazZoznamuSkupin())) {
    for (; !rs->Eof(); rs->MoveNext()) skupiny << rs->Fields(0).toString();
    if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
  }
  z.Riadok(Preloz(QStringLiteral("Skupiny majiteľov kľúčov")));
  z.Riadok();
  z.Riadok(Preloz(QStringLiteral("Dátum")) + QStringLiteral(": ") + DlhyDatumCas(kedy));
  z.Riadok(Preloz(QStringLiteral("Počet skupín")) + QStringLiteral(": ") + QString::number(skupiny.size()));
  z.Riadok();

  int poradie = 0;
  for (const QString& skupina : skupiny) {
    z.Riadok(QLatin1Char('#') + QString::number(++poradie));
    z.Riadok(Preloz(QStringLiteral("Názov")) + QStringLiteral(": ") + skupina);

    // The group row's own address, so that a device that no longer exists is
    // still named by its address (with no location).
    QStringList zariadenia;
    if (auto rs = Dotaz(z,
                        QStringLiteral("SELECT p.sietova_adresa, z.umiestnenie FROM priradenie_zariadeni_ku_skupinam p "
                                       "LEFT JOIN zariadenia z ON p.sietova_adresa = z.sietova_adresa "
                                       "WHERE p.nazov_skupiny = ? ORDER BY p.sietova_adresa"),
                        {skupina})) {
      for (; !rs->Eof(); rs->MoveNext()) zariadenia << rs->Fields(0).toString() + u'-' + Orezany(rs->Fields(1));
      if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
    }
    z.Riadok(Preloz(QStringLiteral("Počet priradených zariadení")) + QStringLiteral(" (") +
             QString::number(zariadenia.size()) + u')');
    for (int i = 0; i < zariadenia.size(); ++i) z.Riadok(u' ' + QString::number(i + 1) + u'\t' + zariadenia[i]);

    // Keys missing from the register have no owner data and come first.
    QStringList clenovia;
    if (auto rs = Dotaz(z,
                        QStringLiteral("SELECT DISTINCT k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
                                       "s.identifikator_kluca FROM kluce_v_skupinach s LEFT JOIN zoznam_klucov k "
                                       "ON s.identifikator_kluca = k.identifikator_kluca WHERE s.nazov_skupiny = ? "
                                       "ORDER BY k.meno_majitela, k.poradove_cislo_pre_rovnake_meno, "
                                       "s.identifikator_kluca"),
                        {skupina})) {
      for (; !rs->Eof(); rs->MoveNext())
        clenovia << TextClenaZostavy(rs->Fields(0), rs->Fields(1), rs->Fields(2).toString());
      if (rs->lastError()) z.Zlyhanie(rs->lastError().description);
    }
    z.Riadok(Preloz(QStringLiteral("Počet kľúčov v skupine")) + QStringLiteral(" (") +
             QString::number(clenovia.size()) + u')');
    for (int i = 0; i < clenovia.size(); ++i) z.Riadok(u' ' + QString::number(i + 1) + u'\t' + clenovia[i]);
    z.Riadok();
  }

  if (!subor.flush()) z.Zlyhanie(subor.errorString());
  subor.close();
  if (subor.error() != QFileDevice::NoError) z.Zlyhanie(subor.errorString());
  if (chyba) *chyba = z.chyba();
  return z.chyba().isEmpty();
}

void ExportujZoznamSkupin(const std::function<void(bool)>& presypacieHodiny) {
  for (;;) {
    const QDateTime kedy = platform::Now();
    const QString cesta = QDir(gAdresarAplikacie + QStringLiteral("EXPORT")).filePath(NazovSuboruZostavySkupin(kedy));
    QString chyba;
    if (presypacieHodiny) presypacieHodiny(true);
    const bool zapisana = ZapisZostavuSkupin(cesta, kedy, &chyba);
    if (presypacieHodiny) presypacieHodiny(false);
    if (zapisana) {
      // A file the desktop cannot open is not reported: the report is written.
      platform::OpenFile(cesta);
      platform::MsgBox(Preloz(QStringLiteral("Zoznam skupín bol exportovaný do súboru")) + kNovyRiadok +
                           QDir::toNativeSeparators(cesta),
                       platform::MsgButtons::OK, platform::MsgIcon::Information);
      return;
    }
    const platform::MsgResult odpoved =
        platform::MsgBox(Preloz(QStringLiteral("Chyba bola počas exportovania údajov do súboru")) + kNovyRiadok +
                             QDir::toNativeSeparators(cesta) + kNovyRiadok + chyba + kNovyRiadok + kNovyRiadok +
                             QStringLiteral("Skúsiť znova?"),
                         platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation);
    if (odpoved != platform::MsgResult::Yes) return;
  }
}
