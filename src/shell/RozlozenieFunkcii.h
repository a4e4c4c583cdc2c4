#pragma once

// The optional applications of the functions window: their switches in the
// INI file and the packing of their buttons into a grid of four columns.

#include <array>
#include <cstddef>

// Section of the INI file with one Boolean switch per application.
inline constexpr const char* kSekciaPovolenychFunkcii = "POVOLENE_FUNKCIE";

// The switches in the order of the functions window's buttons.
inline constexpr std::array<const char*, 11> kPovoleneFunkcie = {
    "ONLINE_SLEDOVANIE",  "DOCHADZKA",       "PRITOMNOST",          "INVENTURA_KLUCOV",
    "DIALKOVE_OTVARANIE", "HLASOVE_VYZVY",   "OBJEDNAVANIE_OBEDOV", "DLHODOBE_HLASOVANIE",
    "HLASOVACI_SYSTEM",   "OSOBNA_KONTROLA", "KONTROLA_OBCHODZKY"};

// Design geometry in twips.
inline constexpr int kFunkcieOkraj = 120;        // left and top of the first cell
inline constexpr int kFunkcieTlacidlo = 1215;    // an application button is square
inline constexpr int kFunkcieNaspatLeft = 5400;  // the back button's column
inline constexpr int kFunkcieNaspatVyska = 495;
inline constexpr int kFunkcieVnutornaSirka = 6705;  // never changed

struct RozlozenieFunkcii {
  struct Tlacidlo {
    bool viditelne = false;  // switched on: visible, enabled and placed
    int left = 0, top = 0;   // twips, for the visible ones
  };
  std::array<Tlacidlo, 11> tlacidla{};
  int naspatTop = 0;             // bottom level with the row of the last button placed
  bool spravaViditelna = false;  // "Nie sú povolené funkcie"
  int vnutornaVyska = 0;         // ends one top margin below the back button
};

// The buttons switched on go, in order, into cells of four columns from the
// first cell on, at a pitch of the button size plus the margin.
RozlozenieFunkcii RozlozFunkcie(const std::array<bool, 11>& povolene);
