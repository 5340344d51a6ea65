/*
 * Builds the XML card of one artist from the record's own fields plus a biography, a picture file
 * and relations fetched from outside. GetArtistXML collects the card as a list of lines and joins
 * them at the end. The small helpers above it each guard one part of the syntax: attribute text,
 * field lines, dates and character data.
 */
#include "browser/artist/ArtistDBItemClassUnit.h"

#include "core/text/DateClass.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"

#include <QStringList>

namespace ArtistDBItemClassUnit_cpp {

QString encodedText(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }

// Content goes in as it stands, so callers must encode free text first. Both values are passed to
// one arg call, so a "%1" inside the content is not taken for a placeholder.
QString fieldLine(const char *Name, const QString &Content)
{
  return QStringLiteral("  <field name=\"%1\" content=\"%2\"/>").arg(QLatin1String(Name), Content);
}

// The year alone, or year and day in the user's short-date order.
QString yearAndDay(int Year, const QString &MonthDay, const TDateClass &Dates)
{
  // 1987 with "0412" is formatted from "19870412"; without a day the result is "1987", and an
  // unknown year gives "0".
  return MonthDay.isEmpty() ? QString::number(Year) : Dates.FormatDateText(QString::number(Year) + MonthDay);
}

// Character data cannot hold its own end marker: it is split into two sections.
QString characterData(const QString &Text)
{
  // "a]]>b" becomes "<![CDATA[a]]]]><![CDATA[>b]]>", which a parser reads back as the same text.
  QString inner = Text;
  inner.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + inner + QStringLiteral("]]>");
}

} // namespace ArtistDBItemClassUnit_cpp

using namespace ArtistDBItemClassUnit_cpp;

QString DashIfEmpty(const QString &Text) { return Text.isEmpty() ? QStringLiteral("-") : Text; }

void TArtistDBItem::GetArtistXML(const QString &Prefix, QString &XML, TLumoraDataModule &Collection,
                                 const TRelationsXML &Relations) const
{
  QString biography;
  QString pictureFile;
  // Must run before the lines are built, as it supplies both the biography and the picture file
  // name. An empty file name drops that field altogether, with no dash in its place.
  Collection.ExtractArtistPictureAndBiography(ArtistName, biography, Prefix, pictureFile);
  const TLumoraSession *session = TLumoraSession::GetSession();
  // The character set is only named in the declaration. XML stays a QString, so whoever writes it
  // out has to encode it accordingly.
  const QString charSet = session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
  const TDateClass dates;

  QStringList lines;
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(charSet)
        << QStringLiteral("<artist name=\"%1\" id=\"%2\">").arg(encodedText(ArtistName)).arg(ArtistID)
        << QStringLiteral("<fields>");
  if (!pictureFile.isEmpty())
    lines << fieldLine("artist-picture-filename", encodedText(pictureFile));
  lines << fieldLine("sort-order", DashIfEmpty(encodedText(ArtistSortOrder)))
        << fieldLine("url", DashIfEmpty(encodedText(ArtistURL)))
        << fieldLine("born-name", DashIfEmpty(encodedText(BornName)))
        << fieldLine("is-artist", QString::number(IsArtist ? 1 : 0))
        << fieldLine("country", DashIfEmpty(encodedText(CountryName)))
        << fieldLine("country-id", QString::number(CountryID)) << fieldLine("formed-year", QString::number(Formed))
        << fieldLine("formed-date", encodedText(yearAndDay(Formed, FormedDate, dates)))
        << fieldLine("disbanded-year", QString::number(Disbanded))
        << fieldLine("disbanded-date", encodedText(yearAndDay(Disbanded, DisbandedDate, dates)))
        << fieldLine("tracks-from-artist", QString::number(TotalItems));
  lines << QStringLiteral("<field name=\"biography\">%1</field>").arg(characterData(biography));
  if (Relations) {
    // The blocks are cut into single lines and stripped of carriage returns, so that the final
    // join gives CR LF throughout, whichever line ends the callback used.
    const QString relations = Relations(ArtistID).trimmed();
    if (!relations.isEmpty())
      lines << relations.split(QLatin1Char('\n')).replaceInStrings(QStringLiteral("\r"), QString());
  } else {
    // Without a callback the three lists are written empty. A callback that returns blank text
    // adds nothing at all.
    lines << QStringLiteral("<aka-list>") << QStringLiteral("</aka-list>") << QStringLiteral("<member-list>")
          << QStringLiteral("</member-list>") << QStringLiteral("<member-of-list>")
          << QStringLiteral("</member-of-list>");
  }
  lines << QStringLiteral("</fields>") << QStringLiteral("</artist>");
  XML = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
