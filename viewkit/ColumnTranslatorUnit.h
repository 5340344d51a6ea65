#pragma once

#include <QString>
#include <QStringList>

// Column ids, their captions (translation category "AFEDBEColumns") and, for the database list,
// the database fields behind them. Modes: 1 file browser, 2 database list, 3 all columns (the
// field-editor grid); any other mode knows nothing. Ids and captions are looked up without regard
// to case.
class TColumnTranslator
{
public:
  explicit TColumnTranslator(int Mode);

  QString GetCaption(const QString &ColumnId) const;
  QString GetColumnId(const QString &Caption) const;
  QString GetDatabaseField(const QString &ColumnId) const;
  int Mode() const { return FMode; }
  const QStringList &Ids() const { return FIds; }
  const QStringList &Captions() const { return FCaptions; }

  static QString GetCaptionList(int Mode);
  static bool IsExcludedInFileBrowser(int Position);
  static bool IsExcludedInDatabaseList(int Position);

private:
  int FMode;
  QStringList FCaptions;
  QStringList FIds;
  QStringList FFields;
};

class TDatabaseSortHelper
{
public:
  // The ORDER BY clause of the three sort levels of the settings ("Sort1".."Sort3",
  // "Asc1".."Asc3"), with a blank in front; empty when no level has a database field.
  static void BuildOrderBy(QString &Clause);
  // The same from levels given by the caller.
  static QString BuildOrderBy(const QStringList &Ids, const QList<bool> &Ascending);
};

class TDatabaseFromHelper
{
public:
  // The FROM clause joining the tables that SqlText names. String constants of the text name no
  // table: a searched title never adds a join.
  static void BuildFromClause(const QString &SqlText, bool AddFromKeyword, QString &FromClause);
};

// The album browser's translators: captions of a translation category and the fields (or codes)
// behind them, by position.
class TAlbumFieldTranslator
{
public:
  TAlbumFieldTranslator(const QString &Category, QStringList Fields);
  QString GetField(const QString &Caption) const;
  QString GetCaption(const QString &Field) const;
  QString GetFieldList() const { return FCaptions.join(QLatin1Char('\n')); }

protected:
  QStringList FCaptions;
  QStringList FFields;
};

class TAlbumColumnTranslator : public TAlbumFieldTranslator
{
public:
  TAlbumColumnTranslator();
  static QString GetFieldList() { return TAlbumColumnTranslator().TAlbumFieldTranslator::GetFieldList(); }
};

class TAlbumTableTranslator : public TAlbumFieldTranslator
{
public:
  TAlbumTableTranslator();
  static QString GetFieldList() { return TAlbumTableTranslator().TAlbumFieldTranslator::GetFieldList(); }
};

class TAlbumActiveFieldTranslator : public TAlbumFieldTranslator
{
public:
  TAlbumActiveFieldTranslator();
  static QString GetFieldList() { return TAlbumActiveFieldTranslator().TAlbumFieldTranslator::GetFieldList(); }
};

class TAlbumVisualFieldTranslator : public TAlbumFieldTranslator
{
public:
  TAlbumVisualFieldTranslator();
  static QString GetFieldList() { return TAlbumVisualFieldTranslator().TAlbumFieldTranslator::GetFieldList(); }
  // 0 when the caption is unknown.
  int GetCode(const QString &Caption) const;
  // Code 0 gives the empty text; an unknown code leaves Caption as it is.
  void GetCaption(int Code, QString &Caption) const;
};
