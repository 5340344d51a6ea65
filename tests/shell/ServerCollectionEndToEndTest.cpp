// A collection on a database server, as its user meets it in the program's windows: the server
// (one of the test's own) stops and starts under the running program, is away when the program
// starts, and keeps latin1 tables; the status bar names the collection, each message names the
// server and the reason, never a statement, and browse, add and tag save work once it is back.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"
#include "PrivateMariaDb.h"

#include "browser/DatabaseBrowserFileListViewUnit.h"
#include "browser/BrowserSearchToolbarUnit.h"
#include "browser/LumoraBrowserViewFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "browser/tracklist/DBEContainerUnit.h"
#include "database/ServerDatabaseSql.h"
#include "database/collection/DataModuleLumora.h"
#include "database/schema/DBCreatorSql.h"
#include "database/schema/UpgradeDataModule.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "shell/program/LumoraCompositionRootUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"
#include "shell/actions/AddSyncActionsUnit.h"
#include "shell/actions/TagWriteBackActionsUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "ui/dialogs/DSAMsgUnit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QStatusBar>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace ServerCollectionEndToEndTest_cpp {

using namespace lumora::test;

// A collection on the server as the database manager makes one; Sql: how its database is made.
void makeCollection(const TPrivateMariaDb &Server, const QString &Name, const QString &Sql)
{
  {
    TAdoConnection admin(Server.Info(QString()));
    admin.Execute(Sql);
  }
  TAdoConnection database(Server.Info(Name));
  TDBCreatorSQL::CreateTables(dtMySQL, database);
  TDBCreatorSQL::CreateIndexes(dtMySQL, database, false);
  TUpgradeDataModule::FillGenreStyles(database, dtMySQL);
}

// The program's settings name the server collection.
void chooseServerCollection(const TPrivateMariaDb &Server, const QString &Name)
{
  ResetProgramState();
  InstallShellServices();
  InstallProgram();
  TRegLumora settings;
  settings.SetDatabaseType(3);
  settings.SetDatabaseServerName(Server.Socket());
  settings.SetDatabaseName(Name);
  settings.SetDatabaseUserName(QStringLiteral("root"));
}

QString panelText(TLumoraMainForm &Form)
{
  auto *panel = Form.findChild<QLabel *>(QStringLiteral("CollectionStatePanel"));
  return panel ? panel->text() : QStringLiteral("(no panel)");
}

// Whether the collection's panel shows whole, inside the window.
bool panelShowsWhole(TLumoraMainForm &Form)
{
  auto *panel = Form.findChild<QLabel *>(QStringLiteral("CollectionStatePanel"));
  return panel && panel->isVisible() && panel->width() >= panel->sizeHint().width() &&
         panel->mapTo(&Form, QPoint(panel->width(), 0)).x() <= Form.width();
}

QString panelTip(TLumoraMainForm &Form)
{
  auto *panel = Form.findChild<QLabel *>(QStringLiteral("CollectionStatePanel"));
  return panel ? panel->toolTip() : QString();
}

void expectNoStatement(const QStringList &Messages)
{
  for (const QString &message : Messages)
    for (const char *word : {"SELECT", "INSERT", "UPDATE", "DELETE", " FROM ", " WHERE "})
      EXPECT_FALSE(message.contains(QLatin1String(word))) << message.toStdString();
}

// Adds Folder through the add dialog and waits for the job.
void addFolder(TLumoraMainForm &Form, const QString &Folder)
{
  TActionDataModule &actions = *Form.ActionDataModule();
  QTimer::singleShot(0, [&] {
    auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->SetInitialFolder(Folder);
    dialog->Buttons()->button(QDialogButtonBox::Ok)->click();
  });
  actions.FindAction("AddFilesWizardAction")->trigger();
  ASSERT_TRUE(WaitUntil([&] { return !actions.AddSync().AddJobRunning(); }));
}

