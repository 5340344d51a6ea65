/*
 * Turns track records into what a track list displays: the cell texts, cell images and header
 * images, and the classes that paint them. One macro list ties each column's code to its id string
 * and text field, so a new column starts as one new line there. ColumnCodeOf turns an id string
 * into a code, and that code then selects the result of CellText, CellImage and HeaderImageIndex.
 * The functions keep no state between them: settings beyond the record come in as arguments or in
 * a TCellContext. The delegate and the header take over Qt's painting, and the header holds its
 * own sort column and colour.
 */
#pragma once

#include "core/types/L2TrackRecordUnit.h"

#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>

// A forward declaration is enough because TCellContext holds mere pointers to these two types;
// code that reads through the pointers has to include their definitions.
class TObscureTypeFields;
class TQualityTypeFields;

// Every column id the track lists know: code, id in its one spelling, the text field it shows
// (itTextCount: none).
#define LUMORA_TRACKLIST_COLUMNS(X)                                                                                    \
  X(ccMix, "cn_mix", itTextCount)                                                                                      \
  X(ccPlayed, "cn_Played", itTextCount)                                                                                \
  X(ccPlaylistID, "cn_playlist_id", itPlaylistID)                                                                      \
  X(ccOrderID, "cn_order_id", itTextCount)                                                                             \
  X(ccPlayCounter, "cn_playcounter", itTextCount)                                                                      \
  X(ccLastPlayed, "cn_LastPlayed", itTextCount)                                                                        \
  X(ccTags, "cn_tags", itTextCount)                                                                                    \
  X(ccRating, "cn_rating", itTextCount)                                                                                \
  X(ccGrouping, "cn_Grouping", itGrouping)                                                                             \
  X(ccCatalogID, "cn_CatalogID", itCatalogID)                                                                          \
  X(ccAddedDate, "cn_addeddate", itAddedDate)                                                                          \
  X(ccTagTime, "cn_tagtime", itTaggingTime)                                                                            \
  X(ccISRC, "cn_ISRC", itISRC)                                                                                         \
  X(ccFileOwner, "cn_file_owner", itFileOwner)                                                                         \
  X(ccPartOfSeries, "cn_partofseries", itPartOfSeries)                                                                 \
  X(ccStudio, "cn_studio", itStudio)                                                                                   \
  X(ccEncoder, "cn_encoder", itEncoder)                                                                                \
  X(ccFormat, "cn_format", itFormatName)                                                                               \
  X(ccVolume, "cn_volume", itVolumeName)                                                                               \
  X(ccLibrary, "cn_library", itLibraryName)                                                                            \
  X(ccSubtitle, "cn_subtitle", itSubtitle)                                                                             \
  X(ccRemix, "cn_remix", itRemix)                                                                                      \
  X(ccBandOrch, "cn_bandorch", itBandOrch)                                                                             \
  X(ccConductor, "cn_conductor", itConductor)                                                                          \
  X(ccBPM, "cn_bpm", itBPM)                                                                                            \
  X(ccGenre, "cn_genre", itGenre)                                                                                      \
  X(ccTempo, "cn_tempo", itTempo)                                                                                      \
  X(ccMood, "cn_mood", itMood)                                                                                         \
  X(ccPreference, "cn_preference", itPreference)                                                                       \
  X(ccSituation, "cn_situation", itSituation)                                                                          \
  X(ccComposer, "cn_composer", itComposer)                                                                             \
  X(ccCopyright, "cn_copyright", itCopyright)                                                                          \
  X(ccEncodedBy, "cn_encodedby", itEncodedBy)                                                                          \
  X(ccMedia, "cn_media", itMedia)                                                                                      \
  X(ccProduced, "cn_produced", itProduced)                                                                             \
  X(ccPublisher, "cn_publisher", itPublisher)                                                                          \
  X(ccSoftwareSettings, "cn_softwaresettings", itSoftwareSettings)                                                     \
  X(ccLyricist, "cn_lyricist", itLyricist)                                                                             \
  X(ccAlbumSubtitle, "cn_albumsubtitle", itAlbumSubtitle)                                                              \
  X(ccLanguage, "cn_language", itLanguage)                                                                             \
  X(ccOrgArtist, "cn_orgartist", itOrgArtist)                                                                          \
  X(ccOrgTitle, "cn_orgtitle", itOrgTitle)                                                                             \
  X(ccOrgLyricist, "cn_orglyricist", itOrgLyricist)                                                                    \
  X(ccTrackGain, "cn_trackgain", itTextCount)                                                                          \
  X(ccAlbumGain, "cn_albumgain", itTextCount)                                                                          \
  X(ccIsCover, "cn_isCover", itTextCount)                                                                              \
  X(ccChannels, "cn_channels", itTextCount)                                                                            \
  X(ccFilename, "cn_filename", itFileName)                                                                             \
  X(ccPath, "cn_path", itPath)                                                                                         \
  X(ccFileDate, "cn_filedate", itTextCount)                                                                            \
  X(ccReleaseType, "cn_releasetype", itTextCount)                                                                      \
  X(ccArtist, "cn_artist", itArtist)                                                                                   \
  X(ccTitle, "cn_title", itTitle)                                                                                      \
  X(ccAlbum, "cn_album", itAlbum)                                                                                      \
  X(ccAlbumArtist, "cn_albumartist", itAlbumArtist)                                                                    \
  X(ccObscure, "cn_obscure", itTextCount)                                                                              \
  X(ccQuality, "cn_quality", itTextCount)                                                                              \
  X(ccRecYear, "cn_recyear", itTextCount)                                                                              \
  X(ccOrgYear, "cn_orgyear", itTextCount)                                                                              \
  X(ccRelYear, "cn_relyear", itTextCount)                                                                              \
  X(ccSize, "cn_size", itTextCount)                                                                                    \
  X(ccEncType, "cn_enctype", itTextCount)                                                                              \
  X(ccBitrate, "cn_bitrate", itTextCount)                                                                              \
  X(ccFrequency, "cn_frequency", itTextCount)                                                                          \
  X(ccLength, "cn_length", itTextCount)                                                                                \
  X(ccNumPics, "cn_numpics", itTextCount)                                                                              \
  X(ccTrack, "cn_track", itTextCount)                                                                                  \
  X(ccCD, "cn_cd", itTextCount)                                                                                        \
  X(ccComment, "cn_comment", itComment)                                                                                \
  X(ccMixedCD, "cn_mixedcd", itTextCount)                                                                              \
  X(ccAlbumSortOrder, "cn_albumsortorder", itAlbumSortOrder)                                                           \
  X(ccArtistSortOrder, "cn_artistsortorder", itArtistSortOrder)                                                        \
  X(ccTitleSortOrder, "cn_titlesortorder", itTitleSortOrder)

