/*
 * Holds the native and the chosen language file in memory and answers lookups from them.
 * LoadTranslation has to run first, since until then both managers are empty and lookups find
 * nothing. Form sections and categories are taken whole from the language file when it has them,
 * otherwise from the native file, while GetCategoryString falls back for each single text.
 * Translating a window means finding its section here and handing it to TLumoraFormTranslation.
 */
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/Locale.h"
#include "ui/translation/LumoraFormTranslationUnit.h"

#include <QDateTime>
#include <QFileInfo>

TLumoraTranslationEngine &TLumoraTranslationEngine::GetInstance()
{
  static TLumoraTranslationEngine instance;
  return instance;
}

TLumoraTranslationEngine::TFileStamp TLumoraTranslationEngine::StampOf(const QString &FileName)
{
  // The absolute path makes two spellings of one location, relative and absolute, compare equal.
  const QFileInfo info(FileName);
  return {info.absoluteFilePath(), info.size(), info.lastModified().toMSecsSinceEpoch(),
          info.metadataChangeTime().toMSecsSinceEpoch()};
}

void TLumoraTranslationEngine::LoadTranslation(const QString &NativeFile, const QString &LanguageFile)
{
  LogMessage(QStringLiteral("TLumoraTranslationEngine.LoadTranslation"), llBegin);
  LogMessage(QStringLiteral("Native: ") + NativeFile, llInfo);
  LogMessage(QStringLiteral("Lang: ") + LanguageFile, llInfo);
  // Stays false until the last line, so Loaded() reports false after any exception thrown from
  // here.
  FLoaded = false;
  if (!QFileInfo(NativeFile).isFile()) {
    FNative.Clear();
    FLanguage.Clear();
    FNativeStamp = {};
    FLanguageStamp = {};
    throw ETranslationError(QStringLiteral("File not found: %1").arg(NativeFile));
  }

  // Each start of the main window loads the same files again; one that is unchanged since it was
  // read stays as it was read.
  const TFileStamp native = StampOf(NativeFile);
  if (native != FNativeStamp) {
    FNative.Clear();
    // A default stamp has size -1, which no existing file matches, so a failed read is tried again
    // at the next load.
    FNativeStamp = {};
    LogMessage(QStringLiteral("Bef: LoadFromFile"), llInfo, true);
    try {
      FNative.LoadFromFile(NativeFile);
    } catch (...) {
      FLanguage.Clear();
      FLanguageStamp = {};
      throw;
    }
    // The stamp was taken before reading. If the file changes during the read, the next load sees
    // a different stamp and reads it again.
    FNativeStamp = native;
  }
  if (LanguageFile.isEmpty() || !QFileInfo(LanguageFile).isFile()) {
    FLanguage.Clear();
    FLanguageStamp = {};
  } else if (const TFileStamp language = StampOf(LanguageFile); language != FLanguageStamp) {
    FLanguage.Clear();
    FLanguageStamp = {};
    LogMessage(QStringLiteral("Bef: LoadFromFile(Lang)"), llInfo, true);
    // A broken translation must not keep the program from starting: the native texts stand in.
    try {
      FLanguage.LoadFromFile(LanguageFile);
      // Set only after a successful read; a broken language file is therefore tried again at each
      // load instead of being taken as unchanged.
      FLanguageStamp = language;
    } catch (const ETranslationError &e) {
      FLanguage.Clear();
      LogMessage(QString::fromStdString(e.what()), llError);
    }
  }
  LogMessage(QStringLiteral("TLumoraTranslationEngine.LoadTranslation"), llEnd);
  FLoaded = true;
}

void TLumoraTranslationEngine::TranslateForm(QObject *Component) const
{
  if (!Component || Component->objectName().isEmpty())
    return;
  if (const TRTForm *section = FindSection(Component->objectName()))
    TLumoraFormTranslation::ApplyForm(Component, *section);
}

void TLumoraTranslationEngine::TranslateFrame(QObject *Control, const QString &SectionName) const
{
  if (!Control)
    return;
  if (const TRTForm *section = FindSection(SectionName))
    TLumoraFormTranslation::ApplyEntries(Control, *section);
}

// The choice is made for the section as a whole: a component missing from the language file's
// section is not looked up in the native one.
const TRTForm *TLumoraTranslationEngine::FindSection(const QString &SectionName) const
{
  if (const TRTForm *form = FLanguage.FindForm(SectionName))
    return form;
  return FNative.FindForm(SectionName);
}

// Count, item and text search all go through this choice, so a position from IndexOfCategoryText
// fits GetCategoryItem as long as no other load comes between.
const TRTStringCategory *TLumoraTranslationEngine::FindCategory(const QString &Category) const
{
  if (const TRTStringCategory *category = FLanguage.FindCategory(Category))
    return category;
  return FNative.FindCategory(Category);
}

QString TLumoraTranslationEngine::GetCategoryString(const QString &Category, int Index) const
{
  // Falls back text by text, unlike FindCategory. If the language file has indexes 1 and 2 and the
  // native file 1 to 3, index 3 gives the native text, yet GetCategoryCount returns 2.
  if (const TRTStringCategory *language = FLanguage.FindCategory(Category))
    if (const TRTStringProperty *text = language->Find(Index))
      return text->Text;
  if (const TRTStringCategory *native = FNative.FindCategory(Category))
    if (const TRTStringProperty *text = native->Find(Index))
      return text->Text;
  return QString::fromLatin1(kTextNotFound);
}

QString TLumoraTranslationEngine::GetFRWString(int Index) const
{
  if (const TRTStringCategory *native = FNative.FindCategory(QLatin1String(kFRWStringsCategory)))
    if (const TRTStringProperty *text = native->Find(Index))
      return text->Text;
  return QString::fromLatin1(kTextNotFound);
}

int TLumoraTranslationEngine::GetCategoryCount(const QString &Category) const
{
  const TRTStringCategory *category = FindCategory(Category);
  // A category that exists but holds no texts gives 0, which callers can tell from the -1 of a
  // missing one.
  return category ? static_cast<int>(category->Strings.size()) : -1;
}

QString TLumoraTranslationEngine::GetCategoryItem(const QString &Category, int Position) const
{
  const TRTStringCategory *category = FindCategory(Category);
  if (!category || Position < 0 || Position >= static_cast<int>(category->Strings.size()))
    return QString();
  return category->Strings[static_cast<size_t>(Position)].Text;
}

int TLumoraTranslationEngine::IndexOfCategoryText(const QString &Category, const QString &Text) const
{
  const TRTStringCategory *category = FindCategory(Category);
  if (!category)
    return -1;
  for (size_t i = 0; i < category->Strings.size(); ++i)
    if (LumoraLocale::CompareText(category->Strings[i].Text, Text) == 0)
      return static_cast<int>(i);
  return -1;
}

QString TLumoraTranslationEngine::GetComponentProperty(const QString &SectionName, const QString &ComponentName,
                                                       const QString &PropertyName) const
{
  const TRTForm *section = FindSection(SectionName);
  const TRTComponent *component = section ? section->FindComponent(ComponentName) : nullptr;
  if (!component)
    return QString();
  // An empty result can also mean that the property exists with an empty value.
  for (const TRTProperty &property : component->Properties)
    if (property.Name == PropertyName)
      return property.Value;
  return QString();
}