// The title of the track list's first row, changed in the tag editor and saved; waits for the save.
void saveTitle(TLumoraMainForm &Form, const QString &Title)
{
  TActionDataModule &actions = *Form.ActionDataModule();
  TVXADBEContainer &list = *Form.DatabaseList()->Container();
  QItemSelectionModel *selection = Form.DatabaseList()->Tree()->selectionModel();
  selection->clearSelection();
  selection->select(list.Model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Form.DatabaseList()->Tree()->setFocus();
  TLumoraSession::GetSession()->SetActiveFileListName(Form.DatabaseList()->Tree()->objectName());
  QCoreApplication::processEvents();
  bool edited = false;
  QTimer editor;
  editor.setInterval(20);
  QObject::connect(&editor, &QTimer::timeout, [&] {
    auto *dialog = qobject_cast<TTagEditorWizardDialog *>(QApplication::activeModalWidget());
    if (!dialog || edited)
      return;
    edited = true;
    auto *title = dialog->findChild<TVXACombo *>(QStringLiteral("ctrl_cmb_zzTITL"));
    ASSERT_TRUE(title);
    title->SetEditText(Title);
    dialog->NextButton()->click();
    // A save the collection refused leaves the editor open with the change: the user closes it,
    // and is asked (through the program's messages) whether to drop the change.
    if (dialog->isVisible())
      dialog->reject();
  });
  editor.start();
  actions.FindAction("TagEditorAction")->trigger();
  editor.stop();
  ASSERT_TRUE(edited) << "the tag editor opened";
  ASSERT_TRUE(WaitUntil([&] { return !actions.TagWriteBack().WriterRunning(); }));
}

// The music library's artists, as the user's clicks reach them (through the event loop): Refresh,
// then the artists opened. Whether the artist's initial is listed.
bool browseArtists(TLumoraMainForm &Form, const char *Initial)
{
  Form.BrowserFrame()->ViewAction(2)->trigger();
  QCoreApplication::processEvents();
  TCustomBrowserViewFrame *library = Form.MusicLibrary();
  QTimer::singleShot(0, library, [library] {
    library->RefreshAction();
    if (TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70))
      library->Tree()->expand(library->Model()->IndexOf(artists));
  });
  WaitUntil([] { return false; }, 300);
  TCustomBrowserViewFrame::TItem *artists = library->FindRoot(70);
  return artists && TCustomBrowserViewFrame::FindChild(artists, Initial);
}

} // namespace ServerCollectionEndToEndTest_cpp

using namespace ServerCollectionEndToEndTest_cpp;

