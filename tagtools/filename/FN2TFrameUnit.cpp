/*
 * Matches the current file name against filename-to-tag templates and passes the parts to the tag
 * editor. Apply is the centre: it sets the name, finds a template or takes the typed one, shows
 * the green or red mark and lets handOver push the values through ITagEditor. Reload rebuilds the
 * matcher from the settings, and the mode buttons, the template box, the codes menu and NextFile
 * also lead to Apply. The combo holds the working list of user templates until Reload or
 * SaveSettings gives it to the matcher. Code that fills the combo blocks its signals, or each
 * change would start another round. The free functions for menu, button and insertion also serve
 * the template editor.
 */
#include "tagtools/filename/FN2TFrameUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "tagtools/TagEditorInterfaceUnit.h"
#include "tagtools/FN2TCodeItems.h"
#include "tagtools/filename/FilenameToTagUnit.h"
#include "tagtools/filename/TemplateSelectionUnit.h"
#include "ui/controls/FeCapPnl.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/VXAStyleManagerClassUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace FN2TFrameUnit_cpp {

using LumoraFN2TCodes::kCodeItems;
using LumoraFN2TCodes::TCodeItem;

// Caption and inserted text are kept apart because a blank would be invisible in the menu.
const struct
{
  const char *Caption, *Text;
} kSymbols[] = {{"BLANK", " "}, {"BLANK - BLANK", " - "},
                {"(", "("},     {")", ")"},
                {"[", "["},     {"]", "]"},
                {"_", "_"},     {".", "."},
                {"&", "&"},     {"vs", "vs"},
                {"and", "and"}, {"feat", "feat"}};

// Chooses the ITagEditor setter in handOver. The names must match the FillAs column of the track
// field table, since the macros below paste that column behind THandOver::.
enum class THandOver { Text, Artist, TrackCurrent, TrackTotal, Year, BPM };

struct THandOverTarget
{
  // Code is the template code the value is asked for by, Field the tag editor's name for its
  // target. A row with either one empty is skipped by the loops.
  const char *Code, *Field;
  THandOver Kind;
};

// Where each value goes: every track field with both a code here and a field in the tag editor,
// and the original file name, which the collection keeps no column for.
constexpr THandOverTarget kTrackFieldTargets[] = {
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, ...)                                                                    \
  {Code, TagCode, THandOver::FillAs},
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, ...)                                                                   \
  {Code, TagCode, THandOver::FillAs},
#include "core/TrackFieldTable.def"
    {"%ofn", "TOFN", THandOver::Text},
};

QAction *addInsertItem(QMenu *Menu, const QString &Caption, const QString &Text)
{
  // The inserted text shows beside the caption, in the menu's second column.
  QAction *item = Menu->addAction(Caption + QLatin1Char('\t') + Text);
  // A click inserts the data and not the caption, and the click handlers ignore an item without
  // data.
  item->setData(Text);
  item->setToolTip(Text);
  return item;
}

TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace FN2TFrameUnit_cpp

using namespace FN2TFrameUnit_cpp;

QString FN2THandOverField(const QString &Code)
{
  // The tests on the first characters pass over rows with an empty code or field, so an empty Code
  // finds nothing. An unknown code gives an empty string.
  for (const THandOverTarget &target : kTrackFieldTargets)
    if (*target.Code && *target.Field && Code == QLatin1String(target.Code))
      return QString::fromLatin1(target.Field);
  return {};
}

QMenu *CreateFN2TCodesMenu(QWidget *Parent, bool Full)
{
  auto *menu = new QMenu(Parent);
  menu->setObjectName(QStringLiteral("CodesPopupMenu"));
  QMenu *symbols = menu->addMenu(QStringLiteral("Symbols"));
  for (const auto &symbol : kSymbols)
    addInsertItem(symbols, QString::fromLatin1(symbol.Caption), QString::fromLatin1(symbol.Text));
  // The full list goes to the frame; the template editor gets only the items marked Short. The
  // symbols are in both.
  for (const TCodeItem &item : kCodeItems)
    if (Full || item.Short)
      addInsertItem(menu, QString::fromLatin1(item.Caption), QString::fromLatin1(item.Code));
  return menu;
}

