/*
 * Turns a column code and a track record into what a track list shows: the text of a cell, its
 * image or row of tag images, and the painted header. One table indexed by column code carries the
 * id and the plain text field of each column; the id lookups and the fallback at the end of
 * CellText read it. The text and image functions work only from their arguments and constant
 * tables, so a changed record shows as soon as the view asks again. The delegate takes over just
 * the tags and rating columns, finding the record through the model, and hands the others to Qt.
 * Its pictures come from the resource module, without which those cells show only their
 * background.
 */
#include "browser/tracklist/TrackListRenderUnit.h"

#include "browser/tracklist/TrackListModelUnit.h"
#include "core/text/DateClass.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/AdoConnection.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QHash>
#include <QLocale>
#include <QApplication>
#include <QPainter>
#include <QStyleOptionHeader>

#include <iterator>

namespace {

struct TColumnRow
{
  // Latin-1 text; matched without regard to case by way of CodesByLowerId.
  const char *Id;
  // The record text shown when CellText has no case for the column; itTextCount means there is
  // none.
  TInfoText Field;
};

// The position in this table is the column code: the macro drops Code from each row, so the rows
// must come in the order of the codes. Row 0 has an empty id and no field and answers for codes
// out of range.
constexpr TColumnRow kRenderColumns[] = {{"", itTextCount},
#define LUMORA_COLUMN_ROW(Code, Id, Field) {Id, Field},
                                         LUMORA_TRACKLIST_COLUMNS(LUMORA_COLUMN_ROW)
#undef LUMORA_COLUMN_ROW
};

const QHash<QString, TColumnCode> &CodesByLowerId()
{
  // Built on the first call and kept; C++ makes the initialization of a local static run once even
  // with several threads.
  static const QHash<QString, TColumnCode> codes = [] {
    QHash<QString, TColumnCode> result;
    // Starts at 1 so that the empty id of row 0 is not entered. If two ids differed only in case,
    // the later row would win.
    for (int code = 1; code < int(std::size(kRenderColumns)); ++code)
      result.insert(QString::fromLatin1(kRenderColumns[code].Id).toLower(), TColumnCode(code));
    return result;
  }();
  return codes;
}

QString NotAvailable() { return QStringLiteral("N/A"); }

QString TwoDigits(int Value) { return QStringLiteral("%1").arg(Value, 2, 10, QLatin1Char('0')); }

// The match is case sensitive and finds the text anywhere in the path. Callers pair it with item
// type 8, so a path alone does not make a row a web entry.
bool IsWeb(const TInfoStruct &Info) { return Info.Text(itPath).contains(QLatin1String("http://")); }

} // namespace

// An id that is not in the table, the empty one included, gives ccUnknown.
TColumnCode ColumnCodeOf(const QString &ColumnId) { return CodesByLowerId().value(ColumnId.toLower(), ccUnknown); }

QString ColumnIdOf(TColumnCode Code)
{
  return QString::fromLatin1(kRenderColumns[Code < std::size(kRenderColumns) ? Code : 0].Id);
}

TInfoText ColumnTextField(TColumnCode Code)
{
  return kRenderColumns[Code < std::size(kRenderColumns) ? Code : 0].Field;
}

// Gives "number/total", or the number alone when the total is below 1 or 65535. With leading
// zeros, 3 of 12 gives "03/12" and 3 without a total "03"; a missing number with a total of 12
// gives "00/12". Nothing is shown when both are below 1 or the number is 65535.
QString TrackNumberText(int Number, int Total, bool LeadingZeros)
{
  if ((Number < 1 && Total < 1) || Number == 65535)
    return QString();
  // Pads single digits only, to two places whatever the total: 3 of 100 becomes "03/100".
  const auto text = [LeadingZeros](int Value) {
    return LeadingZeros && Value >= 0 && Value <= 9 ? QStringLiteral("0") + QString::number(Value)
                                                    : QString::number(Value);
  };
  if (Total < 1 || Total == 65535)
    return text(Number);
  return text(Number < 1 ? 0 : Number) + QLatin1Char('/') + text(Total);
}

