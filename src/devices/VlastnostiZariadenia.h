#pragma once

// What the device properties window shows of one device, its standard
// settings, its loading from the database, and the checked save that writes
// the device's register row, parameter row and event-code names in one
// transaction.

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "platform/jet/Jet.h"

// The entries of the window as texts and ticks (field copy 0 where a field is
// shown in several panels).
struct UdajeZariadenia {
  QString sietovaAdresa;  // txtSietovaAdresa
  QString typ;            // the text of cboTypZariadenia
  QString umiestnenie;
  QString kontaktnaOsoba;
  bool nevypytovat = false;
  bool kommOk = false;
  bool ignorovatAlarmy = false;
  QString zatvaraciCas;  // txtZatvaraciCasVSec
  bool opakovanyAlarm = false;
  bool zariadenieJeVystupove = false;
  bool nezaznamenatUdalosti = false;
  bool oznacitPriDochadzke = false;
  bool nulovatZaznamnik = false;
  QString pomenovanieDP1;  // touch area 1
  QString pomenovanieDP2;  // touch area 2
  std::array<QString, 4> menu;
  QString dochadzkaVstup;
  QString dochadzkaVystup;
  QString casTlacidla;  // txtCasAktualizovanehoTlacitka
  QStringList dovodyOdchodov;
  quint8 kodCasovychZon = 0;
};

// The standard settings: touch areas "Vstup" and "Výstup", closing time 60,
// menus "Menu #1".."Menu #4", the attendance texts equal to the touch areas,
// the nine exit reasons (three named), the recorder reset ticked only for a
// new device, button time 10. Everything else stays.
void NastavStandardneNastavenia(UdajeZariadenia& u, bool noveZariadenie);

// The zone mask stored for an address (0 without a parameter row).
quint8 KodCasovychZonZariadenia(int sietovaAdresa);

// Reads an existing device into entries that start empty; `ulozenyTyp` gets
// the stored type code. What has no row keeps its empty state; the exit
// reasons end before the first missing code.
UdajeZariadenia NacitajZariadenie(int sietovaAdresa, int* ulozenyTyp);

// The first rule the entries break.
struct ChybaOverenia {
  QString ovladac;  // object name of the control that gets the focus; empty: the focus stays
  QString sprava;   // the warning (translated); empty: none
};
std::optional<ChybaOverenia> OverVlastnostiZariadenia(const UdajeZariadenia& u);

// Validates and, when the entries pass, saves them in one transaction: a
// failing step is remembered and at the end rolls everything back. After the
// commit the default rows are added again, a clock synchronisation is planned
// when the device's polling was switched back on, and the key-assignments-
// changed flag is raised.
struct VysledokUlozeniaZariadenia {
  std::optional<ChybaOverenia> overenie;  // a rule failed: nothing was written
  jet::Error chyba;                       // the save was rolled back
  bool Ulozene() const { return !overenie && !chyba; }
  // The text of the failure box: number, line break, description.
  QString SpravaChyby() const;
};
VysledokUlozeniaZariadenia UlozVlastnostiZariadenia(const UdajeZariadenia& u, bool noveZariadenie);
