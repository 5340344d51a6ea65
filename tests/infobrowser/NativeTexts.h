/*
 * Reads the language file into one table and registers itself with the core as the translation
 * engine, so that tests can compare against the program's own texts. Tests call Install, which
 * loads the file on the first call, registers the engine on every call and reports an XML error as
 * a test failure. Loading and lookup build the same key from category and index, so both must go
 * on sharing it.
 */
#pragma once

// The texts of the built-in language file (resources/languages/native.xml) behind the core's text
// lookups, as the program's translation engine gives them.

#include "core/seams/CoreSeams.h"
#include "core/text/L2TranslationUnit.h"

#include "TestEnvironment.h"

#include <QHash>
#include <QXmlStreamReader>

class TNativeTexts : public IL2TranslationEngine
{
public:
  void LoadTranslation(const QString &NativeFile, const QString &) override
  {
    QXmlStreamReader reader(lumora::test::ReadFile(NativeFile));
    QString category;
    while (!reader.atEnd()) {
      if (reader.readNext() != QXmlStreamReader::StartElement)
        continue;
      // The category holds until the next category element; texts that come before a named one are
      // skipped.
      if (reader.name() == QLatin1String("category"))
        category = reader.attributes().value(QLatin1String("name")).toString();
      else if (reader.name() == QLatin1String("text") && !category.isEmpty()) {
        const int index = reader.attributes().value(QLatin1String("index")).toInt();
        FTexts.insert(Key(category, index), reader.readElementText());
      }
    }
    if (reader.hasError())
      FError = reader.errorString() + QStringLiteral(" at line ") + QString::number(reader.lineNumber());
  }
  bool Loaded() const override { return !FTexts.isEmpty(); }
  QString GetCategoryString(const QString &Category, int Index) const override
  {
    // A missing text gives a visible marker, so a wrong index shows up in a comparison instead of
    // passing as empty.
    return FTexts.value(Key(Category, Index), QStringLiteral("<not found>"));
  }
  int GetCategoryCount(const QString &) const override { return -1; }
  QString GetCategoryItem(const QString &, int) const override { return QString(); }

  // Loads the file once and installs the texts.
  static void Install()
  {
    // Static, because the services receive only a pointer to it and the engine has to outlive the
    // test that installs it.
    static TNativeTexts texts;
    if (!texts.Loaded())
      texts.LoadTranslation(lumora::test::SourceDir() + QStringLiteral("/resources/languages/native.xml"), QString());
    TL2UiServices services;
    services.TranslationEngine = &texts;
    InstallL2UiServices(services);
    EXPECT_TRUE(texts.FError.isEmpty()) << texts.FError.toStdString();
  }

private:
  static QString Key(const QString &Category, int Index)
  {
    return Category + QLatin1Char('#') + QString::number(Index);
  }
  QHash<QString, QString> FTexts;
  QString FError;
};
