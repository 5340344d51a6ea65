/*
 * A filter panel that turns the user's choices into one SQL condition. In simple mode the
 * condition joins the volume choice with the filter control's field; in advanced mode it is the
 * text of a stored query. FAdvanced selects the source for the condition, the description and the
 * button alike. New queries and templates set the advanced condition first and then click Apply,
 * so they take the same route as the user. The volume choice is kept in the settings and the
 * simple condition in an XML file.
 */
#include "browser/filters/FilterFrameUnit.h"

#include "browser/filters/VXADropDownTreeUnit.h"
#include "browser/filters/VXAFilterControlUnit.h"
#include "core/EventCodes.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "viewkit/QueryBuilderDialogUnit.h"
#include "viewkit/query/QueryControllerUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/look/ResourceDataModuleUnit.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace FilterFrameUnit {

// Numbers of translated texts for GetMiscString; miscText supplies an English text when the
// translation is empty.
constexpr int kNoFilterMisc = 125;
constexpr int kNoAdvancedQueryMisc = 186;
// The kind of template that FillPopupMenu lists.
constexpr int kAdvancedSearchTemplates = 13;
constexpr int kDescriptionPanel = 2;

QString miscText(int Index, const char *Fallback)
{
  const QString text = GetMiscString(Index);
  return text.isEmpty() ? QString::fromLatin1(Fallback) : text;
}

QString noAdvancedQueryText() { return miscText(kNoAdvancedQueryMisc, "No advanced query"); }

// Null while there is no global object, so callers have to test the result.
TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace FilterFrameUnit

namespace FF = FilterFrameUnit;

