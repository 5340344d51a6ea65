#pragma once

// One query: rows of conditions joined by row operators, a sub-track switch and a description.
// The visual form keeps its rows as editors in the query builder's scroll frame; the object form
// keeps condition objects. Both render SQL, a readable text and template files.

#include "viewkit/query/QueryFieldClassesUnit.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class TQueryPanel;

struct TQueryLimiter
{
  quint8 Kind = 0; // 0 none, 1 tracks, 2 existing files, 3 missing files, 4 minutes, 5 hours, 6 MB, 7 GB
  qint32 Value = 0;
  quint8 SelectBy = 0; // 0 as returned, 1 … 12 by a column, 13 random
  bool Use = false;
  bool operator==(const TQueryLimiter &) const = default;
};

// A template that cannot be read as a query (a missing element or attribute).
class EQueryTemplateError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char *kSmartPlaylistTemplateId = "#Lumora2_dbq";
inline constexpr const char *kAdvancedSearchTemplateId = "#Lumora2_advsearch";

class TQueryController : public QObject
{
  Q_OBJECT

public:
  // With a scroll frame (the widget the rows are placed in) the controller is visual and starts
  // with three empty rows; without one it holds condition objects and starts empty.
  explicit TQueryController(QWidget *ScrollerFrame = nullptr, const QList<QPixmap> &ObscureImages = {},
                            const QList<QPixmap> &QualityImages = {}, const QList<QPixmap> &RatingImages = {},
                            const QList<QPixmap> &ReleaseTypeImages = {});
  ~TQueryController() override;

  void GetWhereClause(QString &Text) const { Text = WhereClause(TQueryDialect::Current(), false); }
  void GetSubtrackWhereClause(QString &Text) const { Text = WhereClause(TQueryDialect::Current(), true); }
  void GetQueryText(QString &Text) const;
  QString WhereClause(const TQueryDialect &Dialect, bool Subtracks) const;

  // Raise std::runtime_error when the file cannot be written; the old file then stays.
  void SaveToFile(const QString &FileName, const QString &Description, bool IsSmartPlaylist,
                  const TQueryLimiter &Limiter) const;
  void SaveAutoStoredQuery(const QString &FileName, const QString &Description, const QString &Row) const;
  // A missing or malformed file changes nothing; a template missing an element or attribute
  // raises EQueryTemplateError.
  void LoadFromFile(const QString &FileName, TQueryLimiter &Limiter);

  static void GetFieldSQL(std::unique_ptr<TAbstractQueryField> Field, QString &Text);
  static void GetFieldCaption(std::unique_ptr<TAbstractQueryField> Field, QString &Text);
  static QString CombineToOperator(int Code) { return Code == 2 ? QStringLiteral("OR") : QStringLiteral("AND"); }

  void SetSubtracks(bool Value) { FSubtracks = Value; }
  bool Subtracks() const { return FSubtracks; }
  QString Description() const { return FDescription; }
  QString FileName() const { return FFileName; }
  bool HasError() const { return FHasError; }
  bool Visual() const { return FVisual; }
  int RowCount() const { return static_cast<int>(FRows.size()); }
  TQueryPanel *Row(int Index) const { return FRows.at(static_cast<size_t>(Index)); }
  const std::vector<std::unique_ptr<TAbstractQueryField>> &Fields() const { return FFields; }
  void AddField(std::unique_ptr<TAbstractQueryField> Field) { FFields.push_back(std::move(Field)); }

  // Visual form.
  TQueryPanel *AddRow(int Index);
  void UpdateOperators();
  const QTimer &DeleteTimer() const { return FDeleteTimer; }

  std::function<void(const QString &)> OnValidate;
  std::function<void(TQueryController *)> OnRowAdded;
  std::function<void(TQueryController *)> OnRowRemoved;

private:
  struct TRendered
  {
    std::vector<std::unique_ptr<TAbstractQueryField>> Owned;
    std::vector<const TAbstractQueryField *> Rows; // nullptr: a row without a field
  };
  TRendered conditions() const;
  QString join(const TRendered &Rows, const std::vector<QString> &Pieces, const QString &Before,
               const QString &After) const;
  void layoutRows();
  void checkParentheses();
  void removePendingRow();
  void clearRows();
  QStringList templateLines(const QString &Id, const QString &Description, const QString &HelpText) const;

  bool FHasError = false;
  QList<QPixmap> FObscureImages, FQualityImages, FRatingImages, FReleaseTypeImages;
  QTimer FDeleteTimer;
  QWidget *FScrollerFrame;
  std::vector<TQueryPanel *> FRows;
  std::vector<std::unique_ptr<TAbstractQueryField>> FFields;
  int FPendingDeleteRow = -1;
  bool FVisual;
  QString FFileName;
  QString FDescription;
  bool FSubtracks = false;
};
