// The page built from the layout template: its tabs and fields, and the templates menu that
// rebuilds it keeping the locks.

#include "tageditor/wizard/TagEditorLayoutUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"

#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "tageditor/templates/DTETemplateManagerUnit.h"
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"
#include "platform/FileOps.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QStackedWidget>

#include <algorithm>
#include <utility>
#include <cmath>

using namespace TagEditorDialog;

namespace TagEditorDialog {

// One used field of the template, copied out before any control is made. TabPosition is an index
// into the dialog's tab hosts and not the tab's id from the file: with tab ids 3, 7 and 9, a field
// on tab 7 gets position 1, and one on the unknown tab 5 gets 0.
struct TTemplateField
{
  QString DisplayName, Code;
  int Type, Order, TabPosition;
};

} // namespace TagEditorDialog

// The class works directly on the dialog's members and keeps no page state of its own. Changing
// the layout takes the same path from the menu and from the designer: the current page is saved,
// then RebuildKeepingLocks loads the template in use and BuildFromTemplate replaces the controls.
TTagEditorLayout::TTagEditorLayout(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

std::unique_ptr<TXMLDTETemplateType> TTagEditorLayout::LoadLayoutTemplate()
{
  // A standard exception from here on, whether from writing, checking or loading, ends in a log
  // entry and the built-in template below, so a damaged layout file does not keep the editor from
  // opening.
  try {
    if (L2Global()) {
      QString file = L2Global()->Settings().GetDynamicLastTemplate();
      // Covers a first start as well as a template that was deleted or moved since it was chosen.
      if (!QFileInfo::exists(file)) {
        file = L2Global()->GetTagEditorTemplateFolder() + QStringLiteral("dtegenerated.xml");
        // The folder may not exist yet, and the file could not be written without it.
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The throw skips the line that stores the new name, so a failed write leaves the setting
        // as it was.
        if (!LumoraFileOps::ReplaceFileContents(file, BuiltinTemplateText(QStringLiteral("DTE/dtetemplate"))))
          throw std::runtime_error(QStringLiteral("%1 could not be written").arg(file).toStdString());
        L2Global()->Settings().SetDynamicLastTemplate(file);
      }
      // Has to come before Load, so that the template is read in the state the manager leaves it
      // in.
      TDTETemplateManager::CheckTemplate(file);
      return TXMLDTETemplateType::Load(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor template: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  // Reached without the global object or after a logged error. This copy comes from memory;
  // neither a file nor the setting is touched.
  return TXMLDTETemplateType::LoadFromText(BuiltinTemplateText(QStringLiteral("DTE/dtetemplate")));
}

// Works in stages: remove the old page, make a scrolling host for each tab, collect the used
// fields, create their controls, connect the handlers and finally load the current file into the
// new fields. Unsaved input in the old controls is lost, so callers save the page first.
void TTagEditorLayout::BuildFromTemplate(TXMLDTETemplateType &Template)
{
  // The old controls go with their tabs.
  FDialog.FFields.Clear();
  // The hosts point at the widgets deleted below, so the list is emptied first.
  FDialog.FTabHosts.clear();
  while (FDialog.FTabBar->count() > 0)
    FDialog.FTabBar->removeTab(0);
  // removeWidget only takes the page out of the stack and does not destroy it, hence the explicit
  // delete. Taking index 0 each time works because the remaining pages move up.
  while (QWidget *old = FDialog.FTabs->widget(0)) {
    FDialog.FTabs->removeWidget(old);
    delete old;
  }
  TXMLTabsType tabs = Template.Tabs();
  QList<int> tabIds;
  for (int i = 0; i < tabs.Count(); ++i) {
    TXMLTabType tab = tabs.Tab(i);
    // Grows in step with FTabHosts, so an id's index in this list is also the index of its host.
    tabIds << tab.Id();
    auto *host = new QScrollArea(FDialog.FTabs);
    host->setObjectName(QString::asprintf("EmbedFrame%.2d", i));
    // The frame follows the width of the scroll area; its height is held up by the minimum set
    // after the fields are made.
    host->setWidgetResizable(true);
    host->setFrameShape(QFrame::NoFrame);
    auto *frame = new QWidget;
    frame->setObjectName(QString::asprintf("EmbedFrame%.2dFrame", i));
    host->setWidget(frame);
    frame->installEventFilter(&FDialog);
    FDialog.FTabs->addWidget(host);
    // A single ampersand would be taken as a shortcut mark by the tab bar. Doubling it keeps it
    // visible: "R&B" is passed as "R&&B" and shows as "R&B".
    FDialog.FTabBar->addTab(QLatin1Char(' ') + QString(tab.Name()).replace(QLatin1Char('&'), QStringLiteral("&&")) +
                            QLatin1Char(' '));
    FDialog.FTabHosts.push_back({host, frame, 8});
  }
  // A template without tabs has nowhere to put fields. The page stays empty, and no handlers are
  // connected and no file is loaded.
  if (FDialog.FTabHosts.empty())
    return;
  std::vector<TTemplateField> fields;
  const TTEFieldNameTranslator names;
  TXMLFieldsType list = Template.Fields();
  for (int i = 0; i < list.Count(); ++i) {
    TXMLFieldType field = list.Field(i);
    if (field.InUse() == 0)
      continue;
    // A field naming an unknown tab lands on the first.
    const int position = std::max(0, int(tabIds.indexOf(field.Tab())));
    // Captions are the field names of the language in use, whatever language wrote the file;
    // the rows follow the file's order (its Order numbers are not read).
    const QString caption = names.GetDisplayName(field.ControlName());
    // A code the translator does not know gives an empty text or the not-found text; the caption
    // written in the template is used then.
    const bool named = !caption.isEmpty() && caption != QLatin1String(kTextNotFound);
    fields.push_back(
        {named ? caption : field.DisplayName(), field.ControlName(), field.Type(), field.Order(), position});
  }
  // The tab area may still be narrow when the page is built, so at least 400 is assumed before 18
  // is taken off: a width of 300 gives 382, a width of 900 gives 882.
  const int width = std::max(400, FDialog.FTabs->width()) - 18;
  // The first matching branch wins, so the order counts. Tests on the field code stand before the
  // plain type tests: a user text or file information code with an unexpected type is skipped
  // instead of becoming, say, a combo box. Type 16 gives a picture choice for a coded field and an
  // ordinary combo box for the rest. A type without a branch gets no control.
  for (const TTemplateField &field : fields) {
    // Until their own controls exist, fields of the other kinds with a text property of the file
    // are edited as text rows; the rest wait for their controls.
    if (!TTagEditorWizardDialog::IsEditableCode(field.Code))
      continue;
    // The index is in range: positions come from the tab id list, unknown ids become 0, and an
    // empty host list has already returned.
    TTabParentControl &tab = FDialog.FTabHosts[size_t(field.TabPosition)];
    // The comments are always a list, whatever type the template gives them.
    if (isCommentCode(field.Code))
      CreateCommentListControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 7)
      CreateBPMControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code, FDialog.FManualBPMAction,
                       FDialog.FAutoBPMAction);
    else if (field.Type == 18)
      CreateArtistComboControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                               FDialog.FEditMultipleArtistsAction);
    else if (field.Type == 14)
      CreatePeopleListControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                              [this, code = field.Code] { FDialog.FFieldTools.EditPeopleList(code); });
    else if (field.Type == 16 && isCodedCode(field.Code))
      CreateImageComboControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                              codedImages(field.Code));
    else if (field.Type == 19 && isUserTextCode(field.Code))
      CreateUserTextListControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 12 && isFileInfoCode(field.Code))
      CreateFileInfoControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (isUserTextCode(field.Code) || isFileInfoCode(field.Code))
      continue;
    else if (field.Type == 2)
      CreateMaskEditControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 8)
      CreatePictureListControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                               {FDialog.FPictureActions[0], FDialog.FPictureActions[1], FDialog.FPictureActions[2],
                                FDialog.FPictureActions[3]},
                               {FDialog.FPictureActions[0], FDialog.FPictureActions[1], FDialog.FPictureActions[2],
                                FDialog.FPictureActions[3], FDialog.FPictureActions[4]});
    else if (field.Type == 13)
      CreateURLControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                       [](const QString &Text) { TTagEditorWizardDialog::OpenURLFieldTarget(Text); });
    else if (field.Type == 11 && field.Code == QLatin1String("TBIO"))
      CreateMemoControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
                        {FDialog.FTextActions[0], FDialog.FTextActions[1]});
    else if (field.Type == 11)
      CreateMemoControl(
          FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code,
          {FDialog.FTextActions[2], FDialog.FTextActions[3], FDialog.FTextActions[4], FDialog.FTextActions[5]});
    else if (field.Type == 3)
      CreateTrackControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 9)
      CreateDateControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 10)
      CreateGenreControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 0 || field.Type == 1 || field.Type == 16)
      CreateComboControl(FDialog.FFields, &FDialog, tab, width, field.DisplayName, field.Code);
  }
  // Without a minimum height the resizable frame would shrink to the visible area and the lower
  // rows could not be scrolled to.
  for (TTabParentControl &tab : FDialog.FTabHosts)
    tab.Frame->setMinimumHeight(tab.NextTop + 8);
  // Must follow the creation of the controls, as the handlers belong to the new ones; the old
  // controls are gone along with their connections.
  FDialog.FFieldTools.ConnectFieldHandlers();
  FDialog.FTabBar->setCurrentIndex(0);
  // The page index is limited to the files there are: index 7 with 5 files loads page 4. With no
  // files the fields stay as created.
  if (FDialog.FFiles.GetCount() > 0)
    FDialog.loadPage(std::clamp(FDialog.FPageIndex, 0, FDialog.FFiles.GetCount() - 1));
}

