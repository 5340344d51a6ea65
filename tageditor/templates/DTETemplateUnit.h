#pragma once

// The binding of the tag editor's layout templates: root "DTETemplate" with a "tabs" list of
// "tab" elements and a "fields" list of "field" elements. Texts (description, tab names) are kept
// in the file after the program's own XML escaping, which the writer then escapes again, as files
// of the earlier program have them; the accessors below undo and apply that escaping.

#include "platform/xml/XmlDocument.h"

#include <QString>

#include <memory>
#include <stdexcept>

class EDTETemplateError : public std::runtime_error
{
public:
  explicit EDTETemplateError(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

inline constexpr const char *kDTETemplateId = "#l2dtetemplate";
inline constexpr const char *kDTETemplateVersion = "3.3";

class TXMLTabType
{
public:
  explicit TXMLTabType(LumoraXml::TXmlElement Element) : FElement(Element) {}
  QString Name() const;
  void SetName(const QString &Value);
  int Id() const;
  void SetId(int Value);

private:
  LumoraXml::TXmlElement FElement;
};

class TXMLTabsType
{
public:
  explicit TXMLTabsType(LumoraXml::TXmlElement Element) : FElement(Element) {}
  int Count() const;
  TXMLTabType Tab(int Index) const;
  TXMLTabType Add();
  TXMLTabType Insert(int Index);

private:
  LumoraXml::TXmlElement FElement;
};

// Attributes a hand-edited file lacks read as: InUse 0, Tab -1, Type 0, Order -1.
class TXMLFieldType
{
public:
  explicit TXMLFieldType(LumoraXml::TXmlElement Element) : FElement(Element) {}
  QString DisplayName() const;
  void SetDisplayName(const QString &Value);
  QString ControlName() const;
  void SetControlName(const QString &Value);
  int Type() const;
  void SetType(int Value);
  int Order() const;
  void SetOrder(int Value);
  int InUse() const;
  void SetInUse(int Value);
  int Tab() const;
  void SetTab(int Value);

private:
  LumoraXml::TXmlElement FElement;
};

class TXMLFieldsType
{
public:
  explicit TXMLFieldsType(LumoraXml::TXmlElement Element) : FElement(Element) {}
  int Count() const;
  TXMLFieldType Field(int Index) const;
  TXMLFieldType Add();
  TXMLFieldType Insert(int Index);
  void Delete(int Index);

private:
  LumoraXml::TXmlElement FElement;
};

// The root of one template document; owns the document.
class TXMLDTETemplateType
{
public:
  // Raises EDTETemplateError naming the file and what is wrong.
  static std::unique_ptr<TXMLDTETemplateType> Load(const QString &FileName);
  static std::unique_ptr<TXMLDTETemplateType> LoadFromText(const QByteArray &Text);
  // An empty XML 1.0 document with a "DTETemplate" root.
  static std::unique_ptr<TXMLDTETemplateType> New();

  QString Description() const;
  void SetDescription(const QString &Value);
  QString Id() const;
  void SetId(const QString &Value);
  QString Version() const;
  void SetVersion(const QString &Value);
  // Created when missing.
  TXMLTabsType Tabs();
  TXMLFieldsType Fields();

  // The encoding the file declared, for writing it back the same way.
  QString DeclaredEncoding() const { return FDocument.DeclaredEncoding(); }
  QByteArray ToText(const QString &Encoding) const { return FDocument.ToText(Encoding); }
  // Replaces the file through a temporary file beside it; raises EDTETemplateError.
  void Save(const QString &FileName, const QString &Encoding) const;

private:
  TXMLDTETemplateType() = default;
  LumoraXml::TXmlElement root() const { return FDocument.Root(); }
  LumoraXml::TXmlElement child(const QString &Name, int Position);

  LumoraXml::TXmlDocument FDocument;
};
