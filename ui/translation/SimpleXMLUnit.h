#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

// A light element tree read from an XML text: enough for language files and XML playlists.
class TxmlNode
{
public:
  explicit TxmlNode(TxmlNode *Parent = nullptr) : Parent(Parent) {}
  TxmlNode(const TxmlNode &) = delete;
  TxmlNode &operator=(const TxmlNode &) = delete;

  QString Name;
  // All character data directly inside the element, in document order, never trimmed: for an
  // element with children this includes the whitespace between them.
  QString Text;
  TxmlNode *Parent;

  // The first child whose name equals Name without regard to case, or nullptr.
  TxmlNode *ChildByName(const QString &Name) const;
  int ChildCount() const { return static_cast<int>(Children.size()); }
  // Counted from 1; nullptr outside 1..ChildCount().
  TxmlNode *Child(int I) const;

  // Attribute names compare without regard to case; an empty value is not stored, so it reads
  // like a missing attribute.
  QString Attribute(const QString &Name) const;
  void SetAttribute(const QString &Name, const QString &Value);
  int AttributeCount() const { return static_cast<int>(Attributes.size()); }

  TxmlNode *AddChild(const QString &ChildName);

private:
  QList<QPair<QString, QString>> Attributes;
  std::vector<std::unique_ptr<TxmlNode>> Children;
};

// Builds a TxmlNode tree from an XML text that is already decoded, so an encoding declaration
// in the document plays no part. Documents with a DTD are refused: language files and playlists
// come from outside, and a DTD is the door to entity expansion.
class TxmlParserMS
{
public:
  // The root element, or nullptr when the text is not well-formed; LastError() then says why.
  std::unique_ptr<TxmlNode> Parse(const QString &Xml);
  const QString &LastError() const { return FLastError; }

private:
  QString FLastError;
};
