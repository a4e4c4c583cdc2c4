#pragma once

// What the shell and the key windows open of the key subsystem.

#include <QString>
#include <functional>

void UkazZoznamKlucov();           // key list, modal (frmZoznamKlucov)
void UkazZoznamSkupinMajitelov();  // owner groups, modal
// Names of the special pseudo-keys the devices report (forced entry, door
// not shut), modal.
void UkazPomenovanieSpecialnychKlucov();

// Windows the key list opens, each modal.
void UkazImportovatKluce();                 // key import from lock files
void UkazExportovatKluce();                 // key export to a text file
void UkazNacitanieIdentifikatorovKonfig();  // identifiers read back from the devices
void UkazHladanieKluca();                   // key search

// The voice prompts of one key belong to the door subsystem above this one:
// it registers its window here, and the key properties window opens it.
void NastavOknoHlasovychVyziev(std::function<void(const QString& identifikatorKluca)> okno);
void UkazHlasoveVyzvyKluca(const QString& identifikatorKluca);