// Divides by 1024 * 1024, so 1572864 bytes give "1.50 Mb". QString::number ignores the locale: the
// decimal separator is a point everywhere.
QString FormatSizeMb(qint64 Bytes)
{
  return QString::number(double(Bytes) / 1048576.0, 'f', 2) + QStringLiteral(" Mb");
}

QString FormatFileDate(qint32 FileDate, const QString &DatePattern)
{
  if (FileDate == -1)
    return QString();
  // Shifted as unsigned: years from 2044 on set the top bit, and a signed shift would carry it
  // into the year.
  const quint32 packed = quint32(FileDate);
  const quint32 date = packed >> 16;
  const quint32 time = packed & 0xFFFF;
  QString text = DatePattern;
  // Only digits are put in, so no replacement can bring in a letter that a later one would hit.
  // The letters must be upper case, as replace is case sensitive.
  text.replace(QLatin1Char('Y'), QStringLiteral("%1").arg(1980 + (date >> 9), 4, 10, QLatin1Char('0')));
  text.replace(QLatin1Char('M'), TwoDigits((date >> 5) & 15));
  text.replace(QLatin1Char('D'), TwoDigits(date & 31));
  // Seconds are stored in steps of two, so the shown value is even.
  return text + QLatin1Char(' ') + TwoDigits(time >> 11) + QLatin1Char(':') + TwoDigits((time >> 5) & 63) +
         QLatin1Char(':') + TwoDigits((time & 31) * 2);
}

// An order of D, M, Y with the separator "." gives "D.M.Y", the form whose letters FormatFileDate
// replaces.
QString DatePatternOfLocale()
{
  const TDateClass dates;
  QStringList letters;
  for (const QChar letter : dates.Order)
    letters << QString(letter);
  return letters.join(dates.Separator());
}

// Takes each channel to 95 percent, rounding halves to the even number. Alpha is not carried over:
// the result is opaque.
QColor DarkenColor(const QColor &Color)
{
  // Integer arithmetic: 0.95 has no exact binary form, and 50 * 0.95 must give 48 (47.5 to even).
  const auto darken = [](int Channel) {
    // For 255 this is 24225, which gives 242 with a rest of 25 and stays 242. For 30 it is 2850:
    // the rest is exactly 50, but 28 is already even and stays.
    const int scaled = Channel * 95;
    int result = scaled / 100;
    const int rest = scaled % 100;
    if (rest > 50 || (rest == 50 && result % 2 == 1))
      ++result;
    return result;
  };
  return QColor(darken(Color.red()), darken(Color.green()), darken(Color.blue()));
}

// Red is in the lowest byte and blue in the third, the reverse of Qt's own RGB order: 0x0000FF is
// pure red. Bits above the third byte are ignored.
QColor ColorFromStored(int Value) { return QColor(Value & 0xFF, (Value >> 8) & 0xFF, (Value >> 16) & 0xFF); }

// The same mode number means different things by format: 1 is "Joint Stereo" for format 1,
// "Stereo" for format 4 and "Mono" for the others. A mode outside the list, negative ones
// included, gives "Unknown".
QString ChannelName(int AudioFormat, int ChannelMode)
{
  static const QStringList mpeg = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
  static const QStringList musepack = {"Unknown", "Stereo", "Joint Stereo"};
  static const QStringList other = {"Unknown", "Mono", "Stereo"};
  const QStringList &names = AudioFormat == 1 ? mpeg : AudioFormat == 4 ? musepack : other;
  return names.value(ChannelMode, QStringLiteral("Unknown"));
}

QString DayNumberText(double DayNumber)
{
  const QDateTime value = DayNumberToDateTime(DayNumber);
  const QLocale locale;
  QString text = locale.toString(value.date(), QLocale::ShortFormat);
  // Midnight counts as a date without a time, so a play at exactly 00:00 shows only the date.
  if (value.time() != QTime(0, 0))
    text += QLatin1Char(' ') + locale.toString(value.time(), QLocale::LongFormat);
  return text;
}

