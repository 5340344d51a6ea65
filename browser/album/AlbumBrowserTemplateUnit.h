#pragma once

// Album-browser templates: how the album browser groups and sorts its albums, which album fields
// the tiles show and which field incremental search matches; read from and written to small XML
// files in the album-browser template folder.

#include <QList>
#include <QString>

#include <array>

struct TAlbumBrowserTemplateRecord
{
  QString Sort1, Sort2, Sort3;
  bool Sort1Ascending = false, Sort2Ascending = false, Sort3Ascending = false;
  QString Grouping;
  bool GroupingAscending = false;
  std::array<quint8, 8> VisualFields{};
  QString ActiveField;
  bool operator==(const TAlbumBrowserTemplateRecord &Other) const = default;
};

class TAlbumBrowserTemplate
{
public:
  static constexpr const char *TemplateId = "#lumora_albumbrowser";

  QString Description;
  QString FileName;

  // A missing file, a wrong id, a missing element or attribute, a file that is not well-formed,
  // or a sort, grouping or active-field value outside the fixed lists give the defaults. Unless
  // Raw is set, album and artist names map to their sort orders under "Use Sort Order".
  void LoadFromFile(const QString &FileName, bool Raw);
  // Written through a temporary file beside it; raises std::runtime_error naming the file.
  static void SaveToFile(const QString &FileName, const QString &Description,
                         const TAlbumBrowserTemplateRecord &Record);
  TAlbumBrowserTemplateRecord GetTemplateRecord() const { return FRecord; }
  void SetDefaults();
  static TAlbumBrowserTemplateRecord Defaults();
  static QString BuildOrderBy(const TAlbumBrowserTemplateRecord &Record);
  static QString MapToSortOrderField(const QString &Value);

  // The values a template may hold (spelled as the lists spell them); empty when Value is not one.
  static QString CheckedSortValue(const QString &Value);
  static QString CheckedGroupingValue(const QString &Value);
  static QString CheckedActiveField(const QString &Value);

private:
  TAlbumBrowserTemplateRecord FRecord = Defaults();
};

struct TAlbumBrowserTemplateItem
{
  QString Caption;
  QString FileName;
};

// The templates of the album-browser template folder.
class TAlbumBrowserTemplateManager
{
public:
  static TAlbumBrowserTemplateManager &Instance();
  // Folder empty: the program's album-browser template folder.
  void Refresh(const QString &Folder = QString());
  int Count() const { return int(FItems.size()); }
  const TAlbumBrowserTemplateItem &GetItem(int Index) const { return FItems.at(Index); }

private:
  QList<TAlbumBrowserTemplateItem> FItems;
};
