#pragma once

// The report template language: a template (HTML, XML, text, CSV or any other text) is read once
// into a tree of text, field and command nodes, with its counters and its errors. The renderers
// (management/ReportDataSetParserUnit.h) walk the tree against the rows of a query; this unit
// holds what every renderer shares: value modes, pictures, lyrics and the resource files copied
// beside a written report.

#include "core/text/L2ValueListsUnit.h"

#include <QLocale>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

class QWidget;

// The resource shown for an album without a picture.
inline constexpr char kNoAlbumImage[] = "no_album_image.gif";

// Command kinds of the node tree; 0 is a text or field node.
enum TReportNodeKind : quint8 {
  rnkText = 0,
  rnkRepeatBegin = 1,
  rnkRepeatEnd = 2,
  rnkIfBegin = 3,
  rnkElse = 4,
  rnkIfEnd = 5,
  rnkCharset = 6,
};

// clang-format off
// The loop fields: code = position + 1 (0 is "no loop field").
#define LUMORA_REPORT_LOOP_FIELDS(X)                                                                            \
  X(library) X(volume) X(album) X(artist) X(album_artist) X(track) X(cd) X(sub_tracks) X(rec_year) X(genre)    \
  X(bitrate) X(part_of_series) X(rel_year) X(releasetype) X(grouping) X(artist_sort_order) X(album_sort_order) \
  X(title_sort_order) X(title) X(subtitle) X(sample_rate) X(comment) X(composer) X(path) X(filename) X(rating)  \
  X(remix) X(tags) X(is_vbr) X(tempo) X(mood) X(preference) X(copyright) X(encoded_by) X(media) X(produced)     \
  X(publisher) X(software_settings) X(lyricist) X(album_subtitle) X(language) X(original_artist)                \
  X(original_title) X(original_lyricist) X(original_year) X(band_orchestra) X(conductor) X(quality)             \
  X(catalog_number) X(isrc) X(file_date) X(album_rating) X(format) X(time) X(size) X(album_time) X(album_size)  \
  X(album_total_tracks) X(album_artist_sort_order)

enum TReportLoopField : quint8 {
  rlfNone = 0,
#define LUMORA_REPORT_LOOP_ENUM(Name) rlf_##Name,
  LUMORA_REPORT_LOOP_FIELDS(LUMORA_REPORT_LOOP_ENUM)
#undef LUMORA_REPORT_LOOP_ENUM
  rlfCount
};

// The field tokens: code = position + 1 (0 is "not a field").
#define LUMORA_REPORT_FIELD_TOKENS(X)                                                                           \
  X(artist) X(album) X(year) X(rec_year) X(rel_year) X(genre) X(track) X(current_track) X(total_tracks) X(cd)  \
  X(current_cd) X(total_cds) X(title) X(subtitle) X(time) X(size) X(bitrate) X(sample_rate) X(comment)         \
  X(composer) X(part_of_series) X(path) X(file_name) X(rating) X(remix) X(bpm) X(tags) X(is_vbr) X(tempo)       \
  X(mood) X(preference) X(situation) X(copyright) X(encoded_by) X(media) X(produced) X(publisher)              \
  X(software_settings) X(lyricist) X(album_subtitle) X(language) X(original_artist) X(original_title)          \
  X(original_lyricist) X(original_year) X(band_orchestra) X(conductor) X(releasetype) X(quality)               \
  X(album_artist) X(album_time) X(album_size) X(album_total_tracks) X(original_image) X(lyrics) X(library)     \
  X(volume) X(link) X(image) X(image_name) X(page_title) X(counter) X(odd) X(total) X(resource_dir)            \
  X(artist_sort_order) X(title_sort_order) X(album_sort_order) X(catalog_number) X(grouping) X(isrc)           \
  X(file_date) X(biography) X(album_rating) X(format) X(album_artist_sort_order)

enum TReportFieldToken : quint8 {
  rftNone = 0,
#define LUMORA_REPORT_TOKEN_ENUM(Name) rft_##Name,
  LUMORA_REPORT_FIELD_TOKENS(LUMORA_REPORT_TOKEN_ENUM)
#undef LUMORA_REPORT_TOKEN_ENUM
  // clang-format on
  rftCount
};

// One node of a parsed template. Text nodes (kind 0, field 0) and field nodes (kind 0, field above
// 0) are leaves, as are "charset" nodes; "repeat_begin", "if_begin" and "else" nodes are groups.
struct TReportNode
{
  QStringList Lines;
  quint8 LoopField = rlfNone;
  bool Ascending = true;
  QString Name;
  quint8 Kind = rnkText;
  quint8 FieldId = rftNone;
  TReportNode *Parent = nullptr;
  std::vector<std::unique_ptr<TReportNode>> Children;

