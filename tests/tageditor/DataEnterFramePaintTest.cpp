/*
 * Checks what the grid shows for its cells and headers: pictures, captions, the lock tint, grey
 * text and fitted column widths. Most checks ask the model for a display role and compare the
 * answer with the lists in the shared resource module, so no screen has to be read. That module
 * must be in place before the frame is built and must outlast it. Two tests also save a picture of
 * the grid for a person to look at.
 */
#include "core/files/ToolFileListUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include "GridTemplateFixture.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QStyleOptionViewItem>
#include <QPixmap>

#include <gtest/gtest.h>

namespace DataEnterFramePaintTest_cpp {

namespace {

// Serves both to build the template and to walk the columns in the lock test, so a field added
// here is checked for locking as well.
constexpr const char *kFields[] = {"cn_title",    "cn_rating",    "cn_quality", "cn_releasetype", "cn_obscure",
                                   "cn_ISRC",     "cn_CatalogID", "cn_encoder", "cn_produced",    "cn_softwaresettings",
                                   "cn_language", "cn_artist"};

class DataEnterFramePaintTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const QString folder = lumora::test::MakeTempDir(QStringLiteral("gridpaint"));
    QList<QPair<const char *, bool>> fields;
    for (const char *field : kFields)
      fields.append({field, true});
    const QString file = gridtest::WriteGridTemplate(folder + QStringLiteral("/grid.xml"),
                                                     QStringLiteral("#lumora_custom_items"), fields);
    // A module is made only if none is set yet. Resources then stays empty otherwise, which tells
    // TearDown whether the shared pointer is this fixture's to clear.
    if (!ResourceDataModule()) {
      Resources = std::make_unique<TResourceDataModule>();
      SetResourceDataModule(Resources.get());
    }
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(file, gtkCustomItems);
  }
  void TearDown() override
  {
    // The frame goes while its pictures are still reachable; only then is the shared pointer
    // cleared, and the module itself dies with the fixture.
    Frame.reset();
    if (Resources)
      SetResourceDataModule(nullptr);
  }
  QModelIndex Index(int Row, const char *Field) const
  {
    return Frame->Model()->index(Row, Frame->IndexOfColumn(QLatin1String(Field)));
  }

  std::unique_ptr<TResourceDataModule> Resources;
  std::unique_ptr<TDataEnterFrame> Frame;
};

} // namespace

TEST_F(DataEnterFramePaintTest, ValueCellsShowThePictureOfTheirStepAndNothingBetweenSteps)
{
  // Rating and cn_obscure values fit steps of 25.5: 153 is step 6, 255 is step 10 and 51 is step
  // 2, while 100 falls between two steps and 0 has no picture. Quality and release type use the
  // value itself as the index, and 7 and 13 have no picture.
  const struct
  {
    const char *Field;
    int Value;
    // A pointer to member, so a case names a list and the module is applied when comparing. It is
    // null only where Picture is -1, and that branch never uses it.
    const QList<QPixmap> TResourceDataModule::*List;
    int Picture; // -1: none
    bool Caption;
  } cases[] = {
      {"cn_rating", 153, &TResourceDataModule::RatingPngImageList, 6, false},
      {"cn_rating", 255, &TResourceDataModule::RatingPngImageList, 10, false},
      {"cn_rating", 100, nullptr, -1, false},
      {"cn_rating", 0, nullptr, -1, false},
      {"cn_quality", 3, &TResourceDataModule::QualityPngImageList, 3, true},
      {"cn_quality", 7, nullptr, -1, false},
      {"cn_releasetype", 12, &TResourceDataModule::ReleaseTypePngImageList, 12, true},
      {"cn_releasetype", 13, nullptr, -1, false},
      {"cn_obscure", 51, &TResourceDataModule::PopularityPngImageList, 2, true},
      {"cn_obscure", 100, nullptr, -1, false},
  };
  Frame->AddTrack();
  for (const auto &c : cases) {
    Frame->Model()->SetCell(0, Frame->IndexOfColumn(QLatin1String(c.Field)), c.Value);
    const QVariant picture = Index(0, c.Field).data(Qt::DecorationRole);
    const QString caption = Index(0, c.Field).data(Qt::DisplayRole).toString();
    if (c.Picture < 0) {
      EXPECT_FALSE(picture.isValid()) << c.Field << " " << c.Value;
    } else {
      ASSERT_TRUE(picture.canConvert<QPixmap>()) << c.Field << " " << c.Value;
      // Compared as images, because QPixmap has no equality operator.
      EXPECT_EQ(picture.value<QPixmap>().toImage(), (ResourceDataModule()->*c.List).at(c.Picture).toImage())
          << c.Field << " " << c.Value;
    }
    // A rating shows its picture alone; the other three fields put words beside it. A value
    // without a picture has no words either.
    EXPECT_EQ(!caption.isEmpty(), c.Caption) << c.Field << " " << c.Value << " " << caption.toStdString();
  }
  // The rating strip keeps its width in the cell.
  Frame->Model()->SetCell(0, Frame->IndexOfColumn(QStringLiteral("cn_rating")), 153);
  QStyleOptionViewItem option;
  Frame->Delegate()->initStyleOption(&option, Index(0, "cn_rating"));
  // The size is in device-independent units, so the check also holds on a screen with a scale
  // factor, where the pixmap has more pixels.
  EXPECT_EQ(option.decorationSize, ResourceDataModule()->RatingPngImageList.at(6).deviceIndependentSize().toSize());
}