void TTagEditorLayout::FillTemplatesMenu()
{
  // Clearing the menu also removes the edit item, so it is added again on every call.
  FDialog.FTemplatesMenu->clear();
  QAction *edit =
      FDialog.FTemplatesMenu->addAction(QStringLiteral("Edit Template"), &FDialog, [this] { EditTemplate(); });
  edit->setObjectName(QStringLiteral("AdjustTemplateAction"));
  FDialog.FTemplatesMenu->addSeparator();
  // The designer entry is offered even without the global object; the list of templates is not.
  if (!L2Global())
    return;
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(5, captions, files);
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = FDialog.FTemplatesMenu->addAction(captions.at(i));
    item->setToolTip(files.value(i));
    // The handler runs long after these lists are gone, so it captures its own copy of the name.
    const QString file = files.value(i);
    QObject::connect(item, &QAction::triggered, &FDialog, [this, file] { ChooseTemplate(file); });
  }
}

void TTagEditorLayout::ChooseTemplate(const QString &FileName)
{
  // If the page cannot be saved, the switch is dropped before the setting changes, and the old
  // layout stays both shown and in use.
  if (FDialog.FFinished || !FDialog.SaveCurrentPage())
    return;
  if (L2Global())
    L2Global()->Settings().SetDynamicLastTemplate(FileName);
  RebuildKeepingLocks();
}