TFilterFrame::TFilterFrame(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("FilterFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FCaptionPanel = new TFECustomCaptionPanel(this);
  FCaptionPanel->setObjectName(QStringLiteral("FilterFECaptionPanel"));
  FCaptionPanel->SetCaption(QStringLiteral("Music Library Filter"));
  FCaptionPanel->SetCollapseButtonVisible(true);
  FCaptionPanel->setContextMenuPolicy(Qt::CustomContextMenu);
  outer->addWidget(FCaptionPanel);

  auto *grid = new QGridLayout(FCaptionPanel);
  // The top margin leaves room for the caption, which lies inside the same panel as the controls.
  grid->setContentsMargins(6, FCaptionPanel->CaptionHeight() + 4, 6, 6);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  grid->addWidget(new QLabel(QStringLiteral("Lib./Volume:"), FCaptionPanel), 0, 0);
  FTreeCombo = new TVXADropDownTree(FCaptionPanel);
  grid->addWidget(FTreeCombo, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Filter"), FCaptionPanel), 1, 0, Qt::AlignTop);
  FFilterControl = new TVXAFilterControl(FCaptionPanel);
  grid->addWidget(FFilterControl, 1, 1, 1, 2);
  FArgumentsLabel = new QLabel(QStringLiteral("Arguments"), FCaptionPanel);
  FArgumentsLabel->setVisible(false);
  FQueryMemo = new QPlainTextEdit(FCaptionPanel);
  FQueryMemo->setObjectName(QStringLiteral("QueryMemo"));
  FQueryMemo->setReadOnly(true);
  FQueryMemo->setMaximumHeight(70);
  FQueryMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ececec; color: #404040; }"));
  FQueryMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  // Hidden because the panel starts in simple mode; SetAdvancedMode swaps it with the filter
  // control.
  FQueryMemo->setVisible(false);
  grid->addWidget(FQueryMemo, 2, 0, 1, 3);
  auto *buttons = new QHBoxLayout;
  FAdvancedButton = new QPushButton(FCaptionPanel);
  FAdvancedButton->setObjectName(QStringLiteral("AdvancedVXABitBtn"));
  buttons->addWidget(FAdvancedButton);
  buttons->addStretch(1);
  FResetButton = new QPushButton(QStringLiteral("Reset"), FCaptionPanel);
  FResetButton->setObjectName(QStringLiteral("ResetVXABitBtn"));
  buttons->addWidget(FResetButton);
  FApplyButton = new QPushButton(QStringLiteral("&Apply"), FCaptionPanel);
  FApplyButton->setObjectName(QStringLiteral("SearchVXABitBtn"));
  FApplyButton->setDefault(true);
  buttons->addWidget(FApplyButton);
  grid->addLayout(buttons, 3, 0, 1, 3);
  grid->setColumnStretch(1, 1);

  FAdvancedModeAction = new QAction(QStringLiteral("Advanced..."), this);
  FAdvancedModeAction->setObjectName(QStringLiteral("AdvancedModeAction"));
  FSimpleModeAction = new QAction(QStringLiteral("Standard..."), this);
  FSimpleModeAction->setObjectName(QStringLiteral("SimpleModeAction"));
  FNewQueryAction = new QAction(QStringLiteral("New Query..."), this);
  FNewQueryAction->setObjectName(QStringLiteral("NewQueryAction"));
  FEditQueryAction = new QAction(QStringLiteral("Edit..."), this);
  FEditQueryAction->setObjectName(QStringLiteral("EditQueryAction"));
  connect(FAdvancedModeAction, &QAction::triggered, this, &TFilterFrame::AdvancedModeActionExecute);
  connect(FSimpleModeAction, &QAction::triggered, this, &TFilterFrame::SimpleModeActionExecute);
  connect(FNewQueryAction, &QAction::triggered, this, &TFilterFrame::NewQueryActionExecute);
  connect(FEditQueryAction, &QAction::triggered, this, &TFilterFrame::EditQueryActionExecute);
  // One button serves both modes. FAdvanced is read at the time of the click, so the connection
  // need not change with the mode.
  connect(FAdvancedButton, &QPushButton::clicked, this,
          [this] { (FAdvanced ? FEditQueryAction : FAdvancedModeAction)->trigger(); });
  // Needs both actions to exist already, as it copies the text of one of them.
  bindAdvancedButton();

  FPopupMenu = new QMenu(this);
  FPopupMenu->setObjectName(QStringLiteral("FilterTBXPopupMenu"));
  // The menu is rebuilt each time it opens, so it shows the current mode and the templates that
  // exist at that moment.
  connect(FPopupMenu, &QMenu::aboutToShow, this, &TFilterFrame::FillPopupMenu);
  connect(FCaptionPanel, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FPopupMenu->popup(FCaptionPanel->mapToGlobal(At)); });
  connect(FQueryMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &At) { FPopupMenu->popup(FQueryMemo->mapToGlobal(At)); });
  // Lets eventFilter see double clicks on the caption panel.
  FCaptionPanel->installEventFilter(this);

  FFilterControl->Init(true);
  // Without the resource module the controls simply receive no images.
  if (const TResourceDataModule *resources = ResourceDataModule()) {
    FFilterControl->SetImages(resources->RatingPngImageList, resources->QualityPngImageList,
                              resources->PopularityPngImageList, resources->ReleaseTypePngImageList);
    FTreeCombo->SetImageList(resources->VolumeCategoryPngImageList);
  }
  // Enter goes through the button's click, so whatever listens to the button runs just as it does
  // for the mouse.
  FFilterControl->SetOnEnter([this] { FApplyButton->click(); });
  FTreeCombo->HideAllVolumesEntry();
  FQueryMemo->setPlainText(FF::noAdvancedQueryText());
  // The query dialog is reached through this replaceable function; it returns true when a query
  // was taken. LoadFile tells it to open FileName first rather than start empty.
  FEditQuery = [](QString &Condition, QString &QueryText, bool LoadFile, const QString &FileName) {
    return TQueryBuilderDialogForm::EditFilterQuery(Condition, QueryText, LoadFile, FileName);
  };
}

TFilterFrame::~TFilterFrame() = default;

// Only the text is copied from the action. It must be called after each change of FAdvanced, or
// the button shows the wrong mode's text.
void TFilterFrame::bindAdvancedButton()
{
  const QAction *action = FAdvanced ? FEditQueryAction : FAdvancedModeAction;
  FAdvancedButton->setText(action->text());
}

// ============================================================================ condition

