/*
 * Works on a tree of two levels kept in one table: a category is a row of tblGenreStyles without a
 * parent, a style is a row whose parent is a category, and a genre points to its style. The lists
 * all go through rowsOf, and the two moves each change a single reference.
 */
#include "database/management/GenreStyleSql.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

namespace GenreStyleSql {

namespace {

// Sql must select the id first and the name second; no match gives an empty list.
QList<TIdName> rowsOf(TAdoConnection &Db, const QString &Sql, const QVariantList &Values = {})
{
  TAdoDataSet data(Db);
  data.Open(Sql, Values);
  QList<TIdName> rows;
  for (; !data.Eof(); data.Next())
    rows << TIdName{data.Field(0).toInt(), data.Field(1).toString()};
  return rows;
}

} // namespace

QList<TIdName> Categories(TAdoConnection &Db)
{
  return rowsOf(
      Db,
      QStringLiteral(
          "SELECT genre_style_id, genre_style_name FROM tblGenreStyles WHERE genre_style_parent_id IS NULL ORDER BY "
          "genre_style_name"));
}

QList<TIdName> StylesOf(TAdoConnection &Db, int CategoryId)
{
  return rowsOf(
      Db,
      QStringLiteral(
          "SELECT genre_style_id, genre_style_name FROM tblGenreStyles WHERE genre_style_parent_id = ? ORDER BY "
          "genre_style_name"),
      {CategoryId});
}

QList<TIdName> UncategorizedGenres(TAdoConnection &Db)
{
  return rowsOf(
      Db, QStringLiteral(
              "SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE tblGenres.genre_style_id IS NULL "
              "ORDER BY tblGenres.GenreName"));
}

QList<TIdName> GenresOfCategory(TAdoConnection &Db, int CategoryId)
{
  // The table is joined with itself to get from category to style to genre: genre 9 with style 5,
  // whose parent is category 1, is listed for category 1. A genre that points straight at the
  // category is not found this way.
  return rowsOf(
      Db,
      QStringLiteral(
          "SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM (tblGenreStyles AS category INNER JOIN tblGenreStyles "
          "AS style ON category.genre_style_id = style.genre_style_parent_id) INNER JOIN tblGenres ON "
          "style.genre_style_id = tblGenres.genre_style_id WHERE category.genre_style_id = ? ORDER BY "
          "tblGenres.GenreName"),
      {CategoryId});
}

QList<TIdName> GenresOfStyle(TAdoConnection &Db, int StyleId)
{
  return rowsOf(
      Db,
      QStringLiteral(
          "SELECT tblGenres.Genre_ID, tblGenres.GenreName FROM tblGenres WHERE tblGenres.genre_style_id = ? ORDER BY "
          "tblGenres.GenreName"),
      {StyleId});
}

void MoveStyle(TAdoConnection &Db, int StyleId, int CategoryId)
{
  // The genres of the style come along, since they refer to it by its id.
  Db.Execute(QStringLiteral("UPDATE tblGenreStyles SET genre_style_parent_id = ? WHERE genre_style_id = ?"),
             {CategoryId, StyleId});
}

void SetGenreStyle(TAdoConnection &Db, int GenreId, int StyleId)
{
  // Replaces the style the genre had, if any. Values follow the order of the question marks, so
  // the new style comes before the key.
  Db.Execute(QStringLiteral("UPDATE tblGenres SET genre_style_id = ? WHERE genre_id = ?"), {StyleId, GenreId});
}

} // namespace GenreStyleSql