void TTagEditorLayout::EditTemplate()
{
  if (FDialog.FFinished)
    return;
  // Remembered because the rebuild goes back to the first tab.
  const int tab = FDialog.FTabBar->currentIndex();
  if (!TTagEditorAdjustTemplateForm::Execute(tab, &FDialog))
    return;
  // Done before the save, so the menu is up to date even if the save fails and the rebuild is
  // skipped.
  FillTemplatesMenu();
  if (!FDialog.SaveCurrentPage())
    return;
  RebuildKeepingLocks();
  // The edited layout may have fewer tabs; the first one then stays selected.
  if (tab >= 0 && tab < FDialog.FTabBar->count())
    FDialog.FTabBar->setCurrentIndex(tab);
}

void TTagEditorLayout::RebuildKeepingLocks()
{
  // The saved page holds the locked values; the new layout shows them and keeps their locks
  // where it has the field.
  struct TLock
  {
    QString Code;
    quint8 Kind;
    bool Main, Total, MonthDay;
  };
  // Collected before the rebuild, which destroys the controls that hold the locks.
  std::vector<TLock> locks;
  for (int i = 0; i < FDialog.FFields.Count(); ++i) {
    TAbstractContainer *field = FDialog.FFields.At(i);
    auto *control = dynamic_cast<TVXAFieldControl *>(field->Control);
    if (!control || !field->IsLocked())
      continue;
    auto *track = dynamic_cast<TTrackContainer *>(field);
    auto *date = dynamic_cast<TSpinContainer *>(field);
    // The parts are noted separately, since a field can count as locked through one part alone: a
    // track with just its total locked gives Main false and Total true.
    locks.push_back({field->Code, field->Kind, control->Locked(), track && track->Track()->Locked2(),
                     date && date->MonthDayEdit && date->MonthDayEdit->Locked()});
  }
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = LoadLayoutTemplate();
  BuildFromTemplate(*layoutTemplate);
  for (const TLock &lock : locks) {
    TAbstractContainer *field = FDialog.FFields.Find(lock.Code);
    auto *control = field ? dynamic_cast<TVXAFieldControl *>(field->Control) : nullptr;
    // A field that is missing in the new layout, or has the same code but another kind, gets no
    // lock back.
    if (!control || field->Kind != lock.Kind)
      continue;
    // Set after BuildFromTemplate, which has already loaded the page, so the lock closes over the
    // value the field now shows.
    control->SetLocked(lock.Main);
    if (auto *track = dynamic_cast<TTrackContainer *>(field))
      track->Track()->SetLocked2(lock.Total);
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->SetLocked(lock.MonthDay);
  }
}
