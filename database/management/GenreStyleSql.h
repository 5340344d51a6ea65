#pragma once

// The statements of the genre dialogs: the style categories, their styles and the genres of each,
// and the moves of a style to a category and of a genre to a style.

#include <QList>
#include <QString>

class TAdoConnection;

namespace GenreStyleSql {

struct TIdName
{
  int Id = -1;
  QString Name;
};

// By name, as the database orders them.
QList<TIdName> Categories(TAdoConnection &Db);
QList<TIdName> StylesOf(TAdoConnection &Db, int CategoryId);
QList<TIdName> UncategorizedGenres(TAdoConnection &Db);
QList<TIdName> GenresOfCategory(TAdoConnection &Db, int CategoryId);
QList<TIdName> GenresOfStyle(TAdoConnection &Db, int StyleId);

void MoveStyle(TAdoConnection &Db, int StyleId, int CategoryId);
void SetGenreStyle(TAdoConnection &Db, int GenreId, int StyleId);

} // namespace GenreStyleSql
