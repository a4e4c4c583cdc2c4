#include "platform/jet/JetText.h"

#include <QChar>
#include <algorithm>
#include <array>

namespace jet {

namespace {

constexpr char32_t kTableSize = 0x180;  // Latin-1 and Latin Extended-A

struct CharInfo {
  char32_t fold;       // lower-case form
  std::uint32_t prim;  // General primary weight (of the folded form)
  std::uint32_t primCz;
};

// Primary weights: punctuation and blanks by code, digits next, letters last.
constexpr std::uint32_t kDigitBase = 0x800;
constexpr std::uint32_t kLetterBase = 0x1000;

std::uint32_t LetterWeight(char32_t base) { return kLetterBase + (base - U'a') * 8; }

const std::array<CharInfo, kTableSize>& Table() {
  static const std::array<CharInfo, kTableSize> table = [] {
    std::array<CharInfo, kTableSize> t{};
    for (char32_t c = 0; c < kTableSize; ++c) {
      char32_t f = QChar::toLower(c);
      if (f >= kTableSize) f = c;
      std::uint32_t w;
      if (f >= U'0' && f <= U'9') {
        w = kDigitBase + (f - U'0');
      } else if (f >= U'a' && f <= U'z') {
        w = LetterWeight(f);
      } else if (QChar::isLetter(f)) {
        const QString dec = QChar(static_cast<char16_t>(f)).decomposition();
        char32_t base = dec.isEmpty() ? 0 : QChar::toLower(char32_t(dec.at(0).unicode()));
        switch (f) {  // letters without a decomposition
          case U'ł':
            base = U'l';
            break;
          case U'đ':
            base = U'd';
            break;
          case U'ø':
            base = U'o';
            break;
          case U'ß':
            base = U's';
            break;
          case U'æ':
            base = U'a';
            break;
          case U'œ':
            base = U'o';
            break;
          case U'ı':
            base = U'i';
            break;
          default:
            break;
        }
        w = (base >= U'a' && base <= U'z') ? LetterWeight(base) : kLetterBase + 0x400 + f;
      } else {
        w = f;  // blanks, punctuation, signs
      }
      std::uint32_t wcz = w;
      switch (f) {
        case U'č':
          wcz = LetterWeight(U'c') + 4;
          break;
        case U'ř':
          wcz = LetterWeight(U'r') + 4;
          break;
        case U'š':
          wcz = LetterWeight(U's') + 4;
          break;
        case U'ž':
          wcz = LetterWeight(U'z') + 4;
          break;
        default:
          break;
      }
      t[c] = CharInfo{f, w, wcz};
    }
    return t;
  }();
  return table;
}

// Decodes one code point of UTF-8; invalid bytes stand for themselves.
inline char32_t NextCodePoint(const unsigned char*& p, const unsigned char* end) {
  unsigned char c = *p++;
  if (c < 0x80) return c;
  int extra;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) {
    extra = 1;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    extra = 2;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    extra = 3;
    cp = c & 0x07;
  } else {
    return 0xDC00 + c;
  }
  if (end - p < extra) return 0xDC00 + c;
  for (int i = 0; i < extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0xDC00 + c;
  }
  for (int i = 0; i < extra; ++i) cp = (cp << 6) | (*p++ & 0x3F);
  return cp;
}

// Built once before main(); the comparison reads it without a guard.
const std::array<CharInfo, kTableSize>& kTable = Table();

}  // namespace

char32_t FoldCase(char32_t c) {
  if (c < kTableSize) return kTable[c].fold;
  return QChar::toCaseFolded(c);
}

namespace {

struct Cursor {
  const unsigned char* p;
  const unsigned char* end;
  bool atEnd() const { return p >= end; }
  char32_t next() { return FoldCase(NextCodePoint(p, end)); }
};

// Primary weight of the next collation element (a code point, or "ch" in
// Czech order).
inline std::uint32_t NextPrimary(Cursor& c, SortOrder order) {
  const auto& t = kTable;
  char32_t cp = c.next();
  if (cp >= kTableSize) return 0x10000 + cp;
  if (order == SortOrder::Czech) {
    if (cp == U'c' && !c.atEnd()) {
      Cursor look = c;
      if (look.next() == U'h') {
        c = look;
        return LetterWeight(U'h') + 4;
      }
    }
    return t[cp].primCz;
  }
  return t[cp].prim;
}

}  // namespace

SortOrder SortOrderOfLocale(const QString& locale) {
  const QString l = locale.toUpper();
  if (l.contains(QLatin1String("LANGID=0X0405")) || l.contains(QLatin1String("LANGID=0X041B"))) return SortOrder::Czech;
  return SortOrder::General;
}