TEST_F(DataEnterFramePaintTest, CellsAFilesFormatCannotHoldAreLockedAndTintedInFileMode)
{
  TToolFileList files;
  // Rows take their format from the file at the same position: row 0 is m4a, row 1 mp3 and row 2
  // wma.
  for (const char *name : {"/music/a.m4a", "/music/b.mp3", "/music/c.wma"})
    files.AddFile(QLatin1String(name), -1, false);
  Frame->SetFileList(&files);
  for (int i = 0; i < 3; ++i)
    Frame->AddTrack();
  const QColor tint(255, 239, 239);
  // The second pass keeps the same files but leaves file mode, and then no cell may be locked.
  for (const quint8 mode : {quint8(demFiles), quint8(demCustomItems)}) {
    Frame->SetUsageMode(mode);
    const bool files3 = mode == demFiles;
    for (const char *field : kFields) {
      const QString id = QLatin1String(field);
      // The m4a row locks five fields and the wma row only the language. The mp3 row locks none,
      // so it shows that a lock belongs to a row and not to a whole column.
      const bool m4aLocked = files3 && (id == QLatin1String("cn_ISRC") || id == QLatin1String("cn_CatalogID") ||
                                        id == QLatin1String("cn_encoder") || id == QLatin1String("cn_produced") ||
                                        id == QLatin1String("cn_softwaresettings"));
      const bool wmaLocked = files3 && id == QLatin1String("cn_language");
      const bool locked[] = {m4aLocked, false, wmaLocked};
      for (int row = 0; row < 3; ++row) {
        const QModelIndex index = Index(row, field);
        // The edit flag and the tint are checked together, so a cell can't look locked and still
        // be editable, or the reverse.
        EXPECT_EQ(!(index.flags() & Qt::ItemIsEditable), locked[row])
            << field << " row " << row << " mode " << int(mode);
        EXPECT_EQ(index.data(Qt::BackgroundRole).value<QColor>() == tint, locked[row]) << field << " row " << row;
      }
    }
  }
  // A look at the grid in file mode, with the value pictures.
  Frame->SetUsageMode(demFiles);
  for (int row = 0; row < 3; ++row) {
    // Gives 51, 102 and 153, which are whole steps, so each row has a rating picture.
    Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_rating")), 51 * (row + 1));
    Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_quality")), row + 1);
    Frame->Model()->SetCell(row, Frame->IndexOfColumn(QStringLiteral("cn_releasetype")), row + 1);
    Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Song %1").arg(row + 1), false, row);
  }
  Frame->resize(1100, 200);
  Frame->show();
  // The content of the picture is not checked, only that it could be saved.
  EXPECT_TRUE(Frame->grab().save(lumora::test::BinaryDir() + QStringLiteral("/grid-file-mode.png")));
}

