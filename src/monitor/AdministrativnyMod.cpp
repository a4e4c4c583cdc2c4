#include "monitor/AdministrativnyMod.h"

#include "common/CVexIni.h"
#include "common/HesloSpravcu.h"
#include "common/Preloz.h"
#include "link/Zurnal.h"
#include "platform/Dialogs.h"

bool OverHesloSpravcu(const ZadajteHesloFunkcia& zadajteHeslo) {
  const QString ulozene = CitajHesloSpravcu(gIniSubor);
  if (ulozene.isEmpty()) return true;
  const QString zadane = zadajteHeslo(Preloz("Zadajte heslo pre administratívny móod"));
  if (zadane.trimmed().isEmpty()) return false;
  if (!heslo::Over(zadane, ulozene)) {
    // Guessing at the station leaves a trace; the typed text itself never.
    ZapisDoZurnalu(Preloz("Nekorektné heslo pre administratívny mód"), 255);
    platform::MsgBox(Preloz("Nekorektné heslo"), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
    return false;
  }
  return true;
}

bool PrihlasenieDoAdministrativnehoModu(const ZadajteHesloFunkcia& zadajteHeslo) {
  if (!OverHesloSpravcu(zadajteHeslo)) return false;
  ZapisDoZurnalu(Preloz("Prepnutie do administratívneho módu"), 255);
  return true;
}
