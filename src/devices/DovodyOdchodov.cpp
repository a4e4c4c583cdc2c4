/*
 * Builds and takes apart the numbered entries of the exit reason list and prepares the editor's
 * prompt and answer.
 */
#include "devices/DovodyOdchodov.h"

#include "common/Preloz.h"

QString PolozkaDovoduOdchodu(int k, const QString& text) { return QString::number(k + 1) + QLatin1Char(':') + text; }

QString TextDovoduOdchodu(const QString& polozka) {
  // Only the first colon separates, so a reason may contain its own: "4:a:b" gives "a:b".
  const qsizetype dvojbodka = polozka.indexOf(QLatin1Char(':'));
  return (dvojbodka < 0 ? polozka : polozka.mid(dvojbodka + 1)).trimmed();
}

void ZapisDovodOdchodu(QStringList& polozky, int k, const QString& text) {
  if (polozky.size() > k)
    polozky[k] = PolozkaDovoduOdchodu(k, text);
  else if (polozky.size() == k)
    polozky.append(PolozkaDovoduOdchodu(k, text));
}

QString VyzvaDovoduOdchodu() {
  return Preloz(QString::fromUtf8("Zadajte dôvod odchodu") + QStringLiteral("\r\n(") +
                Preloz(QString::fromUtf8("Ak len medzeru zadáte, tak dôvod odchodu s požadovaným poradovým číslom "
                                         "nebude povolený")) +
                QLatin1Char(')'));
}

std::optional<QString> NovyDovodOdchodu(const QString& odpoved) {
  if (odpoved.isEmpty()) return std::nullopt;
  // Trimmed before the cut, so leading blanks do not use up the 16 characters.
  return odpoved.trimmed().left(kDlzkaDovoduOdchodu);
}
