/*
 * Chooses which rows of a query result a limit lets through and returns their indexes, leaving the
 * rows themselves untouched. SelectLimitedRows first fixes a visiting order (as given, sorted by
 * SortRows, or shuffled) and then walks it once, testing each row against the limit. The order
 * thus decides both which rows get in and how the result is arranged.
 */
#include "viewkit/query/QueryLimiterUnit.h"

#include <QCollator>
#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>

namespace QueryLimiterUnit {

// The limit in the kind's smallest unit (tracks, seconds, bytes); 64-bit, so that gigabytes fit.
qint64 LimitOf(const TQueryLimiter &Limiter)
{
  // Widened before the multiplications below: 4 gigabytes are 4294967296, more than 32 bits hold.
  const qint64 value = Limiter.Value;
  switch (Limiter.Kind) {
  case 1: return value;
  case 4: return value * 60;
  case 5: return value * 3600;
  case 6: return value * 1048576;
  case 7: return value * 1073741824;
  default: return 0;
  }
}

// Rearranges row indexes, so each entry of Order must be a valid position in Rows. Both sorts are
// stable: rows with equal keys keep the order they came in.
void SortRows(std::vector<int> &Order, const std::vector<TLimiterRow> &Rows, quint8 SelectBy)
{
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto text = [&](auto Member, bool Descending) {
    // The distinct texts are collated once; the rows are then ordered by their text's rank, so
    // that many rows of few artists (or albums, genres) do not collate the same texts again and again.
    QHash<QString, int> rankOf;
    for (const TLimiterRow &row : Rows)
      rankOf.insert(row.*Member, 0);
    QStringList distinct = rankOf.keys();
    std::sort(distinct.begin(), distinct.end(),
              [&](const QString &A, const QString &B) { return collator.compare(A, B) < 0; });
    int rank = 0;
    for (qsizetype i = 0; i < distinct.size(); ++i) {
      // Texts that differ only in case are separate hash keys but compare equal here, so they
      // share a rank: "rock", "Rock", "soul" get 0, 0, 1. Separate ranks would split such rows
      // into groups.
      if (i > 0 && collator.compare(distinct[i - 1], distinct[i]) != 0)
        ++rank;
      rankOf[distinct[i]] = rank;
    }
    // Indexed by row number, not by position in Order, since the comparison below receives row
    // numbers.
    std::vector<int> ranks;
    ranks.reserve(Rows.size());
    for (const TLimiterRow &row : Rows)
      ranks.push_back(rankOf.value(row.*Member));
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
      return Descending ? ranks[size_t(A)] > ranks[size_t(B)] : ranks[size_t(A)] < ranks[size_t(B)];
    });
  };
  const auto number = [&](auto Member, bool Descending) {
    std::stable_sort(Order.begin(), Order.end(), [&](int A, int B) {
      const auto a = Rows[size_t(A)].*Member, b = Rows[size_t(B)].*Member;
      return Descending ? a > b : a < b;
    });
  };
  switch (SelectBy) {
  case 1: number(&TLimiterRow::Rating, true); break;
  case 2: number(&TLimiterRow::Rating, false); break;
  case 3: text(&TLimiterRow::Artist, false); break;
  case 4: text(&TLimiterRow::Album, false); break;
  case 5: text(&TLimiterRow::Title, false); break;
  case 6: text(&TLimiterRow::Genre, false); break;
  case 7: number(&TLimiterRow::LastPlayed, true); break;
  case 8: number(&TLimiterRow::LastPlayed, false); break;
  case 9: number(&TLimiterRow::AddedDate, true); break;
  case 10: number(&TLimiterRow::AddedDate, false); break;
  case 11: number(&TLimiterRow::PlayCounter, true); break;
  case 12: number(&TLimiterRow::PlayCounter, false); break;
  default: break;
  }
}

} // namespace QueryLimiterUnit

std::vector<int> SelectLimitedRows(const std::vector<TLimiterRow> &Rows, const TQueryLimiter &Limiter,
                                   const std::function<bool(const QString &)> &FileExists, std::mt19937 &Random)
{
  // A limiter that is switched off becomes kind 0 and order 0, which returns every row in its
  // original order.
  const quint8 kind = Limiter.Use ? Limiter.Kind : 0;
  const quint8 order = Limiter.Use ? Limiter.SelectBy : 0;
  const qint64 limit = QueryLimiterUnit::LimitOf(Limiter);
  std::vector<int> visit(Rows.size());
  std::iota(visit.begin(), visit.end(), 0);
  if (order >= 1 && order <= 12)
    QueryLimiterUnit::SortRows(visit, Rows, order);
  else if (order == 13)
    std::shuffle(visit.begin(), visit.end(), Random);
  std::vector<int> taken;
  qint64 counted = 0;
  qint64 sum = 0;
  for (const int row : visit) {
    const TLimiterRow &r = Rows[size_t(row)];
    bool take = false;
    switch (kind) {
    case 0: take = true; break;
    case 1:
      // A limit of 3 takes the rows counted 0, 1 and 2; a limit of zero or less takes none.
      take = counted < limit;
      ++counted;
      break;
    case 2:
    // Kind 2 keeps rows whose file exists, kind 3 those whose file does not. Only these kinds call
    // FileExists, once per row.
    case 3: take = FileExists(r.FileName) == (kind == 2); break;
    case 4:
    case 5:
    case 6:
    case 7: {
      // A track that would reach the limit is skipped; a later, smaller one may still fit.
      const qint64 v = kind <= 5 ? r.SongLength : r.FileSize;
      // With a limit of 600 seconds and lengths 300, 400 and 200, the first is taken, the second
      // would make 700 and is passed over, and the third brings the sum to 500.
      if (sum + v < limit) {
        take = true;
        sum += v;
      }
      break;
    }
    default: break;
    }
    if (take)
      taken.push_back(row);
  }
  return taken;
}