QString TFilterFrame::GetFilterDescription() const
{
  if (FAdvanced)
    return FAdvancedDescription;
  // GetQueryField hands over a new object, which is freed at the end of the if. A missing or
  // invalid field, or one without a caption, falls through to the volume choice and then to "No
  // filter".
  if (const std::unique_ptr<TAbstractQueryField> field = FFilterControl->GetQueryField(); field && field->IsValid()) {
    const QString text = field->Caption();
    if (!text.isEmpty())
      return text;
  }
  const QString caption = FTreeCombo->GetCaption();
  return caption.isEmpty() ? FF::miscText(FF::kNoFilterMisc, "No filter") : caption;
}

void TFilterFrame::SetCollapsed(bool Value) { FCollapsed = Value; }

TSqlCondition TFilterFrame::GetFilterSQL() const
{
  TSqlCondition result;
  if (FAdvanced) {
    // The advanced condition is complete text without bound values, and the volume choice is not
    // added to it.
    result = TSqlCondition(FAdvancedCondition);
  } else {
    const QString volumes = FTreeCombo->GetVolumeFilterSQL();
    const TSqlCondition condition = FFilterControl->GetCondition();
    // Either part may be empty, and AND is written only when both exist. With neither, the result
    // is an empty condition, meaning no restriction.
    if (condition.IsEmpty())
      result = TSqlCondition(volumes);
    else if (volumes.isEmpty())
      result = condition;
    else
      result = volumes + QStringLiteral(" AND ") + condition;
  }
  // Although the method is const, asking for the condition also updates the status bar, so the
  // description there matches the condition just built.
  showDescription();
  return result;
}

void TFilterFrame::showDescription() const
{
  TL2Global::ShowStatusText(GetFilterDescription(), FF::kDescriptionPanel, -1);
}

// Clears the panel and the remembered ids, but not the stored filter file or settings; SaveFilter
// has to follow if the reset is to last.
void TFilterFrame::ResetFilter()
{
  SetAdvancedMode(false);
  FLibraryId = -1;
  FVolumeId = -1;
  FTreeCombo->ResetChoice();
  FFilterControl->Reset();
  FAdvancedCondition.clear();
  FQueryMemo->setPlainText(FF::noAdvancedQueryText());
}

// ============================================================================ volumes

void TFilterFrame::LoadVolumes()
{
  // Without a connection the tree keeps what it has.
  if (TAdoConnection *db = connection())
    FTreeCombo->LoadVolumes(*db);
}

void TFilterFrame::ReloadVolumes(bool ResetSelection)
{
  // The choice and the check marks are read before LoadVolumes fills the tree anew and are put
  // back afterwards. With ResetSelection both ids are -1, which stands for no choice.
  const int library = ResetSelection ? -1 : FTreeCombo->GetSelectedLibraryId();
  const int volume = ResetSelection ? -1 : FTreeCombo->GetSelectedVolumeId();
  const QString checked = FTreeCombo->GetCheckedVolumes();
  LoadVolumes();
  if (!ResetSelection)
    FTreeCombo->SetCheckedVolumes(checked);
  FTreeCombo->SelectById(library, volume);
}

// Returns true when the event was one the panel reacts to.
bool TFilterFrame::HandleLibraryEvent(quint8 Code, const QString &FilterFile)
{
  switch (Code) {
  // Ids from the previous database mean nothing in the new one, so the selection is not carried
  // over. The events below stay within the same database and keep it.
  case BrowserEvent::evDatabaseReplaced: ReloadVolumes(true); return true;
  case BrowserEvent::evLibraryRemoved:
  case BrowserEvent::evVolumeRemoved:
  case BrowserEvent::evLibraryAdded:
  case BrowserEvent::evVolumeAdded:
  case BrowserEvent::evLibraryChanged:
  case BrowserEvent::evLibraryVolumeChanged: ReloadVolumes(false); return true;
  case BrowserEvent::evManagementFinished:
    // The reset is saved at once, so the old filter does not come back when the stored one is next
    // restored.
    ResetFilter();
    SaveFilter(FilterFile);
    return true;
  default: return false;
  }
}

// Remembers the choice in memory only, for RestoreSelection; SaveFilter is what writes it to the
// settings.
void TFilterFrame::StoreSelection()
{
  FLibraryId = FTreeCombo->GetSelectedLibraryId();
  FVolumeId = FTreeCombo->GetSelectedVolumeId();
  showDescription();
}

