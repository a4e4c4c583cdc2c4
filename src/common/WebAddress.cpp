/*
 * Trims and strictly parses an address, and passes its encoded form to the desktop only with a
 * host present.
 */
#include "common/WebAddress.h"

#include <QUrl>

#include "platform/Desktop.h"

bool OtvorWebovuAdresu(const QString& adresa) {
  const QString text = adresa.trimmed();
  if (text.isEmpty()) return false;
  QUrl url(text, QUrl::StrictMode);
  if (url.scheme().isEmpty()) url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return false;
  return platform::OpenUrl(url.toString(QUrl::FullyEncoded));
}
