#pragma once

#include <QStringList>

// The 58 standard column captions of the track lists with their lower-case forms and short keys;
// row i of each list belongs to the same column.
class TTranslationClass
{
public:
  TTranslationClass();

  QStringList Captions;
  QStringList LowerCaptions;
  QStringList Keys; // empty where a column has no short key
  QStringList YearKeys;
};
