#include "monitor/AdministrativnyMod.h"

#include "common/CVexIni.h"
#include "common/HesloSpravcu.h"
#include "common/Preloz.h"
#include "link/Zurnal.h"
#include "platform/Dialogs.h"

// The prompt, the refusal and the journal line of the mode switch stand as
// written, outside the dictionary: a translated installation still shows the
// station's password exchange and logs the switch in the same words.
bool OverHesloSpravcu(const ZadajteHesloFunkcia& zadajteHeslo) {
  const QString ulozene = CitajHesloSpravcu(gIniSubor);
  if (ulozene.isEmpty()) return true;
  const QString zadane = zadajteHeslo(QString::fromUtf8("Zadajte heslo pre administratívny móod"));
  if (zadane.trimmed().isEmpty()) return false;
  if (!heslo::Over(zadane, ulozene)) {
    // Guessing at the station leaves a trace; the typed text itself never.
    ZapisDoZurnalu(Preloz("Nekorektné heslo pre administratívny mód"), 255);
    platform::MsgBox(QString::fromUtf8("Nekorektné heslo"), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  }
  return true;
}

bool PrihlasenieDoAdministrativnehoModu(const ZadajteHesloFunkcia& zadajteHeslo) {
  if (!OverHesloSpravcu(zadajteHeslo)) return false;
  ZapisDoZurnalu(QString::fromUtf8("Prepnutie do administratívneho módu"), 255);
  return true;
}