QToolButton *CreateFN2TCodesButton(QWidget *Parent, bool Full)
{
  auto *button = new QToolButton(Parent);
  button->setObjectName(QStringLiteral("CodesVXABitBtn"));
  button->setText(QStringLiteral("Codes"));
  button->setToolTip(QStringLiteral("Add template codes"));
  button->setPopupMode(QToolButton::InstantPopup);
  // The button is the menu's parent, so the menu is deleted with it.
  button->setMenu(CreateFN2TCodesMenu(button, Full));
  return button;
}

int InsertFN2TCode(QLineEdit &Edit, int Caret, const QString &Text)
{
  QString text = Edit.text();
  // The remembered caret may lie behind the end when the text became shorter meanwhile. In "%a - "
  // a caret of 9 is cut to 5; inserting "%t" there gives "%a - %t" and returns 7.
  const int at = std::clamp(Caret, 0, int(text.size()));
  text.insert(at, Text);
  Edit.setText(text);
  Edit.deselect();
  // setText has moved the caret to the end, so it must be put behind the inserted code again for
  // the next insertion.
  Edit.setCursorPosition(at + int(Text.size()));
  return at + int(Text.size());
}

void CreateFN2TFitImages(QWidget *Parent, QLabel *&GreenImage, QLabel *&RedImage)
{
  GreenImage = new QLabel(Parent);
  GreenImage->setObjectName(QStringLiteral("GreenImage"));
  GreenImage->setPixmap(FN2TFitPixmap(true));
  GreenImage->setToolTip(QStringLiteral("The template fits the file name"));
  RedImage = new QLabel(Parent);
  RedImage->setObjectName(QStringLiteral("RedImage"));
  RedImage->setPixmap(FN2TFitPixmap(false));
  RedImage->setToolTip(QStringLiteral("The template does not fit the file name"));
  // Both start hidden; the caller shows the one that holds.
  GreenImage->hide();
  RedImage->hide();
}

