/*
 * Builds file filters as zero-separated pairs of description and pattern, and shows the save and
 * open dialogs with them. Both dialog functions go through Dialog, which splits the initial file
 * into folder and name, has QtFilterSuborov rewrite the filter for the dialog and passes the
 * chosen path back.
 */
#include "ui/SuboroveDialogy.h"

#include <QFileInfo>
#include <QStringList>

#include "common/Preloz.h"
#include "platform/Dialogs.h"

namespace {

constexpr int kDlzkaCesty = 2000;

QString Dialog(bool ulozit, const QString& pociatocnySubor, const QString& filter) {
  platform::FileDialogRequest r;
  r.save = ulozit;
  // With forward slashes one test covers both kinds of separator: "C:\data\a.txt" gives the folder
  // "C:/data" and the name "a.txt".
  const QString subor = QString(pociatocnySubor).replace('\\', '/');
  if (subor.contains('/')) {
    const QFileInfo info(subor);
    r.folder = info.path();
    r.fileName = info.fileName();
  } else {
    r.fileName = subor;
  }
  r.filter = QtFilterSuborov(filter);
  const QString cesta = platform::dialogs().fileDialog(r);
  // A path over the limit is answered like a cancelled dialog, with an empty text.
  return cesta.size() > kDlzkaCesty ? QString() : cesta;
}

}  // namespace

QString FilterSuborov(const QString& popis, const QString& vzor) {
  const QChar nula(u'\0');
  return Preloz(popis) + nula + vzor + nula + Preloz(QString::fromUtf8("Všetky súbory")) + QStringLiteral(" (*.*)") +
         nula + QStringLiteral("*.*") + nula;
}

QString FilterTextovychSuborov() { return FilterSuborov(QString::fromUtf8("Textové súbory"), QStringLiteral("*.txt")); }
QString FilterSuborovZamkov() { return FilterSuborov(QString::fromUtf8("Súbory zámkov"), QStringLiteral("*.zm;*.az")); }
QString FilterObrazkovychSuborov() {
  return FilterSuborov(QString::fromUtf8("Obrázkové súbory"),
                       QStringLiteral("*.bmp;*.jpg;*.gif;*.ico;*.wmf;*.cur;*.emf;*.rle"));
}
QString FilterZvukovychSuborov() { return FilterSuborov(QString::fromUtf8("Zvukové súbory"), QStringLiteral("*.wav")); }

QString QtFilterSuborov(const QString& filter) {
  const QStringList casti = filter.split(QChar(u'\0'));
  QStringList polozky;
  // Untranslated, the filter of FilterTextovychSuborov splits into five parts, the last one empty;
  // i takes 0 and 2, and the odd part is passed over. The result is "Textové súbory
  // (*.txt);;Všetky súbory (*)".
  for (qsizetype i = 0; i + 1 < casti.size(); i += 2) {
    QString popis = casti[i].trimmed();
    QStringList vzory = casti[i + 1].split(';', Qt::SkipEmptyParts);
    if (popis.isEmpty() && vzory.isEmpty()) break;  // the closing zero
    for (QString& v : vzory) {
      v = v.trimmed();
      if (v == QLatin1String("*.*")) v = QStringLiteral("*");
    }
    // A description that names its patterns already ("(*.*)") is not given
    // them twice.
    const int zatvorka = popis.lastIndexOf(QLatin1String(" ("));
    if (zatvorka > 0 && popis.endsWith(')')) popis.truncate(zatvorka);
    polozky << popis + QStringLiteral(" (") + vzory.join(' ') + ')';
  }
  return polozky.join(QStringLiteral(";;"));
}

QString UlozSuborDialog(const QString& pociatocnySubor, QWidget*, const QString& filter) {
  return Dialog(true, pociatocnySubor, filter);
}

QString OtvorSuborDialog(const QString& pociatocnySubor, QWidget*, const QString& filter) {
  return Dialog(false, pociatocnySubor, filter);
}