TEST(ServerCollectionEndToEnd, WhileTheServerIsAwayEachActionSaysSoAndOnceItIsBackBrowseAddAndTagSaveWork)
{
  TPrivateMariaDb server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  makeCollection(server, "lumora", ServerDatabaseSql::CreateDatabaseSql(TAdoEngine::MySQL, "lumora"));
  const QString scratch = MakeTempDir("server-e2e");
  MakeSources(scratch);
  const QString first = scratch + "/first", second = scratch + "/second";
  MakeTracks(scratch, {{first + "/Ona Vale/Light/01.mp3", "Ona Vale", "Light", "Song 1", "1", "2005"},
                       {first + "/Ona Vale/Light/02.mp3", "Ona Vale", "Light", "Song 2", "2", "2005"},
                       {second + "/Bo Berg/Beta/01.mp3", "Bo Berg", "Beta", "Song 3", "1", "2002"}});
  chooseServerCollection(server, "lumora");
  TScriptedMessageBoxService answers;

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    EXPECT_EQ(panelText(Form), "Collection: lumora on the local server");
    addFolder(Form, first);
    ASSERT_EQ(server.Sql("SELECT COUNT(*) FROM tblDetail", "lumora"), "2");
    ASSERT_TRUE(browseArtists(Form, "O"));

    server.Stop();
    const qsizetype before = answers.Asked().size();
    EXPECT_FALSE(browseArtists(Form, "O"));
    const QStringList away = answers.Asked().mid(before);
    ASSERT_FALSE(away.isEmpty()) << "the failed browse said nothing";
    EXPECT_EQ(away.size(), 1) << away.join("\n---\n").toStdString();
    for (const QString &message : away)
      EXPECT_TRUE(
          message.contains("database \"lumora\" on the MySQL server " + server.Socket() + " cannot be reached: "))
          << message.toStdString();
    expectNoStatement(away);
    EXPECT_TRUE(WaitUntil([&] { return panelText(Form) == "Server away: lumora on the local server"; }, 5000))
        << panelText(Form).toStdString();
    EXPECT_TRUE(panelTip(Form).contains(server.Socket() + " cannot be reached: ")) << panelTip(Form).toStdString();
    QCoreApplication::processEvents();
    EXPECT_TRUE(panelShowsWhole(Form));
    Form.grab().save(BinaryDir() + "/server-collection-away.png");
    // A search a while later: the track list that cannot be read says so as well.
    WaitUntil([] { return false; }, 2100);
    const qsizetype beforeSearch = answers.Asked().size();
    TBrowserSearchToolbar *search = Form.BrowserFrame()->SearchToolbar();
    search->SearchEdit()->setText("Song");
    search->GoAction()->trigger();
    Form.DatabaseList()->Container()->WaitForFill();
    QCoreApplication::processEvents();
    const QStringList searched = answers.Asked().mid(beforeSearch);
    ASSERT_EQ(searched.size(), 1) << searched.join("\n---\n").toStdString();
    EXPECT_TRUE(searched.first().contains("database \"lumora\" on the MySQL server " + server.Socket() +
                                          " cannot be reached: "))
        << searched.first().toStdString();
    expectNoStatement(searched);

    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    const qsizetype back = answers.Asked().size();
    EXPECT_TRUE(browseArtists(Form, "O")) << "the library lists the artist again";
    addFolder(Form, second);
    EXPECT_EQ(server.Sql("SELECT COUNT(*) FROM tblDetail", "lumora"), "3");
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    Form.BrowserFrame()->ViewAction(2)->trigger();
    EXPECT_TRUE(WaitUntil([&] { return list.GetTotalCount() == 3 && !list.IsFilling(); }, 10000))
        << list.GetTotalCount();
    const QString title = QStringLiteral("Łódź Кино 東京 🎉");
    saveTitle(Form, title);
    EXPECT_EQ(server.Sql("SELECT COUNT(*) FROM tblDetail WHERE title = '" + title + "'", "lumora"), "1");
    EXPECT_EQ(answers.Asked().mid(back), QStringList()) << "once it is back nothing fails";
    EXPECT_TRUE(WaitUntil([&] { return panelText(Form).startsWith("Collection: "); }, 5000))
        << panelText(Form).toStdString();
    Form.grab().save(BinaryDir() + "/server-collection-back.png");
  });
}