void TFilterFrame::RestoreSelection()
{
  try {
    FTreeCombo->SelectById(FLibraryId, FVolumeId);
    // A negative index means that none has been remembered, and the control keeps its current
    // choice.
    if (FRelTypeIndex >= 0)
      FFilterControl->SetRelTypeIndex(FRelTypeIndex);
    if (FRatingIndex >= 0)
      FFilterControl->SetRatingIndex(FRatingIndex);
    showDescription();
  } catch (const std::exception &) {
    // The panel stays as it was.
  }
}

// ============================================================================ the filter file

void TFilterFrame::WriteFilterFile(const QString &FileName)
{
  const QString folder = TRegLumora::GetUserDataFolder();
  const QString path = folder + FileName;
  const std::unique_ptr<TAbstractQueryField> field = FFilterControl->GetQueryField();
  QString row;
  if (field)
    field->GetXML(row);
  // No XML means no condition. Removing the file makes ReadFilterFile find nothing and leave the
  // control alone, where an old file would bring back a filter the user had cleared.
  if (row.isEmpty()) {
    QFile::remove(path);
    return;
  }
  // The folder may not exist yet, and the file cannot be created without it.
  QDir().mkpath(folder);
  TQueryController().SaveAutoStoredQuery(path, QStringLiteral("(Auto)Filter"), row);
}

// Saves the simple condition, the selected ids and the checked volumes. An advanced query is not
// part of what is saved. The ids are kept in the members even when there are no settings to write
// to.
void TFilterFrame::SaveFilter(const QString &FileName)
{
  WriteFilterFile(FileName);
  FLibraryId = FTreeCombo->GetSelectedLibraryId();
  FVolumeId = FTreeCombo->GetSelectedVolumeId();
  if (TRegLumora *store = FF::settings()) {
    store->SetMediaLibraryFilterLibraryID(FLibraryId);
    store->SetMediaLibraryFilterVolumeID(FVolumeId);
    store->SetMediaLibraryFilterVolumes(FTreeCombo->GetCheckedVolumes());
  }
}

void TFilterFrame::ReadFilterFile(const QString &FileName)
{
  const QString path = TRegLumora::GetUserDataFolder() + FileName;
  // No file is the normal state when no condition was saved.
  if (!QFile::exists(path))
    return;
  try {
    FFilterControl->LoadFromQueryFile(path);
    // Both indexes are remembered so that a later RestoreSelection can set them again. If loading
    // throws, they keep their earlier values.
    FRelTypeIndex = FFilterControl->RelTypeIndex();
    FRatingIndex = FFilterControl->RatingIndex();
  } catch (const std::exception &) {
    // A damaged filter file is left alone: the panel starts without a condition.
  }
}

void TFilterFrame::RestoreMediaLibraryFilter()
{
  if (TRegLumora *store = FF::settings()) {
    FLibraryId = store->GetMediaLibraryFilterLibraryID();
    FVolumeId = store->GetMediaLibraryFilterVolumeID();
    // The check marks are set before RestoreSelection picks the library or volume, the same order
    // as in ReloadVolumes.
    FTreeCombo->SetCheckedVolumes(store->GetMediaLibraryFilterVolumes());
  }
  RestoreSelection();
  ReadFilterFile(QStringLiteral("MediaLibrary.xml"));
}

// ============================================================================ modes

void TFilterFrame::SetAdvancedMode(bool Value)
{
  // Has to be set first because bindAdvancedButton reads it.
  FAdvanced = Value;
  FQueryMemo->setVisible(Value);
  FFilterControl->setVisible(!Value);
  bindAdvancedButton();
  ModeChanged();
}

// With an empty condition the text is still shown, but the mode stays as it was and nothing is
// applied.
void TFilterFrame::takeQuery(const QString &Condition, const QString &Text, bool Apply)
{
  FAdvancedCondition = Condition;
  FQueryMemo->setPlainText(Text);
  if (!Condition.isEmpty()) {
    // The mode must change before Apply is clicked, since GetFilterSQL reads FAdvanced to decide
    // which condition to return.
    SetAdvancedMode(true);
    if (Apply)
      FApplyButton->click();
  }
}

