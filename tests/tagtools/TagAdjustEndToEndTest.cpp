/*
 * Plays one user session from start to finish: two tagged MP3 files enter the collection, a switch
 * script is built and saved through the real windows, and the script is then run on both files.
 * The result is checked in the tags, in the database rows and in the windows that show a file's
 * tags and properties. Each step uses what the one before it left behind, so their order matters.
 */
#include "tagtools/FilePropertiesFormUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tagtools/adjust/TagAdjustFormUnit.h"
#include "tagtools/adjust/TagAdjustTasksUnit.h"
#include "tagtools/TagExaminerFormUnit.h"

#include "TagToolFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace {

using renametest::shot;
using renametest::whenShown;
using tagtooltest::Py;

class TagAdjustEndToEnd : public TagToolFixture
{};

// Chooses by caption, so the test does not depend on the order of the entries. A failed ASSERT
// leaves this function only; the caller goes on with the old choice.
void choose(QComboBox *Combo, const QString &Text)
{
  const int index = Combo->findText(Text);
  ASSERT_GE(index, 0) << Text.toStdString();
  Combo->setCurrentIndex(index);
}

} // namespace

TEST_F(TagAdjustEndToEnd, BuildSaveListAndRunASwitchScript)
{
  const QString files[] = {In + QStringLiteral("one.mp3"), In + QStringLiteral("two.mp3")};
  const QString titles[] = {QStringLiteral("First Song"), QStringLiteral("Second Song")};
  for (int i = 0; i < 2; ++i) {
    tagtooltest::MakeAudio(files[i]);
    Py(QStringLiteral(
           "t = ID3()\nt.add(TPE1(encoding=3, text='The Players'))\nt.add(TIT2(encoding=3, text=sys.argv[2]))\n"
           "t.add(TALB(encoding=3, text='Record'))\nt.save(sys.argv[1], v2_version=3)"),
       {files[i], titles[i]});
  }
  AddToCollection();
  // Makes sure the rows exist with the old values first, as the comparison after the run would
  // prove little otherwise.
  ASSERT_EQ(Value(QStringLiteral("SELECT artist FROM tblDetail WHERE filename = 'one.mp3'")).toString(),
            QStringLiteral("The Players"));
  // Clears out the scripts already in the folder, so that the count of exactly one further down
  // can only come from the script saved here.
  for (const QString &file : QDir(L2Global()->GetActionManagerTemplateFolder()).entryList({QStringLiteral("*.xml")}))
    QFile::remove(L2Global()->GetActionManagerTemplateFolder() + file);

  QString script;
  // Execute blocks until its window closes, so the steps are queued beforehand and run from the
  // window's own event loop. The same goes for the two inner windows: each whenShown has to come
  // before the trigger() or click that opens its window.
  whenShown<TTagAdjustForm>([](TTagAdjustForm &manager) {
    // An empty list cannot be accepted; OK becomes available once the first action is in.
    EXPECT_FALSE(manager.OKButton()->isEnabled());
    whenShown<TTagAdjustSelectActionForm>([](TTagAdjustSelectActionForm &select) {
      EXPECT_FALSE(select.OKButton()->isEnabled());
      select.ActionComboBox()->setCurrentIndex(tatSwitch);
      EXPECT_EQ(select.ShownOptionForm(), select.SwitchTagsForm());
      const TTagFieldsActionList fields;
      choose(select.SwitchTagsForm()->FirstComboBox, fields.GetCaption(kTagFieldArtist));
      choose(select.SwitchTagsForm()->SecondComboBox, fields.GetCaption(kTagFieldTitle));
      shot(select, QStringLiteral("select-action"));
      select.OKButton()->click();
    });
    manager.Action("AddAction")->trigger();
    ASSERT_EQ(manager.Actions().GetCount(), 1);
    EXPECT_EQ(manager.VST()->topLevelItem(0)->text(0), QStringLiteral("Switch Artist with Title"));
    EXPECT_TRUE(manager.OKButton()->isEnabled());
    // A single action has nowhere to move, neither up nor down.
    EXPECT_FALSE(manager.Action("UpAction")->isEnabled());
    EXPECT_FALSE(manager.Action("DownAction")->isEnabled());

    whenShown<TSaveWizardTemplateDialogForm>([](TSaveWizardTemplateDialogForm &save) {
      save.DescriptionEdit()->setText(QStringLiteral("My Switch"));
      save.OKButton()->click();
    });
    manager.findChild<QAction *>(QStringLiteral("SaveActionScriptAction"))->trigger();
    shot(manager, QStringLiteral("action-manager"));
    manager.OKButton()->click();
  });
  // Besides the result code, Execute hands back the file name of the script, which is run below.
  ASSERT_EQ(TTagAdjustForm::Execute(script), mrOk);
  ASSERT_TRUE(QFileInfo::exists(script));

  // The script menu lists the saved script under its name.
  TActionManager &saved = GetActionManager();
  saved.Refresh();
  ASSERT_EQ(saved.GetCount(), 1);
  EXPECT_EQ(saved.GetItem(0).Caption, QStringLiteral("My Switch"));
  TL2ActionManager reread;
  reread.LoadFromFile(saved.GetItem(0).FileName);
  ASSERT_EQ(reread.GetCount(), 1);
  EXPECT_EQ(reread.GetAction(0)->TagField2, kTagFieldTitle);

  // "Run" over the two selected tracks.
  EXPECT_TRUE(RunActionScriptFile(script, files[0] + QStringLiteral("\r\n") + files[1], Module.get()).isEmpty());
  for (int i = 0; i < 2; ++i) {
    // The title now stands in TPE1 and the shared artist in TIT2. The different titles also show
    // that each file kept its own values.
    EXPECT_EQ(Py(QStringLiteral("t = ID3(sys.argv[1])\nprint('%s|%s' % (t['TPE1'], t['TIT2']))"), {files[i]}),
              titles[i] + QStringLiteral("|The Players"));
    // The database row has to follow the file without the collection being read again.
    EXPECT_EQ(Row(files[i], QStringLiteral("artist || '|' || title")), titles[i] + QStringLiteral("|The Players"));
  }

  TTagExaminerForm examiner(files[0], QString());
  examiner.resize(900, 600);
  examiner.show();
  const QStringList rows =
      examiner.TagExaminerFrame1()->GroupRows(examiner.TagExaminerFrame1()->GroupCaptions().value(1));
  EXPECT_TRUE(rows.contains(QStringLiteral("TIT2 | The Players | "))) << rows.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(rows.contains(QStringLiteral("TPE1 | First Song | "))) << rows.join(QLatin1Char('\n')).toStdString();
  shot(examiner, QStringLiteral("tag-examiner"));

  TFilePropertiesForm properties(files[0], Lumora.get());
  properties.show();
  // The file is still known to the collection after its tags were rewritten.
  EXPECT_EQ(properties.LabelText(QStringLiteral("ExistsInDBLabel")), QStringLiteral("Yes"));
  shot(properties, QStringLiteral("properties"));
}
