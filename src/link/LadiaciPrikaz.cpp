/*
 * Prompts for the payload and then the address, each box prefilled with the answer last stored
 * under MAIN, and turns both into one value. Each answer is stored as soon as it passes its own
 * check, so a payload is kept even when the address is then cancelled.
 */
#include "link/LadiaciPrikaz.h"

#include "common/CVexIni.h"
#include "common/Preloz.h"
#include "platform/Cp1250.h"
#include "platform/Dialogs.h"
#include "platform/Numeric.h"

std::optional<LadiaciPrikaz> OpytajLadiaciPrikaz() {
  const QString sekcia = QStringLiteral("MAIN");
  const QString klucPrikazu = QStringLiteral("POSLEDNY_COMM_DEBUG_PRIKAZ");
  const QString klucAdresy = QStringLiteral("POSLEDNY_COMM_DEBUG_SIETOVA_ADRESA");

  const QString prikaz =
      platform::InputBox(Preloz(QStringLiteral("Zadajte príkaz")), {}, gIniSubor.IniString(sekcia, klucPrikazu));
  if (prikaz.trimmed().isEmpty()) return std::nullopt;
  gIniSubor.setIniString(sekcia, klucPrikazu, prikaz);

  const QString adresa =
      platform::InputBox(Preloz(QStringLiteral("Zadajte sieťovú adresu")), {}, gIniSubor.IniString(sekcia, klucAdresy));
  if (adresa.trimmed().isEmpty() || !platform::IsNumeric(adresa)) return std::nullopt;
  gIniSubor.setIniString(sekcia, klucAdresy, adresa);

  const double cislo = platform::RoundHalfEven(platform::ToNumber(adresa));
  // The check runs on the rounded number: 255.5 rounds to 256 and is refused, 254.5 rounds to 254
  // and passes.
  if (cislo < 0 || cislo > 255) return std::nullopt;
  return LadiaciPrikaz{platform::toCp1250(prikaz), static_cast<int>(cislo)};
}
