/*
 * Computes the scrolling title without keeping state: the caller holds the position.
 */
#include "shell/IdleWorkUnit.h"

namespace {
constexpr int kScrolledTitleLength = 25;
}

int NextTitleScrollPos(int Position, const QString &Text)
{
  // With 30 characters, 28 gives 29 and 29 gives 1.
  const int next = Position + 1;
  return next >= Text.size() ? 1 : next;
}

QString ScrolledTitle(const QString &Text, int Position)
{
  // For "abc" at position 2 the title is "bcabc".
  const QString from = Text.mid(qMax(1, Position) - 1, kScrolledTitleLength);
  return from + Text.left(kScrolledTitleLength - from.size());
}
