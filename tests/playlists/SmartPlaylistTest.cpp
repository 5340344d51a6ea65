/*
 * Checks how smart playlist files are listed, renamed and turned into SQL conditions and readable
 * text. Each test writes its XML files through smartPlaylist() into a temporary folder and hands
 * them to the manager. The template holds two conditions, title with argument 0 and album with
 * argument 2, and the expected clauses and texts follow from them.
 */
#include "playlists/SmartPlaylistManagerUnit.h"

#include "QueryTestSupport.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using lumora::test::ReadFile;
using lumora::test::WriteFile;

namespace {

QString smartPlaylist(const QString &Folder, const QString &Name, const char *Id = "#Lumora2_dbq",
                      const char *Subtracks = "0")
{
  const QString file = Folder + QLatin1Char('/') + Name + QStringLiteral(".xml");
  // Name goes into the description attribute unescaped, so it has to be valid XML text as it
  // stands.
  WriteFile(file,
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                "<template id=\"%1\" description=\"%2\" version=\"1\">\r\n<helptext content=\"\"/>\r\n"
                "<combine value=\"0\"/>\r\n<subtracks value=\"%3\"/>\r\n<fields>\r\n"
                "<field type=\"1\" name=\"tblDetail.title\" argument=\"0\" value=\"a\" operator=\"AND\"/>\r\n"
                "<field type=\"1\" name=\"tblDetail.album\" argument=\"2\" value=\"X\" operator=\"AND\"/>\r\n"
                "</fields>\r\n\r\n<limiter type=\"1\" value=\"25\" select-by=\"13\" use=\"1\"/>\r\n</template>\r\n")
                .arg(QLatin1String(Id), Name, QLatin1String(Subtracks))
                .toLatin1());
  return file;
}

} // namespace

TEST(SmartPlaylists, ListOnlyTheFilesThatReadAsSmartPlaylists)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("smart-list"));
  const QString one = smartPlaylist(folder, QStringLiteral("One"));
  const QString hidden = smartPlaylist(folder, QStringLiteral(".Hidden"));
  // Each of these four is left out for a different reason: another template id, XML cut off before
  // its end, no XML at all, and a name without .xml although the content is a copy of One.
  smartPlaylist(folder, QStringLiteral("Search"), "#Lumora2_advsearch");
  WriteFile(folder + QStringLiteral("/broken.xml"), "<template id=\"#Lumora2_dbq\"><fields>");
  WriteFile(folder + QStringLiteral("/text.xml"), "just some words");
  WriteFile(folder + QStringLiteral("/other.txt"), ReadFile(one));
  QStringList list{QStringLiteral("kept")};
  GetSmartPlaylistManager().ListSmartPlaylists(folder, list);
  list.sort();
  EXPECT_EQ(list, QStringList({hidden, one, QStringLiteral("kept")}));
  GetSmartPlaylistManager().ListSmartPlaylists(folder + QStringLiteral("/missing"), list);
  EXPECT_EQ(list.size(), 3);
}

TEST(SmartPlaylists, RenameRewritesTheDescription)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("smart-rename"));
  const QString file = smartPlaylist(folder, QStringLiteral("Old"));
  const QByteArray before = ReadFile(file);
  TSmartPlaylistManager &manager = GetSmartPlaylistManager();
  // Refused names return false and leave the bytes alone: the unchanged name, one with a path
  // separator, one with a question mark.
  EXPECT_FALSE(manager.RenameSmartPlaylist(file, QStringLiteral("Old")));
  EXPECT_FALSE(manager.RenameSmartPlaylist(file, QStringLiteral("a/b")));
  EXPECT_FALSE(manager.RenameSmartPlaylist(file, QStringLiteral("a?b")));
  EXPECT_EQ(ReadFile(file), before);

  EXPECT_TRUE(manager.RenameSmartPlaylist(file, QStringLiteral("Rock & Roll")));
  const QString target = folder + QStringLiteral("/Rock & Roll.xml");
  EXPECT_FALSE(QFileInfo::exists(file));
  const QByteArray after = ReadFile(target);
  EXPECT_TRUE(after.contains("<template id=\"#Lumora2_dbq\" description=\"Rock &amp; Roll\" version=\"1\">\r\n"));
  // Putting the old name back gives the earlier bytes, so the rename touches the description alone
  // and keeps line ends, spacing and attribute order.
  EXPECT_EQ(QByteArray(after).replace("Rock &amp; Roll", "Old"), before);
  EXPECT_EQ(lumora::test::RunProgram(QStringLiteral("xmllint"), {QStringLiteral("--noout"), target}), 0);
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("Rock & Roll.xml")}));
  // The file has moved to target by now, and a source that is not there throws rather than
  // returning false.
  EXPECT_THROW(manager.RenameSmartPlaylist(file, QStringLiteral("New")), std::runtime_error);
}

TEST(SmartPlaylists, QueryTextAndConditions)
{
  const QString folder = lumora::test::MakeTempDir(QStringLiteral("smart-where"));
  const QString off = smartPlaylist(folder, QStringLiteral("Off"));
  const QString on = smartPlaylist(folder, QStringLiteral("On"), "#Lumora2_dbq", "-1");
  TQueryDialect sqlite;
  const TQueryDialectScope scope(sqlite);

  QString sub = QStringLiteral("stale"), track;
  TQueryLimiter limiter;
  TSmartPlaylistManager::GetWhereClauses(off, sub, track, limiter);
  // The operator is written between conditions, so the AND of the last field does not appear.
  // Argument 0 gives the LIKE with wildcards on both sides, argument 2 the equality.
  EXPECT_EQ(track, QStringLiteral("(tblDetail.title LIKE '%a%' ESCAPE '!') AND(tblDetail.album = 'X') "));
  EXPECT_EQ(sub, QString());
  EXPECT_EQ(limiter, (TQueryLimiter{1, 25, 13, true}));
  TSmartPlaylistManager::GetWhereClauses(on, sub, track, limiter);
  // With subtracks at -1 the second clause is filled: its title moves to tblSubtracks while the
  // album stays in tblDetail. At 0 it was emptied, which wiped the earlier "stale".
  EXPECT_EQ(sub, QStringLiteral("(tblSubtracks.title LIKE '%a%' ESCAPE '!') AND(tblDetail.album = 'X') "));

  TQueryCollection collection(TAdoEngine::SQLite);
  EXPECT_EQ(collection.Select(track), QList<int>({3, 8}));

  const auto entry = GetSmartPlaylistManager().CreateEntry(off);
  EXPECT_EQ(entry->FileName, off);
  EXPECT_EQ(entry->QueryText, QStringLiteral("Title contains \"a\" AND Album is X"));
  EXPECT_EQ(entry->Limiter, limiter);

  // A multi-line readable text comes back as one line.
  const QString multi = folder + QStringLiteral("/Multi.xml");
  // Character references are used because an XML parser turns raw line breaks in an attribute into
  // spaces. The two characters are dropped with no space in their place, hence "ab".
  WriteFile(multi, QString::fromLatin1(ReadFile(off))
                       .replace(QStringLiteral("value=\"a\""), QStringLiteral("value=\"a&#13;&#10;b\""))
                       .toLatin1());
  QString text;
  GetSmartPlaylistManager().GetQueryText(multi, text);
  EXPECT_EQ(text, QStringLiteral("Title contains \"ab\" AND Album is X"));
}
