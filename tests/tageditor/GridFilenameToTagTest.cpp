// "Filename to Tag" in the grid tag editor: the values the rows' file names hold go into their
// cells; Undo takes them back; names that fit no template and values that are empty or no number
// leave the cells; verbose mode asks among templates that fit equally well.

#include "GridTemplateFixture.h"

#include "core/seams/CoreSeams.h"
#include "core/app/L2GlobalUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tagtools/filename/FilenameToTagSubUnit.h"
#include "tagtools/filename/TemplateSelectionUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class GridFilenameToTag : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CreateL2Global();
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    Folder =
        lumora::test::MakeTempDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // The user's template, tried before the built-in ones.
    const QString settings = L2Global()->GetFilenameToTagTemplateFolder();
    QFile::remove(settings + QStringLiteral("fn2tsettings.xml"));
    {
      TFilenameToTagSubClass lists(false, settings);
      lists.SetUserTemplates({QStringLiteral("%art - %alb (%rly) - %ctr - %tit [%gen]")});
      ASSERT_TRUE(lists.SaveLists());
    }
    gridtest::WriteGridTemplate(Folder + QStringLiteral("/grid.xml"), QStringLiteral("#lumora_tesm"),
                                {{"cn_artist", true},
                                 {"cn_title", true},
                                 {"cn_album", true},
                                 {"cn_currenttrack", true},
                                 {"cn_relyear", true},
                                 {"cn_genre", true},
                                 {"cn_comment", true},
                                 {"cn_bpm", false}});
    Frame = std::make_unique<TDataEnterFrame>();
    Frame->LoadColumnTemplate(Folder + QStringLiteral("/grid.xml"), gtkSpreadsheet);
    Frame->SetUsageMode(demFiles);
    Frame->SetFileList(&Files);
    Frame->resize(900, 300);
  }
  void TearDown() override
  {
    // Hidden first: a shown top-level frame lays its grid out again while it is being destroyed.
    Frame->hide();
    Frame.reset();
    InstallAutoCorrector({});
    FreeL2Global();
  }
  // One row per file, each holding the same values beforehand.
  void AddFiles(const QStringList &Names)
  {
    for (const QString &name : Names)
      Files.AddFile(name, -1, false);
    Frame->Model()->AppendRows(int(Names.size()));
    for (int row = 0; row < Frame->RowCount(); ++row) {
      Frame->SetCellText(QStringLiteral("cn_title"), QStringLiteral("Old Title"), false, row);
      Frame->SetCellText(QStringLiteral("cn_album"), QStringLiteral("Old Album"), false, row);
      Frame->SetCellText(QStringLiteral("cn_comment"), QStringLiteral("kept"), false, row);
      Frame->SetCellInteger(QStringLiteral("cn_currenttrack"), 9, false, row);
    }
  }
  void Select(int Row)
  {
    Frame->Grid()->selectionModel()->setCurrentIndex(Frame->Model()->index(Row, 0),
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The row's cells as "field=value" over the grid's columns.
  QStringList Row(int Row) const
  {
    QStringList cells;
    for (const char *field :
         {"cn_artist", "cn_title", "cn_album", "cn_currenttrack", "cn_relyear", "cn_genre", "cn_comment"})
      cells << QLatin1String(field) + QLatin1Char('=') +
                   Frame->Model()->DisplayText(Row, Frame->IndexOfColumn(QLatin1String(field)));
    return cells;
  }

  QString Folder;
  TToolFileList Files;
  std::unique_ptr<TDataEnterFrame> Frame;
};

QStringList Cells(const QString &Artist, const QString &Title, const QString &Album, const QString &Track,
                  const QString &Year, const QString &Genre)
{
  return {"cn_artist=" + Artist,
          "cn_title=" + Title,
          "cn_album=" + Album,
          "cn_currenttrack=" + Track,
          "cn_relyear=" + Year,
          "cn_genre=" + Genre,
          QStringLiteral("cn_comment=kept")};
}

} // namespace

