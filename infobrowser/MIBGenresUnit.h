/*
 * Reads and edits genres and a two-level tree of categories and styles through the main connection
 * of the data module. The class caches nothing, so each call goes to the database and sees its
 * current state.
 */
#pragma once

#include <QString>

class TMIBDataModule;

// Genre descriptions and the genre tree: genres, their styles and the styles' categories.
class TMIBGenres
{
public:
  explicit TMIBGenres(TMIBDataModule &Module) : FModule(Module) {}

  int GetGenreID(const QString &GenreName);
  QString GetGenreDefinition(int GenreID);
  void SetGenreDefinition(int GenreID, const QString &Text);
  void GetGenreStyleAndCategory(const QString &GenreName, QString &Style, QString &Category);
  int AddGenreCategory(const QString &Name);
  int AddGenreStyle(int CategoryID, const QString &Name);
  void RenameGenreCategory(const QString &Name, int CategoryID);
  void RenameGenreStyle(const QString &Name, int StyleID);
  QString GetGenreCategoryName(int CategoryID);
  QString GetGenreStyleName(int StyleID);
  QString GetGenreStyleDefinition(int StyleID);
  void SetGenreStyleDefinition(int StyleID, const QString &Text);
  void DetachGenresFromStyle(int StyleID);
  void DeleteGenreStyle(int StyleID);
  void DeleteGenreCategory(int CategoryID);

private:
  // Held by reference, so the module must outlive this object.
  TMIBDataModule &FModule;
};
