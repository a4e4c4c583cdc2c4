#pragma once

// Windows of the intercom and GSM subsystem that the shell opens.

// The intercom phone directory of one network address (255: the intercom's).
void UkazZoznamTelefonov(int sietovaAdresa);
// The caller numbers allowed to open doors by GSM.
void UkazGSMOtvaranieDveri();