// ccUnknown is 0 and the codes count up from 1 in list order: ccMix is 1, ccPlayed 2, ccPlaylistID
// 3. A line inserted in the middle of the list shifts the number of each later code, so the id
// string, not the number, is the stable name of a column. The quint8 base leaves room for 255
// columns.
enum TColumnCode : quint8 {
  ccUnknown,
// Keeps the code and drops the other two arguments. The helper is undefined again right after its
// use, while the list itself stays defined so that it can be expanded elsewhere with another X.
#define LUMORA_COLUMN_CODE(Code, Id, Field) Code,
  LUMORA_TRACKLIST_COLUMNS(LUMORA_COLUMN_CODE)
#undef LUMORA_COLUMN_CODE
};

// The code of a column id, compared without regard to case; ccUnknown for any other id.
TColumnCode ColumnCodeOf(const QString &ColumnId);
// The way back from ColumnCodeOf. Because that function ignores case, an id that went through both
// comes out in the list's spelling: "cn_played" becomes "cn_Played". ccUnknown has no line in the
// list and so no id there.
QString ColumnIdOf(TColumnCode Code);
// The text field a column shows or sorts by; itTextCount for none.
TInfoText ColumnTextField(TColumnCode Code);

// What the cell texts depend on besides the record.
struct TCellContext
{
  // The defaults make a freshly built context complete, so a caller sets just the members that
  // differ.
  bool DatabaseList = false;
  // The same choice that TrackNumberText takes as its last argument.
  bool LeadingZeros = false;
  bool UseSortOrder = false;
  // CellImage gets no context and takes this flag as an argument of its own; pass the same value
  // to both, or the text and the image of one cell are made under different assumptions.
  bool FileBrowserActive = false;
  // Written in the pattern form that FormatFileDate takes. The default puts the day first whatever
  // the locale; DatePatternOfLocale supplies the user's order.
  QString DatePattern = QStringLiteral("D.M.Y");
  // Both name tables are borrowed: the context does not delete them, so they have to outlive it.
  // They stay null until a caller sets them.
  const TObscureTypeFields *ObscureNames = nullptr;
  const TQualityTypeFields *QualityNames = nullptr;
};

