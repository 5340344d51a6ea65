#include "platform/AdoSqliteFunctions.h"

#include "platform/AdoConnection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

int AsciiLower(unsigned char Byte) { return Byte >= 'A' && Byte <= 'Z' ? Byte + ('a' - 'A') : Byte; }

int NocaseCollation(void *, int Size1, const void *Text1, int Size2, const void *Text2)
{
  return AdoNocaseCompare(Size1, Text1, Size2, Text2);
}

QString ArgText(sqlite3_value *Value)
{
  const auto *text = reinterpret_cast<const char16_t *>(sqlite3_value_text16(Value));
  const int bytes = sqlite3_value_bytes16(Value);
  return QString::fromUtf16(text, bytes / 2);
}

void ResultText(sqlite3_context *Context, const QString &Text)
{
  sqlite3_result_text16(Context, Text.utf16(), static_cast<int>(Text.size() * 2), SQLITE_TRANSIENT);
}

void LowerFunction(sqlite3_context *Context, int, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  ResultText(Context, ArgText(Args[0]).toLower());
}

void UpperFunction(sqlite3_context *Context, int, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  ResultText(Context, ArgText(Args[0]).toUpper());
}

// The wildcard walk shared by both forms of the texts: "%" any run (backtracking to the last
// one), "_" one character, Escape (when set) makes the next pattern character literal. Pattern
// and Text give folded characters by index.
template <typename TChar, typename TPatternAt, typename TTextAt>
bool WildcardMatch(TPatternAt PatternAt, qsizetype PatternSize, TTextAt TextAt, qsizetype TextSize, TChar Escape,
                   bool HasEscape)
{
  qsizetype p = 0, t = 0;
  qsizetype starP = -1, starT = 0;
  while (t < TextSize) {
    if (p < PatternSize) {
      const TChar c = PatternAt(p);
      if (HasEscape && c == Escape && p + 1 < PatternSize) {
        if (PatternAt(p + 1) == TextAt(t)) {
          p += 2;
          ++t;
          continue;
        }
      } else if (c == TChar('%')) {
        starP = ++p;
        starT = t;
        continue;
      } else if (c == TChar('_') || c == TextAt(t)) {
        ++p;
        ++t;
        continue;
      }
    }
    if (starP < 0)
      return false;
    p = starP;
    t = ++starT;
  }
  while (p < PatternSize && PatternAt(p) == TChar('%'))
    ++p;
  return p == PatternSize;
}

bool IsAscii(const char *Text, qsizetype Size)
{
  for (qsizetype i = 0; i < Size; ++i)
    if (static_cast<unsigned char>(Text[i]) >= 0x80)
      return false;
  return true;
}

char AsciiFolded(char C) { return C >= 'A' && C <= 'Z' ? char(C + ('a' - 'A')) : C; }

// A pattern folded once per statement: SQLite keeps it beside the constant argument.
struct TFoldedPattern
{
  QString Folded;
  QByteArray Ascii; // the folded pattern when it is all ASCII
  bool IsAscii = false;
};

const TFoldedPattern *PatternOf(sqlite3_context *Context, sqlite3_value *Value)
{
  if (auto *cached = static_cast<const TFoldedPattern *>(sqlite3_get_auxdata(Context, 0)))
    return cached;
  auto *pattern = new TFoldedPattern;
  pattern->Folded = ArgText(Value).toCaseFolded();
  const QByteArray utf8 = pattern->Folded.toUtf8();
  pattern->IsAscii = IsAscii(utf8.constData(), utf8.size());
  if (pattern->IsAscii)
    pattern->Ascii = utf8;
  sqlite3_set_auxdata(Context, 0, pattern, [](void *Data) { delete static_cast<TFoldedPattern *>(Data); });
  // SQLite may have freed it at once (no room to keep it): ask again.
  if (auto *kept = static_cast<const TFoldedPattern *>(sqlite3_get_auxdata(Context, 0)))
    return kept;
  return nullptr;
}

