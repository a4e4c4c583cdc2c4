/*
 * Carries out one door command as an exchange with a single device. The minutes select the
 * telegram and the wording shown to the operator, where any non-zero value, negative ones
 * included, counts as opening. The pause of the polling comes first, then the wait and the
 * emptying of the port, and only then the send loop.
 */
#include "doors/OtvaranieDveri.h"

#include "common/Preloz.h"
#include "link/KomunikacnyPort.h"
#include "link/PosliPrikaz.h"
#include "link/PrikazyZamku.h"
#include "link/claComm.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"

QByteArray PrikazDveri(qint32 minuty) { return minuty < 0 ? PrikazOtvorDvere() : PrikazOtvorDvereNaCas(minuty); }

bool VymenaOtvoreniaDveri(quint8 sietovaAdresa, qint32 minuty, bool bezHlasenia, const PriebehOtvarania& priebeh) {
  const auto prerusene = [&] { return priebeh.prerusene && priebeh.prerusene(); };
  PrestavkaVypytovania prestavka;
  if (priebeh.stav)
    priebeh.stav(minuty != 0 ? Preloz(QStringLiteral("Otvorenie dverí")) : Preloz(QStringLiteral("Zatvorenie dverí")));

  // A second for the device to finish what the paused polling last asked.
  const qint64 termin = platform::ElapsedMs() + 1000;
  while (platform::ElapsedMs() < termin) CakajNaUdalosti(nullptr, termin);
  // Input left over from the polling could otherwise be taken for the reply to the door command.
  if (gKomunikacnyPort) gKomunikacnyPort->CommInput();

  for (;;) {
    const QByteArray odpoved = PosliPrikaz(gKomunikacnyPort.get(), sietovaAdresa, PrikazDveri(minuty), 0.3, 3);
    // Tested before the reply, so an interrupt gives false even when the device has already
    // answered OK.
    if (prerusene()) return false;
    if (OdpovedObsahujeOK(odpoved)) {
      if (!bezHlasenia)
        platform::MsgBox(minuty != 0 ? Preloz(QStringLiteral("Dvere boli otvorené"))
                                     : Preloz(QStringLiteral("Dvere boli zatvorené")),
                         platform::MsgButtons::OK, platform::MsgIcon::Information);
      return true;
    }
    if (bezHlasenia) return false;
    if (platform::MsgBox(
            Preloz(QStringLiteral("Nebola korektná odpoveď na príkaz na otvorenie/zatvorenie dverí.Skúsiť znova?")),
            platform::MsgButtons::YesNoCancel, platform::MsgIcon::Exclamation) == platform::MsgResult::No)
      return false;
  }
}