TEST_F(GridFilenameToTag, EveryRowTakesWhatItsNameHoldsAndUndoTakesItBack)
{
  Frame->UseCapitalizerAction->setChecked(false);
  AddFiles({QStringLiteral("/music/In/03 - Ona Vale - First Light.mp3"),
            QStringLiteral("/music/In/Ona Vale - Night Songs (2004) - 07 - Lanterns [Chamber Pop].flac"),
            // Fits no template: "=" is in no value.
            QStringLiteral("/music/In/song=1.mp3"),
            // Only the name counts, never the folder.
            QStringLiteral("/music/01 - Folder Artist - Folder Title/take=2.m4a"),
            // A track number of 0 leaves the cell.
            QStringLiteral("/music/In/00 - Rue Lamp - Quiet.ogg")});
  // The first row had several artists: the name's artist takes their place.
  Frame->SetCellText(QStringLiteral("cn_artist"), QStringLiteral("Ann feat. Bo"), false, 0);
  Frame->Model()->SetCell(0, kMultipleArtistsCell, true);
  Frame->Model()->SetCell(0, kArtistsCell, QStringLiteral("|Ann|feat.|Bo|"));
  Frame->show();
  const QList<QList<QVariant>> before = Frame->Model()->Rows();
  ASSERT_FALSE(Frame->UndoAction->isEnabled());

  // No row selected: every row.
  Frame->FN2TAction->trigger();

  const QList<QStringList> expected = {
      Cells("Ona Vale", "First Light", "Old Album", "3", "", ""),
      Cells("Ona Vale", "Lanterns", "Night Songs", "7", "2004", "Chamber Pop"),
      Cells("", "Old Title", "Old Album", "9", "", ""),
      Cells("", "Old Title", "Old Album", "9", "", ""),
      Cells("Rue Lamp", "Quiet", "Old Album", "9", "", ""),
  };
  for (int row = 0; row < int(expected.size()); ++row)
    EXPECT_EQ(Row(row), expected.at(row)) << row;
  EXPECT_FALSE(Frame->Model()->Cell(0, kMultipleArtistsCell).toBool());
  EXPECT_EQ(Frame->Model()->Cell(0, kArtistsCell).toString(), QString());

  ASSERT_TRUE(Frame->UndoAction->isEnabled());
  Frame->UndoAction->trigger();
  EXPECT_EQ(Frame->Model()->Rows(), before);
}

TEST_F(GridFilenameToTag, OneSelectedRowIsTheOnlyOneThatChanges)
{
  AddFiles({QStringLiteral("/m/01 - Ona Vale - One.mp3"), QStringLiteral("/m/02 - Ona Vale - Two.mp3"),
            QStringLiteral("/m/03 - Ona Vale - Three.mp3")});
  Frame->show();
  Select(1);
  Frame->FN2TAction->trigger();
  EXPECT_EQ(Row(0), Cells("", "Old Title", "Old Album", "9", "", ""));
  EXPECT_EQ(Row(1), Cells("Ona Vale", "Two", "Old Album", "2", "", ""));
  EXPECT_EQ(Row(2), Cells("", "Old Title", "Old Album", "9", "", ""));
}