TFN2TFrame::TFN2TFrame(ITagEditor &Editor, QWidget *Parent) : QWidget(Parent), FEditor(Editor)
{
  setObjectName(QStringLiteral("FN2TFrame"));
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  FCaption = new TFECaptionPanel(this);
  FCaption->setObjectName(QStringLiteral("FN2TFECaptionPanel"));
  FCaption->SetCaption(QStringLiteral("Filename To Tag"));
  outer->addWidget(FCaption);

  auto *body = new QVBoxLayout(FCaption);
  body->setContentsMargins(6, 2, 6, 2);
  body->setSpacing(2);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(QStringLiteral("Filename:"), FCaption));
  FStripped = new QLineEdit(FCaption);
  FStripped->setObjectName(QStringLiteral("StrippedFilenameEdit"));
  FStripped->setReadOnly(true);
  nameRow->addWidget(FStripped, 1);
  auto *settingsLabel = new QLabel(QStringLiteral("Active Settings:"), FCaption);
  settingsLabel->setObjectName(QStringLiteral("SettingsStaticLabel"));
  nameRow->addWidget(settingsLabel);
  auto *bar = new QToolBar(FCaption);
  bar->setObjectName(QStringLiteral("FN2TToolBar"));
  bar->setIconSize(QSize(16, 16));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FManual = bar->addAction(QStringLiteral("Manual"));
  FManual->setObjectName(QStringLiteral("ManualFilenameReadingAction"));
  FManual->setToolTip(QStringLiteral("Manual Filename to Tag parsing"));
  FManual->setCheckable(true);
  FOverwrite = bar->addAction(QStringLiteral("Overwrite"));
  FOverwrite->setObjectName(QStringLiteral("OverwriteDataAction"));
  FOverwrite->setToolTip(QStringLiteral("Overwrite existing tag information"));
  FOverwrite->setCheckable(true);
  FSettings = bar->addAction(QStringLiteral("Settings"));
  FSettings->setObjectName(QStringLiteral("SettingsAction"));
  FSettings->setToolTip(QStringLiteral("Filename To Tag Settings"));
  nameRow->addWidget(bar);
  body->addLayout(nameRow);

  auto *templateRow = new QHBoxLayout;
  templateRow->addWidget(new QLabel(QStringLiteral("Template:"), FCaption));
  FCombo = new QComboBox(FCaption);
  FCombo->setObjectName(QStringLiteral("TemplateCombo"));
  FCombo->setEditable(true);
  // Enter adds nothing to the list by itself; templates join it only through the save action,
  // NextFile and Reload.
  FCombo->setInsertPolicy(QComboBox::NoInsert);
  // The completer exists only once the combo is editable, so this has to follow setEditable.
  FCombo->completer()->setCompletionMode(QCompleter::InlineCompletion);
  templateRow->addWidget(FCombo, 1);
  CreateFN2TFitImages(FCaption, FGreen, FRed);
  // Red is the state until a template has matched.
  FRed->show();
  templateRow->addWidget(FGreen);
  templateRow->addWidget(FRed);
  FCodes = CreateFN2TCodesButton(FCaption, true);
  FCodesMenu = FCodes->menu();
  templateRow->addWidget(FCodes);
  FSaveTemplates = new QAction(QStringLiteral("Save"), this);
  FSaveTemplates->setObjectName(QStringLiteral("SaveTemplatesAction"));
  FSaveTemplates->setToolTip(QStringLiteral("Save user-defined template"));
  auto *save = new QToolButton(FCaption);
  save->setObjectName(QStringLiteral("SaveTemplateVXABitBtn"));
  save->setDefaultAction(FSaveTemplates);
  templateRow->addWidget(save);
  body->addLayout(templateRow);

  connect(FCombo, &QComboBox::editTextChanged, this, &TFN2TFrame::TemplateComboChange);
  connect(FCombo->lineEdit(), &QLineEdit::cursorPositionChanged, this, [this](int, int Now) { FCaret = Now; });
  FCombo->lineEdit()->installEventFilter(this);
  connect(FCodesMenu, &QMenu::triggered, this, &TFN2TFrame::CodeClickHandler);
  // The signal is triggered and not toggled: setChecked does not emit it, so Reload can set the
  // marks without starting these handlers.
  connect(FManual, &QAction::triggered, this, &TFN2TFrame::ManualFilenameReadingActionExecute);
  connect(FOverwrite, &QAction::triggered, this, &TFN2TFrame::OverwriteDataActionExecute);
  connect(FSaveTemplates, &QAction::triggered, this, &TFN2TFrame::SaveTemplatesActionExecute);
  connect(FSettings, &QAction::triggered, this, &TFN2TFrame::SettingsActionExecute);
  connect(FCaption, &TFECaptionPanel::BtnClick, this, &TFN2TFrame::FN2TFECaptionPanelBtnClick);
  connect(FCaption, &TFECaptionPanel::CollapseBtnClick, this, &TFN2TFrame::FN2TFECaptionPanelCollapseBtnClick);
  GetVXAStyleManager().ApplyStyle(this, 0);
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
  // Comes last because it runs Apply, which uses the widgets made above. There is no matcher yet,
  // so nothing is saved on this first call.
  Reload(false);
}

// The tag editor saves the lists through SaveSettings when it stores its settings.
TFN2TFrame::~TFN2TFrame() = default;