// like(Pattern, Text[, Escape]) is "Text LIKE Pattern [ESCAPE Escape]".
void LikeFunction(sqlite3_context *Context, int Count, sqlite3_value **Args)
{
  if (sqlite3_value_type(Args[0]) == SQLITE_NULL || sqlite3_value_type(Args[1]) == SQLITE_NULL) {
    sqlite3_result_null(Context);
    return;
  }
  QChar escape;
  if (Count == 3) {
    if (sqlite3_value_type(Args[2]) == SQLITE_NULL) {
      sqlite3_result_null(Context);
      return;
    }
    const QString e = ArgText(Args[2]);
    if (e.size() != 1) {
      sqlite3_result_error(Context, "ESCAPE expression must be a single character", -1);
      return;
    }
    escape = e.at(0);
  }
  const TFoldedPattern *pattern = PatternOf(Context, Args[0]);
  if (pattern == nullptr) {
    sqlite3_result_int(Context, AdoLikeMatch(ArgText(Args[0]), ArgText(Args[1]), escape) ? 1 : 0);
    return;
  }
  // Most texts and patterns are ASCII: their letters fold by themselves, compared in place. A
  // text beyond ASCII may fold into it (the Kelvin sign into "k"), so it takes the full folding.
  const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(Args[1]));
  const qsizetype textSize = sqlite3_value_bytes(Args[1]);
  if (pattern->IsAscii && escape.unicode() < 0x80 && IsAscii(text, textSize)) {
    const char *p = pattern->Ascii.constData();
    const bool matched = WildcardMatch<char>([p](qsizetype i) { return p[i]; }, pattern->Ascii.size(),
                                             [text](qsizetype i) { return AsciiFolded(text[i]); }, textSize,
                                             AsciiFolded(char(escape.unicode())), !escape.isNull());
    sqlite3_result_int(Context, matched ? 1 : 0);
    return;
  }
  const QString folded = QString::fromUtf8(text, textSize).toCaseFolded();
  const QString foldedEscape = escape.isNull() ? QString() : QString(escape).toCaseFolded();
  const bool matched =
      WildcardMatch<QChar>([pattern](qsizetype i) { return pattern->Folded.at(i); }, pattern->Folded.size(),
                           [&folded](qsizetype i) { return folded.at(i); }, folded.size(),
                           foldedEscape.isEmpty() ? QChar() : foldedEscape.at(0), !escape.isNull());
  sqlite3_result_int(Context, matched ? 1 : 0);
}

} // namespace

bool AdoLikeMatch(const QString &PatternText, const QString &TextValue, QChar Escape)
{
  const QString pattern = PatternText.toCaseFolded();
  const QString text = TextValue.toCaseFolded();
  // The escape character is compared with the folded pattern, so it is folded too.
  const QString escape = Escape.isNull() ? QString() : QString(Escape).toCaseFolded();
  return WildcardMatch<QChar>([&pattern](qsizetype i) { return pattern.at(i); }, pattern.size(),
                              [&text](qsizetype i) { return text.at(i); }, text.size(),
                              escape.isEmpty() ? QChar() : escape.at(0), !Escape.isNull());
}

int AdoNocaseCompare(int Size1, const void *Text1, int Size2, const void *Text2)
{
  // SQLite's own NOCASE to the last result, which the indexes of every file depend on: ASCII
  // letters fold, a NUL in both texts at one place ends the comparison, and texts equal so far
  // take the shorter first. Its loop takes a byte at a time and is called millions of times in a
  // large add (each index insert compares a dozen times): here eight bytes are compared and
  // folded at a step.
  const auto *a = static_cast<const unsigned char *>(Text1);
  const auto *b = static_cast<const unsigned char *>(Text2);
  if (a == nullptr)
    return b != nullptr ? -1 : Size1 - Size2;
  if (b == nullptr)
    return 1;
  const int common = std::min(Size1, Size2);
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = ones * 0x80;
    // Each byte with A-Z made a-z; bytes from 0x80 up stay as they are.
    const auto folded = [](std::uint64_t Word) {
      const std::uint64_t low = Word & ~highs;
      const std::uint64_t fromA = low + ones * (0x80 - 'A');
      const std::uint64_t pastZ = low + ones * (0x80 - 'Z' - 1);
      return Word | ((fromA & ~pastZ & ~Word & highs) >> 2);
    };
#if defined(__SSE2__)
    // Long equal runs (the paths of a folder's tracks) sixteen bytes at a step first.
    for (; i + 16 <= common; i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
      if (_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)) != 0xffff ||
          _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())) != 0)
        break;
    }
#endif
    for (; i + 8 <= common; i += 8) {
      std::uint64_t x = 0;
      std::uint64_t y = 0;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + i, 8);
      // The lowest byte marked is the first NUL of the first text.
      const std::uint64_t nul = (x - ones) & ~x & highs;
      if (x != y) {
        x = folded(x);
        y = folded(y);
      }
      if (x == y) {
        // A NUL of the first text is one of the second here too.
        if (nul != 0)
          return Size1 - Size2;
        continue;
      }
      const int differs = std::countr_zero(x ^ y);
      if (nul != 0 && std::countr_zero(nul) < (differs & ~7))
        return Size1 - Size2;
      const int shift = differs & ~7;
      return int((x >> shift) & 0xff) - int((y >> shift) & 0xff);
    }
  }
  for (; i < common; ++i) {
    const int left = AsciiLower(a[i]);
    const int right = AsciiLower(b[i]);
    if (left != right)
      return left - right;
    // Both end here: the texts are equal so far, and the shorter comes first.
    if (left == 0)
      break;
  }
  return Size1 - Size2;
}

void RegisterAdoSqliteFunctions(QSqlDatabase &Database)
{
  const QVariant handle = Database.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
    throw EAdoError(QStringLiteral("The SQLite driver gave no connection handle."));
  sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
  if (db == nullptr)
    throw EAdoError(QStringLiteral("The SQLite connection is not open."));
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  int rc = sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, LowerFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, UpperFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_create_function_v2(db, "like", 3, flags, nullptr, LikeFunction, nullptr, nullptr, nullptr);
  // Replaces the built-in NOCASE by the same order, found quicker.
  if (rc == SQLITE_OK)
    rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, NocaseCollation, nullptr);
  if (rc != SQLITE_OK)
    throw EAdoError(
        QStringLiteral("Could not register the text functions: %1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
