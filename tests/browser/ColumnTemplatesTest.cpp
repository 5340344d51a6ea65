/*
 * Takes column templates, the XML files that describe a list's columns, through upgrade, editing,
 * loading into a tree header and saving back. The tests write small files into a folder of their
 * own, run the code on them and read the result through LoadColumnsTemplate, while xmllint judges
 * the XML independently. Upgrading works in two parts that are checked apart: steps tied to a
 * version, and a completion that also runs when no step applies. The drag list at the end goes
 * another way: it writes its file on destruction, through a saver shared by the whole class.
 */
#include "browser/tracklist/ColumnTemplatesUnit.h"
#include "browser/tracklist/TrackListModelUnit.h"
#include "core/files/BuiltinTemplatesUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/trees/VXADragVirtualStringTree.h"

#include "TestEnvironment.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using lumora::test::ReadFile;
using lumora::test::WriteFile;

class ColumnTemplates : public ::testing::Test
{
protected:
  // The translation engine is a singleton, so what is loaded here stays in place after the test.
  // The folder is named after the running test, which keeps the files of different tests apart.
  void SetUp() override
  {
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  }
  QString File(const QString &Name) const { return Folder + QLatin1Char('/') + Name; }
  QString Folder;
};

// Returns the exit code of xmllint, 0 for well-formed XML, so the program has to be installed.
// Extra options go before the file name, and what it prints lands in Out when that is given.
int Xmllint(const QString &File, QByteArray *Out = nullptr, const QStringList &Extra = {})
{
  return lumora::test::RunProgram(QStringLiteral("xmllint"), Extra + QStringList{QStringLiteral("--noout"), File}, Out);
}

// Each column is raw attribute text, written without escaping, so a test can leave out an
// attribute or give it a bad value. A null Version omits the attribute, whereas an empty one
// writes version="", and both cases are used below.
QByteArray Template(const char *Id, const char *Version, const QList<const char *> &Columns)
{
  QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<ColumnsTemplate id=\"";
  text += Id;
  text += "\" description=\"Test\"";
  if (Version)
    text += QByteArray(" version=\"") + Version + "\"";
  text += ">\n";
  for (const char *column : Columns)
    text += QByteArray("  <column ") + column + "/>\n";
  return text + "</ColumnsTemplate>\n";
}

// A plain copy of one column, with a comparison over all four fields, so one check covers name,
// caption, width and visibility.
struct TColumnRow
{
  QString Name;
  QString Label;
  int Width;
  int Visible;
  bool operator==(const TColumnRow &) const = default;
};

// Copies the values out, so the rows stay valid after the loaded template is gone. Version is
// filled only when asked for.
QList<TColumnRow> Columns(const QString &File, QString *Version = nullptr)
{
  const auto source = LoadColumnsTemplate(File);
  if (Version)
    *Version = source->Version();
  QList<TColumnRow> rows;
  for (int i = 0; i < source->Count(); ++i) {
    const TXMLColumnType c = source->Column(i);
    rows.append({c.Name(), c.DisplayName(), c.Width(), c.Visible()});
  }
  return rows;
}

// A file replaced through a temporary file is another file, whatever its bytes.
ino_t FileIdentity(const QString &File)
{
  struct stat info = {};
  return ::stat(QFile::encodeName(File).constData(), &info) == 0 ? info.st_ino : 0;
}

// Returns the first match or null. The comparison respects case, which the tests need to tell
// cn_indexedInDatabase from cn_IndexedInDatabase. The pointer leads into Rows, so the list must
// outlive it.
const TColumnRow *Find(const QList<TColumnRow> &Rows, const char *Name)
{
  for (const TColumnRow &row : Rows)
    if (row.Name == QLatin1String(Name))
      return &row;
  return nullptr;
}

} // namespace

