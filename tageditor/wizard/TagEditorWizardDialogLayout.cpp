// The page built from the layout template: its tabs and fields, and the templates menu that
// rebuilds it keeping the locks.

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

// Turns a layout template into the page's tabs and field controls. loadLayoutTemplate supplies the
// template, and BuildFromTemplate drops the old controls, makes one scroll area per tab, collects
// the fields in use as these records and creates their controls in that order. TabPosition is an
// index into FTabHosts, not the tab id of the template. ChooseTemplate and EditTemplate save the
// page before rebuildKeepingLocks replaces it, since the controls holding the user's entries are
// deleted on the way.
struct TTemplateField
{
  QString DisplayName, Code;
  int Type, Order, TabPosition;
};

} // namespace TagEditorDialog

// Tries the file named in the settings, then a generated copy of the built-in template, which
// becomes the new setting. An exception on the way is logged and, as without the global object,
// the built-in text is parsed directly.
std::unique_ptr<TXMLDTETemplateType> TTagEditorWizardDialog::loadLayoutTemplate()
{
  try {
    if (L2Global()) {
      QString file = L2Global()->Settings().GetDynamicLastTemplate();
      if (!QFileInfo::exists(file)) {
        file = L2Global()->GetTagEditorTemplateFolder() + QStringLiteral("dtegenerated.xml");
        QDir().mkpath(QFileInfo(file).absolutePath());
        // Throwing skips the settings call below, so a file that could not be written is not
        // remembered as the last template.
        if (!LumoraFileOps::ReplaceFileContents(file, BuiltinTemplateText(QStringLiteral("DTE/dtetemplate"))))
          throw std::runtime_error(QStringLiteral("%1 could not be written").arg(file).toStdString());
        L2Global()->Settings().SetDynamicLastTemplate(file);
      }
      // Both calls stay inside the try, so a template that fails the check or the load ends in the
      // built-in layout as well.
      TDTETemplateManager::CheckTemplate(file);
      return TXMLDTETemplateType::Load(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor template: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  return TXMLDTETemplateType::LoadFromText(BuiltinTemplateText(QStringLiteral("DTE/dtetemplate")));
}

void TTagEditorWizardDialog::BuildFromTemplate(TXMLDTETemplateType &Template)
{
  // The old controls go with their tabs.
  FFields.Clear();
  // Emptied before the widgets are deleted below, so no entry keeps a pointer to a control that is
  // gone.
  FTabHosts.clear();
  while (FTabBar->count() > 0)
    FTabBar->removeTab(0);
  // removeWidget only takes the page out of the stack, so it is deleted by hand, together with its
  // frame and the controls in it. widget(0) is null once the stack is empty, which ends the loop.
  while (QWidget *old = FTabs->widget(0)) {
    FTabs->removeWidget(old);
    delete old;
  }
  TXMLTabsType tabs = Template.Tabs();
  QList<int> tabIds;
  for (int i = 0; i < tabs.Count(); ++i) {
    TXMLTabType tab = tabs.Tab(i);
    // Entry i of tabIds belongs to entry i of FTabHosts; the lookup of a field's tab relies on
    // both lists growing together.
    tabIds << tab.Id();
    auto *host = new QScrollArea(FTabs);
    host->setObjectName(QString::asprintf("EmbedFrame%.2d", i));
    host->setWidgetResizable(true);
    host->setFrameShape(QFrame::NoFrame);
    auto *frame = new QWidget;
    frame->setObjectName(QString::asprintf("EmbedFrame%.2dFrame", i));
    host->setWidget(frame);
    frame->installEventFilter(this);
    FTabs->addWidget(host);
    // A tab bar takes a single "&" as a shortcut mark, so "R&B" is passed as "R&&B" to be shown as
    // written.
    FTabBar->addTab(QLatin1Char(' ') + QString(tab.Name()).replace(QLatin1Char('&'), QStringLiteral("&&")) +
                    QLatin1Char(' '));
    FTabHosts.push_back({host, frame, 8});
  }
  // Without tabs there is no host to index, so the fields are left out and no page is loaded.
  if (FTabHosts.empty())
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
    // A code the translator does not know gives an empty text or the not-found marker; the
    // template's own display name is used then.
    const bool named = !caption.isEmpty() && caption != QLatin1String(kTextNotFound);
    fields.push_back(
        {named ? caption : field.DisplayName(), field.ControlName(), field.Type(), field.Order(), position});
  }
  // Narrow or not yet laid out tabs count as 400: a width of 300 gives 382, one of 800 gives 782.
  const int width = std::max(400, FTabs->width()) - 18;
  for (const TTemplateField &field : fields) {
    // Until their own controls exist, fields of the other kinds with a text property of the file
    // are edited as text rows; the rest wait for their controls.
    if (!IsEditableCode(field.Code))
      continue;
    // The order of the tests below matters. User text and file info codes that matched nothing
    // before the bare continue get no control, so type 0 does not make a combo row of them. Type
    // 16 gives an image combo for coded fields and a plain combo for others. A type that no branch
    // names creates nothing.
    TTabParentControl &tab = FTabHosts[size_t(field.TabPosition)];
    // The comments are always a list, whatever type the template gives them.
    if (isCommentCode(field.Code))
      CreateCommentListControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 7)
      CreateBPMControl(FFields, this, tab, width, field.DisplayName, field.Code, FManualBPMAction, FAutoBPMAction);
    else if (field.Type == 18)
      CreateArtistComboControl(FFields, this, tab, width, field.DisplayName, field.Code, FEditMultipleArtistsAction);
    else if (field.Type == 14)
      CreatePeopleListControl(FFields, this, tab, width, field.DisplayName, field.Code,
                              [this, code = field.Code] { EditPeopleList(code); });
    else if (field.Type == 16 && isCodedCode(field.Code))
      CreateImageComboControl(FFields, this, tab, width, field.DisplayName, field.Code, codedImages(field.Code));
    else if (field.Type == 19 && isUserTextCode(field.Code))
      CreateUserTextListControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 12 && isFileInfoCode(field.Code))
      CreateFileInfoControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (isUserTextCode(field.Code) || isFileInfoCode(field.Code))
      continue;
    else if (field.Type == 2)
      CreateMaskEditControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 8)
      CreatePictureListControl(
          FFields, this, tab, width, field.DisplayName, field.Code,
          {FPictureActions[0], FPictureActions[1], FPictureActions[2], FPictureActions[3]},
          {FPictureActions[0], FPictureActions[1], FPictureActions[2], FPictureActions[3], FPictureActions[4]});
    else if (field.Type == 13)
      CreateURLControl(FFields, this, tab, width, field.DisplayName, field.Code,
                       [](const QString &Text) { OpenURLFieldTarget(Text); });
    else if (field.Type == 11 && field.Code == QLatin1String("TBIO"))
      CreateMemoControl(FFields, this, tab, width, field.DisplayName, field.Code, {FTextActions[0], FTextActions[1]});
    else if (field.Type == 11)
      CreateMemoControl(FFields, this, tab, width, field.DisplayName, field.Code,
                        {FTextActions[2], FTextActions[3], FTextActions[4], FTextActions[5]});
    else if (field.Type == 3)
      CreateTrackControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 9)
      CreateDateControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 10)
      CreateGenreControl(FFields, this, tab, width, field.DisplayName, field.Code);
    else if (field.Type == 0 || field.Type == 1 || field.Type == 16)
      CreateComboControl(FFields, this, tab, width, field.DisplayName, field.Code);
  }
  // The scroll areas resize their frames to fit, so this minimum is what makes a long tab scroll
  // instead of squeezing its rows.
  for (TTabParentControl &tab : FTabHosts)
    tab.Frame->setMinimumHeight(tab.NextTop + 8);
  connectFieldHandlers();
  FTabBar->setCurrentIndex(0);
  // The new controls are empty until the page is loaded again. With 3 files an index of 5 becomes
  // 2; without files the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (FFiles.GetCount() > 0)
    loadPage(std::clamp(FPageIndex, 0, FFiles.GetCount() - 1));
}