TEST(ServerCollectionEndToEnd, AServerAwayAtTheStartOffersToTryAgainAndOpensItsCollectionOnceItAnswers)
{
  TPrivateMariaDb server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  makeCollection(server, "lumora", ServerDatabaseSql::CreateDatabaseSql(TAdoEngine::MySQL, "lumora"));
  server.Stop();
  chooseServerCollection(server, "lumora");
  // The real message window, clicked as the user clicks it.
  InstallWidgetMessageBoxService();
  QStringList shown;
  QTimer clicker;
  clicker.setInterval(50);
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
      return;
    shown << box->text();
    if (shown.size() == 1) {
      box->grab().save(BinaryDir() + "/server-collection-start-choices.png");
      // Tried again while it is still away: the same question once more.
      box->findChild<QPushButton *>("Choice0")->click();
    } else if (shown.size() == 2) {
      ASSERT_TRUE(server.Start()) << server.Error().toStdString();
      box->findChild<QPushButton *>("Choice0")->click();
    } else {
      box->accept();
    }
  });
  clicker.start();
  Start([&](TLumoraMainForm &Form) {
    clicker.stop();
    EXPECT_EQ(panelText(Form), "Collection: lumora on the local server");
    EXPECT_EQ(Form.findChild<QLabel *>("CollectionStatePanel")->toolTip(),
              "database \"lumora\" on the MySQL server " + server.Socket());
    // At the window's first size, too.
    EXPECT_TRUE(WaitUntil([&] { return panelShowsWhole(Form); }, 2000)) << Form.width();
    Form.grab().save(BinaryDir() + "/server-collection-start-opened.png");
  });
  InstallMessageBoxService(nullptr);
  ASSERT_EQ(shown.size(), 2) << shown.join("\n---\n").toStdString();
  for (const QString &text : shown) {
    EXPECT_TRUE(text.startsWith("The music collection database \"lumora\" on the MySQL server " + server.Socket() +
                                " could not be opened."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("No server answers there: it is not running, or it listens elsewhere.\n(Can't "
                              "connect to local server through socket"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("<not found>"));
  }
}

TEST(ServerCollectionEndToEnd, AServerAwayAtTheStartLeftForTheLocalCollectionRecordsTheLocalOneAsOpen)
{
  TPrivateMariaDb server;
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  makeCollection(server, "lumora", ServerDatabaseSql::CreateDatabaseSql(TAdoEngine::MySQL, "lumora"));
  server.Stop();
  chooseServerCollection(server, "lumora");
  // Twice "Work on the local collection": the local collection is made at the first start and
  // there already at the second.
  for (int run = 0; run < 2; ++run) {
    TScriptedMessageBoxService answers({2});
    Start([&](TLumoraMainForm &Form) {
      const TAdoConnectionInfo open = TLumoraDataModules::Get()->Collection().DBEConnection().Info();
      ASSERT_EQ(open.Engine, TAdoEngine::SQLite);
      EXPECT_EQ(panelText(Form), "Collection: " + QFileInfo(open.FileName).fileName());
      // The database manager's list marks the local file as the open one, not the server.
      TAdoDataSet active(TLumoraDataModules::Get()->System().Connection());
      active.Open("SELECT database_path, database_filename, database_type FROM tblDatabases WHERE "
                  "database_is_active = 1");
      QStringList rows;
      for (; !active.Eof(); active.Next())
        rows << active.AsString("database_path") + "|" + active.AsString("database_filename") + "|" +
                    active.AsString("database_type");
      ASSERT_EQ(rows.size(), 1) << run << rows.join("\n").toStdString();
      EXPECT_TRUE(rows.first().endsWith("|" + QFileInfo(open.FileName).fileName() + "|"))
          << run << rows.first().toStdString();
    });
    ASSERT_FALSE(answers.Asked().isEmpty());
    EXPECT_TRUE(answers.Asked().first().contains("could not be opened")) << answers.Asked().first().toStdString();
  }
}

// The program's messages, answered with their default; an error is shown as the user sees it,
// over the window it belongs to, and saved as a screenshot.
class TShownMessages : public IMessageBoxService
{
public:
  explicit TShownMessages(QString Screenshot)
      : FScreenshot(std::move(Screenshot)), FPrevious(InstalledMessageBoxService())
  {
    InstallMessageBoxService(this);
  }
  ~TShownMessages() override { InstallMessageBoxService(FPrevious); }
  int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult) override
  {
    Texts << Text;
    QWidget *window = QApplication::activeModalWidget();
    if (Type == mtError && window) {
      std::unique_ptr<QMessageBox> box(CreateMessageDialog(Text, Type, Buttons, DefaultResult));
      box->show();
      QCoreApplication::processEvents();
      QPixmap shot = window->grab();
      QPainter painter(&shot);
      painter.drawPixmap(box->frameGeometry().topLeft() - window->frameGeometry().topLeft(), box->grab());
      painter.end();
      shot.save(FScreenshot);
    }
    return DefaultResult;
  }
  QStringList Texts;

private:
  QString FScreenshot;
  IMessageBoxService *FPrevious;
};