TEST_F(ColumnTemplates, UpgradeBringsEveryKindToTheCurrentVersionAndIsStable)
{
  // A file-kind template from before versioning.
  const QString old = File("Old.xml");
  WriteFile(old, Template("#l2_columns_afe", nullptr,
                          {"name=\"cn_artist\" displayname=\"Artist\" width=\"120\" visible=\"1\"",
                           "name=\"cn_enctime\" displayname=\"Encoding Time\" width=\"70\" visible=\"1\"",
                           "name=\"cn_indexedInDatabase\" displayname=\"x\" width=\"70\" visible=\"1\"",
                           "name=\"Org. Filename\" displayname=\"x\" width=\"70\" visible=\"1\""}));
  TColumnTemplateManager::UpgradeFile(old);
  EXPECT_EQ(Xmllint(old), 0);
  QString version;
  const QList<TColumnRow> upgraded = Columns(old, &version);
  EXPECT_EQ(version, QStringLiteral("3.5"));
  // A column the steps do not touch keeps its place, caption, width and visibility.
  EXPECT_EQ(upgraded.first(), (TColumnRow{"cn_artist", "Artist", 120, 1}));
  // cn_albumid came with the first step and went with "2.4" to "2.5".
  for (const char *gone : {"cn_albumid", "cn_enctime", "cn_indexedInDatabase", "cn_IndexedInDatabase", "Org. Filename",
                           "cn_artistsortorder", "cn_mixedcd"})
    EXPECT_EQ(Find(upgraded, gone), nullptr) << gone;
  EXPECT_EQ(*Find(upgraded, "cn_releasetype"), (TColumnRow{"cn_releasetype", "Release Type", 70, 1}));
  // The old cn_enctime comes back as cn_enctype with the same caption, width and visibility, so
  // the user's column is not lost with its old name.
  EXPECT_EQ(*Find(upgraded, "cn_enctype"), (TColumnRow{"cn_enctype", "Encoding Time", 70, 1}));
  // The file did not have this column. It is added hidden, with visible 0, so an upgrade does not
  // push it into the user's view.
  EXPECT_EQ(*Find(upgraded, "cn_trackgain"), (TColumnRow{"cn_trackgain", "Track Gain", 90, 0}));
  EXPECT_EQ(*Find(upgraded, "cn_studio"), (TColumnRow{"cn_studio", "Studio", 150, 0}));
  EXPECT_EQ(*Find(upgraded, "cn_channels"), (TColumnRow{"cn_channels", "Channels", 150, 0}));
  EXPECT_EQ(Find(upgraded, "cn_volume"), nullptr);
  const QByteArray once = ReadFile(old);
  EXPECT_TRUE(once.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"));
  // Comparing bytes alone would miss a second run that writes the same content again; the changed
  // inode of a replaced file gives that away.
  const ino_t upgradedFile = FileIdentity(old);
  TColumnTemplateManager::UpgradeFile(old);
  EXPECT_EQ(ReadFile(old), once);
  EXPECT_EQ(FileIdentity(old), upgradedFile) << "an up-to-date template is written again";

  // A playlist template gets none of the steps for every other kind.
  const QString playlist = File("Playlist.xml");
  WriteFile(playlist,
            Template("#l2_columns_pls", "", {"name=\"cn_title\" displayname=\"Title\" width=\"100\" visible=\"1\""}));
  // The empty version attribute counts like a missing one: the file still climbs to 3.5.
  TColumnTemplateManager::UpgradeFile(playlist);
  const QList<TColumnRow> pls = Columns(playlist, &version);
  EXPECT_EQ(version, QStringLiteral("3.5"));
  EXPECT_NE(Find(pls, "cn_quality"), nullptr);
  for (const char *skipped : {"cn_isCover", "cn_Grouping", "cn_CatalogID", "cn_ISRC"})
    EXPECT_EQ(Find(pls, skipped), nullptr) << skipped;
  // The completion's form of the column, not the step's.
  EXPECT_EQ(*Find(pls, "cn_partofseries"), (TColumnRow{"cn_partofseries", "Series", 150, 0}));

  // A version no step names stays, and the file is still completed; both letter cases of the
  // index column are different columns and both go.
  const QString odd = File("Odd.xml");
  WriteFile(odd, Template("#l2_columns_dbe", "9.9",
                          {"name=\"cn_channels\" displayname=\"x\" width=\"1\" visible=\"1\"",
                           "name=\"cn_Played\" displayname=\"x\" width=\"1\" visible=\"1\""}));
  // No step starts at "9.9", so what changes here is the completion's work alone. It removes
  // cn_channels, which the file kind above was given, and adds cn_library hidden: which columns
  // belong depends on the template's id.
  TColumnTemplateManager::UpgradeFile(odd);
  const QList<TColumnRow> completed = Columns(odd, &version);
  EXPECT_EQ(version, QStringLiteral("9.9"));
  EXPECT_EQ(Find(completed, "cn_channels"), nullptr);
  EXPECT_EQ(Find(completed, "cn_Played"), nullptr);
  EXPECT_EQ(*Find(completed, "cn_library"), (TColumnRow{"cn_library", "Library", 150, 0}));

  const QString both = File("Both.xml");
  WriteFile(both, Template("#l2_columns_afe", "2.4",
                           {"name=\"cn_indexedInDatabase\" displayname=\"x\" width=\"1\" visible=\"1\"",
                            "name=\"cn_IndexedInDatabase\" displayname=\"x\" width=\"1\" visible=\"1\""}));
  // Starting at "2.4" runs only the later steps, and these must remove both spellings, not just
  // the first one found.
  TColumnTemplateManager::UpgradeFile(both);
  const QList<TColumnRow> cleaned = Columns(both);
  EXPECT_EQ(Find(cleaned, "cn_indexedInDatabase"), nullptr);
  EXPECT_EQ(Find(cleaned, "cn_IndexedInDatabase"), nullptr);
}

TEST_F(ColumnTemplates, DuplicatesAddNothingAndLoseOnlyTheFirst)
{
  const QString file = File("Twice.xml");
  WriteFile(file, Template("#l2_columns_dbe", "3.5",
                           {"name=\"cn_artist\" displayname=\"A\" width=\"1\" visible=\"1\"",
                            "name=\"cn_artist\" displayname=\"B\" width=\"2\" visible=\"1\""}));
  TColumnTemplateManager manager(file);
  // The name is already there, so the count stays at 2 although caption and width differ from both
  // entries.
  manager.AddColumn("Artist", "cn_artist", 100, 1);
  EXPECT_EQ(manager.Template().Count(), 2);
  // Only the first match goes: "A" is removed and "B" moves up to index 0.
  manager.RemoveColumn("cn_artist");
  ASSERT_EQ(manager.Template().Count(), 1);
  EXPECT_EQ(manager.Template().Column(0).DisplayName(), QStringLiteral("B"));
}

TEST_F(ColumnTemplates, AMissingOrBrokenFileStartsFromItsBuiltInTemplate)
{
  // The file name picks the built-in template, and its letter case does not matter:
  // filebrowser.xml gets the same one as FileBrowser.xml. A name that is not known, such as
  // Other.xml, falls back to the Album Browser. Unreadable content is treated like no file at all.
  const struct
  {
    const char *Name;
    QByteArray Content; // empty: no file
    const char *Id;
    const char *Description;
  } cases[] = {
      {"FileBrowser.xml", {}, "#l2_columns_afe", "File Browser Default Fields (Lumora Music Manager 2007)"},
      {"filebrowser.xml", "<ColumnsTemplate", "#l2_columns_afe",
       "File Browser Default Fields (Lumora Music Manager 2007)"},
      {"MusicLibrary.xml", "not xml", "#l2_columns_dbe", "Album Browser"},
      {"Other.xml", {}, "#l2_columns_dbe", "Album Browser"},
  };
  for (const auto &c : cases) {
    const QString file = File(c.Name);
    if (!c.Content.isEmpty())
      WriteFile(file, c.Content);
    TColumnTemplateManager::UpgradeFile(file);
    EXPECT_EQ(Xmllint(file), 0) << c.Name;
    const auto upgraded = LoadColumnsTemplate(file);
    EXPECT_EQ(upgraded->Id(), QLatin1String(c.Id)) << c.Name;
    EXPECT_EQ(upgraded->Description(), QLatin1String(c.Description)) << c.Name;
    EXPECT_EQ(upgraded->Version(), QStringLiteral("3.5")) << c.Name;
  }
  // Starting from a built-in template covers a missing file but not a missing folder, where the
  // result cannot be written and the caller gets an exception.
  EXPECT_THROW(TColumnTemplateManager::UpgradeFile(File("no/such/folder/Other.xml")), std::exception);
}

TEST_F(ColumnTemplates, HeaderReadsAndWritesBack)
{
  const QString file = File("MusicLibrary.xml");
  WriteFile(file, Template("#l2_columns_dbe", "3.5",
                           {"name=\"cn_artist\" displayname=\"Artist\" width=\"160\" visible=\"1\"",
                            "name=\"cn_genre\" displayname=\"Genre\" width=\"110\" visible=\"2\"",
                            "name=\"cn_bitrate\" displayname=\"Bitrate\" width=\"55\" visible=\"yes\"",
                            "name=\"cn_rating\" displayname=\"Rating\" width=\"50\" visible=\"1\"",
                            "name=\"cn_tags\" displayname=\"Tags\" width=\"50\" visible=\"0\"",
                            "name=\"cn_length\" displayname=\"Length\" width=\"70\" visible=\"1\"",
                            "name=\"cn_track\" displayname=\"Track\" width=\"40\" visible=\"1\""}));
  QTreeView tree;
  TTrackListModel model;
  tree.setModel(&model);
  QString description;
  // Reads the description into the variable passed in, which is handed back when saving, so it
  // survives the round trip.
  LoadTreeColumnsFromTemplate(&tree, file, nullptr, description, true);
  EXPECT_EQ(description, QStringLiteral("Test"));
  QHeaderView *header = tree.header();
  // The file has seven columns, the header eight: cn_mix is put in front by the loading. A visible
  // of "2" hides the column, while "yes" shows it. Rating and tags ignore the 50 in the file and
  // get fixed widths of 84 and 112 that the user cannot drag.
  const struct
  {
    const char *Id;
    const char *Caption;
    int Width;
    bool Hidden;
    bool Resizable;
    bool Right;
  } expected[] = {
      {"cn_mix", "", 22, false, false, false},          {"cn_artist", "Artist", 160, false, true, false},
      {"cn_genre", "Genre", 110, true, true, false},    {"cn_bitrate", "Bitrate", 55, false, true, true},
      {"cn_rating", "Rating", 84, false, false, false}, {"cn_tags", "Tags", 112, true, false, false},
      {"cn_length", "Length", 70, false, true, true},   {"cn_track", "Track", 40, false, true, true},
  };
  ASSERT_EQ(model.columnCount(), int(std::size(expected)));
  for (int i = 0; i < model.columnCount(); ++i) {
    const auto &e = expected[i];
    SCOPED_TRACE(e.Id);
    EXPECT_EQ(model.Column(i).Id, QLatin1String(e.Id));
    EXPECT_EQ(model.headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), QLatin1String(e.Caption));
    // Qt reports a size of 0 for a hidden section, so the width of a hidden column is kept in the
    // model and read from there.
    EXPECT_EQ(e.Hidden ? model.headerData(i, Qt::Horizontal, kColumnWidthRole).toInt() : header->sectionSize(i),
              e.Width);
    EXPECT_EQ(header->isSectionHidden(i), e.Hidden);
    EXPECT_EQ(header->sectionResizeMode(i) == QHeaderView::Interactive, e.Resizable);
    EXPECT_EQ(bool(model.Column(i).Alignment & Qt::AlignRight), e.Right);
  }

  // Saved: the shown columns in screen order, then each hidden one at min(index, count).
  header->moveSection(header->visualIndex(7), 1); // cn_track right after the mix column
  // Neither this column nor cn_mix may appear in the saved file, although both are shown.
  model.AppendColumn({QStringLiteral("cn_Played"), QStringLiteral("Played")});
  const QString saved = File("Saved.xml");
  // The 2 selects the kind of template, seen below as the id "#l2_columns_dbe".
  SaveTreeColumnsToTemplate(&tree, saved, 2, description);
  EXPECT_EQ(Xmllint(saved), 0);
  QString version;
  const QList<TColumnRow> rows = Columns(saved, &version);
  EXPECT_EQ(version, QStringLiteral("3.5"));
  // The shown columns give track, artist, bitrate, rating, length. Then genre, model index 2, is
  // inserted at 2 and tags, index 5, at 5, which yields this order. The indexes are those of the
  // model, not the screen positions, which moving cn_track has shifted by one.
  const QList<TColumnRow> expectedRows = {
      {"cn_track", "Track", 40, 1},     {"cn_artist", "Artist", 160, 1}, {"cn_genre", "Genre", 110, 0},
      {"cn_bitrate", "Bitrate", 55, 1}, {"cn_rating", "Rating", 84, 1},  {"cn_tags", "Tags", 112, 0},
      {"cn_length", "Length", 70, 1},
  };
  EXPECT_EQ(rows, expectedRows);
  const QByteArray text = ReadFile(saved);
  EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")) << text.left(60).toStdString();
  EXPECT_TRUE(text.contains("<ColumnsTemplate id=\"#l2_columns_dbe\" description=\"Test\" version=\"3.5\">"));

  // A width that is no number fails the reading, and the list paints again afterwards.
  WriteFile(file, Template("#l2_columns_dbe", "3.5", {"name=\"cn_artist\" displayname=\"Artist\" visible=\"1\""}));
  EXPECT_THROW(LoadTreeColumnsFromTemplate(&tree, file, nullptr, description, true), EColumnTemplateError);
  // Painting is off while the columns are rebuilt, so it must be turned on again on the way out of
  // an exception too, or the list would stay frozen.
  EXPECT_TRUE(tree.updatesEnabled());
}

