#pragma once

// The intercom event codes chosen for recording (table
// dds_kody_na_zaznamenanie): read, and replaced whole in one transaction.

#include <QString>
#include <optional>
#include <vector>

std::vector<int> KodyDDSNaZaznamenanie();

// Replaces the chosen codes; on failure rolls back and returns the error
// number and description ("number description"), else nothing.
struct ChybaUlozenia {
  int cislo = 0;
  QString popis;
};
std::optional<ChybaUlozenia> UlozKodyDDSNaZaznamenanie(const std::vector<int>& kody);
