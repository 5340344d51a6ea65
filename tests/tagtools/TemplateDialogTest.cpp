/*
 * Checks the dialog that lists, saves and loads XML templates, once through its static list
 * function and then through its modal save and load calls. Test templates are written into the
 * program's own template folders, and the results are compared as captions, file paths and dialog
 * codes. ExecuteSave and ExecuteLoad block while the dialog is open, so the steps that operate it
 * are handed to whenShown before the call. The suite starts the program once and removes no
 * template afterwards, so a new test should use a folder whose contents the other tests do not
 * count on.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using renametest::shot;
using renametest::whenShown;

// Keeps the captions and drops the parallel list of paths. An empty Folder leaves the choice of
// folder to the template kind.
QStringList captions(int Kind, const QString &Folder = {})
{
  QStringList names, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(Kind, names, files, Folder);
  return names;
}

class TemplateDialog : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { renametest::StartProgram(); }
  // Writes a one-element template whose id ties it to a kind. Description goes into the attribute
  // as it is, so a caller has to escape XML characters itself.
  static void Write(const QString &File, const char *Id, const char *Description)
  {
    lumora::test::WriteFile(File, QByteArray("<template id=\"") + Id + "\" description=\"" + Description +
                                      "\" version=\"1\"/>");
  }
};

TEST_F(TemplateDialog, ListsEachKindFromItsFolder)
{
  TL2Global &g = *L2Global();
  const QString columns = g.GetColumnsTemplateFolder();
  // Both column kinds share this folder and are told apart by the id inside the file. A file that
  // cannot be parsed has no id to judge by, so it is listed under its file name for both kinds.
  // Subfolders are searched, hidden ones are not.
  Write(columns + "afe.xml", "#l2_columns_afe", "Explorer set");
  Write(columns + "dbe.xml", "#l2_columns_dbe", "Database set");
  lumora::test::WriteFile(columns + "broken.xml", "<template id=");
  Write(columns + "sub/deeper.xml", "#l2_columns_afe", "In a subfolder");
  Write(columns + ".hidden/secret.xml", "#l2_columns_afe", "Hidden");
  // The order follows the paths, not the captions: afe.xml, broken.xml, sub/deeper.xml.
  EXPECT_EQ(captions(wtkColumns), QStringList({"Explorer set", "broken.xml", "In a subfolder"}));
  EXPECT_EQ(captions(wtkColumnsDBE), QStringList({"broken.xml", "Database set"}));

  // The description is escaped twice: reading the XML turns "&amp;lt;" into "&lt;", and the
  // caption must then show "<".
  Write(g.GetTracksEditorTemplateFolder() + "grid.xml", "#lumora_tesm", "Grid &amp;lt;fields&amp;gt;");
  EXPECT_EQ(captions(wtkTracksEditor), QStringList({"Grid <fields>"}));
  EXPECT_EQ(captions(wtkRipGrid), captions(wtkTracksEditor));

  const QString languages = lumora::test::MakeTempDir("languages") + "/";
  lumora::test::WriteFile(languages + "English.xml",
                          "<lumoralanguage><metadata><name>English "
                          "(UK)</name><author>A</author><language>English</language></metadata></lumoralanguage>");
  // An index file lies beside the language file and must not turn up as a language.
  lumora::test::WriteFile(languages + "english_trindex.xml", "<index/>");
  // No folder is passed for languages below; the list comes from the folder of the active language
  // file. The caption is "English", not the "English (UK)" of the name element.
  g.Settings().SetActiveLanguageFile(languages + "English.xml");
  QStringList names, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(wtkLanguage, names, files);
  EXPECT_EQ(names, QStringList({"English"}));
  EXPECT_EQ(files, QStringList({languages + "English.xml"}));

  const QString own = lumora::test::MakeTempDir("queries");
  Write(own + "/mine.xml", "#Lumora2_dbq", "Mine");
  Write(g.GetSmartPlaylistsTemplateFolder() + "shared.xml", "#Lumora2_dbq", "Shared");
  Write(g.GetAdvancedSearchesTemplateFolder() + "search.xml", "#Lumora2_advsearch", "Search");
  // A folder given by the caller replaces the default one for queries, so "Shared" is absent here
  // and appears only without it. Advanced searches ignore the given folder and still find
  // "Search".
  EXPECT_EQ(captions(wtkQuery, own), QStringList({"Mine"}));
  EXPECT_EQ(captions(wtkQuery), QStringList({"Shared"}));
  EXPECT_EQ(captions(wtkAdvancedSearch, own), QStringList({"Search"}));
  EXPECT_TRUE(captions(wtkNone).isEmpty());
  EXPECT_TRUE(captions(wtkUnused).isEmpty());
  QString file, description;
  // No step is queued for this call, so it has to return by itself, without a dialog waiting for
  // input.
  EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteSave(wtkUnused, file, QString(), description), int(mrCancel));
  EXPECT_TRUE(file.isEmpty());
}

TEST_F(TemplateDialog, SavesUnderANameMadeFromTheDescription)
{
  const QString folder = L2Global()->GetFileRenameTemplateFolder();
  Write(folder + "Existing.xml", "#Lumora2_rename_template", "Existing");
  const struct
  {
    const char *Description;
    // The slash, the colon and the question mark each become an underscore, while spaces stay. In
    // "Best.Of" the part after the dot is not taken for an extension, so ".xml" is appended to the
    // whole name.
    const char *File;
  } names[] = {{"A/B: Live?", "A_B_ Live_.xml"}, {"Best.Of", "Best.Of.xml"}};
  for (const auto &n : names) {
    // Capturing n by reference is fine because the step runs inside the ExecuteSave call of the
    // same loop pass.
    whenShown<TSaveWizardTemplateDialogForm>([&](TSaveWizardTemplateDialogForm &save) {
      // The name is typed at once, without a click into its box first.
      EXPECT_EQ(save.focusWidget(), save.DescriptionEdit());
      save.DescriptionEdit()->setText(QLatin1String(n.Description));
      EXPECT_FALSE(save.WarningLabel()->isVisible());
      save.OKButton()->click();
    });
    QString file, description;
    EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteSave(wtkFileRename, file, QString(), description), int(mrOk));
    EXPECT_EQ(file, folder + QLatin1String(n.File));
    EXPECT_EQ(description, QLatin1String(n.Description));
  }

  // The description passed in fills the box at once. As it equals that of a template on disk, the
  // overwrite warning shows from the start, yet OK stays enabled: the warning informs, it does not
  // block.
  whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &save) {
    EXPECT_EQ(save.DescriptionEdit()->text(), QStringLiteral("Existing"));
    EXPECT_TRUE(save.WarningLabel()->isVisible());
    EXPECT_EQ(save.WarningLabel()->text(),
              QStringLiteral("A template with that name already exists. It will be overwritten if you press OK"));
    EXPECT_TRUE(save.OKButton()->isEnabled());
    shot(save, QStringLiteral("template-dialog-save"));
    // Deselecting empties the description and disables OK.
    QTreeWidget *list = save.TemplatesListView();
    const QList<QTreeWidgetItem *> existing = list->findItems(QStringLiteral("Existing"), Qt::MatchExactly);
    ASSERT_EQ(existing.size(), 1);
    list->setCurrentItem(existing.first());
    EXPECT_EQ(save.DescriptionEdit()->text(), QStringLiteral("Existing"));
    list->clearSelection();
    EXPECT_TRUE(save.DescriptionEdit()->text().isEmpty());
    EXPECT_FALSE(save.OKButton()->isEnabled());
    save.reject();
  });
  QString file, description = QStringLiteral("Existing");
  EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteSave(wtkFileRename, file, QString(), description), int(mrCancel));
  EXPECT_TRUE(file.isEmpty());
  // Cancelling leaves the caller's variable alone, even though the box was emptied before the
  // dialog closed.
  EXPECT_EQ(description, QStringLiteral("Existing"));
}

TEST_F(TemplateDialog, LoadsConfirmsByDoubleClickAndDeletes)
{
  TL2Global &g = *L2Global();
  const QString folder = g.GetAlbumBrowserTemplateFolder();
  Write(folder + "covers.xml", "#lumora_albumbrowser", "Covers");
  Write(folder + "list.xml", "#lumora_albumbrowser", "List");
  // The single scripted Yes answers the delete question. The service is a local object, so it must
  // be uninstalled before this test returns.
  TScriptedMessageBoxService answers({mrYes});
  InstallMessageBoxService(&answers);
  whenShown<TSaveWizardTemplateDialogForm>([&](TSaveWizardTemplateDialogForm &load) {
    QTreeWidget *list = load.TemplatesListView();
    EXPECT_EQ(list->height(), 289);
    // Loading hides the description box that saving uses, and OK and Delete wait for a selection.
    EXPECT_FALSE(load.DescriptionEdit()->isVisible());
    EXPECT_FALSE(load.OKButton()->isEnabled());
    EXPECT_FALSE(load.DeleteButton()->isEnabled());
    // Row 0 is "Covers", as the question checked below confirms.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_TRUE(load.OKButton()->isEnabled());
    shot(load, QStringLiteral("template-dialog-load"));
    load.DeleteButton()->click();
    EXPECT_EQ(answers.Asked(), QStringList({QStringLiteral("Do you want to delete the template Covers?")}));
    EXPECT_FALSE(QFileInfo::exists(folder + "covers.xml"));
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Deleting the selected template leaves nothing selected, so OK is disabled again and "List"
    // must be picked anew.
    EXPECT_FALSE(load.OKButton()->isEnabled());
    QTreeWidgetItem *item = list->topLevelItem(0);
    list->setCurrentItem(item);
    // visualItemRect answers in viewport coordinates, which is why the events go to the viewport
    // and not to the tree widget itself.
    const QPointF at = list->visualItemRect(item).center();
    // The full sequence of a double click is sent by hand. Nothing clicks OK afterwards, so the
    // mrOk expected below can only come from the double click.
    for (const QEvent::Type type :
         {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
      QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &event);
    }
  });
  QString file, description;
  EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteLoad(wtkAlbumBrowser, file, QString(), description), int(mrOk));
  EXPECT_EQ(file, folder + "list.xml");
  EXPECT_EQ(description, QStringLiteral("List"));
  InstallMessageBoxService(nullptr);

  // An empty folder still opens the dialog, with no rows and OK disabled. Passing the folder
  // explicitly keeps templates in the default query folder out of the list.
  const QString empty = lumora::test::MakeTempDir("empty-queries");
  whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &load) {
    EXPECT_EQ(load.TemplatesListView()->topLevelItemCount(), 0);
    EXPECT_FALSE(load.OKButton()->isEnabled());
    load.reject();
  });
  EXPECT_EQ(TSaveWizardTemplateDialogForm::ExecuteLoad(wtkQuery, file, empty, description), int(mrCancel));
}

} // namespace