TEST_F(ColumnTemplates, SavingWritesUtf8WhenLatin1CannotHoldACaption)
{
  QTreeView tree;
  TTrackListModel model;
  tree.setModel(&model);
  // Both of these columns are left out when saving, so the result is a template with no columns,
  // which must still be valid XML and load again.
  model.SetColumns({{QStringLiteral("cn_mix"), QString()}, {QStringLiteral("cn_Played"), QStringLiteral("Played")}});
  const QString empty = File("Empty.xml");
  SaveTreeColumnsToTemplate(&tree, empty, 2, QStringLiteral("Nothing"));
  EXPECT_EQ(Xmllint(empty), 0);
  EXPECT_EQ(LoadColumnsTemplate(empty)->Count(), 0);

  // Latin-1 can hold the "é" but not the Cyrillic caption. One such caption is enough to switch
  // the whole file to UTF-8, declaration included.
  model.SetColumns({{QStringLiteral("cn_artist"), QStringLiteral("Исполнитель")},
                    {QStringLiteral("cn_album"), QStringLiteral("Album é")}});
  const QString file = File("Cyrillic.xml");
  SaveTreeColumnsToTemplate(&tree, file, 1, QStringLiteral("Files"));
  EXPECT_TRUE(ReadFile(file).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  QByteArray caption;
  // Reads the caption with a foreign parser, which goes by the declared encoding, so a declaration
  // that did not match the bytes would show. The trim removes the line end xmllint prints.
  EXPECT_EQ(lumora::test::RunProgram("xmllint", {"--xpath", "string(//column[1]/@displayname)", file}, &caption), 0);
  EXPECT_EQ(QString::fromUtf8(caption).trimmed(), QStringLiteral("Исполнитель"));
}

TEST_F(ColumnTemplates, TheDragListWritesItsFormWhenItGoes)
{
  // Sets the saver for the class, not for one tree, so it has to be in place before the first tree
  // is destroyed.
  InstallDragListColumnSaver();
  QStandardItemModel model(0, 3);
  model.setHeaderData(0, Qt::Horizontal, 7, kColumnTagRole);
  // The column with tag 9999 is left out of the saved file; the other two are written with their
  // tags as id.
  model.setHeaderData(1, Qt::Horizontal, 9999, kColumnTagRole);
  model.setHeaderData(2, Qt::Horizontal, 3, kColumnTagRole);
  const QString file = File("Palomir.xml");
  {
    // The inner block ends the tree's life, and its destructor writes the file. The model is
    // declared outside so that it is still there to be read at that moment.
    TVXADragVirtualStringTree tree;
    tree.setModel(&model);
    tree.header()->resizeSection(0, 90);
    tree.header()->setSectionHidden(2, true);
    tree.SetColumnFile(file);
  }
  {
    // A tree that was never given a column file must go quietly, even with the saver installed.
    TVXADragVirtualStringTree unnamed;
    unnamed.setModel(&model);
  }
  // Takes the shared saver out again, so trees destroyed by later tests in the same process do not
  // use it.
  TVXADragVirtualStringTree::SetColumnTemplateSaver(nullptr);
  EXPECT_EQ(Xmllint(file), 0);
  const QByteArray text = ReadFile(file);
  EXPECT_TRUE(text.contains("<ColumnsTemplate id=\"#l2_columns_palomir\" description=\"Palomir Column File\">"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("<column width=\"90\" visible=\"1\" id=\"7\"/>")) << text.toStdString();
  // The hidden column is written too, marked by visible 0. Its width is not part of the check.
  EXPECT_TRUE(text.contains("visible=\"0\" id=\"3\"/>")) << text.toStdString();
  EXPECT_FALSE(text.contains("9999"));
}