void TFilterFrame::newQuery(bool Apply)
{
  // The dialog is given a fresh file name. If the user cancels, the former name returns, so Edit
  // still opens the query that was in use.
  const QString previous = FQueryFileName;
  FQueryFileName = L2Global() ? L2Global()->GetTempFileName(QStringLiteral("xml"), QString())
                              : QDir::temp().filePath(QStringLiteral("filter-query.xml"));
  QString condition, text;
  if (FEditQuery && FEditQuery(condition, text, false, FQueryFileName)) {
    takeQuery(condition, text, Apply);
    return;
  }
  FQueryFileName = previous;
}

// Coming from simple mode, the new query is applied at once.
void TFilterFrame::AdvancedModeActionExecute() { newQuery(true); }

// In advanced mode the new query replaces the old one but waits for the user to press Apply.
void TFilterFrame::NewQueryActionExecute() { newQuery(false); }

// Opens the query from FQueryFileName, which newQuery or LoadAdvancedTemplate has set, and applies
// the result at once.
void TFilterFrame::EditQueryActionExecute()
{
  QString condition, text;
  if (FEditQuery && FEditQuery(condition, text, true, FQueryFileName))
    takeQuery(condition, text, true);
}

void TFilterFrame::SimpleModeActionExecute()
{
  ResetFilter();
  // ResetFilter has already cleared the panel; the click tells whoever listens to the Reset
  // button.
  FResetButton->click();
}

void TFilterFrame::LoadAdvancedTemplate(const QString &FileName)
{
  SetAdvancedMode(true);
  // Makes Edit open this template from now on.
  FQueryFileName = FileName;
  TQueryController controller;
  TQueryLimiter limiter;
  controller.LoadFromFile(FileName, limiter);
  // GetFilterDescription shows this in advanced mode, so it must be set before Apply is clicked
  // below.
  FAdvancedDescription = controller.Description();
  QString text, condition;
  controller.GetQueryText(text);
  controller.GetWhereClause(condition);
  FQueryMemo->setPlainText(text);
  FAdvancedCondition = condition;
  // A template without a condition is not applied, and the memo then says that there is no
  // advanced query.
  if (!condition.isEmpty())
    FApplyButton->click();
  else
    FQueryMemo->setPlainText(FF::noAdvancedQueryText());
}

void TFilterFrame::FillPopupMenu()
{
  // Deletes the template entries, which belong to the menu. The four mode and query actions belong
  // to the frame and survive, so they can be added again.
  FPopupMenu->clear();
  FPopupMenu->addAction(FAdvanced ? FSimpleModeAction : FAdvancedModeAction);
  FPopupMenu->addSeparator();
  if (FAdvanced) {
    FPopupMenu->addAction(FNewQueryAction);
    FPopupMenu->addAction(FEditQueryAction);
    FPopupMenu->addSeparator();
  }
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(FF::kAdvancedSearchTemplates, captions, files, FTemplateFolder);
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = FPopupMenu->addAction(captions.at(i));
    // value() gives an empty name rather than failing if there are fewer files than captions.
    const QString file = files.value(i);
    item->setToolTip(file);
    // The file name is captured by value because the lists are gone by the time the entry is
    // chosen.
    connect(item, &QAction::triggered, this, [this, file] {
      // An exception must not leave a slot and pass through Qt's event loop, so a template that
      // cannot be read ends as a message in the status bar.
      try {
        LoadAdvancedTemplate(file);
      } catch (const std::exception &error) {
        TL2Global::ShowStatusText(QStringLiteral("%1: %2").arg(file, QString::fromUtf8(error.what())),
                                  FF::kDescriptionPanel, -1);
      }
    });
  }
}

bool TFilterFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // A double click on the caption panel toggles the collapsed state. The event is passed on to the
  // base class and not swallowed.
  if (Watched == FCaptionPanel && Event->type() == QEvent::MouseButtonDblClick)
    SetCollapsed(!FCollapsed);
  return QWidget::eventFilter(Watched, Event);
}
