/*
 * Turns one XML language file into plain records of forms, components and numbered texts, and
 * finds those records again by name or index. LoadFromFile empties the manager, decodes the file,
 * has TxmlParserMS build an element tree and copies the needed parts out of it, so nothing refers
 * to the tree afterwards. The lookups scan their vectors from the front and return pointers into
 * them; such a pointer ends with the next Clear, load or change of the vector.
 */
#include "ui/translation/RTTranslationManagerUnit.h"

#include "core/journal/LoggerUnit.h"
#include "ui/translation/SimpleXMLUnit.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// A missing child and an empty one both give an empty string, so callers cannot tell them apart
// with isEmpty().
QString childText(const TxmlNode *node, const char *name)
{
  const TxmlNode *child = node->ChildByName(QLatin1String(name));
  return child ? child->Text : QString();
}

// Accepts nullptr, because readComponent passes the result of ChildByName straight in. Child names
// are ignored and empty children keep their place: children with the texts "One", "" and "Three"
// give three entries, so positions in the list match those in the file.
QStringList childTexts(const TxmlNode *node)
{
  QStringList texts;
  if (node)
    for (int i = 1; i <= node->ChildCount(); ++i)
      texts.append(node->Child(i)->Text);
  return texts;
}

TRTComponent readComponent(const TxmlNode *object)
{
  TRTComponent component;
  component.Name = object->Attribute(QStringLiteral("name"));
  // Only the exact lower-case text "true" sets the flag; "True", "1" or a missing attribute leave
  // it false.
  component.Action = object->Attribute(QStringLiteral("action")) == QLatin1String("true");
  const TxmlNode *attributes = object->ChildByName(QStringLiteral("attributes"));
  // A component without an attributes element is still kept, with its name and action flag but no
  // properties or lists.
  if (!attributes)
    return component;
  for (int i = 1; i <= attributes->ChildCount(); ++i) {
    const TxmlNode *child = attributes->Child(i);
    // These two elements hold lists, which are read into Items and Columns below, so they are kept
    // out of the plain properties.
    if (child->Name == QLatin1String("items") || child->Name == QLatin1String("columns"))
      continue;
    // The last value is Structured: an element with children of its own is recorded but marked,
    // since its Text holds just the characters between them.
    component.Properties.push_back({child->Name, child->Text, child->ChildCount() > 0});
  }
  component.Items = childTexts(attributes->ChildByName(QStringLiteral("items")));
  component.Columns = childTexts(attributes->ChildByName(QStringLiteral("columns")));
  return component;
}

} // namespace

const TRTComponent *TRTForm::FindComponent(const QString &ComponentName) const
{
  for (const TRTComponent &c : Components)
    if (c.Name == ComponentName)
      return &c;
  return nullptr;
}

const TRTStringProperty *TRTStringCategory::Find(int Index) const
{
  for (const TRTStringProperty &s : Strings)
    if (s.Index == Index)
      return &s;
  return nullptr;
}

const TRTForm *TRTTranslationManager::FindForm(const QString &FormName) const
{
  for (const TRTForm &f : Forms)
    if (f.Name == FormName)
      return &f;
  return nullptr;
}

const TRTStringCategory *TRTTranslationManager::FindCategory(const QString &CategoryName) const
{
  for (const TRTStringCategory &c : Categories)
    if (c.Name == CategoryName)
      return &c;
  return nullptr;
}

void TRTTranslationManager::Clear()
{
  Name.clear();
  Author.clear();
  Language.clear();
  Modified.clear();
  Forms.clear();
  Categories.clear();
}

void TRTTranslationManager::LoadFromFile(const QString &FileName)
{
  LogMessage(QStringLiteral("TRTTranslationManager.LoadFromFile"), llBegin);
  // Clearing comes before anything that can throw, so a failed load does not leave the previous
  // language behind.
  Clear();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw ETranslationError(QStringLiteral("Cannot read the language file %1: %2").arg(FileName, file.errorString()));
  // Invalid UTF-8 becomes U+FFFD instead of ending the text.
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString xml = decoder(file.readAll());
  file.close();

  TxmlParserMS parser;
  // The root owns the whole tree; the raw node pointers used below are valid until this function
  // returns.
  const std::unique_ptr<TxmlNode> root = parser.Parse(xml);
  if (!root)
    throw ETranslationError(QStringLiteral("Cannot parse the language file %1: %2").arg(FileName, parser.LastError()));

  LogMessage(QStringLiteral("ReadProjectHeader"), llBegin);
  const TxmlNode *metadata = root->ChildByName(QStringLiteral("metadata"));
  LogMessage(metadata ? QStringLiteral("Node is OK") : QStringLiteral("Node is NULL"), llInfo);
  // This check stands before the first assignment to a member, which is what keeps the manager
  // empty when it throws.
  if (!metadata)
    throw ETranslationError(QStringLiteral("The language file %1 has no metadata element").arg(FileName));
  Name = childText(metadata, "name");
  Author = childText(metadata, "author");
  Language = childText(metadata, "language");
  Modified = childText(metadata, "modified");
  LogMessage(QStringLiteral("ReadProjectHeader"), llEnd);
  LogMessage(QStringLiteral("ProjectHeader"), llInfo);

  // Forms and categories are optional: without the element the vector just stays empty and loading
  // goes on.
  if (const TxmlNode *forms = root->ChildByName(QStringLiteral("forms"))) {
    for (int i = 1; i <= forms->ChildCount(); ++i) {
      const TxmlNode *section = forms->Child(i);
      TRTForm form;
      form.Name = section->Attribute(QStringLiteral("name"));
      form.Caption = section->Attribute(QStringLiteral("caption"));
      form.Hint = section->Attribute(QStringLiteral("hint"));
      if (const TxmlNode *objects = section->ChildByName(QStringLiteral("objects")))
        for (int j = 1; j <= objects->ChildCount(); ++j)
          form.Components.push_back(readComponent(objects->Child(j)));
      Forms.push_back(std::move(form));
    }
  }
  LogMessage(QStringLiteral("FormsLoaded"), llInfo);

  if (const TxmlNode *categories = root->ChildByName(QStringLiteral("categories"))) {
    for (int i = 1; i <= categories->ChildCount(); ++i) {
      const TxmlNode *node = categories->Child(i);
      TRTStringCategory category;
      category.Name = node->Attribute(QStringLiteral("name"));
      for (int j = 1; j <= node->ChildCount(); ++j) {
        const TxmlNode *text = node->Child(j);
        bool ok = false;
        const int index = text->Attribute(QStringLiteral("index")).toInt(&ok);
        // A missing or non-numeric index becomes -1 and the text is kept: "12" is stored as 12, ""
        // and "x" as -1. Several texts may share -1, and Find(-1) returns the first.
        category.Strings.push_back({ok ? index : -1, text->Text});
      }
      Categories.push_back(std::move(category));
    }
  }
  LogMessage(QStringLiteral("StringsLoaded"), llInfo);
  LogMessage(QStringLiteral("TRTTranslationManager.LoadFromFile"), llEnd);
}
