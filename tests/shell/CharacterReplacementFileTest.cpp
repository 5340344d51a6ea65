// "CharacterReplacement.xml": the bytes written, their escaping, and what the rename template
// reader makes of them.

#include "TestEnvironment.h"

#include "shell/dialogs/options/CharacterReplacementFileUnit.h"
#include "tagtools/FRWTemplateUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace CharacterReplacementFileTest_cpp {

using namespace lumora::test;

// Builds the complete expected file, byte for byte, with CRLF line ends. Pairs goes in as it
// stands, so it must already be escaped and end with its own line break, since the closing tag
// follows directly.
QByteArray fileOf(const QByteArray &Pairs, const QByteArray &Encoding = "ISO-8859-1")
{
  return "<?xml version=\"1.0\" encoding=\"" + Encoding +
         "\"?>\r\n<template id=\"#lumora_character_replacements\" version=\"1.0\">\r\n<characters>\r\n" + Pairs +
         "</characters>\r\n</template>\r\n";
}

// Lets an independent parser judge the file: xmllint exits with 0 only when it parses, and its
// error text goes into the failure message.
void expectWellFormed(const QString &File)
{
  QByteArray err;
  EXPECT_EQ(RunProgram("xmllint", {"--noout", "--nonet", File}, nullptr, &err), 0) << err.toStdString();
}

TEST(CharacterReplacementFile, PairsAreWrittenEscapedAndReadBackUnchanged)
{
  // The subfolder is not made here, so the save has to create it.
  const QString file = MakeTempDir("character-replacements") + "/File Rename Wizard/CharacterReplacement.xml";
  struct TCase
  {
    QString Original, Replacement;
    QByteArray Line;
  };
  // The angle brackets are escaped twice: "<" is stored as "&amp;lt;", which an XML parser turns
  // into "&lt;", and the reader has to undo that second layer to get "<" back. "&" is escaped
  // once, and a lone space becomes a numeric reference. The accented letter is one raw byte,
  // matching the ISO-8859-1 declaration.
  const TCase cases[] = {
      {"\"", "'", "<character original=\"&quot;\" replacement=\"&apos;\"/>\r\n"},
      {"<", "(", "<character original=\"&amp;lt;\" replacement=\"(\"/>\r\n"},
      {">", ")", "<character original=\"&amp;gt;\" replacement=\")\"/>\r\n"},
      {"@", "at", "<character original=\"&#64;\" replacement=\"at\"/>\r\n"},
      {":", " ", "<character original=\":\" replacement=\"&#32;\"/>\r\n"},
      {"&", "and", "<character original=\"&amp;\" replacement=\"and\"/>\r\n"},
      {QString(QChar(0xE9)), "e", "<character original=\"\xE9\" replacement=\"e\"/>\r\n"},
  };
  // Parallel lists: the entries at the same index form one pair, and the file keeps their order.
  QStringList originals, replacements;
  QByteArray lines;
  for (const TCase &c : cases) {
    originals << c.Original;
    replacements << c.Replacement;
    lines += c.Line;
  }
  SaveCharacterReplacements(file, originals, replacements);
  EXPECT_EQ(ReadFile(file), fileOf(lines));
  expectWellFormed(file);
  TParseObject parse;
  parse.LoadCharacterReplacements(file);
  EXPECT_EQ(parse.FromTexts, originals);
  EXPECT_EQ(parse.ToTexts, replacements);
}

TEST(CharacterReplacementFile, EmptyListsAndTextsOutsideLatin1)
{
  const QString folder = MakeTempDir("character-replacements-edges");
  const QString empty = folder + "/empty.xml";
  // Empty lists still give a complete file, with a characters element that holds no pairs.
  SaveCharacterReplacements(empty, {}, {});
  EXPECT_EQ(ReadFile(empty), fileOf(""));
  expectWellFormed(empty);

  const QString wide = folder + "/wide.xml";
  const QStringList originals = {"/", "?"};
  // Neither replacement exists in Latin-1, so the whole file has to switch to UTF-8, although the
  // originals are plain ASCII.
  const QStringList replacements = {QString::fromUtf8("\xE2\x88\x95"), QString::fromUtf8("\xEF\xBC\x9F")};
  SaveCharacterReplacements(wide, originals, replacements);
  EXPECT_TRUE(ReadFile(wide).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
  expectWellFormed(wide);
  TParseObject parse;
  parse.LoadCharacterReplacements(wide);
  EXPECT_EQ(parse.FromTexts, originals);
  EXPECT_EQ(parse.ToTexts, replacements);
}

TEST(CharacterReplacementFile, AFileThatCannotBeWrittenIsReportedByName)
{
  // A folder stands where the file should go: it cannot be replaced.
  const QString file = MakeTempDir("character-replacements-blocked") + "/CharacterReplacement.xml";
  ASSERT_TRUE(QDir().mkpath(file));
  try {
    SaveCharacterReplacements(file, {"*"}, {"x"});
    // Reached only when the save returns without throwing.
    ADD_FAILURE() << "no error";
  } catch (const ECharacterReplacementFile &error) {
    EXPECT_NE(std::string(error.what()).find(file.toStdString()), std::string::npos) << error.what();
  }
  EXPECT_TRUE(QFileInfo(file).isDir());
  // The failed save must leave no regular file beside the blocking folder, such as a half-written
  // one; the filter leaves out the folder itself.
  EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList());
}

} // namespace CharacterReplacementFileTest_cpp