// Keeps two kinds of missing value apart: "N/A" where the column does not apply to this kind of
// row, and mostly an empty text where the value is simply not set. The order of the tests within a
// case decides which one shows.
QString CellText(TColumnCode Code, const TInfoStruct &Info, const TCellContext &Context)
{
  const bool notAudio = Info.NotAudio != 0;
  // Outside a database list no row counts as a sub-track here, whatever its record says.
  const bool subtrackRow = Context.DatabaseList && Info.MixMaster == 1 && Info.SubtrackRow == 1;
  const int type = Info.ItemType;
  const auto yesNo = [](bool Value) { return Value ? QStringLiteral("Yes") : QStringLiteral("No"); };
  const auto sortOrdered = [&](TInfoText Plain, TInfoText Sort) {
    return Info.Text(Context.UseSortOrder ? Sort : Plain);
  };
  const auto year = [](int Value) { return Value > 0 ? QString::number(Value) : QString(); };
  // Shared by bitrate and frequency. The notAudio test comes first, so such a file shows an empty
  // cell rather than "N/A"; a value of 0 on an audio row shows as "0".
  const auto streamNumber = [&](int Value) {
    if (notAudio)
      return QString();
    if (subtrackRow || !IsAudioItemType(type))
      return NotAvailable();
    return QString::number(Value);
  };
  switch (Code) {
  case ccOrderID: return QString::number(Info.OrderID);
  case ccPlayCounter: return QString::number(Info.PlayCounter);
  case ccLastPlayed: return Info.LastPlayed != 0 ? DayNumberText(Info.LastPlayed) : NotAvailable();
  case ccPlayed: return Info.Played != 0 ? DayNumberText(Info.Played) : QString();
  // Tags and rating are drawn as pictures by TTrackListDelegate, so they have no text.
  case ccMix:
  case ccTags:
  case ccRating:
  case ccUnknown: return QString();
  case ccTrackGain: return Format(QStringLiteral("%g dB"), {Info.TrackGain});
  case ccAlbumGain: return Format(QStringLiteral("%g dB"), {Info.AlbumGain});
  case ccIsCover: return notAudio ? QString() : yesNo(Info.IsCover != 0);
  case ccChannels: return notAudio ? QString() : ChannelName(Info.AudioFormat, Info.ChannelMode);
  case ccFilename:
    if (IsFilelessItemType(type))
      return NotAvailable();
    // A web entry has its whole address in the path column, where path and file name are joined,
    // and leaves this one empty.
    return type == 8 && IsWeb(Info) ? QString() : Info.Text(itFileName);
  case ccPath:
    if (IsFilelessItemType(type))
      return NotAvailable();
    return type == 8 && IsWeb(Info) ? Info.Text(itPath) + Info.Text(itFileName) : Info.Text(itPath);
  case ccFileDate:
    if (!IsAudioItemType(type))
      return NotAvailable();
    // 0 is caught here and -1 in FormatFileDate; both leave the cell empty.
    return Info.FileDate != 0 ? FormatFileDate(Info.FileDate, Context.DatePattern) : QString();
  case ccReleaseType: return TReleaseTypeFields::GetReleaseTypeText(Info.ReleaseType);
  case ccArtist: return sortOrdered(itArtist, itArtistSortOrder);
  case ccTitle: return sortOrdered(itTitle, itTitleSortOrder);
  case ccAlbum: return sortOrdered(itAlbum, itAlbumSortOrder);
  case ccAlbumArtist: return sortOrdered(itAlbumArtist, itAlbumArtistSortOrder);
  case ccObscure: {
    // The stored byte is first turned into a level, which picks the name. CellImage converts it
    // the same way, so text and picture agree. A level past the end of the context's list falls
    // back to the built-in names.
    const int level = TVXAClassHelper::ByteToRating(quint8(Info.Obscure));
    if (Context.ObscureNames && level < Context.ObscureNames->Count())
      return Context.ObscureNames->GetText(level);
    return TObscureTypeFields::GetObscureText(level);
  }
  case ccQuality:
    // 0 means no quality is set; returning here keeps entry 0 of either name list from showing.
    if (Info.Quality == 0)
      return QString();
    if (Context.QualityNames && Info.Quality < Context.QualityNames->Count())
      return Context.QualityNames->GetText(Info.Quality);
    return TQualityTypeFields::GetQualityText(Info.Quality, true);
  case ccRecYear: return year(Info.RecYear);
  case ccOrgYear: return year(Info.OrgYear);
  case ccRelYear: return year(Info.RelYear);
  case ccSize:
    // These rows have no file size of their own to show; a web entry of type 8 is among them,
    // while other entries of type 8 show theirs.
    if (subtrackRow || type == 3 || type == 4 || type == 10 || type >= 12 || (type == 8 && IsWeb(Info)))
      return NotAvailable();
    return FormatSizeMb(Info.FileSize);
  case ccEncType:
    if (notAudio)
      return QString();
    if (subtrackRow || !IsAudioItemType(type))
      return NotAvailable();
    return Info.EncodingMode == 1 ? QStringLiteral("VBR") : QStringLiteral("CBR");
  case ccBitrate: return streamNumber(Info.Bitrate);
  case ccFrequency: return streamNumber(Info.Frequency);
  case ccLength: return type == 8 && IsWeb(Info) ? NotAvailable() : Info.Text(itLengthText);
  case ccNumPics:
    if (subtrackRow || !(type == 0 || type == 1 || type == 2 || type == 7))
      return NotAvailable();
    return Info.PictureCount < 1 ? QString() : Format(QStringLiteral("%d picture(s)."), {Info.PictureCount});
  case ccTrack: return TrackNumberText(Info.TrackNumber, Info.TrackCount, Context.LeadingZeros);
  case ccCD: return TrackNumberText(Info.DiscNumber, Info.DiscCount, Context.LeadingZeros);
  case ccComment:
    return Info.HasMultipleComments ? Info.Text(itComment) + QStringLiteral(" (...)") : Info.Text(itComment);
  // In a database list SubtrackRow counts only together with MixMaster 1; elsewhere any nonzero
  // SubtrackRow gives "Yes".
  case ccMixedCD: return yesNo(Context.DatabaseList ? subtrackRow : Info.SubtrackRow != 0);
  case ccAlbumSortOrder:
  case ccArtistSortOrder:
  case ccTitleSortOrder: return QString();
  default: break;
  }
  // Reached by columns without a case above. The table is indexed without a range check here, so
  // Code must be a valid column code.
  const TInfoText field = kRenderColumns[Code].Field;
  return field == itTextCount ? QString() : Info.Text(field);
}

