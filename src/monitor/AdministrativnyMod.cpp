#include "monitor/AdministrativnyMod.h"

#include "common/CVexIni.h"
#include "common/HesloSpravcu.h"
#include "common/Preloz.h"
#include "link/Zurnal.h"
#include "platform/Dialogs.h"

bool PrihlasenieDoAdministrativnehoModu(const ZadajteHesloFunkcia& zadajteHeslo) {
  const QString ulozene = CitajHesloSpravcu(gIniSubor);
  if (!ulozene.isEmpty()) {
    const QString zadane = zadajteHeslo(Preloz("Zadajte heslo pre administratívny móod"));
    if (zadane.isEmpty()) return false;
    if (!heslo::Over(zadane, ulozene)) {
      platform::MsgBox(Preloz("Nekorektné heslo"), platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
      return false;
    }
  }
  ZapisDoZurnalu(Preloz("Prepnutie do administratívneho módu"), 255);
  return true;
}
