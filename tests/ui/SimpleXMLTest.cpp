/*
 * Checks the XML parser that builds an element tree and the wrapper that reads and sets a widget's
 * Qt properties by name. Parsing yields either a root that owns its children or null with an error
 * text. The wrapper tests cover its filters first and then the conversion of strings to property
 * values, where a refused string must leave the old value in place.
 */
#include "ui/translation/SimpleXMLUnit.h"
#include "ui/translation/clRTTI.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

TEST(SimpleXML, BuildsTheElementTreeWithUntrimmedText)
{
  TxmlParserMS parser;
  const auto root = parser.Parse("<a x=\"1\" empty=\"\"><b/>text<c> in c </c>&amp;&#233;</a>");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Name, "a");
  EXPECT_EQ(root->Parent, nullptr);
  EXPECT_EQ(root->Attribute("X"), "1");
  EXPECT_EQ(root->Attribute("empty"), "");
  // The empty attribute is not counted, and reading it gives an empty text.
  EXPECT_EQ(root->AttributeCount(), 1);
  // An element's text joins its own pieces around the children, so " in c " is missing here.
  EXPECT_EQ(root->Text, QString::fromUtf8("text&é"));
  ASSERT_EQ(root->ChildCount(), 2);
  // Children are numbered from 1; 0 and any number past the count give null.
  EXPECT_EQ(root->Child(0), nullptr);
  EXPECT_EQ(root->Child(3), nullptr);
  EXPECT_EQ(root->Child(1)->Name, "b");
  EXPECT_EQ(root->Child(2)->Text, " in c ");
  EXPECT_EQ(root->Child(2)->Parent, root.get());
  EXPECT_EQ(root->ChildByName("C"), root->Child(2));
  EXPECT_EQ(root->ChildByName("d"), nullptr);

  // The text arrives decoded: a declared encoding changes nothing.
  const auto declared = parser.Parse(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"windows-1250\"?><a>Ü</a>"));
  ASSERT_TRUE(declared);
  EXPECT_EQ(declared->Text, QString::fromUtf8("Ü"));
}

TEST(SimpleXML, RefusesMalformedTextsAndDocumentTypes)
{
  const char *const cases[] = {
      "",
      "<a><b></a>",
      "<a>&nbsp;</a>",
      "<!DOCTYPE a [<!ENTITY e \"boom\">]><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
  };
  QStringList texts;
  for (const char *xml : cases)
    texts.append(QString::fromLatin1(xml));
  // Nesting 100000 levels deep must be refused with an error, while the 200 levels at the end are
  // accepted.
  texts.append(QString("<a>").repeated(100000) + QString("</a>").repeated(100000));
  for (const QString &xml : texts) {
    TxmlParserMS parser;
    EXPECT_EQ(parser.Parse(xml), nullptr) << xml.left(60).toStdString();
    EXPECT_TRUE(parser.LastError().startsWith("Code: ")) << xml.left(60).toStdString();
  }
  TxmlParserMS parser;
  EXPECT_NE(parser.Parse(QString("<a>").repeated(200) + QString("</a>").repeated(200)), nullptr);
}

TEST(PublishedProperties, ListsFiltersAndFindsByNameWithoutCase)
{
  QLabel label;
  TrtWrapper wrapper(&label, {}, {"WindowTitle"});
  // HasProperty still finds a name that the third argument excludes, but PropertyByName returns
  // null for it.
  EXPECT_TRUE(wrapper.HasProperty("windowtitle"));
  EXPECT_EQ(wrapper.PropertyByName("windowTitle"), nullptr);
  ASSERT_NE(wrapper.PropertyByName("TEXT"), nullptr);
  EXPECT_EQ(wrapper.PropertyByName("TEXT")->Name(), "text");
  for (int i = 1; i < wrapper.Count(); ++i)
    EXPECT_LE(wrapper.Properties(i - 1)->Name().compare(wrapper.Properties(i)->Name(), Qt::CaseInsensitive), 0);

  TrtWrapper strings(&label, {tkString});
  for (int i = 0; i < strings.Count(); ++i)
    EXPECT_EQ(strings.Properties(i)->Kind(), tkString) << strings.Properties(i)->Name().toStdString();
  // The property exists but is no string, so the filter by kind drops it; without a filter it is
  // found.
  EXPECT_EQ(strings.PropertyByName("enabled"), nullptr);
  EXPECT_NE(TrtWrapper(&label).PropertyByName("enabled"), nullptr);
}

TEST(PublishedProperties, SetAsStringConvertsOrRefuses)
{
  QLineEdit edit;
  QLabel label;
  TrtWrapper editProps(&edit);
  TrtWrapper labelProps(&label);

  EXPECT_TRUE(editProps.PropertyByName("echoMode")->SetAsString("Password"));
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
  EXPECT_FALSE(editProps.PropertyByName("echoMode")->SetAsString("Sideways"));
  EXPECT_EQ(edit.echoMode(), QLineEdit::Password);

  // A set of flags needs brackets and replaces the old value as a whole, so AlignRight does not
  // remain in the next one. A bare AlignLeft is refused.
  EXPECT_TRUE(labelProps.PropertyByName("alignment")->SetAsString("[AlignRight]"));
  EXPECT_EQ(label.alignment(), Qt::AlignRight);
  EXPECT_TRUE(labelProps.PropertyByName("alignment")->SetAsString("[AlignLeft, AlignBottom]"));
  EXPECT_EQ(label.alignment(), Qt::AlignLeft | Qt::AlignBottom);
  EXPECT_FALSE(labelProps.PropertyByName("alignment")->SetAsString("AlignLeft"));

  EXPECT_TRUE(editProps.PropertyByName("maxLength")->SetAsString("12"));
  EXPECT_EQ(edit.maxLength(), 12);
  EXPECT_FALSE(editProps.PropertyByName("maxLength")->SetAsString("twelve"));
  EXPECT_EQ(edit.maxLength(), 12);
  EXPECT_TRUE(editProps.PropertyByName("readOnly")->SetAsString("true"));
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_FALSE(editProps.PropertyByName("readOnly")->SetAsString("maybe"));

  // Built from the class alone, the wrapper can list properties but has no object to set them on.
  TrtWrapper byClass(&QLabel::staticMetaObject);
  EXPECT_FALSE(byClass.PropertyByName("text")->SetAsString("no instance"));
}