// Names an image list and a position in it; a default TCellImage stands for no picture. IconIndex
// is the caller's icon for the file and is used only for non-audio files and for file names in the
// file browser. The tags column is missing because it can need several pictures, which TagImages
// supplies.
TCellImage CellImage(TColumnCode Code, const TInfoStruct &Info, bool FileBrowserActive, int IconIndex)
{
  switch (Code) {
  case ccFormat: {
    if (Info.NotAudio)
      return {ilIcons, IconIndex};
    static const QHash<int, int> byFormat = {{1, 231}, {2, 114}, {3, 234},  {4, 232}, {5, 117},
                                             {6, 115}, {9, 235}, {10, 233}, {13, 306}};
    // Formats that are not in the table get no picture.
    const int index = byFormat.value(Info.AudioFormat, -1);
    return index < 0 ? TCellImage() : TCellImage{ilTree, index};
  }
  case ccFilename: return FileBrowserActive ? TCellImage{ilIcons, IconIndex} : TCellImage();
  case ccQuality: return Info.Quality == 0 ? TCellImage() : TCellImage{ilQuality, Info.Quality};
  case ccReleaseType: return {ilReleaseType, Info.ReleaseType};
  case ccRating: return {ilRating, TVXAClassHelper::ByteToRatingValue(Info.Rating)};
  case ccObscure:
    return Info.Obscure == 0 ? TCellImage()
                             : TCellImage{ilPopularity, TVXAClassHelper::ByteToRating(quint8(Info.Obscure))};
  default: return {};
  }
}

