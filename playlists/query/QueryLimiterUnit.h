#pragma once

// The limiter of a smart playlist: which of a query's rows are taken, and in which order. The rows
// are read once and worked on in memory.

#include "playlists/QueryControllerUnit.h"

#include <QVariant>

#include <functional>
#include <random>
#include <vector>

// What the limiter reads of one row of the full track query.
struct TLimiterRow
{
  QString FileName; // path and file name
  qint64 SongLength = 0;
  qint64 FileSize = 0;
  qint32 Rating = 0;
  QString Artist, Album, Title, Genre;
  double LastPlayed = 0;
  double AddedDate = 0;
  qint64 PlayCounter = 0;
};

// The positions of the taken rows, in the order they are taken. FileExists answers kinds 2 and 3;
// Random shuffles for order 13.
std::vector<int> SelectLimitedRows(const std::vector<TLimiterRow> &Rows, const TQueryLimiter &Limiter,
                                   const std::function<bool(const QString &)> &FileExists, std::mt19937 &Random);