TEST(ServerCollectionEndToEnd, ALatin1CollectionSaysAtItsOpeningAtATagSaveAndAtAnAddThatItHoldsOnlyWesternLetters)
{
  TPrivateMariaDb server(QStringLiteral("latin1"));
  ASSERT_TRUE(server.Start()) << server.Error().toStdString();
  // As the database manager once made it: no character set named, the server's latin1 taken.
  makeCollection(server, "oldone", "CREATE DATABASE oldone");
  const QString scratch = MakeTempDir("latin1-e2e");
  MakeSources(scratch);
  const QString file = scratch + "/music/Ona Vale/Light/01.mp3";
  MakeTracks(scratch, {{file, "Ona Vale", "Light", "Cafe", "1", "2005"},
                       {scratch + "/polish/Łódź Trio/Rzeka/01.mp3", "Łódź Trio", "Rzeka", "Wisła", "1", "2004"}});
  chooseServerCollection(server, "oldone");
  TShownMessages answers(BinaryDir() + "/server-collection-latin1-refused.png");

  Start([&](TLumoraMainForm &Form) {
    Form.resize(1280, 860);
    const QStringList atStart = answers.Texts;
    ASSERT_EQ(atStart.size(), 1) << atStart.join("\n---\n").toStdString();
    EXPECT_TRUE(atStart.first().contains("keeps its texts in the character set latin1"))
        << atStart.first().toStdString();
    addFolder(Form, scratch + "/music");
    ASSERT_EQ(server.Sql("SELECT title FROM tblDetail", "oldone"), "Cafe");

    // A title beyond Western letters, saved through the tag editor: refused in words, and
    // neither the file nor its row changes.
    TVXADBEContainer &list = *Form.DatabaseList()->Container();
    Form.BrowserFrame()->ViewAction(2)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return list.GetTotalCount() == 1 && !list.IsFilling(); }, 10000));
    const QByteArray before = ReadFile(file);
    answers.Texts.clear();
    saveTitle(Form, QStringLiteral("Łódź 東 🎵"));
    ASSERT_GE(answers.Texts.size(), 1);
    const QString refused = answers.Texts.first();
    EXPECT_TRUE(refused.contains("The database \"oldone\" on the MySQL server " + server.Socket() +
                                 " cannot store this text: its tables keep their texts in the character set latin1, "
                                 "which holds only Western European letters. Nothing was changed."))
        << refused.toStdString();
    EXPECT_FALSE(refused.contains("Incorrect string value")) << "the server's own words go to the journal";
    expectNoStatement(answers.Texts);
    EXPECT_EQ(answers.Texts.size(), 2) << "the refusal, then the question whether to drop the change: "
                                       << answers.Texts.join("\n---\n").toStdString();
    EXPECT_EQ(server.Sql("SELECT title FROM tblDetail", "oldone"), "Cafe");
    EXPECT_EQ(ReadFile(file), before) << "the file was not written";

    // A folder whose names are beyond Western letters: the add says so in the same words.
    answers.Texts.clear();
    addFolder(Form, scratch + "/polish");
    ASSERT_EQ(answers.Texts.size(), 1) << answers.Texts.join("\n---\n").toStdString();
    EXPECT_EQ(answers.Texts.first(),
              "Some files could not be added:\r\r" + scratch +
                  "/polish/Łódź Trio/Rzeka/01.mp3: The database \"oldone\" "
                  "on the MySQL server " +
                  server.Socket() +
                  " cannot store this text: its tables keep their texts in the "
                  "character set latin1, which holds only Western European letters. Nothing was changed.");
    EXPECT_EQ(server.Sql("SELECT COUNT(*) FROM tblDetail", "oldone"), "1") << "nothing of the file was added";
    for (QWidget *window : QApplication::topLevelWidgets())
      EXPECT_FALSE(window->isVisible() && window->windowTitle().contains("Application Exception"));
  });
}
