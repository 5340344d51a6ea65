/*
 * Runs the frame that fills tag fields from a file name against a tag editor that records what it
 * receives. A test prepares settings and file names, builds the frame and shows a file: the editor
 * loads the file's own values and tells the frame, which matches the name with a template and
 * writes the parts back through the editor's setters. When a typed template misses, the frame asks
 * the editor to load the file again, and that calls back into the frame. The checks look at the
 * recorded fields and at the frame's images, combo box and menus.
 */
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/PlatformSeams.h"
#include "tagtools/TagEditorInterfaceUnit.h"
#include "tagtools/filename/FN2TEditorFormUnit.h"
#include "tagtools/filename/FN2TFrameUnit.h"
#include "tagtools/filename/FilenameToTagUnit.h"
#include "tagtools/filename/TemplateSelectionUnit.h"
#include "ui/controls/FeCapPnl.h"

#include "RenameTestFiles.h"
#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The tag editor as the frame sees it: fields by code (track and CD parts as "TRCK/1" and
// "TRCK/2"), with the tag editor's rules for empty values, locks and overwriting.
class TRecordingTagEditor : public ITagEditor
{
public:
  TToolFileList &GetFileList() override { return FList; }
  bool GetUseCapitalizer() const override { return false; }
  bool GetSaveID3v1() const override { return false; }
  bool GetSaveLyrics3() const override { return false; }
  QString GetNextFileName() const override { return QString(); }
  int GetPageIndex() const override { return Current; }
  int GetCurrentIndex() const override { return Current; }
  QString GetCurrentFileName() const override { return Current < Files.size() ? Files.at(Current) : QString(); }
  bool IsEditPageActive() const override { return true; }
  void SetFN2TCollapsed(bool Collapsed) override { Calls << QStringLiteral("collapsed=%1").arg(Collapsed); }
  void HideFN2T() override { Calls << QStringLiteral("hide"); }
  // Resets the fields before calling back, so the frame works on the file's own values and not on
  // leftovers of an earlier template. FromFN2T picks Apply over NextFile for a reload that the
  // frame asked for itself.
  void LoadCurrentFile(bool Revert, bool FromFN2T) override
  {
    ++Reloads;
    Fields = Own.value(Current);
    Q_UNUSED(Revert);
    if (FromFN2T)
      Frame->Apply();
    else
      Frame->NextFile();
  }
  void SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &) override
  {
    setText(Value, Code, Overwrite);
  }
  void SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &) override
  {
    setText(Value, Code, Overwrite);
  }
  // Has no overwrite flag, so a number replaces an existing one even when texts are kept. "03" is
  // stored as "3", and text that is no number leaves the field as it was.
  void SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart, const QString &) override
  {
    const QString key = Code + (CurrentPart ? QStringLiteral("/1") : QStringLiteral("/2"));
    bool ok = false;
    const int number = Value.trimmed().toInt(&ok);
    if (!Value.trimmed().isEmpty() && !Locked.contains(key) && ok)
      Fields[key] = QString::number(number);
  }
  void SetYearFieldValue(const QString &Value, const QString &Code, const QString &) override
  {
    bool ok = false;
    const int year = Value.trimmed().toInt(&ok);
    if (!Value.isEmpty() && !Locked.contains(Code) && ok)
      Fields[Code] = QString::number(year);
  }
  void SetMaskFieldValue(const QString &Value, const QString &Code, const QString &) override
  {
    setText(Value, Code, true);
  }
  // Unlike the track and year setters, this one accepts text that is no number and stores 0 for
  // it; negative numbers become 0 too.
  void SetSpinFieldValue(const QString &Value, const QString &Code, const QString &) override
  {
    if (!Value.isEmpty() && !Locked.contains(Code))
      Fields[Code] = QString::number(std::max(0, Value.trimmed().toInt()));
  }
  void ShowFN2TSettings() override { Calls << QStringLiteral("settings"); }
  TInfoCacheItem *GetInfoCacheItem(int) override { return nullptr; }

  // Shows file Index as the tag editor does after Next.
  void Show(int Index)
  {
    // The fields change before NextFile, because the frame's writes test them for existing text.
    // MakeFrame has to have set Frame by then.
    Current = Index;
    Fields = Own.value(Index);
    Frame->SetEnabledFlag(true);
    Frame->NextFile();
  }

  QStringList Files;
  QMap<int, QMap<QString, QString>> Own;
  QMap<QString, QString> Fields;
  // Holds the same keys as Fields, so the two parts of a track number are locked separately, such
  // as "TRCK/1".
  QSet<QString> Locked;
  QStringList Calls;
  int Current = 0;
  int Reloads = 0;
  // Not owned; MakeFrame points it to the fixture's frame and has to run again after that frame is
  // replaced.
  TFN2TFrame *Frame = nullptr;