void TFN2TFrame::EmbedInto(QWidget *Panel)
{
  setParent(Panel);
  // A panel that already has a layout keeps it, and the frame is added to it.
  if (!Panel->layout()) {
    auto *layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  Panel->layout()->addWidget(this);
  // Needed because setParent hides a widget.
  show();
}

// The check mark of the action is the only place where the mode is kept.
bool TFN2TFrame::manualMode() const { return FManual->isChecked(); }

QStringList TFN2TFrame::comboItems() const
{
  QStringList items;
  for (int i = 0; i < FCombo->count(); ++i)
    items << FCombo->itemText(i);
  return items;
}

void TFN2TFrame::setComboText(const QString &Text)
{
  // Without the block, showing a found template would count as typing and call
  // TemplateComboChange.
  const QSignalBlocker blocker(FCombo);
  FCombo->setEditText(Text);
}

void TFN2TFrame::Reload(bool SettingsChanged)
{
  if (FMatcher) {
    // After a change of settings the old matcher must not write its lists over the new ones.
    // Otherwise it first receives the templates from the combo, so that those added since the last
    // save are kept.
    FMatcher->SaveOnDestroy = !SettingsChanged;
    if (!SettingsChanged)
      FMatcher->SetUserTemplates(comboItems());
    // The old matcher is gone before the next one is built, so whatever it saves on its way out is
    // there to be read.
    FMatcher.reset();
  }
  // Without settings all the flags below are false, which means file names only, automatic mode
  // and no overwriting.
  TRegLumora *store = FN2TFrameUnit_cpp::settings();
  FUseFullPath = store && store->GetUseFullPath();
  FVerbose = store && store->GetVerboseMode();
  FMatcher = std::make_unique<TFilenameToTag>(this, FUseFullPath,
                                              L2Global() ? L2Global()->GetFilenameToTagTemplateFolder() : QString());
  FOverwrite->setChecked(store && store->GetOverwriteExistingTagData());
  FAutoSave = store && store->GetAutomaticTemplateSaving();
  FManual->setChecked(store && !store->GetAutomaticFilenameReading());
  FMatcher->SetMatchMode(FUseFullPath ? 0 : 1);
  // The combo lists the user templates the settings file holds now.
  const QString text = FCombo->currentText();
  {
    // Clearing and filling the combo changes its edit text, so the text is put back afterwards,
    // all without signals.
    const QSignalBlocker blocker(FCombo);
    FCombo->clear();
    FCombo->addItems(FMatcher->UserTemplates);
    FCombo->setEditText(text);
  }
  UpdateControls();
  Apply();
}

void TFN2TFrame::UpdateControls()
{
  // In automatic mode the matcher chooses the template, so typing, inserting codes and saving are
  // closed.
  const bool manual = manualMode();
  FCodes->setEnabled(manual);
  FSaveTemplates->setEnabled(manual);
  FCombo->setEnabled(manual);
}

void TFN2TFrame::Apply()
{
  // Quietly does nothing while the frame is off, before the matcher exists or when another editor
  // page is active.
  if (!FEnabled || !FMatcher || !FEditor.IsEditPageActive())
    return;
  QString name = FEditor.GetCurrentFileName();
  // "/music/x/01 Song.mp3" becomes "01 Song.mp3". A name without a slash stays whole, since
  // lastIndexOf gives -1 and the cut then starts at 0.
  if (!FUseFullPath)
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
  // The name has to be set before FindTemplate and Match, which both work on it.
  FMatcher->SetFileName(name);
  FStripped->setText(FMatcher->CleanedName());
  QString outcome;
  if (!manualMode()) {
    outcome = FMatcher->FindTemplate(FVerbose);
    if (outcome != TFilenameToTag::kAbort)
      setComboText(outcome);
  }
  // Both modes match the text shown in the combo, so the values handOver reads belong to the
  // template the user sees.
  outcome = FMatcher->Match(FCombo->currentText()) ? FCombo->currentText() : TFilenameToTag::kAbort;
  if (outcome != TFilenameToTag::kAbort) {
    FRed->hide();
    FGreen->show();
    if (manualMode())
      FSaveTemplates->setEnabled(true);
    handOver();
  } else {
    // Automatic mode clears the box, while manual mode keeps the typed text so the user can go on
    // correcting it.
    if (!manualMode())
      setComboText(QString());
    FRed->show();
    FGreen->hide();
    FSaveTemplates->setEnabled(false);
  }
}

void TFN2TFrame::handOver()
{
  // Only the text and artist setters take this flag; the track, year and BPM setters are called
  // without it.
  const bool overwrite = FOverwrite->isChecked();
  for (const THandOverTarget &target : kTrackFieldTargets) {
    if (!*target.Code || !*target.Field)
      continue;
    const QString code = QString::fromLatin1(target.Code), field = QString::fromLatin1(target.Field);
    // No value is held back here, not even an empty one; the setters get the code along with it.
    const QString value = FMatcher->Value(code);
    switch (target.Kind) {
    case THandOver::Text: FEditor.SetComboFieldValue(value, field, overwrite, code); break;
    case THandOver::Artist: FEditor.SetComboButtonFieldValue(value, field, overwrite, code); break;
    // Track number and total share one setter, and the flag tells them apart: true for the number,
    // false for the total.
    case THandOver::TrackCurrent: FEditor.SetTrackFieldValue(value, field, true, code); break;
    case THandOver::TrackTotal: FEditor.SetTrackFieldValue(value, field, false, code); break;
    case THandOver::Year: FEditor.SetYearFieldValue(value, field, code); break;
    case THandOver::BPM: FEditor.SetSpinFieldValue(value, field, code); break;
    }
  }
}

void TFN2TFrame::NextFile()
{
  const QString text = FCombo->currentText();
  // Must run before Apply, while the green mark still speaks for the previous file: a typed
  // template that fitted it joins the list, unless it is there already. isHidden tells the mark's
  // own state even when the whole frame is out of sight.
  if (manualMode() && !FGreen->isHidden() && FAutoSave && !text.isEmpty() &&
      FCombo->findText(text, Qt::MatchExactly) < 0) {
    const QSignalBlocker blocker(FCombo);
    FCombo->addItem(text);
    FCombo->setEditText(text);
  }
  Apply();
}

void TFN2TFrame::TemplateComboChange()
{
  FCaret = FCombo->lineEdit()->cursorPosition();
  const QString text = FCombo->currentText();
  // In automatic mode the text comes from Apply itself, so there is nothing to react to.
  if (!manualMode() || text.isEmpty() || !FMatcher)
    return;
  // Only a trial against the name set by the last Apply; when it fits, Apply matches again, sets
  // the marks and hands the values over.
  if (FMatcher->Match(text))
    Apply();
  else
    // The tag editor shows the file's own values again and then calls Apply, which shows red.
    FEditor.LoadCurrentFile(false, true);
}

bool TFN2TFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  // Enter in the template box applies the template typed there; it does not close the editor.
  if (Watched == FCombo->lineEdit() && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Called directly because editTextChanged comes only with a change; Enter applies an
      // unchanged template again.
      TemplateComboChange();
      return true;
    }
  }
  return QWidget::eventFilter(Watched, Event);
}