// Pairs of a picture index and its x offset in the cell. Each kind of tag keeps its own 16 pixel
// slot, so equal tags line up down the column and a missing one leaves a gap: format 1 with flags
// 9 gives picture 112 at 0 and 115 at 48.
QList<QPair<int, int>> TagImages(const TInfoStruct &Info)
{
  QList<QPair<int, int>> images;
  const int flags = Info.TagFlags;
  switch (Info.AudioFormat) {
  case 1: // MPEG audio, Musepack, Monkey's Audio
  case 4:
  case 6:
    if (flags & 1)
      images.append({112, 0});
    if (flags & 2)
      images.append({113, 16});
    if (flags & 8)
      images.append({115, 48});
    if (flags & 4)
      images.append({116, 64});
    break;
  case 2: // Ogg Vorbis, FLAC
  case 3:
    // Added whatever the flags say; only the second picture depends on them.
    images.append({114, 32});
    if (flags & 2)
      images.append({112, 0});
    break;
  case 5: images.append({117, 80}); break;
  case 9: images.append({235, 96}); break;
  case 13: images.append({306, 96}); break;
  default: break;
  }
  return images;
}

// -1 means the header shows no picture for the column. BPM and length share one.
int HeaderImageIndex(TColumnCode Code)
{
  switch (Code) {
  case ccArtist: return 0;
  case ccAlbum: return 1;
  case ccGenre: return 2;
  case ccPath: return 3;
  case ccRelYear: return 4;
  case ccRating: return 5;
  case ccReleaseType: return 6;
  case ccFilename: return 7;
  case ccMood: return 8;
  case ccSituation: return 9;
  case ccQuality: return 10;
  case ccPartOfSeries: return 11;
  case ccBPM:
  case ccLength: return 12;
  case ccTitle: return 13;
  case ccCD: return 14;
  case ccLibrary: return 15;
  case ccVolume: return 16;
  case ccComment: return 17;
  case ccRecYear: return 18;
  case ccNumPics: return 19;
  case ccObscure: return 20;
  case ccTrack: return 25;
  default: return -1;
  }
}

// ---- Painting

void TTrackListDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  // The cast fails if the view shows another model, such as a proxy; the cell is then painted by
  // Qt alone.
  const auto *model = qobject_cast<const TTrackListModel *>(Index.model());
  const TTrackNode *node = model ? model->Node(Index) : nullptr;
  const TColumnCode code = model ? model->Column(Index.column()).Code : ccUnknown;
  if (!node || (code != ccTags && code != ccRating)) {
    QStyledItemDelegate::paint(Painter, Option, Index);
    return;
  }
  QStyleOptionViewItem option = Option;
  initStyleOption(&option, Index);
  // Icon and text are cleared so that the style draws only background, selection and focus. This
  // has to come before the pictures, which it would otherwise cover.
  option.icon = QIcon();
  option.text.clear();
  const QWidget *widget = option.widget;
  QStyle *style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &option, Painter, widget);
  const TResourceDataModule *resources = ResourceDataModule();
  // Returns before save, so the painter's save and restore stay paired.
  if (!resources)
    return;
  Painter->save();
  // The tag offsets are fixed and can reach past a narrow column; the clip keeps them out of the
  // next cell.
  Painter->setClipRect(Option.rect);
  if (code == ccTags) {
    for (const auto &[image, offset] : TagImages(node->Info))
      if (image >= 0 && image < resources->SmallPngImageList.size())
        Painter->drawPixmap(Option.rect.left() + offset, Option.rect.top() + 1, resources->SmallPngImageList.at(image));
  } else {
    const int value = TVXAClassHelper::ByteToRatingValue(node->Info.Rating);
    // A rating without a picture in the list leaves the cell with its background only.
    if (value >= 0 && value < resources->RatingPngImageList.size()) {
      const QPixmap &stars = resources->RatingPngImageList.at(value);
      Painter->drawPixmap(Option.rect.left() + 2, Option.rect.top() + (Option.rect.height() - stars.height()) / 2,
                          stars);
    }
  }
  Painter->restore();
}