private:
  // An empty value never clears a field, a lock wins over Overwrite, and without Overwrite just an
  // empty field is filled.
  void setText(const QString &Value, const QString &Code, bool Overwrite)
  {
    if (Value.isEmpty() || Locked.contains(Code) || (!Overwrite && !Fields.value(Code).isEmpty()))
      return;
    Fields[Code] = Value;
  }
  TToolFileList FList;
};

class FN2TFrame : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { renametest::StartProgram(); }
  // The settings are shared by the whole program, so each test starts by putting these back to
  // known values, and the template file of an earlier test goes before a new frame can read it.
  void SetUp() override
  {
    TRegLumora &settings = L2Global()->Settings();
    settings.SetAutomaticFilenameReading(true);
    settings.SetOverwriteExistingTagData(false);
    settings.SetAutomaticTemplateSaving(false);
    settings.SetUseFullPath(false);
    settings.SetVerboseMode(false);
    settings.SetGreedyMode(false);
    SettingsFile = L2Global()->GetFilenameToTagTemplateFolder() + QStringLiteral("fn2tsettings.xml");
    QFile::remove(SettingsFile);
    InstallMessageBoxService(&Answers);
    Editor.Files = {QStringLiteral("/music/In/03 - Artist - Title.mp3"), QStringLiteral("/music/In/Second Song.mp3")};
  }
  // The frame is destroyed while the message box service is still installed. The service is a
  // member of the fixture and must not stay registered once the fixture is gone.
  void TearDown() override
  {
    Frame.reset();
    InstallMessageBoxService(nullptr);
  }
  void MakeFrame()
  {
    Frame = std::make_unique<TFN2TFrame>(Editor);
    Editor.Frame = Frame.get();
    Frame->resize(640, 89);
  }
  // Searches the top level of the menu alone, so the entries of the symbols submenu are not found;
  // null means that no entry has the code.
  QAction *CodeItem(const QString &Code) const
  {
    for (QAction *item : Frame->CodesPopupMenu()->actions())
      if (item->data().toString() == Code)
        return item;
    return nullptr;
  }

  // Declared before Frame and so destroyed after it: the frame works on this editor by reference.
  TRecordingTagEditor Editor;
  std::unique_ptr<TFN2TFrame> Frame;
  QString SettingsFile;
  TScriptedMessageBoxService Answers;
};