void TTagEditorWizardDialog::FillTemplatesMenu()
{
  // Starting from an empty menu lets this run again after the template list changed. "Edit
  // Template" is offered even without the global object, the list is not.
  FTemplatesMenu->clear();
  QAction *edit =
      FTemplatesMenu->addAction(QStringLiteral("Edit Template"), this, &TTagEditorWizardDialog::EditTemplate);
  edit->setObjectName(QStringLiteral("AdjustTemplateAction"));
  FTemplatesMenu->addSeparator();
  if (!L2Global())
    return;
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(5, captions, files);
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = FTemplatesMenu->addAction(captions.at(i));
    item->setToolTip(files.value(i));
    // The lambda keeps its own copy of the path, as it runs long after this loop. value(i) gives
    // an empty text should files be shorter than captions.
    const QString file = files.value(i);
    connect(item, &QAction::triggered, this, [this, file] { ChooseTemplate(file); });
  }
}

void TTagEditorWizardDialog::ChooseTemplate(const QString &FileName)
{
  // A page that cannot be saved stops the change before the setting is touched, so the setting and
  // the shown layout stay as they were.
  if (FFinished || !SaveCurrentPage())
    return;
  if (L2Global())
    L2Global()->Settings().SetDynamicLastTemplate(FileName);
  rebuildKeepingLocks();
}

