/*
 * Converts between a disc's data and text in two directions: a list of track lengths becomes the
 * table of contents that a lookup needs, and the disc record a lookup filled becomes the XML
 * answer. The two public functions share no state and don't call each other; a caller runs the
 * first before its query and the second after it. Text taken from the disc record passes through
 * an escaping helper before it enters the XML.
 */
#include "discquery/DiscqueryAnswerUnit.h"

#include "core/files/VXAClassHelperUnit.h"

#include <QRegularExpression>
#include <QStringList>

namespace DiscqueryAnswer {

namespace {

QString E(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }

// Line breaks survive as character references; everything else is escaped like an attribute, so
// no text of a server can end the element or add one.
QString ElementText(const QString &Text)
{
  // The CR LF pair stands first in the pattern, so a Windows line break counts as one break and
  // not as two.
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  QStringList parts = Text.split(breaks);
  for (QString &part : parts)
    part = E(part);
  // The references are put in after the parts were escaped; escaping the joined text would turn
  // their ampersands into text. "a\nb" becomes "a&#13;&#10;b".
  return parts.join(QStringLiteral("&#13;&#10;"));
}

// Leaves out the frames, so the difference of two positions is in whole seconds: 3:22 gives 202.
int Seconds(const TTOCEntry &Entry) { return Entry.Minute * 60 + Entry.Second; }

} // namespace

// Adds up the lengths to find where each track starts. Lengths of 200 and 100 put the tracks at
// seconds 2 and 202 and the lead-out at 302. An empty list leaves a fresh TOC with a track count
// of 0.
void TOCFromLengths(const QStringList &Lengths, TTOC &TOC)
{
  TOC = TTOC();
  const int count = int(qMin<qsizetype>(Lengths.size(), 99));
  TOC.TrackCount = count;
  // Must agree with the start of the first track below: 2 seconds, at 75 frames a second.
  int total = 2;
  TOC.Tracks[0] = CDDriveAccess::FramesToEntry(2 * 75, true);
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    const int value = Lengths.at(i).trimmed().toInt(&ok);
    // A length that is no number, or is negative, adds nothing but keeps its track, so the later
    // tracks keep their numbers.
    total += ok && value > 0 ? value : 0;
    // The end of one track is the start of the next, which is why the last sum becomes the
    // lead-out.
    const TTOCEntry entry = CDDriveAccess::FramesToEntry(total * 75, i + 1 < count);
    if (i + 1 < count)
      TOC.Tracks[i + 1] = entry;
    else
      TOC.LeadOut = entry;
  }
}

QString Build(const TCDInfo &Info, TMode Mode, const QString &Device)
{
  QStringList lines = {QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"),
                       QStringLiteral("<xmldata>"),
                       QStringLiteral("<artist>"),
                       QStringLiteral("<albums>"),
                       QStringLiteral("<album name=\"%1\">").arg(E(Info.Title)),
                       QStringLiteral("<albuminfo>"),
                       QStringLiteral("<field name=\"artist\" content=\"%1\"/>").arg(E(Info.Artist)),
                       QStringLiteral("<field name=\"release-year\" content=\"%1\"/>").arg(E(Info.Year))};
  if (Mode == mdAudioCD)
    lines << QStringLiteral("<field name=\"cd-drive\" content=\"%1\"/>").arg(E(Device));
  lines << QStringLiteral("</albuminfo>");

  // Chosen once, from the first title, and then applied to every track. The character that comes
  // first wins: "A / B - C" gives the slash, "A - B / C" the dash. With neither, no title is
  // split.
  QString separator;
  const QString first = Info.TrackTitles[0];
  const qsizetype slash = first.indexOf(QLatin1Char('/'));
  const qsizetype dash = first.indexOf(QLatin1Char('-'));
  if (slash >= 0 && (dash < 0 || dash > slash))
    separator = QStringLiteral("/");
  else if (dash >= 0)
    separator = QStringLiteral("-");

  lines << QStringLiteral("<tracks>");
  // Pulls a negative or too large count into range, so the loop never indexes a track beyond
  // kMaxTracks - 2.
  const int count = qBound(0, Info.TOC.TrackCount, TCDInfo::kMaxTracks - 1);
  for (int i = 0; i < count; ++i) {
    lines << QStringLiteral("<track number=\"%1\">").arg(i + 1);
    if (Mode == mdAudioCD) {
      // The last track has no successor and is measured against the lead-out. Starts at seconds 2
      // and 202 give a length of 200.
      const TTOCEntry &next = i + 1 < count ? Info.TOC.Tracks[i + 1] : Info.TOC.LeadOut;
      lines
          << QStringLiteral("<field name=\"length\" content=\"%1\"/>").arg(Seconds(next) - Seconds(Info.TOC.Tracks[i]));
    }
    lines << QStringLiteral("<field name=\"genre\" content=\"%1\"/>").arg(E(Info.Genre));
    QString title = Info.TrackTitles[i];
    QString artist;
    // Cuts at the first separator alone, so later ones stay in the title; a title without one is
    // kept whole.
    const qsizetype at = separator.isEmpty() ? -1 : title.indexOf(separator);
    if (at >= 0) {
      artist = title.left(at);
      title = title.mid(at + separator.size());
    }
    // Also covers a title that begins with the separator. If the album has no artist either, the
    // field is left out.
    if (artist.isEmpty())
      artist = Info.Artist;
    lines << QStringLiteral("<field name=\"recordingyear\" content=\"%1\"/>").arg(E(Info.Year))
          << QStringLiteral("<field name=\"title\" content=\"%1\"/>").arg(E(title));
    if (!artist.isEmpty())
      lines << QStringLiteral("<field name=\"artist\" content=\"%1\"/>").arg(E(artist));
    if (!Info.TrackExtendedData[i].isEmpty())
      lines << QStringLiteral("<field name=\"comment\">%1</field>").arg(ElementText(Info.TrackExtendedData[i]));
    lines << QStringLiteral("</track>");
  }
  lines << QStringLiteral("</tracks>") << QStringLiteral("</album>") << QStringLiteral("</albums>")
        << QStringLiteral("</artist>") << QStringLiteral("</xmldata>");
  // Even a disc without tracks gives the surrounding elements, so the text is never empty and a
  // caller can take an empty answer to mean a failed lookup.
  return lines.join(QStringLiteral("\r\n"));
}

} // namespace DiscqueryAnswer