void TFN2TFrame::CodeClickHandler(QAction *Item)
{
  if (!Item || !Item->data().isValid())
    return;
  {
    // The insertion passes without a signal, so the single call below handles it once, with the
    // caret already behind the code.
    const QSignalBlocker blocker(FCombo);
    FCaret = InsertFN2TCode(*FCombo->lineEdit(), FCaret, Item->data().toString());
  }
  TemplateComboChange();
}

void TFN2TFrame::ManualFilenameReadingActionExecute()
{
  // The action has switched its check mark before this runs, so manualMode gives the new mode.
  // UpdateControls goes first because Apply may then set the save button by the result of the
  // match.
  UpdateControls();
  Apply();
}

// Hands the same values over again under the new overwrite setting.
void TFN2TFrame::OverwriteDataActionExecute() { Apply(); }

void TFN2TFrame::SaveTemplatesActionExecute()
{
  const QString text = FCombo->currentText();
  // Empty and already listed templates are refused. A new one joins only the combo here and
  // reaches the matcher through SaveSettings or Reload.
  if (text.isEmpty() || FCombo->findText(text, Qt::MatchExactly) >= 0)
    return;
  const QSignalBlocker blocker(FCombo);
  FCombo->addItem(text);
  FCombo->setEditText(text);
}

void TFN2TFrame::SettingsActionExecute() { FEditor.ShowFN2TSettings(); }

void TFN2TFrame::FN2TFECaptionPanelBtnClick() { FEditor.HideFN2T(); }

void TFN2TFrame::FN2TFECaptionPanelCollapseBtnClick() { FEditor.SetFN2TCollapsed(FCaption->Collapsed()); }

void TFN2TFrame::SaveSettings()
{
  if (!FMatcher)
    return;
  // Has to precede SaveLists below, or templates added in the combo would be missing from what is
  // saved.
  FMatcher->SetUserTemplates(comboItems());
  if (TRegLumora *store = FN2TFrameUnit_cpp::settings()) {
    // The setting is the opposite of the button: Manual checked is stored as automatic reading
    // off.
    store->SetAutomaticFilenameReading(!manualMode());
    store->SetOverwriteExistingTagData(FOverwrite->isChecked());
    store->SetAutomaticTemplateSaving(FAutoSave);
    // isHidden asks for the panel's own state; isVisible would also be false while a parent window
    // is not shown.
    store->SetFN2TVisible(!FCaption->isHidden());
    store->SetFN2TCollapsed(FCaption->Collapsed());
  }
  FMatcher->SaveLists();
}