void TTagEditorWizardDialog::EditTemplate()
{
  if (FFinished)
    return;
  const int tab = FTabBar->currentIndex();
  if (!TTagEditorAdjustTemplateForm::Execute(tab, this))
    return;
  // The menu is refilled before the save, so it is up to date even when the page cannot be saved
  // and keeps its old layout.
  FillTemplatesMenu();
  if (!SaveCurrentPage())
    return;
  rebuildKeepingLocks();
  // The rebuild selects the first tab; the former one comes back if the edited layout still has
  // that many tabs.
  if (tab >= 0 && tab < FTabBar->count())
    FTabBar->setCurrentIndex(tab);
}

void TTagEditorWizardDialog::rebuildKeepingLocks()
{
  // The saved page holds the locked values; the new layout shows them and keeps their locks
  // where it has the field.
  struct TLock
  {
    QString Code;
    quint8 Kind;
    // Total is a track field's second lock and MonthDay the lock of a date field's separate month
    // and day edit; for other fields they stay false.
    bool Main, Total, MonthDay;
  };
  std::vector<TLock> locks;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    auto *control = dynamic_cast<TVXAFieldControl *>(field->Control);
    if (!control || !field->IsLocked())
      continue;
    auto *track = dynamic_cast<TTrackContainer *>(field);
    auto *date = dynamic_cast<TSpinContainer *>(field);
    // Copies the code and the flags instead of the field's pointer, because the build below clears
    // FFields.
    locks.push_back({field->Code, field->Kind, control->Locked(), track && track->Track()->Locked2(),
                     date && date->MonthDayEdit && date->MonthDayEdit->Locked()});
  }
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = loadLayoutTemplate();
  BuildFromTemplate(*layoutTemplate);
  for (const TLock &lock : locks) {
    TAbstractContainer *field = FFields.Find(lock.Code);
    auto *control = field ? dynamic_cast<TVXAFieldControl *>(field->Control) : nullptr;
    // The lock is dropped when the new layout lacks the field or shows it with another kind of
    // control.
    if (!control || field->Kind != lock.Kind)
      continue;
    // Set after the build, which has already loaded the saved values into the new controls.
    control->SetLocked(lock.Main);
    if (auto *track = dynamic_cast<TTrackContainer *>(field))
      track->Track()->SetLocked2(lock.Total);
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->SetLocked(lock.MonthDay);
  }
}
