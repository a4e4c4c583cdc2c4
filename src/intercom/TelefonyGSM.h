#pragma once

// The numbers whose calls open a door (gsm_otvaranie_dveri): the list's
// query, the checks of a typed number, the devices a number can open
// (network locks and attendance modules), and reading, saving and deleting
// one entry, each change in one transaction.

#include <QString>
#include <optional>
#include <vector>

#include "intercom/KodyDDSNaZaznamenanie.h"

// The list's query: number, owner, address and the device's location, by
// number.
QString DotazZoznamuTelefonovGSM();

// The starting text of a new number ("0042190" through the dictionary); a
// number must be longer.
QString PredvolbaGSM();

// The first check a typed number (trimmed) fails, in the order the dialog
// runs them; `upravovane` is the number being edited (empty for a new one),
// `zariadenie` whether a device is chosen. The texts are untranslated.
enum class PoleGSM { Cislo, Zariadenie };
struct ChybaTelefonuGSM {
  PoleGSM pole;
  QString text;
};
std::optional<ChybaTelefonuGSM> SkontrolujTelefonGSM(const QString& cislo, const QString& upravovane, bool zariadenie);

// One device line of the dialog: "address-location".
struct ZariadenieGSM {
  qint32 sietovaAdresa = 0;
  QString riadok;
};
// Devices of type 1 and 3, by address.
std::vector<ZariadenieGSM> ZariadeniaNaOtvaranieGSM();
// The address written before the first "-" of a device line.
qint32 AdresaZRiadkuGSM(const QString& riadok);

struct ZaznamTelefonuGSM {
  QString telefonneCislo;
  QString popis;
  qint32 sietovaAdresa = -1;
};
// The stored entry; nothing when there is none.
std::optional<ZaznamTelefonuGSM> CitajTelefonGSM(const QString& cislo);
// Stores the entry: the row of `upravovane` changed (its number too), or a
// new row when `upravovane` is empty. The description is stored trimmed.
std::optional<ChybaUlozenia> UlozTelefonGSM(const QString& upravovane, const ZaznamTelefonuGSM& z);
std::optional<ChybaUlozenia> VymazTelefonGSM(const QString& cislo);
// The defined size of telefonne_cislo (0 when not known).
int DlzkaCislaGSM();
