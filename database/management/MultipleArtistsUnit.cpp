/*
 * Keeps a track's artists as a list and converts it to display text, to the stored "|" form and
 * back. AddArtist adds the items, also for LoadFromString, so the sort name fallback holds for
 * loaded artists too.
 */
#include "database/management/MultipleArtistsUnit.h"

#include <QStringList>

namespace {

QString StoredPart(QString Text) { return Text.replace(QLatin1Char('|'), QChar(0x00A6)); }

} // namespace

void TMultipleArtists::AddArtist(const QString &Separator, const QString &Name, const QString &SortName)
{
  FItems.append({Separator, Name, SortName.isEmpty() ? Name : SortName});
}

QString TMultipleArtists::GetDisplayText() const
{
  if (FItems.isEmpty())
    return QString();
  QString text = FItems.first().Name;
  // The first item's separator is skipped here, though GetStoredText does write it.
  for (qsizetype i = 1; i < FItems.size(); ++i) {
    const TMultipleArtistItem &item = FItems.at(i);
    if (item.Separator != QLatin1String(","))
      text += QLatin1Char(' ');
    text += item.Separator + QLatin1Char(' ') + item.Name;
  }
  return text;
}

QString TMultipleArtists::GetStoredText() const
{
  QString text;
  for (const TMultipleArtistItem &item : FItems)
    text += StoredPart(item.Separator) + QLatin1Char('|') + StoredPart(item.Name) + QLatin1Char('|');
  return text;
}

void TMultipleArtists::LoadFromString(const QString &Artist, const QString &ArtistSortOrder, const QString &StoredText)
{
  FItems.clear();
  if (StoredText.isEmpty()) {
    AddArtist(QString(), Artist, ArtistSortOrder);
    return;
  }
  // Every "|" ends a line; a last line break adds no empty line.
  QStringList lines = StoredText.split(QLatin1Char('|'));
  if (lines.size() > 1 && lines.last().isEmpty())
    lines.removeLast();
  // A lone name without "|", such as "B", is taken as a guest of Artist: Artist feat. B.
  if (lines.size() == 1) {
    AddArtist(QString(), Artist, ArtistSortOrder);
    AddArtist(QStringLiteral("feat."), lines.first());
    return;
  }
  // A single pair such as "|A|" adds nothing, so Artist is used and keeps its sort order.
  if (lines.size() == 2) {
    AddArtist(QString(), Artist, ArtistSortOrder);
    return;
  }
  // From three lines on, Artist and ArtistSortOrder are ignored and the pairs supply everything.
  // "|A|B|" gives "", A, B: the odd last line becomes feat. B.
  for (qsizetype i = 0; i < lines.size(); i += 2) {
    if (i + 1 < lines.size())
      AddArtist(lines.at(i), lines.at(i + 1));
    else
      AddArtist(QStringLiteral("feat."), lines.at(i));
  }
}
