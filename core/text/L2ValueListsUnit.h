#pragma once

#include <QString>
#include <QStringList>

// Translated captions of the coded values of the rating, release type, quality, popularity
// ("Obscure") and picture type fields; position = code. Each list reads the translation engine
// once, when it is made, so it shows the language active at that moment. A category that neither
// the user's language nor the built-in one holds falls back to the program's English names, so
// that no list is ever empty.
class TValueList
{
public:
  virtual ~TValueList() = default;
  // Raises std::out_of_range for a position outside the list.
  QString GetText(int Position) const;
  int Count() const { return static_cast<int>(FList.size()); }
  // One caption a line (CR LF between them).
  QString ListText() const { return FList.join(QStringLiteral("\r\n")); }

protected:
  // Every entry of a category that is addressed by position, or Fallback when no file has it.
  void AddCategoryItems(const QString &Category, const QStringList &Fallback);
  QStringList FList;
};

class TRatingFields : public TValueList
{
public:
  TRatingFields();
  static QString GetListText();
};

class TReleaseTypeFields : public TValueList
{
public:
  TReleaseTypeFields();
  static QString GetListText();
  static QString GetReleaseTypeText(int Code);
  // The caption of code 0 where a list shows it as an item ("No Release Type").
  static QString GetNoneText();
  static int GetCount();
};

class TQualityTypeFields : public TValueList
{
public:
  TQualityTypeFields();
  static QString GetListText();
  // A code outside 0..5 gives the empty caption; an empty caption becomes "<No Quality>" unless
  // AllowEmpty is set. Never raises.
  static QString GetQualityText(int Code, bool AllowEmpty);
};

class TObscureTypeFields : public TValueList
{
public:
  TObscureTypeFields();
  static QString GetListText();
  static QString GetObscureText(int Code);
  static int GetCount();
};

class TPictureTypeList : public TValueList
{
public:
  TPictureTypeList();
  static QString GetListText();
};
