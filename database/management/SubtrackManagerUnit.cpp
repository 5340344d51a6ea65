/*
 * Turns sub-track XML into a list of records and averages their ratings. SetSubtrackText keeps the
 * raw text, lets ParseSubtracks walk the elements by depth, and ReadField puts each value into its
 * member. The text stays available from GetSubtrackText even when parsing fails and the list is
 * left empty.
 */
#include "database/management/SubtrackManagerUnit.h"

#include "database/DatabaseSqlHelpers.h"

#include <QXmlStreamReader>

namespace {

// The whole trimmed text must be an integer: " 3 " gives 3, while "3/12" gives Fallback.
int NumberOr(const QString &Text, int Fallback)
{
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : Fallback;
}

// Tries the shared text table first, then the local one, then the fields that need converting. An
// unknown name is ignored, so extra elements do no harm to the rest of the record.
void ReadField(TSubtrackRecord &S, const QString &Name, const QString &Text)
{
  for (const TSubtrackText &t : kSubtrackTexts)
    if (Name == QLatin1String(t.Name)) {
      S.*t.Member = Text;
      return;
    }
  // The texts the track-field table has no plain text field for.
  struct TTextField
  {
    const char *Element;
    QString TSubtrack::*Field;
  };
  static const TTextField kTexts[] = {
      {"FeaturedArtist", &TSubtrack::FeaturedArtist},
      {"BPM", &TSubtrack::BPM},
      {"MultipleArtists", &TSubtrack::MultipleArtists},
  };
  for (const TTextField &f : kTexts)
    if (Name == QLatin1String(f.Element)) {
      S.*f.Field = Text;
      return;
    }
  if (Name == QLatin1String("ProductionCredits") || Name == QLatin1String("MusicianCredits")) {
    QString credits = Text;
    // XML reading reports a line break as a bare LF, so credits get their CRLF back here.
    credits.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    (Name.at(0) == QLatin1Char('P') ? S.ProductionCredits : S.MusicianCredits) = credits;
  } else if (Name == QLatin1String("CurrentCD")) {
    S.CurrentCD = NumberOr(Text, 1);
  } else if (Name == QLatin1String("TotalCD")) {
    S.TotalCD = NumberOr(Text, 1);
  } else if (Name == QLatin1String("ReleaseYear")) {
    S.ReleaseYear = NumberOr(Text, -1);
  } else if (Name == QLatin1String("RecordingYear")) {
    S.RecordingYear = NumberOr(Text, -1);
  } else if (Name == QLatin1String("SongLength")) {
    S.SongLength = NumberOr(Text, 0);
  } else if (Name == QLatin1String("Rating")) {
    S.Rating = static_cast<quint8>(NumberOr(Text, 0));
  } else if (Name == QLatin1String("Obscure")) {
    S.Obscure = NumberOr(Text, 0);
  }
}

// False when the text is not well-formed or declares a document type.
bool ParseSubtracks(const QString &Text, QList<TSubtrackRecord> &Result)
{
  QXmlStreamReader xml(Text);
  int depth = 0;
  while (!xml.atEnd()) {
    switch (xml.readNext()) {
    case QXmlStreamReader::DTD:
    case QXmlStreamReader::EntityReference: return false;
    case QXmlStreamReader::StartElement:
      ++depth;
      // Depth 1 is the root, depth 2 starts a record and depth 3 is a field of the last record, so
      // Result is never empty when Result.last() is used.
      if (depth == 2) {
        Result.append(TSubtrackRecord());
      } else if (depth == 3) {
        const QString name = xml.name().toString();
        // Text of nested elements is joined into the value, so the depth never passes 3.
        const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (xml.hasError())
          return false;
        --depth; // readElementText consumed the end element
        // An empty element leaves the default: an empty CurrentCD stays 0, while an unreadable one
        // becomes 1.
        if (!value.isEmpty())
          ReadField(Result.last(), name, value);
      }
      break;
    case QXmlStreamReader::EndElement: --depth; break;
    default: break;
    }
  }
  // The loop also ends on a parse error, and Result may then hold part of the records; the caller
  // must drop it on false.
  return !xml.hasError();
}

} // namespace

TSubtrackManager TSubtrackManager::CreateFromXML(const QString &Text)
{
  TSubtrackManager manager;
  manager.SetSubtrackText(Text);
  return manager;
}

void TSubtrackManager::SetSubtrackText(const QString &Text)
{
  FSubtracks.clear();
  FText = Text;
  if (Text.trimmed().isEmpty())
    return;
  QList<TSubtrackRecord> parsed;
  if (!ParseSubtracks(Text, parsed))
    return;
  // Artist A with FeaturedArtist B becomes "|A|B|", which TMultipleArtists::LoadFromString reads
  // as A feat. B. An explicit MultipleArtists value wins.
  for (TSubtrackRecord &s : parsed)
    if (s.MultipleArtists.isEmpty() && !s.FeaturedArtist.isEmpty())
      s.MultipleArtists = QLatin1Char('|') + s.Artist + QLatin1Char('|') + s.FeaturedArtist + QLatin1Char('|');
  FSubtracks = std::move(parsed);
}

quint8 TSubtrackManager::GetAverageRating() const
{
  int sum = 0;
  int count = 0;
  for (const TSubtrackRecord &s : FSubtracks)
    if (s.Rating != 0) {
      sum += s.Rating;
      ++count;
    }
  // Ratings 0, 6 and 9 give 15 / 2 = 7.5 before rounding; the cast keeps the fraction, and the
  // test for 0 prevents a division by zero.
  return count == 0 ? 0 : RoundRatingToHalfStars(static_cast<double>(sum) / count);
}
