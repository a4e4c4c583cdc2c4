#include "shell/SpracujKlavesuFormulara.h"

#include "common/GlobalnaDatabaza.h"
#include "common/Preloz.h"
#include "doors/ui/DoorWindows.h"
#include "link/OznamyLinky.h"
#include "link/ui/LinkWindows.h"
#include "monitor/ui/MonitorWindows.h"
#include "platform/Dialogs.h"
#include "shell/SkratkyDveri.h"
#include "shell/frmFunkcie.h"
#include "shell/frmSQLEditor.h"
#include "ui/KodKlavesy.h"
#include "ui/LoadedWindows.h"

namespace {

CieleKlavesyFormulara& ciele() {
  static CieleKlavesyFormulara c;
  return c;
}

constexpr int kKodQ = 81;
constexpr int kKodD = 68;

}  // namespace

CieleKlavesyFormulara NastavCieleKlavesyFormulara(CieleKlavesyFormulara nove) {
  CieleKlavesyFormulara stare = std::move(ciele());
  ciele() = std::move(nove);
  return stare;
}

bool JeAdministraciaZamknuta() { return JeOnlineSledovanieSamostatne() || Oznamy().JeOsobnaKontrolaNacitana(); }

void SpracujKlavesuFormulara(int& kodKlavesy, int& shift) {
  // The personal-check kiosk is a self-service station for key holders:
  // from it no key may reach the administration or open a door. (The
  // locked monitoring station keeps its door shortcuts: its operator is
  // the administration.)
  if (Oznamy().JeOsobnaKontrolaNacitana()) return;
  const CieleKlavesyFormulara c = ciele();  // a copy: a window opened here may set them again

  if (kodKlavesy == kKodQ && shift == kCtrlStav && !JeAdministraciaZamknuta()) {
    if (c.sqlKonzola)
      c.sqlKonzola();
    else
      UkazSQLEditor();
  }
  if (kodKlavesy == kKodD && shift == kCtrlStav && !JeAdministraciaZamknuta()) {
    if (c.monitorZbernice)
      c.monitorZbernice();
    else
      UkazCommDebug();
  }
  if (kodKlavesy == kKodF2 && shift == 0) {
    if (NacitaneOkno(QLatin1String("frmFunkcie")) || JeOnlineSledovanieNacitane()) return;
    if (c.funkcie)
      c.funkcie();
    else
      UkazFunkcie();
  }
  if (shift != kCtrlStav && shift != kAltStav) return;

  // Both rows of digits reach the same shortcut.
  if (kodKlavesy >= 96 && kodKlavesy <= 105) kodKlavesy -= 96 - '0';
  if (!gGlobalnaDatabaza) return;
  for (const SkratkaDveri& dvere : NajdiSkratkyDveri(*gGlobalnaDatabaza, kodKlavesy)) {
    const platform::MsgResult odpoved = platform::MsgBox(
        Preloz(QString::fromUtf8("Želáte si diaľkovo otvoriť dvere")) + QStringLiteral("\r\n") + dvere.popis,
        platform::MsgButtons::YesNoCancel, platform::MsgIcon::Question);
    if (odpoved == platform::MsgResult::Yes) {
      if (c.otvoritDvere)
        c.otvoritDvere(dvere.sietovaAdresa, -1, false);
      else
        OtvoritDvere(dvere.sietovaAdresa, -1, false);
    } else if (odpoved != platform::MsgResult::No) {
      break;
    }
  }
}
