#pragma once

// Windows of the intercom and GSM subsystem that the shell opens.

// The intercom phone directory of one network address (255: the intercom's).
void UkazZoznamTelefonov(int sietovaAdresa);
// The caller numbers allowed to open doors by GSM.
void UkazGSMOtvaranieDveri();
// Complete initialisation of the intercom module over gDDSPort (its clock,
// its memory), with its own progress window; true when every step answered.
bool InicializujDDS();
// The intercom module type window: offers the types 0-2 of [MAIN] TYP_DDS,
// stores the chosen one and initialises the module. Modal.
void UkazTypDDS();
// Hands the intercom's progress window to the link's command sequences.
void PripojOknaDDS();
