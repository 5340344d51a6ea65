/*
 * Reads, edits and writes a layout template through thin views over one XML document.
 * TXMLDTETemplateType owns that document and is obtained from Load, LoadFromText or New; Tabs and
 * Fields give list views, which in turn give views of single elements. The views hold an element
 * handle and no values of their own, so a setter changes the document at once and the next getter
 * sees it. Nothing reaches the disk before Save.
 */
#include "tageditor/templates/DTETemplateUnit.h"

#include "core/files/VXAClassHelperUnit.h"

using LumoraXml::TXmlElement;

namespace {

const QString kTab = QStringLiteral("tab");
const QString kField = QStringLiteral("field");

// Undoes the stored escaping for tab names and the description; each getter that uses it has a
// setter using Encoded, and the two must stay paired or a text would change with every load and
// save.
QString Decoded(const QString &Stored) { return TVXAClassHelper::XMLDecode(Stored); }
QString Encoded(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }

} // namespace

// ============================================================================ tabs

QString TXMLTabType::Name() const { return Decoded(FElement.Attribute(QStringLiteral("name"))); }
void TXMLTabType::SetName(const QString &Value) { FElement.SetAttribute(QStringLiteral("name"), Encoded(Value)); }
int TXMLTabType::Id() const { return FElement.IntAttribute(QStringLiteral("id"), 0); }
void TXMLTabType::SetId(int Value) { FElement.SetAttribute(QStringLiteral("id"), Value); }

// Neither the count nor the lookup is given an element name, so both run over the same children
// and indexes go from 0 to Count() - 1.
int TXMLTabsType::Count() const { return FElement.ChildElementCount(); }
TXMLTabType TXMLTabsType::Tab(int Index) const { return TXMLTabType(FElement.ChildElement(Index)); }
TXMLTabType TXMLTabsType::Add() { return TXMLTabType(FElement.AppendChild(kTab)); }
TXMLTabType TXMLTabsType::Insert(int Index) { return TXMLTabType(FElement.InsertChild(Index, kTab)); }

// ============================================================================ fields

#define LUMORA_FIELD_TEXT(Getter, Name)                                                                                \
  QString TXMLFieldType::Getter() const { return FElement.Attribute(QStringLiteral(Name)); }                           \
  void TXMLFieldType::Set##Getter(const QString &Value) { FElement.SetAttribute(QStringLiteral(Name), Value); }
// Missing is what the getter returns when the attribute is absent, so a field without a Tab
// attribute reads as -1, which is no tab, while a missing InUse reads as 0.
#define LUMORA_FIELD_INT(Getter, Name, Missing)                                                                        \
  int TXMLFieldType::Getter() const { return FElement.IntAttribute(QStringLiteral(Name), Missing); }                   \
  void TXMLFieldType::Set##Getter(int Value) { FElement.SetAttribute(QStringLiteral(Name), Value); }
// These two texts are stored as given, without the Encoded step that tab names take.
LUMORA_FIELD_TEXT(DisplayName, "DisplayName")
LUMORA_FIELD_TEXT(ControlName, "ControlName")
LUMORA_FIELD_INT(Type, "Type", 0)
LUMORA_FIELD_INT(Order, "Order", -1)
LUMORA_FIELD_INT(InUse, "InUse", 0)
LUMORA_FIELD_INT(Tab, "Tab", -1)
#undef LUMORA_FIELD_TEXT
#undef LUMORA_FIELD_INT

int TXMLFieldsType::Count() const { return FElement.ChildElementCount(); }
TXMLFieldType TXMLFieldsType::Field(int Index) const { return TXMLFieldType(FElement.ChildElement(Index)); }
TXMLFieldType TXMLFieldsType::Add() { return TXMLFieldType(FElement.AppendChild(kField)); }
TXMLFieldType TXMLFieldsType::Insert(int Index) { return TXMLFieldType(FElement.InsertChild(Index, kField)); }

void TXMLFieldsType::Delete(int Index)
{
  // Fields behind Index move down by one after the removal, so a loop that deletes several has to
  // run from the end.
  TXmlElement element = FElement.ChildElement(Index);
  element.Remove();
}

// ============================================================================ root

std::unique_ptr<TXMLDTETemplateType> TXMLDTETemplateType::Load(const QString &FileName)
{
  // The constructor is private, which rules out std::make_unique here. The pointer frees the
  // half-made object when the throw below leaves the function.
  std::unique_ptr<TXMLDTETemplateType> result(new TXMLDTETemplateType);
  QString error;
  if (!result->FDocument.LoadFromFile(FileName, &error))
    throw EDTETemplateError(error);
  return result;
}

std::unique_ptr<TXMLDTETemplateType> TXMLDTETemplateType::LoadFromText(const QByteArray &Text)
{
  std::unique_ptr<TXMLDTETemplateType> result(new TXMLDTETemplateType);
  QString error;
  if (!result->FDocument.LoadFromText(Text, &error))
    throw EDTETemplateError(error);
  return result;
}

std::unique_ptr<TXMLDTETemplateType> TXMLDTETemplateType::New()
{
  std::unique_ptr<TXMLDTETemplateType> result(new TXMLDTETemplateType);
  result->FDocument.CreateNew(QStringLiteral("DTETemplate"));
  return result;
}

QString TXMLDTETemplateType::Description() const { return Decoded(root().Attribute(QStringLiteral("description"))); }
void TXMLDTETemplateType::SetDescription(const QString &Value)
{
  root().SetAttribute(QStringLiteral("description"), Encoded(Value));
}
QString TXMLDTETemplateType::Id() const { return root().Attribute(QStringLiteral("id")); }
void TXMLDTETemplateType::SetId(const QString &Value) { root().SetAttribute(QStringLiteral("id"), Value); }
QString TXMLDTETemplateType::Version() const { return root().Attribute(QStringLiteral("version")); }
void TXMLDTETemplateType::SetVersion(const QString &Value) { root().SetAttribute(QStringLiteral("version"), Value); }

// Returns the first child of that name, or inserts an empty one at Position. A file without the
// list therefore reads like one with an empty list, but asking for it adds the element to the
// document.
TXmlElement TXMLDTETemplateType::child(const QString &Name, int Position)
{
  TXmlElement element = root().FirstChildElement(Name);
  return element.IsNull() ? root().InsertChild(Position, Name) : element;
}

TXMLTabsType TXMLDTETemplateType::Tabs() { return TXMLTabsType(child(QStringLiteral("tabs"), 0)); }

// When "tabs" exists, a new "fields" goes to index 1, behind it. When it does not, "fields" goes
// to 0, and a later Tabs() inserts its element in front, so either order of calls gives the same
// layout.
TXMLFieldsType TXMLDTETemplateType::Fields()
{
  // "fields" follows "tabs".
  const int position = root().FirstChildElement(QStringLiteral("tabs")).IsNull() ? 0 : 1;
  return TXMLFieldsType(child(QStringLiteral("fields"), position));
}

// Failure is reported by the exception alone, so a caller that must keep running has to catch it.
void TXMLDTETemplateType::Save(const QString &FileName, const QString &Encoding) const
{
  QString error;
  if (!FDocument.SaveToFile(FileName, Encoding, &error))
    throw EDTETemplateError(error);
}