// The name splits into 03, Artist and Title. The artist is empty and gets filled, the title keeps
// its text, and track 9 becomes 3 because track numbers ignore the overwrite option.
TEST_F(FN2TFrame, AutomaticModeFillsEmptyFieldsKeepsTextsAndAlwaysSetsTheTrack)
{
  Editor.Own[0] = {{QStringLiteral("TITL"), QStringLiteral("Kept Title")},
                   {QStringLiteral("TRCK/1"), QStringLiteral("9")}};
  MakeFrame();
  Editor.Show(0);
  EXPECT_FALSE(Frame->GreenImage()->isHidden());
  EXPECT_TRUE(Frame->RedImage()->isHidden());
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%ctr - %art - %tit"));
  EXPECT_EQ(Frame->StrippedFilenameEdit()->text(), QStringLiteral("03 - Artist - Title"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TITL")), QStringLiteral("Kept Title"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TMART")), QStringLiteral("Artist"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TRCK/1")), QStringLiteral("3"));
  renametest::shot(*Frame, QStringLiteral("fn2t-frame"));

  Frame->OverwriteDataAction()->trigger();
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TITL")), QStringLiteral("Title"));
}

TEST_F(FN2TFrame, ALockedFieldKeepsItsValueWhetherOrNotTextsAreOverwritten)
{
  Editor.Own[0] = {{QStringLiteral("TMART"), QStringLiteral("Locked Artist")}};
  Editor.Locked = {QStringLiteral("TMART"), QStringLiteral("TITL"), QStringLiteral("TRCK/1")};
  MakeFrame();
  for (bool overwrite : {false, true}) {
    if (Frame->OverwriteDataAction()->isChecked() != overwrite)
      Frame->OverwriteDataAction()->setChecked(overwrite);
    Editor.Show(0);
    EXPECT_EQ(Editor.Fields.value(QStringLiteral("TMART")), QStringLiteral("Locked Artist")) << overwrite;
    EXPECT_FALSE(Editor.Fields.contains(QStringLiteral("TITL"))) << overwrite;
    EXPECT_FALSE(Editor.Fields.contains(QStringLiteral("TRCK/1"))) << overwrite;
  }
}

TEST_F(FN2TFrame, ManualTemplateThatMissesTheNextFileShowsRedWithTheFilesOwnValues)
{
  L2Global()->Settings().SetAutomaticFilenameReading(false);
  Editor.Own[1] = {{QStringLiteral("TITL"), QStringLiteral("Own Title")}};
  MakeFrame();
  EXPECT_TRUE(Frame->TemplateCombo()->isEnabled());
  Editor.Show(0);
  Frame->TemplateCombo()->setEditText(QStringLiteral("%ctr - %art - %tit"));
  EXPECT_FALSE(Frame->GreenImage()->isHidden());
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TMART")), QStringLiteral("Artist"));
  EXPECT_TRUE(Frame->SaveTemplatesAction()->isEnabled());

  // "Second Song" has no " - " for the template to split at, so it misses. The typed template
  // stays in the box and the fields equal the file's own values exactly.
  Editor.Show(1);
  EXPECT_FALSE(Frame->RedImage()->isHidden());
  EXPECT_TRUE(Frame->GreenImage()->isHidden());
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%ctr - %art - %tit"));
  EXPECT_EQ(Editor.Fields, (QMap<QString, QString>{{QStringLiteral("TITL"), QStringLiteral("Own Title")}}));

  // Typing a template that misses: the tag editor loads the file's own values again.
  Editor.Show(0);
  // Show does not count as a reload, so the rise of one comes from the frame calling
  // LoadCurrentFile once; the callback into Apply must not ask for another. The name has no " = ",
  // which makes this template miss.
  const int reloads = Editor.Reloads;
  Frame->TemplateCombo()->setEditText(QStringLiteral("%ctr = %tit"));
  EXPECT_EQ(Editor.Reloads, reloads + 1);
  EXPECT_FALSE(Frame->RedImage()->isHidden());
  EXPECT_FALSE(Editor.Fields.contains(QStringLiteral("TMART")));
}

TEST_F(FN2TFrame, AutomaticTemplateSavingKeepsAFittingTypedTemplate)
{
  TRegLumora &settings = L2Global()->Settings();
  settings.SetAutomaticFilenameReading(false);
  settings.SetAutomaticTemplateSaving(true);
  MakeFrame();
  Editor.Show(0);
  Frame->TemplateCombo()->setEditText(QStringLiteral("%ctr - %art - %tit"));
  EXPECT_EQ(Frame->TemplateCombo()->count(), 0);
  // Going to the next file is what adds the typed template to the list, even though it does not
  // fit that file. It reaches the settings file later, with SaveSettings.
  Editor.Show(1);
  EXPECT_EQ(Frame->TemplateCombo()->findText(QStringLiteral("%ctr - %art - %tit")), 0);
  EXPECT_FALSE(lumora::test::ReadFile(SettingsFile).contains("%ctr - %art - %tit"));
  Frame->SaveSettings();
  TFilenameToTagSubClass reader(false, L2Global()->GetFilenameToTagTemplateFolder());
  EXPECT_EQ(reader.UserTemplates, QStringList{QStringLiteral("%ctr - %art - %tit")});
  EXPECT_FALSE(settings.GetAutomaticFilenameReading());

  // A new frame shows the saved template among its items.
  Frame.reset();
  MakeFrame();
  EXPECT_EQ(Frame->TemplateCombo()->itemText(0), QStringLiteral("%ctr - %art - %tit"));
}

TEST_F(FN2TFrame, TheCodesMenuInsertsAtTheCaret)
{
  L2Global()->Settings().SetAutomaticFilenameReading(false);
  MakeFrame();
  Editor.Show(0);
  QLineEdit *edit = Frame->TemplateCombo()->lineEdit();
  Frame->TemplateCombo()->setEditText(QStringLiteral("%ctr - "));
  // "%ctr - " has 7 characters, so the caret stands at the end; the 4 characters of "%tit" then
  // move it to 11.
  edit->setCursorPosition(7);
  QAction *title = CodeItem(QStringLiteral("%tit"));
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->text().startsWith(QStringLiteral("Title")));
  title->trigger();
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%ctr - %tit"));
  EXPECT_EQ(edit->cursorPosition(), 11);
  EXPECT_FALSE(edit->hasSelectedText());
  EXPECT_FALSE(Frame->GreenImage()->isHidden());

  Frame->TemplateCombo()->setEditText(QStringLiteral(" - %tit"));
  // Setting the text leaves the caret at the end, so it has to be moved back for an insertion at
  // the start.
  edit->setCursorPosition(0);
  CodeItem(QStringLiteral("%art"))->trigger();
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%art - %tit"));
  EXPECT_EQ(edit->cursorPosition(), 4);

  // The symbols submenu inserts its texts the same way.
  QMenu *symbols = Frame->CodesPopupMenu()->actions().first()->menu();
  ASSERT_TRUE(symbols);
  EXPECT_EQ(symbols->actions().at(1)->data().toString(), QStringLiteral(" - "));
}

