/*
 * Turns one album row into the texts and the XML that the album views show. GetFieldText and
 * GetFieldCaption share the field codes 1 to 14, and the session's sort order setting decides
 * which name some of them give. GetAlbumXML builds its document line by line from the item's own
 * fields and asks the data module for the picture file, review, genres and tracks. The field
 * helpers insert content as it is, so callers encode text before passing it on.
 */
#include "browser/album/DBAlbumItemUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/Locale.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace DBAlbumItemUnit_cpp {

QString orNA(const QString &Text) { return Text.isEmpty() ? QStringLiteral("N/A") : Text; }

bool useSortOrder()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && session->UseSortOrder();
}

// CDATA cannot hold its own end marker: it is split into two sections.
QString cdata(const QString &Text)
{
  // For a text a]]>b the first section holds a]] and the second holds >b, which a parser joins to
  // the original text again.
  QString inner = Text;
  inner.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + inner + QStringLiteral("]]>");
}

QString encoded(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }
// The slash of the fallback is already a character reference, so the result must not be encoded a
// second time.
QString encodedOrNA(const QString &Text) { return Text.isEmpty() ? QStringLiteral("N&#47;A") : encoded(Text); }

QString textField(const char *Name, const QString &Content)
{
  // Both values go in through one arg call, so a "%1" inside the content stays plain text.
  return QStringLiteral("  <field name=\"%1\" content=\"%2\"/>").arg(QLatin1String(Name), Content);
}
QString intField(const char *Name, qint64 Content) { return textField(Name, QString::number(Content)); }

} // namespace DBAlbumItemUnit_cpp

using namespace DBAlbumItemUnit_cpp;

void TDBAlbumItem::SetPicturePath(const QString &Path)
{
  PicturePath = Path;
  const TLumoraSession *session = TLumoraSession::GetSession();
  const bool look = session && session->AlbumBrowserShowMissingOriginalPictures();
  // While missing originals are not looked for, the flag is true even for an empty path and the
  // disk is not touched.
  PictureFileExists = !look || (!Path.isEmpty() && QFileInfo::exists(Path));
}

QString TDBAlbumItem::GetCaption() const
{
  return Subtitle.isEmpty() ? AlbumName : AlbumName + QStringLiteral(" [") + Subtitle + QLatin1Char(']');
}

// Codes 1 and 3 follow the session's sort order setting, while 2 and 4 give the sort order text
// regardless of it.
QString TDBAlbumItem::GetFieldText(int Code) const
{
  switch (Code) {
  case 1: return useSortOrder() ? AlbumSortOrder : AlbumName;
  case 2: return AlbumSortOrder;
  case 3: return useSortOrder() ? ArtistSortOrder : AlbumArtist;
  case 4: return ArtistSortOrder;
  case 5: return orNA(Subtitle);
  case 6:
    return LendOutTo.isEmpty() ? QStringLiteral("N/A")
                               : LendOutDateText + QStringLiteral(" (") + LendOutTo + QLatin1Char(')');
  case 7: return orNA(PartOfSeries);
  case 8: return orNA(AlbumLabel);
  case 9: return ReleaseYear > 0 ? QString::number(ReleaseYear) : QStringLiteral("N/A");
  case 10:
    // Minutes are not carried into hours, and two digits are only the minimum: 3725 seconds give
    // 62:05.
    return QStringLiteral("%1:%2")
        .arg(TotalLength / 60, 2, 10, QLatin1Char('0'))
        .arg(TotalLength % 60, 2, 10, QLatin1Char('0'));
  case 11: return QString::number(TotalCDs);
  case 12: return QString::number(TotalItems);
  case 13: return QString::number(TotalSize) + QStringLiteral(" Mb");
  case 14: return AddedDate.isValid() ? AddedDate.date().toString(LumoraLocale::ShortDateFormat()) : QString();
  default: return QString();
  }
}

QString TDBAlbumItem::GetFieldCaption(int Code)
{
  return Code >= 1 && Code <= 14 ? L2TranslationEngine().GetCategoryString(QStringLiteral("AlbumBrowserNames"), Code)
                                 : QString();
}

