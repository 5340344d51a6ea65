#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

// A small element tree over libxml2 for the program's own XML files (templates, rule files).
// Such files are shared between people, so reading refuses a DTD, substitutes no entities, never
// goes to the network and stops at a size limit. Whitespace between elements is dropped on reading.
namespace LumoraXml {

class TXmlElement
{
public:
  TXmlElement() = default;
  explicit TXmlElement(_xmlNode *Node) : FNode(Node) {}

  bool IsNull() const { return FNode == nullptr; }
  QString Name() const;

  bool HasAttribute(const QString &Name) const;
  // Empty when the attribute is missing.
  QString Attribute(const QString &Name) const;
  // The attribute as a whole number; Default when it is missing or not a number.
  int IntAttribute(const QString &Name, int Default) const;
  // The value goes into the file escaped by the writer, so any text is safe here.
  void SetAttribute(const QString &Name, const QString &Value);
  void SetAttribute(const QString &Name, int Value) { SetAttribute(Name, QString::number(Value)); }

  // The text and CDATA content directly inside the element, joined.
  QString Text() const;

  QList<TXmlElement> ChildElements() const;
  int ChildElementCount() const;
  TXmlElement ChildElement(int Index) const;
  TXmlElement FirstChildElement(const QString &Name) const;
  TXmlElement AppendChild(const QString &Name);
  // Inserted before the element child at Index; appended when Index is outside 0..count-1.
  TXmlElement InsertChild(int Index, const QString &Name);
  // Unlinks and frees the element; the handle is null afterwards.
  void Remove();

  _xmlNode *Node() const { return FNode; }

private:
  _xmlNode *FNode = nullptr;
};

class TXmlDocument
{
public:
  static constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

  TXmlDocument();
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument &) = delete;
  TXmlDocument &operator=(const TXmlDocument &) = delete;

  // False with the reason in *Error (the file name and what is wrong); the document is then empty.
  bool LoadFromFile(const QString &FileName, QString *Error = nullptr);
  bool LoadFromText(const QByteArray &Text, QString *Error = nullptr);
  // A text already decoded: the encoding its declaration names is not applied again.
  bool LoadFromUnicode(const QString &Text, QString *Error = nullptr);
  // An empty XML 1.0 document whose root element has the given name.
  void CreateNew(const QString &RootName);

  bool IsEmpty() const { return FDoc == nullptr; }
  TXmlElement Root() const;
  // The encoding the loaded text declared; empty when it declared none.
  QString DeclaredEncoding() const;

  // The document as text in Encoding, with an XML declaration naming it; encodings libxml2 does
  // not know are written as UTF-8 and declared so. Characters the encoding lacks become
  // character references.
  QByteArray ToText(const QString &Encoding = QStringLiteral("UTF-8")) const;
  // Written to a temporary file beside FileName and renamed over it.
  bool SaveToFile(const QString &FileName, const QString &Encoding, QString *Error = nullptr) const;

private:
  void reset();
  bool load(const QByteArray &Text, const char *Encoding, QString *Error);

  _xmlDoc *FDoc = nullptr;
};

// The encoding to write a text file in that declares Encoding: Encoding when Text fits into it,
// else UTF-8. Only UTF-8, ISO-8859-1 (Latin-1) and US-ASCII are written as named.
QString WritableEncoding(const QString &Encoding, const QString &Text);
// Text in an encoding that WritableEncoding gave.
QByteArray EncodeText(const QString &Text, const QString &Encoding);

} // namespace LumoraXml
