#pragma once

// Text comparison of the database layer, on UTF-8 bytes as SQLite hands them
// over. Equality ignores letter case (Slovak letters with diacritics included)
// and keeps accents apart; the order of unequal texts depends on the sort
// order. Exposed for tests.

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace jet {

enum class SortOrder {
  General,  // accented letters sort with their base letter
  Czech,    // č, ch, ř, š, ž are letters of their own (Czech and Slovak)
};

SortOrder SortOrderOfLocale(const QString& locale);

// <0, 0, >0. Zero exactly when both texts are equal ignoring letter case.
int CompareText(SortOrder order, const char* a, int aLen, const char* b, int bLen);
int CompareText(SortOrder order, const QString& a, const QString& b);

// The engine's LIKE: * any run, ? one character, # one digit, [abc] [a-z]
// [!abc] one character of (not of) the list; letter case ignored.
bool LikeMatch(const QString& pattern, const QString& text);

// Lower-case form of one code point, as the comparison folds it.
char32_t FoldCase(char32_t c);

// The same LIKE on texts folded already (for the SQL function, which folds a
// statement's pattern once), and the folding of UTF-8 text for it.
// In a folded pattern, kLikeLiteral makes the character after it stand for
// itself (what an ESCAPE character does); it is no code point of any text.
inline constexpr char32_t kLikeLiteral = 0x110000;
bool LikeMatchFolded(std::u32string_view pattern, std::u32string_view text);
std::u32string FoldedUtf8(const char* text, int len);
void FoldUtf8Into(const char* text, int len, std::u32string* out);

}  // namespace jet