void TDBAlbumItem::GetAlbumXML(const QString &Prefix, QString &XML, TAlbumViewDataModule &Module) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  const QString charSet = session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : QDir::tempPath() + QLatin1Char('/');
  QString pictureFile = folder + Prefix + TVXAClassHelper::NewGUIDString() + QStringLiteral(".jpg");
  // The name is passed by reference and comes back empty when there is no picture file, which
  // decides below whether the filename field is written.
  Module.SaveAlbumPictureToFile(AlbumID, pictureFile);

  QStringList lines;
  // This only names the character set; XML remains a QString, so whoever writes it out must encode
  // it to match.
  lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(charSet)
        << QStringLiteral("<album name=\"%1\" id=\"%2\">").arg(encoded(AlbumName)).arg(AlbumID)
        << QStringLiteral("<fields>");
  lines << textField("artist", encodedOrNA(AlbumArtist)) << intField("items", TotalItems)
        << intField("size", TotalSize);
  // Unlike field code 10 this form has hours: 3725 seconds give 01:02:05.
  lines << textField("length", encoded(QStringLiteral("%1:%2:%3")
                                           .arg(TotalLength / 3600, 2, 10, QLatin1Char('0'))
                                           .arg(TotalLength / 60 % 60, 2, 10, QLatin1Char('0'))
                                           .arg(TotalLength % 60, 2, 10, QLatin1Char('0'))));
  QString picture = PicturePath;
  // Backslashes are doubled first; the other way round, the backslash put before an apostrophe
  // would be doubled too. C:\It's.jpg becomes C:\\It\'s.jpg.
  picture.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
  lines << QStringLiteral("  <field name=\"picture\">%1</field>").arg(cdata(picture));
  // A rating of 0 counts as unrated and is written as -1; other values go through
  // ByteToRatingValue and get the prefix "rating".
  lines << (AvgRating != 0
                ? textField("rating",
                            encoded(QStringLiteral("rating%1").arg(TVXAClassHelper::ByteToRatingValue(AvgRating))))
                : intField("rating", -1));
  lines << (ReleaseType != 0 ? textField("release-type", encoded(QStringLiteral("rt%1").arg(ReleaseType)))
                             : intField("release-type", 0));
  // A translated name may hold "&" or "<".
  lines << textField("release-type-text", encoded(TReleaseTypeFields::GetReleaseTypeText(ReleaseType)));
  lines << intField("total-cds", TotalCDs);
  lines << textField("release-year", ReleaseYear > 0 ? QString::number(ReleaseYear) : QStringLiteral("N/A"));
  lines << textField("sort-order", encodedOrNA(AlbumSortOrder)) << textField("subtitle", encodedOrNA(Subtitle))
        << textField("publisher", encodedOrNA(AlbumLabel)) << intField("thumb-size", ThumbSize)
        << textField("part-of-series", encodedOrNA(PartOfSeries));
  if (!pictureFile.isEmpty())
    lines << textField("album-picture-filename",
                       encoded(pictureFile).replace(QLatin1Char('\''), QStringLiteral("\\'")));
  // The loan fields are left out altogether when empty, unlike the fields above that carry N/A.
  if (!LendOutTo.isEmpty())
    lines << textField("lend-out-to", encoded(LendOutTo));
  if (!LendOutDateText.isEmpty())
    lines << textField("lend-out-date", encoded(LendOutDateText));
  lines << QStringLiteral("<field name=\"review\">%1</field>").arg(cdata(Module.GetAlbumReview(AlbumID)));
  lines << QStringLiteral("<genres>");
  for (const QString &genre : Module.GetAlbumGenres(AlbumID))
    lines << QStringLiteral("<genre name=\"%1\"/>").arg(encoded(genre));
  lines << QStringLiteral("</genres>") << QStringLiteral("</fields>");
  // The module appends its lines straight to the list, so this has to come between the fields and
  // the closing album tag.
  Module.AppendAlbumTracks(AlbumID, lines);
  lines << QStringLiteral("</album>");
  XML = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