int CompareText(SortOrder order, const char* a, int aLen, const char* b, int bLen) {
  // Index keys that lie next to each other share a long start (identifiers,
  // names of one family): equal plain ASCII characters weigh the same on
  // both sides in both passes below, so the comparison starts after them.
  // Not after a 'c', which may begin "ch" on one side only.
  {
    const int n = std::min(aLen, bLen);
    int i = 0;
    while (i < n && a[i] == b[i] && static_cast<unsigned char>(a[i]) < 0x80) ++i;
    if (i == aLen && i == bLen) return 0;
    while (i > 0 && (a[i - 1] == 'c' || a[i - 1] == 'C')) --i;
    a += i;
    b += i;
    aLen -= i;
    bLen -= i;
  }
  const auto* pa = reinterpret_cast<const unsigned char*>(a);
  const auto* pb = reinterpret_cast<const unsigned char*>(b);
  // Letters first (accents and the order's own letters), then the folded code
  // points break ties, so that only texts equal but for letter case compare 0.
  {
    Cursor ca{pa, pa + aLen}, cb{pb, pb + bLen};
    while (!ca.atEnd() && !cb.atEnd()) {
      std::uint32_t wa = NextPrimary(ca, order);
      std::uint32_t wb = NextPrimary(cb, order);
      if (wa != wb) return wa < wb ? -1 : 1;
    }
    if (!ca.atEnd() || !cb.atEnd()) return ca.atEnd() ? -1 : 1;
  }
  Cursor ca{pa, pa + aLen}, cb{pb, pb + bLen};
  while (!ca.atEnd() && !cb.atEnd()) {
    char32_t x = ca.next(), y = cb.next();
    if (x != y) return x < y ? -1 : 1;
  }
  if (!ca.atEnd() || !cb.atEnd()) return ca.atEnd() ? -1 : 1;
  return 0;
}

int CompareText(SortOrder order, const QString& a, const QString& b) {
  const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
  return CompareText(order, ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

std::u32string FoldedUtf8(const char* text, int len) {
  std::u32string out;
  FoldUtf8Into(text, len, &out);
  return out;
}

void FoldUtf8Into(const char* text, int len, std::u32string* out) {
  out->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto* end = p + len;
  while (p < end) out->push_back(FoldCase(NextCodePoint(p, end)));
}

namespace {

// Matches one bracket class at pattern position i (just after '['). Returns
// the position after ']' or npos when the class is not closed.
size_t MatchClass(std::u32string_view pat, size_t i, char32_t ch, bool* matched) {
  bool negate = false;
  if (i < pat.size() && pat[i] == U'!') {
    negate = true;
    ++i;
  }
  bool hit = false;
  bool first = true;
  while (i < pat.size() && (pat[i] != U']' || first)) {
    first = false;
    char32_t lo = pat[i];
    if (i + 2 < pat.size() && pat[i + 1] == U'-' && pat[i + 2] != U']') {
      char32_t hi = pat[i + 2];
      if (ch >= lo && ch <= hi) hit = true;
      i += 3;
    } else {
      if (ch == lo) hit = true;
      ++i;
    }
  }
  if (i >= pat.size()) return std::u32string_view::npos;
  *matched = negate ? !hit : hit;
  return i + 1;
}

}  // namespace

bool LikeMatchFolded(std::u32string_view pat, std::u32string_view str) {
  constexpr size_t npos = std::u32string_view::npos;
  size_t p = 0, s = 0, starP = npos, starS = 0;
  while (s < str.size()) {
    bool advanced = false;
    if (p < pat.size()) {
      char32_t pc = pat[p];
      if (pc == U'*') {
        starP = ++p;
        starS = s;
        continue;
      }
      if (pc == kLikeLiteral) {
        if (p + 1 < pat.size() && pat[p + 1] == str[s]) {
          p += 2;
          ++s;
          advanced = true;
        }
      } else if (pc == U'?') {
        ++p;
        ++s;
        advanced = true;
      } else if (pc == U'#') {
        if (str[s] >= U'0' && str[s] <= U'9') {
          ++p;
          ++s;
          advanced = true;
        }
      } else if (pc == U'[') {
        bool m = false;
        const size_t after = MatchClass(pat, p + 1, str[s], &m);
        if (after == npos) {  // an unclosed bracket is a plain character
          if (str[s] == U'[') {
            ++p;
            ++s;
            advanced = true;
          }
        } else if (m) {
          p = after;
          ++s;
          advanced = true;
        }
      } else if (pc == str[s]) {
        ++p;
        ++s;
        advanced = true;
      }
    }
    if (advanced) continue;
    if (starP == npos) return false;
    p = starP;
    s = ++starS;
  }
  while (p < pat.size() && pat[p] == U'*') ++p;
  return p == pat.size();
}

bool LikeMatch(const QString& pattern, const QString& text) {
  const QByteArray p = pattern.toUtf8(), t = text.toUtf8();
  return LikeMatchFolded(FoldedUtf8(p.constData(), int(p.size())), FoldedUtf8(t.constData(), int(t.size())));
}

}  // namespace jet