// ---- Text helpers of the track lists
QString TrackNumberText(int Number, int Total, bool LeadingZeros);
// The 64-bit count matters for large files, as a 32-bit int ends at 2,147,483,647 bytes, just
// under 2 GB.
QString FormatSizeMb(qint64 Bytes);
// A DOS date-time in a pattern of the letters D, M and Y with the date separator ("D.M.Y").
QString FormatFileDate(qint32 FileDate, const QString &DatePattern);
// The order letters of the locale's short date joined by its date separator.
QString DatePatternOfLocale();
// Channels 95 %, rounded half to even.
QColor DarkenColor(const QColor &Color);
// Colours are stored as 0x00BBGGRR.
QColor ColorFromStored(int Value);
QString ChannelName(int AudioFormat, int ChannelMode);
// Days since 30 December 1899 in the short date and long time (no time at midnight).
QString DayNumberText(double DayNumber);

// The code decides where the text comes from. ccArtist names itArtist, a text the record already
// holds, whereas ccBitrate has itTextCount in the list because the record keeps the bitrate as a
// number that must first be turned into text.
QString CellText(TColumnCode Code, const TInfoStruct &Info, const TCellContext &Context);

// Images of a cell: which list and index. The tree list is the small image list of the program.
enum TImageListKind { ilNone, ilTree, ilIcons, ilQuality, ilReleaseType, ilRating, ilPopularity };
// The two members belong together: Index counts within the image list that List names, so the same
// index under another list is another picture. A default-built value means that the cell has no
// image.
struct TCellImage
{
  TImageListKind List = ilNone;
  // -1 marks no image because 0 is already the first image of a list.
  int Index = -1;
};
// IconIndex: the icon-cache index of the file name's extension (-1 none).
TCellImage CellImage(TColumnCode Code, const TInfoStruct &Info, bool FileBrowserActive, int IconIndex);
// The tag images of a cell: tree image and horizontal offset.
QList<QPair<int, int>> TagImages(const TInfoStruct &Info);
// The header image of a column id, -1 none.
int HeaderImageIndex(TColumnCode Code);

// Paints the tag images of the cn_tags cells and the rating images; everything else as styled.
class TTrackListDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Qt calls this for each cell it repaints, so slow work here is felt while scrolling. Option is
  // const; a changed state or rectangle has to go into a copy of it. Size hints and editors still
  // come from the base class.
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;
};

// The track list's header: panel edges of the flat-button style over the view's background, the
// sort column in its own colour.
class TTrackListHeaderView : public QHeaderView
{
  Q_OBJECT

public:
  // QHeaderView wants an orientation, which this signature does not offer, so the constructor
  // settles it itself.
  explicit TTrackListHeaderView(QWidget *Parent = nullptr);
  // The repaint is asked of the viewport because a header is a scroll area and draws its sections
  // there. update() merely queues a paint, so setting colour and column one after the other costs
  // one repaint, not two.
  void SetSortColumnColor(const QColor &Color)
  {
    FSortColor = Color;
    viewport()->update();
  }
  // Separate from Qt's own sort indicator: this neither moves that indicator nor sorts anything.
  // The number is stored as given, and -1 is not the index of a section.
  void SetSortColumn(int Column)
  {
    FSortColumn = Column;
    viewport()->update();
  }

protected:
  // Qt calls this once per visible section. LogicalIndex is the model's column, not the place on
  // screen, so it stays the same when the user drags a section elsewhere.
  void paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const override;

private:
  // An invalid colour until SetSortColumnColor is called; QColor's isValid() tells the two states
  // apart.
  QColor FSortColor;
  int FSortColumn = -1;
};
