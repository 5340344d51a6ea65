#pragma once

#include <cmath>
#include <limits>

// Rounds to the nearest integer, halves to the even neighbour, held inside the 32-bit range (a
// length or bit rate computed from damaged header fields must not overflow).
inline int RoundHalfEven(double Value)
{
  if (!std::isfinite(Value))
    return 0;
  const double r = std::nearbyint(Value);
  if (r >= double(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (r <= double(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return int(r);
}