TEST_F(FN2TFrame, EveryValueReachesItsField)
{
  L2Global()->Settings().SetAutomaticFilenameReading(false);
  Editor.Files = {QStringLiteral("/m/Vinyl - Tale - 1999 - 120 - 2 - Rock.mp3")};
  MakeFrame();
  Editor.Show(0);
  // The six codes take the six parts of the name in order. The 2 lands in "TCD/2" because %tcd
  // goes through the track setter with CurrentPart false.
  Frame->TemplateCombo()->setEditText(QStringLiteral("%med - %tit - %rly - %bpm - %tcd - %gen"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TMED")), QStringLiteral("Vinyl"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TRELY")), QStringLiteral("1999"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TBPM")), QStringLiteral("120"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TCD/2")), QStringLiteral("2"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TGEN")), QStringLiteral("Rock"));
}

TEST_F(FN2TFrame, OnlyVerboseModeAsksAmongEqualTemplates)
{
  Editor.Files = {QStringLiteral("/m/A - B - C - D.mp3")};
  MakeFrame();
  // The name has four parts and each template three codes, so both fit and the last code takes the
  // rest, "C - D".
  Frame->Matcher()->SetUserTemplates({QStringLiteral("%art - %alb - %tit"), QStringLiteral("%art - %tit - %sti")});
  int dialogs = 0;
  auto *watch = new QTimer(Frame.get());
  // The selection dialog opens inside Show, which does not return until it is closed. The timer
  // keeps firing in the dialog's event loop, finds the dialog, picks the second template and
  // accepts.
  QObject::connect(watch, &QTimer::timeout, [&dialogs] {
    if (auto *form = qobject_cast<TTemplateSelectionForm *>(QApplication::activeModalWidget())) {
      ++dialogs;
      form->TemplatesListView()->setCurrentItem(form->TemplatesListView()->topLevelItem(1));
      form->OkBtn()->click();
    }
  });
  watch->start(10);
  Editor.Show(0);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%art - %alb - %tit"));

  L2Global()->Settings().SetVerboseMode(true);
  // The templates were given to the matcher directly, so they are copied before Reload and set
  // again after it.
  const QStringList users = Frame->Matcher()->UserTemplates;
  Frame->Reload(true);
  Frame->Matcher()->SetUserTemplates(users);
  Editor.Show(0);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(Frame->TemplateCombo()->currentText(), QStringLiteral("%art - %tit - %sti"));
  EXPECT_EQ(Editor.Fields.value(QStringLiteral("TSUB")), QStringLiteral("C - D"));
}

TEST_F(FN2TFrame, CaptionButtonsAndSettingsGoToTheTagEditor)
{
  MakeFrame();
  Frame->SettingsAction()->trigger();
  Frame->FN2TFECaptionPanelBtnClick();
  // The panel is collapsed first because the handler reports its state to the editor, where true
  // is recorded as 1.
  Frame->CaptionPanel()->SetCollapsed(true);
  Frame->FN2TFECaptionPanelCollapseBtnClick();
  EXPECT_EQ(Editor.Calls,
            QStringList({QStringLiteral("settings"), QStringLiteral("hide"), QStringLiteral("collapsed=1")}));
}

TEST_F(FN2TFrame, TheTemplateEditorInsertsCodesAndHandsBackTheTemplateOnOK)
{
  QString edited = QStringLiteral("%ctr - ");
  QStringList shortMenu;
  QTimer::singleShot(0, [&] {
    auto *form = qobject_cast<TFN2TEditorForm *>(QApplication::activeModalWidget());
    ASSERT_TRUE(form);
    for (QAction *item : form->CodesPopupMenu()->actions())
      if (item->data().isValid())
        shortMenu << item->data().toString();
    form->TemplateEdit()->setCursorPosition(7);
    for (QAction *item : form->CodesPopupMenu()->actions())
      if (item->data().toString() == QLatin1String("%tit"))
        item->trigger();
    renametest::shot(*form, QStringLiteral("fn2t-template-editor"));
    form->OKButton()->click();
  });
  // The argument goes in as the template to edit and comes back changed on OK; Cancel below leaves
  // it as it is.
  EXPECT_EQ(TFN2TEditorForm::Execute(edited), mrOk);
  EXPECT_EQ(edited, QStringLiteral("%ctr - %tit"));
  EXPECT_EQ(shortMenu.size(), 19);
  EXPECT_EQ(shortMenu.last(), QStringLiteral("%del"));

  QTimer::singleShot(
      0, [] { qobject_cast<TFN2TEditorForm *>(QApplication::activeModalWidget())->CancelButton()->click(); });
  EXPECT_EQ(TFN2TEditorForm::Execute(edited), mrCancel);
  EXPECT_EQ(edited, QStringLiteral("%ctr - %tit"));
}

} // namespace
