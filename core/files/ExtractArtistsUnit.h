#pragma once

#include <QString>
#include <QStringList>

// Splits an artist text such as "A feat. B & C" into the artists and the words that join them.
class TExtractArtistsClass
{
public:
  explicit TExtractArtistsClass(const QString &ArtistText);

  bool HasSeveralArtists() const;
  QString GetEncodedText() const;
  QString GetNormalizedText() const;
  const QString &ArtistText() const { return FArtistText; }
  const QStringList &Artists() const { return FArtists; }
  // The joining word at index i stands before the artist at index i; the first one is empty.
  const QStringList &Joiners() const { return FJoiners; }

  static bool IsJoiner(const QString &Word);
  static QString NormalizeJoiner(const QString &Word);

private:
  void Split();

  QString FArtistText;
  QStringList FArtists;
  QStringList FJoiners;
};
