// Genre descriptions and the genre tree.

#include "infobrowser/MIBGenresUnit.h"

#include "database/SQLHelperManagerUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

// Looks the name up and inserts a row when there is none, so merely asking for an ID can add a
// genre. Both statements pass the name through the same NotNull call, so the lookup searches for
// the very value the insert would store. When several rows share a name, the lowest Genre_ID wins.
int TMIBGenres::GetGenreID(const QString &GenreName)
{
  const QVariant id =
      FModule.FMain.ExecuteScalar(QStringLiteral("SELECT Genre_ID FROM tblGenres WHERE GenreName=? ORDER BY Genre_ID"),
                                  {TMIBDataModule::NotNull(GenreName)});
  if (id.isValid() && !id.isNull())
    return id.toInt();
  return int(FModule.FMain.InsertAndGetKey(QStringLiteral("INSERT INTO tblGenres (GenreName) VALUES (?)"),
                                           {TMIBDataModule::NotNull(GenreName)}, QStringLiteral("tblGenres")));
}

// A NULL definition and a missing value both come back as an empty string, so the caller cannot
// tell them apart.
QString TMIBGenres::GetGenreDefinition(int GenreID)
{
  return FModule.FMain
      .ExecuteScalar(QStringLiteral("SELECT GenreDefinition FROM tblGenres WHERE Genre_ID=?"), {GenreID})
      .toString();
}

void TMIBGenres::SetGenreDefinition(int GenreID, const QString &Text)
{
  FModule.FMain.Execute(QStringLiteral("UPDATE tblGenres SET GenreDefinition=? WHERE Genre_ID=?"), {Text, GenreID});
}

void TMIBGenres::GetGenreStyleAndCategory(const QString &GenreName, QString &Style, QString &Category)
{
  // Cleared first because the early return below leaves both outputs as they are at that point.
  Style.clear();
  Category.clear();
  TAdoDataSet data(FModule.FMain);
  // tblGenreStyles is joined twice, once for the style and once for its parent row, the category.
  // A genre with style 7, whose parent is 2, yields the names of rows 7 and 2. Both joins are
  // inner joins, so a genre without a style, or with a style that has no parent, gives no row and
  // two empty strings.
  data.Open(QStringLiteral(
                "SELECT tblGenreStyles.genre_style_name, tblCategories.genre_style_name FROM (tblGenres INNER JOIN "
                "tblGenreStyles ON tblGenreStyles.genre_style_id = tblGenres.genre_style_id) INNER JOIN tblGenreStyles "
                "AS tblCategories ON tblCategories.genre_style_id = tblGenreStyles.genre_style_parent_id WHERE "
                "tblGenres.GenreName=?"),
            {GenreName});
  if (data.Eof())
    return;
  Style = data.Field(0).toString();
  Category = data.Field(1).toString();
}

// A category is a row of tblGenreStyles with a NULL parent; a style is a row of the same table
// whose parent is a category's ID.
int TMIBGenres::AddGenreCategory(const QString &Name)
{
  return int(FModule.FMain.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, NULL)"), {Name},
      QStringLiteral("tblGenreStyles")));
}

int TMIBGenres::AddGenreStyle(int CategoryID, const QString &Name)
{
  return int(FModule.FMain.InsertAndGetKey(
      QStringLiteral("INSERT INTO tblGenreStyles (genre_style_name, genre_style_parent_id) VALUES (?, ?)"),
      {Name, CategoryID}, QStringLiteral("tblGenreStyles")));
}

// Delegating works because categories and styles share one table and one ID range.
void TMIBGenres::RenameGenreCategory(const QString &Name, int CategoryID) { RenameGenreStyle(Name, CategoryID); }

void TMIBGenres::RenameGenreStyle(const QString &Name, int StyleID)
{
  FModule.FMain.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_name=? WHERE genre_style_id=?"),
                        {Name, StyleID});
}

QString TMIBGenres::GetGenreCategoryName(int CategoryID) { return GetGenreStyleName(CategoryID); }

QString TMIBGenres::GetGenreStyleName(int StyleID)
{
  return FModule.FMain
      .ExecuteScalar(QStringLiteral("SELECT genre_style_name FROM tblGenreStyles WHERE genre_style_id=?"), {StyleID})
      .toString();
}

QString TMIBGenres::GetGenreStyleDefinition(int StyleID)
{
  return FModule.FMain
      .ExecuteScalar(QStringLiteral("SELECT genre_style_definition FROM tblGenreStyles WHERE genre_style_id=?"),
                     {StyleID})
      .toString();
}

void TMIBGenres::SetGenreStyleDefinition(int StyleID, const QString &Text)
{
  FModule.FMain.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_definition=? WHERE genre_style_id=?"),
                        {Text, StyleID});
}

void TMIBGenres::DetachGenresFromStyle(int StyleID)
{
  FModule.FMain.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id=NULL WHERE genre_style_id=?"), {StyleID});
}

// Removes the style row only. Genres that refer to it are cleared by DetachGenresFromStyle, which
// is a separate call.
void TMIBGenres::DeleteGenreStyle(int StyleID)
{
  FModule.FMain.Execute(QStringLiteral("DELETE FROM tblGenreStyles WHERE genre_style_id=?"), {StyleID});
}

void TMIBGenres::DeleteGenreCategory(int CategoryID)
{
  QString reset;
  QString children;
  // Both statements are built before the operation begins, and either string may stay empty, in
  // which case it is skipped below.
  TSQLHelperManager::GetResetMissingGenreStylesSQL(FModule.DatabaseType(), CategoryID, reset);
  TSQLHelperManager::GetDeleteChildStylesSQL(FModule.DatabaseType(), CategoryID, children);
  TMIBDataModule::TOperation operation(FModule.FMain);
  if (!reset.isEmpty())
    FModule.FMain.Execute(reset);
  if (!children.isEmpty())
    FModule.FMain.Execute(children);
  // The category's own row goes last, after the statements that deal with what hangs below it.
  FModule.FMain.Execute(QStringLiteral("DELETE FROM tblGenreStyles WHERE genre_style_id=?"), {CategoryID});
  // Reached only when every statement has run; an exception from one of them leaves the method
  // without committing.
  operation.Commit();
}