// The menu the grid's right click opens carries both actions; a grid of items without files
// offers them disabled.
TEST_F(GridFilenameToTag, TheContextMenuOffersBothModes)
{
  AddFiles({QStringLiteral("/m/01 - Ona Vale - One.mp3")});
  Frame->resize(900, 720);
  Frame->show();
  QMenu *submenu = Frame->FN2TTBXSubmenuItem;
  ASSERT_NE(submenu, nullptr);
  QStringList captions;
  for (QAction *action : submenu->actions())
    captions << action->text();
  EXPECT_EQ(captions, (QStringList{"Filename to Tag (Non Verbose)", "Filename to Tag (Verbose)"}));
  // The submenu sits between "Extract" and "Calculate BPM".
  auto *contextMenu = qobject_cast<QMenu *>(submenu->parent());
  ASSERT_NE(contextMenu, nullptr);
  const QList<QAction *> items = contextMenu->actions();
  const qsizetype at = items.indexOf(submenu->menuAction());
  ASSERT_GE(at, 1);
  EXPECT_EQ(items.at(at - 1)->text(), QStringLiteral("Extract"));
  EXPECT_EQ(items.at(at + 1), Frame->GetBPMAction);

  // The menu shows at once (popup does not wait for a choice).
  emit Frame->Grid()->customContextMenuRequested(QPoint(40, 10));
  auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
  ASSERT_EQ(menu, contextMenu);
  EXPECT_TRUE(submenu->isEnabled());
  menu->setActiveAction(submenu->menuAction());
  submenu->popup(menu->mapToGlobal(menu->actionGeometry(submenu->menuAction()).topRight()));
  QApplication::processEvents();
  // Both menus onto one picture, where they show.
  QPixmap shot = Frame->window()->grab();
  QPainter painter(&shot);
  for (QWidget *popup : {static_cast<QWidget *>(menu), static_cast<QWidget *>(submenu)})
    painter.drawPixmap(Frame->window()->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
  painter.end();
  shot.save(lumora::test::BinaryDir() + "/grid-filename-to-tag-menu.png");
  submenu->close();
  menu->close();

  Frame->SetFileList(nullptr);
  emit Frame->Grid()->customContextMenuRequested(QPoint(40, 10));
  EXPECT_FALSE(submenu->isEnabled());
  if (QWidget *popup = QApplication::activePopupWidget())
    popup->close();
}

// With the capitalizer on, the texts the names give pass the autocorrect with its replacements
// first; texts typed afterwards take the ordinary order again.
TEST_F(GridFilenameToTag, NamesPassTheAutocorrectReplacementsFirst)
{
  QList<QPair<QString, bool>> corrected;
  InstallAutoCorrector([&corrected](const QString &Text, bool ReplaceFirst) {
    corrected.append({Text, ReplaceFirst});
    return Text.toUpper();
  });
  Frame->UseCapitalizerAction->setChecked(true);
  AddFiles({QStringLiteral("/m/04 - ona vale - small hours.mp3")});
  Frame->FN2TAction->trigger();
  EXPECT_EQ(Row(0), Cells("ONA VALE", "SMALL HOURS", "Old Album", "4", "", ""));
  EXPECT_EQ(corrected, (QList<QPair<QString, bool>>{{"ona vale", true}, {"small hours", true}}));
  corrected.clear();
  EXPECT_EQ(Frame->Tools().CorrectedText(QStringLiteral("typed")), QStringLiteral("TYPED"));
  EXPECT_EQ(corrected, (QList<QPair<QString, bool>>{{"typed", false}}));
}

// "01 - A - B - C" fits "%ctr - %art - %alb - %tit" and "%ctr - %alb - %art - %tit" alike: the
// non-verbose run takes the first, the verbose one asks; leaving the question changes nothing.
TEST_F(GridFilenameToTag, VerboseModeAsksAmongEqualTemplatesAndLeavingTheQuestionKeepsTheRow)
{
  Frame->UseCapitalizerAction->setChecked(false);
  AddFiles({QStringLiteral("/m/01 - Left - Middle - Right.mp3")});
  Frame->show();
  Frame->FN2TAction->trigger();
  EXPECT_EQ(Row(0), Cells("Left", "Right", "Middle", "1", "", ""));
  Frame->UndoAction->trigger();

  TScriptedMessageBoxService answers({mrYes});
  QStringList offered;
  QString step = QStringLiteral("choose");
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto *form = qobject_cast<TTemplateSelectionForm *>(QApplication::activeModalWidget());
    if (!form || !form->isVisible())
      return;
    offered.clear();
    QTreeWidget *list = form->TemplatesListView();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
      offered << list->topLevelItem(i)->text(0);
    if (step == QLatin1String("choose")) {
      const QList<QTreeWidgetItem *> found =
          list->findItems(QStringLiteral("%ctr - %alb - %art - %tit"), Qt::MatchExactly);
      if (!found.isEmpty())
        list->setCurrentItem(found.first());
      form->grab().save(lumora::test::BinaryDir() + "/grid-filename-to-tag-multiple-templates.png");
      step = QStringLiteral("chosen");
      form->OkBtn()->click();
    } else {
      step = QStringLiteral("left");
      form->AbortBtn()->click();
    }
  });
  watch.start(10);
  Frame->FN2TVerboseAction->trigger();
  EXPECT_EQ(step, QStringLiteral("chosen")) << "the dialog opened";
  EXPECT_TRUE(offered.contains(QStringLiteral("%ctr - %art - %alb - %tit"))) << offered.join(',').toStdString();
  EXPECT_EQ(Row(0), Cells("Middle", "Right", "Left", "1", "", ""));

  Frame->UndoAction->trigger();
  const QList<QList<QVariant>> before = Frame->Model()->Rows();
  Frame->FN2TVerboseAction->trigger();
  EXPECT_EQ(step, QStringLiteral("left"));
  EXPECT_EQ(answers.Asked().size(), 1);
  EXPECT_EQ(Frame->Model()->Rows(), before);
}