TEST_F(DataEnterFramePaintTest, SeveralArtistsShowTheirDisplayFormGreyed)
{
  Frame->AddTrack();
  Frame->AddTrack();
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("A feat. B"), false, 0);
  // Only this mark makes the difference; row 1 has plain text and stays in the normal colour.
  Frame->Model()->SetCell(0, kMultipleArtistsCell, true);
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Solo"), false, 1);
  EXPECT_EQ(Index(0, "cn_artist").data(Qt::DisplayRole).toString(), QStringLiteral("A feat. B"));
  EXPECT_TRUE(Index(0, "cn_artist").data(Qt::ForegroundRole).isValid());
  EXPECT_FALSE(Index(1, "cn_artist").data(Qt::ForegroundRole).isValid());

  // Only that cell carries the button of the artists' editor; OK there keeps the list.
  Frame->Model()->SetCell(0, kArtistsCell, QStringLiteral("|A|feat.|B|"));
  // The button needs both a marked row and the artist column: row 1 fails the first, the title
  // cell the second.
  EXPECT_TRUE(Frame->HasArtistsButton(Index(0, "cn_artist")));
  EXPECT_FALSE(Frame->HasArtistsButton(Index(1, "cn_artist")));
  EXPECT_FALSE(Frame->HasArtistsButton(Index(0, "cn_title")));
  bool shown = false;
  // Queued before the editor opens, because EditMultipleArtists does not return until the dialog
  // closes. The dialog's own event loop runs this and clicks OK. If another window or none is
  // active, shown stays false.
  QTimer::singleShot(0, [&] {
    if (auto *form = qobject_cast<TEditMultipleArtistsForm *>(QApplication::activeModalWidget())) {
      shown = true;
      // "feat." joins the two artists and does not take a row of its own.
      EXPECT_EQ(form->Grid()->rowCount(), 2);
      form->OKButton()->click();
    }
  });
  Frame->EditMultipleArtists(0);
  EXPECT_TRUE(shown);
  // OK without a change must leave the shown text, the mark and the stored form as they were.
  EXPECT_EQ(Index(0, "cn_artist").data(Qt::DisplayRole).toString(), QStringLiteral("A feat. B"));
  EXPECT_TRUE(Frame->Model()->Cell(0, kMultipleArtistsCell).toBool());
  EXPECT_EQ(Frame->Model()->Cell(0, kArtistsCell).toString(), QStringLiteral("|A|feat.|B|"));
  Frame->resize(900, 120);
  Frame->show();
  EXPECT_TRUE(Frame->grab().save(lumora::test::BinaryDir() + QStringLiteral("/grid-multiple-artists.png")));
}

TEST_F(DataEnterFramePaintTest, HeadersShowTheirFieldsPictureAndAutoFitSizesTheColumnsToTheirContents)
{
  const TResourceDataModule &resources = *ResourceDataModule();
  const auto headerPicture = [&](const char *Field) {
    return Frame->Model()->headerData(Frame->IndexOfColumn(QLatin1String(Field)), Qt::Horizontal, Qt::DecorationRole);
  };
  struct TCase
  {
    const char *Field;
    int Image;
  };
  for (const TCase &c : {TCase{"cn_artist", 0}, TCase{"cn_title", 13}, TCase{"cn_rating", 5},
                         TCase{"cn_releasetype", 6}, TCase{"cn_quality", 10}, TCase{"cn_obscure", 20}}) {
    const QVariant picture = headerPicture(c.Field);
    // Fatal, since a missing picture would make the comparison below meaningless.
    ASSERT_TRUE(picture.canConvert<QPixmap>()) << c.Field;
    EXPECT_EQ(picture.value<QPixmap>().toImage(), resources.HeaderPngImageList.at(c.Image).toImage()) << c.Field;
  }
  for (const char *field : {"cn_ISRC", "cn_language"})
    EXPECT_FALSE(headerPicture(field).isValid()) << field << " has no picture";
  // Asked of the template manager directly, because these two columns are not part of this grid.
  EXPECT_EQ(TFieldEditorTemplateManager::ColumnIconIndex(QStringLiteral("cn_length")), 12);
  EXPECT_EQ(TFieldEditorTemplateManager::ColumnIconIndex(QStringLiteral("cn_totaltracks")), 24);

  Frame->AddTrack();
  Frame->AddTrack();
  Frame->SetCellText(QStringLiteral("cn_title"),
                     QStringLiteral("A title far longer than the column it starts in, by a good margin"), false, 1);
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Ab"), false, 0);
  Frame->resize(900, 300);
  Frame->show();
  QHeaderView *header = Frame->Grid()->header();
  const int title = Frame->IndexOfColumn(QStringLiteral("cn_title"));
  const int artist = Frame->IndexOfColumn(QStringLiteral("cn_artist"));
  // One column starts too narrow and the other too wide, so the fit has to work in both
  // directions.
  header->resizeSection(title, 60);
  header->resizeSection(artist, 300);
  Frame->AutoFitAction->trigger();
  const QFontMetrics metrics(Frame->Grid()->font());
  // At least the text's width, as the cell may add margins.
  EXPECT_GE(header->sectionSize(title), metrics.horizontalAdvance(Frame->GetCellText(QStringLiteral("cn_title"), 1)));
  EXPECT_LT(header->sectionSize(artist), 300) << "a short column narrows";
  // Columns that show pictures come out at set widths; no row here has a value in them.
  EXPECT_EQ(header->sectionSize(Frame->IndexOfColumn(QStringLiteral("cn_rating"))), 80);
  EXPECT_EQ(header->sectionSize(Frame->IndexOfColumn(QStringLiteral("cn_releasetype"))), 120);
}

} // namespace DataEnterFramePaintTest_cpp