  bool IsGroup() const { return Kind == rnkRepeatBegin || Kind == rnkIfBegin || Kind == rnkElse; }
  TReportNode *Add(quint8 NodeKind);
};

struct TCounterItem
{
  QString Name;
  qint32 Count = 0;
  qint32 Total = 0;
};

struct TErrorItem
{
  QString Title;
  QString Message;
};

struct TLoopItem
{
  QString ColumnName;
  QString Value;
};

// A template file that cannot be read.
class EReportTemplateError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// Where a parser finds the report resources and puts the pictures of a preview; empty members are
// taken from the application object.
struct TReportFolders
{
  QString Resources; // the report resources folder
  QString Temp;      // the private temporary folder
};

class TAbstractHTMLTemplateParser
{
public:
  // Reads and parses the template; raises EReportTemplateError when it cannot be read.
  explicit TAbstractHTMLTemplateParser(const QString &TemplateFileName, QWidget *Host = nullptr,
                                       const TReportFolders &Folders = {});
  virtual ~TAbstractHTMLTemplateParser();
  TAbstractHTMLTemplateParser(const TAbstractHTMLTemplateParser &) = delete;
  TAbstractHTMLTemplateParser &operator=(const TAbstractHTMLTemplateParser &) = delete;

  const QString &TemplateFileName() const { return FTemplateFileName; }
  const TReportNode &Tree() const { return *FTree; }
  const std::vector<TCounterItem> &Counters() const { return FCounters; }
  const std::vector<TErrorItem> &Errors() const { return FErrors; }
  bool IsLinear() const { return FIsLinear; }
  bool PreviewMode() const { return FPreviewMode; }
  const QString &ImagesFolder() const { return FImagesFolder; }
  const QString &ResourcesFolder() const { return FResourcesFolder; }
  const QString &OutputFolder() const { return FOutputFolder; }

  TCounterItem *FindCounter(const QString &Name);
  qint32 GetCounterValue(const QString &Name);
  qint32 GetCounterTotal(const QString &Name);

  // Derives "<name> Images/" and "<name> Resources/" beside FileName and creates the images folder.
  void SetOutputFile(const QString &FileName);
  // The path by which the report refers to a resource file; a written report gets a copy of the
  // file in its resources folder and refers to it relatively.
  QString GetResourcePath(const QString &RelativeName);
  QString GetTagPicture(const QString &FileName, const QString &PictureType);
  QString ReadLyrics(const QString &FileName) const;

  QString FormatRating(const QString &Value, const QString &Mode);
  QString FormatQuality(const QString &Value, const QString &Mode);
  QString FormatReleaseType(const QString &Value, const QString &Mode);
  QString FormatFileType(const QString &FileName, const QString &Mode);
  static QString GetFormatIcon(const QString &FileName);
  int GetPictureTypeIndex(const QString &Text) const;

  static const char *LoopFieldName(quint8 Code);
  static const char *FieldTokenName(quint8 Code);
  // The text as a name below Folder: no absolute name, no "." or ".." component, "\" read as "/".
  static QString NameBelowFolder(const QString &Name);
  // True when Path lies inside Folder (both made absolute and clean).
  static bool IsInsideFolder(const QString &Path, const QString &Folder);

protected:
  // The picture folder of the current run: the images folder, or the temporary folder in a preview.
  QString pictureFolder() const;
  // A path below the output folder made relative to it, "/" throughout; a preview keeps it absolute.
  QString reportPath(const QString &Path) const;
  QString imageTag(const QString &Path) const
  {
    return QStringLiteral("<img src=\"") + Path + QStringLiteral("\" border=\"0\">");
  }

  bool FPreviewMode = true;
  int FPreviewRowCount = 0;
  QString FImagesFolder;
  QString FResourcesFolder;
  QString FOutputFolder;
  TRatingFields FRatingFields;
  TQualityTypeFields FQualityFields;
  TReleaseTypeFields FReleaseTypeFields;
  TPictureTypeList FPictureTypes;
  const QString FDecimalPoint = QLocale().decimalPoint();

private:
  void parse(const QStringList &Lines);
  void parseArguments(TReportNode &Node, const QString &Text);
  void addCounter(const QString &Name);
  void addError(const QString &Title, const QString &Message) { FErrors.push_back({Title, Message}); }
  static void removeEmptyTextNodes(TReportNode &Node);
  static bool computeLinear(const TReportNode &Node);

  QString FTemplateFileName;
  TReportFolders FFolders;
  std::unique_ptr<TReportNode> FTree;
  std::vector<TCounterItem> FCounters;
  std::vector<TErrorItem> FErrors;
  bool FIsLinear = true;
};

// The template's text: UTF-8, or Windows-1252 when the file is not valid UTF-8, split at CR LF, CR
// or LF (a line break at the very end starts no further line).
QStringList ReadReportTemplateLines(const QByteArray &Data);
