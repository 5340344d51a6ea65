/*
 * Builds a tree of elements from XML text and gives access to it by name or position. Parse runs a
 * QXmlStreamReader over the text and moves one pointer, the innermost open element, down at a
 * start tag and back to the parent at an end tag. Each node owns its children and holds a plain
 * pointer to its parent, so freeing the root frees the tree. A refused document yields no partial
 * tree, only the text in LastError.
 */
#include "ui/translation/SimpleXMLUnit.h"

#include <QXmlStreamReader>

TxmlNode *TxmlNode::ChildByName(const QString &ChildName) const
{
  for (const auto &child : Children)
    if (child->Name.compare(ChildName, Qt::CaseInsensitive) == 0)
      return child.get();
  return nullptr;
}

TxmlNode *TxmlNode::Child(int I) const
{
  if (I < 1 || I > ChildCount())
    return nullptr;
  return Children[static_cast<size_t>(I - 1)].get();
}

QString TxmlNode::Attribute(const QString &AttrName) const
{
  for (const auto &pair : Attributes)
    if (pair.first.compare(AttrName, Qt::CaseInsensitive) == 0)
      return pair.second;
  return QString();
}

void TxmlNode::SetAttribute(const QString &AttrName, const QString &Value)
{
  for (qsizetype i = 0; i < Attributes.size(); ++i) {
    // The function returns right after the first match, so removing an entry cannot upset the
    // loop's index.
    if (Attributes[i].first.compare(AttrName, Qt::CaseInsensitive) == 0) {
      if (Value.isEmpty())
        Attributes.removeAt(i);
      else
        Attributes[i].second = Value;
      return;
    }
  }
  if (!Value.isEmpty())
    Attributes.append({AttrName, Value});
}

// The new node belongs to this one. The returned pointer survives later additions, because the
// vector moves the owning pointers and not the nodes.
TxmlNode *TxmlNode::AddChild(const QString &ChildName)
{
  Children.push_back(std::make_unique<TxmlNode>(this));
  Children.back()->Name = ChildName;
  return Children.back().get();
}

namespace {

// Trees are freed recursively; no file the program reads nests anywhere near this deep.
constexpr int kMaxDepth = 256;

} // namespace

std::unique_ptr<TxmlNode> TxmlParserMS::Parse(const QString &Xml)
{
  FLastError.clear();
  auto root = std::make_unique<TxmlNode>();
  TxmlNode *current = nullptr;
  int depth = 0;
  bool rootClosed = false;
  QXmlStreamReader reader(Xml);
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
    // raiseError puts the reader in its error state, which ends the loop and makes the check after
    // it return nullptr.
    case QXmlStreamReader::DTD: reader.raiseError(QStringLiteral("Document type definitions are not accepted")); break;
    case QXmlStreamReader::StartElement:
      // The root counts as depth 1, so 256 levels pass and the 257th is refused.
      if (++depth > kMaxDepth) {
        reader.raiseError(QStringLiteral("Elements are nested too deeply"));
        break;
      }
      if (!current) {
        root->Name = reader.qualifiedName().toString();
        current = root.get();
      } else {
        current = current->AddChild(reader.qualifiedName().toString());
      }
      for (const QXmlStreamAttribute &attr : reader.attributes())
        current->SetAttribute(attr.qualifiedName().toString(), attr.value().toString());
      break;
    case QXmlStreamReader::Characters:
      // Text goes to the innermost open element: <a>x<b>y</b>z</a> gives "xz" for a and "y" for b.
      if (current)
        current->Text += reader.text();
      break;
    case QXmlStreamReader::EndElement:
      --depth;
      // The root is the one node without a parent, so reaching this with no parent means that its
      // end tag was read.
      if (current && current->Parent)
        current = current->Parent;
      else
        rootClosed = true;
      break;
    case QXmlStreamReader::EntityReference:
      reader.raiseError(QStringLiteral("Entity references are not accepted"));
      break;
    default: break;
    }
  }
  if (reader.hasError() || !rootClosed) {
    const QString message = reader.hasError() ? reader.errorString() : QStringLiteral("No root element");
    FLastError = QStringLiteral("Code: %1  Pos: %2  Line: %3  Col: %4\r\nName: %5\r\nMessage: %6")
                     .arg(static_cast<int>(reader.error()))
                     .arg(0)
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(QStringLiteral("Fatal error"), message);
    return nullptr;
  }
  return root;
}
