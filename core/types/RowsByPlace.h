#pragma once

#include <array>
#include <cstddef>

// The rows of several compile-time lists put in the order of their Place member, for lists whose
// order is stored or read by position: every place from 0 to Count - 1 holds exactly one row, or
// the list does not compile. Rows with a negative place are left out.
template <typename Row, std::size_t Count, std::size_t... Sizes>
constexpr std::array<Row, Count> RowsByPlace(const Row (&...Lists)[Sizes])
{
  std::array<Row, Count> rows{};
  std::array<bool, Count> taken{};
  const auto put = [&](const Row &Each) {
    if (Each.Place < 0)
      return;
    if (Each.Place >= static_cast<int>(Count) || taken[static_cast<std::size_t>(Each.Place)])
      throw "two rows at one place";
    taken[static_cast<std::size_t>(Each.Place)] = true;
    rows[static_cast<std::size_t>(Each.Place)] = Each;
  };
  (
      [&] {
        for (const Row &each : Lists)
          put(each);
      }(),
      ...);
  for (const bool each : taken)
    if (!each)
      throw "a place without a row";
  return rows;
}