TTrackListHeaderView::TTrackListHeaderView(QWidget *Parent) : QHeaderView(Qt::Horizontal, Parent)
{
  setSectionsClickable(true);
  setSectionsMovable(true);
  setHighlightSections(false);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Lets a column shrink to 8 pixels.
  setMinimumSectionSize(8);
}

void TTrackListHeaderView::paintSection(QPainter *Painter, const QRect &Rect, int LogicalIndex) const
{
  if (!Rect.isValid())
    return;
  QStyleOptionHeader option;
  // Fills in only what holds for the whole header; rectangle, section, text and icon of this
  // section are set by hand below.
  initStyleOption(&option);
  option.rect = Rect;
  option.section = LogicalIndex;
  option.text = model()->headerData(LogicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
  option.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  const QVariant decoration = model()->headerData(LogicalIndex, Qt::Horizontal, Qt::DecorationRole);
  if (decoration.canConvert<QPixmap>())
    option.icon = QIcon(decoration.value<QPixmap>());
  // The arrow needs the header's own sort indicator to agree with FSortColumn. The background
  // below needs only FSortColumn and a valid colour, so a column can be tinted without an arrow.
  const bool sorted = LogicalIndex == FSortColumn && isSortIndicatorShown() && sortIndicatorSection() == LogicalIndex;
  option.sortIndicator = !sorted                                      ? QStyleOptionHeader::None
                         : sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp
                                                                      : QStyleOptionHeader::SortDown;
  const bool pressed = (option.state & QStyle::State_Sunken) != 0;
  Painter->fillRect(Rect, LogicalIndex == FSortColumn && FSortColor.isValid() ? FSortColor
                                                                              : palette().color(QPalette::Button));
  // Flat buttons: a raised inner edge left, top and bottom; pressed, a sunken outer one all round.
  Painter->save();
  const QColor light = palette().color(QPalette::Light);
  const QColor dark = palette().color(QPalette::Mid);
  Painter->setPen(pressed ? dark : light);
  Painter->drawLine(Rect.topLeft(), Rect.bottomLeft());
  Painter->drawLine(Rect.topLeft(), Rect.topRight());
  Painter->setPen(pressed ? light : dark);
  Painter->drawLine(Rect.bottomLeft(), Rect.bottomRight());
  if (pressed)
    Painter->drawLine(Rect.topRight(), Rect.bottomRight());
  else
    Painter->drawLine(Rect.topRight() + QPoint(0, 3), Rect.bottomRight() - QPoint(0, 3));
  Painter->restore();
  QStyleOptionHeader label = option;
  // Keeps icon and caption 3 pixels clear of the edge lines.
  label.rect = Rect.adjusted(3, 0, -3, 0);
  style()->drawControl(QStyle::CE_HeaderLabel, &label, Painter, this);
  if (option.sortIndicator != QStyleOptionHeader::None) {
    QStyleOptionHeader arrow = option;
    // A box of 9 by 8 pixels, centred in height. In a section from x 0 to 99 it begins at 85.
    // Drawn after the label, it lies over a caption that reaches that far.
    arrow.rect = QRect(Rect.right() - 14, Rect.top() + (Rect.height() - 8) / 2, 9, 8);
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, Painter, this);
  }
}
