/*
 * Lays out the query editing panel and passes its work on to a TQueryController, which owns the
 * condition rows placed in the scroll area. Row edits come back through the controller's
 * callbacks: a parenthesis message goes to the error line and switches Save As on or off, while an
 * added or removed row leads to a new scroll bar decision. The limiter lives in the controls here,
 * not in the controller, so loading spreads a TQueryLimiter over them and saving gathers it again
 * with GetLimiter. The callbacks touch the labels, the scroller and the actions, so the controller
 * is created after all of them.
 */
#include "viewkit/QueryBuilderFrameUnit.h"

#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>

namespace {

// Must match the 24 pixels the controller gives each row, since updateRowsArea derives the height
// of the rows from it.
constexpr int kRowHeight = 24;
// Room for exactly eleven rows: 11 * 24 = 264.
constexpr int kRowsAreaHeight = 264;
constexpr int kBottomPanelHeight = 83;

// "Minutes", "Hours", "MB", "GB", "Songs" and the limiter kinds they stand for.
constexpr int kLimitKinds[] = {4, 5, 6, 7, 1};

// Takes a pointer to member so that one helper can fetch whichever image list is wanted. Without a
// resource module the result is an empty list, not a failure.
QList<QPixmap> images(QList<QPixmap> TResourceDataModule::*List)
{
  TResourceDataModule *module = ResourceDataModule();
  return module ? module->*List : QList<QPixmap>();
}

} // namespace

TQueryBuilderFrameScollerFrame::TQueryBuilderFrameScollerFrame(QWidget *Parent) : QScrollArea(Parent)
{
  setObjectName(QStringLiteral("QueryBuilderFrameScollerFrame"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FRows = new QWidget;
  // Rows start 8 pixels in, which leaves 673 for the row itself. The width is fixed here while the
  // controller sets the height as rows come and go.
  FRows->setFixedWidth(8 + 673);
  setWidget(FRows);
  // The rows widget keeps the size the controller gives it. A resizable widget would be stretched
  // to the viewport instead.
  setWidgetResizable(false);
}

// Range is kept for callers to read back; the scrolling itself follows from the size of the rows
// widget. The bar is either forced on or forced off, so Qt does not decide by itself when it
// appears.
void TQueryBuilderFrameScollerFrame::SetScrollBar(bool Shown, int Range)
{
  FShown = Shown;
  FRange = Range;
  setVerticalScrollBarPolicy(Shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

TQueryBuilderFrame::TQueryBuilderFrame(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("QueryBuilderFrame"));
  const int width = 712;
  FClientQueryPanel = new QWidget(this);
  FClientQueryPanel->setObjectName(QStringLiteral("ClientQueryPanel"));
  // 264 + 38 gives a panel of 302, and the 83 of the bottom panel brings the whole frame to 385.
  FClientQueryPanel->setGeometry(0, 0, width, kRowsAreaHeight + 38);
  FArguments = new QGroupBox(QStringLiteral(" Arguments "), FClientQueryPanel);
  FArguments->setObjectName(QStringLiteral("ArgumentsGroupBox"));
  FArguments->setGeometry(6, 6, width - 12, kRowsAreaHeight + 26);
  FScroller = new TQueryBuilderFrameScollerFrame(FArguments);
  FScroller->setGeometry(4, 20, width - 20, kRowsAreaHeight);

  FBottomPanel = new QWidget(this);
  FBottomPanel->setObjectName(QStringLiteral("BottomPanel"));
  FBottomPanel->setGeometry(0, FClientQueryPanel->height(), width, kBottomPanelHeight);
  auto *warning = new QWidget(FBottomPanel);
  warning->setObjectName(QStringLiteral("WarningPanel"));
  warning->setGeometry(6, 0, width - 12, 20);
  FErrorImage = new QLabel(warning);
  FErrorImage->setObjectName(QStringLiteral("ErrorImage"));
  FErrorImage->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  FErrorImage->setGeometry(4, 2, 16, 16);
  FErrorLabel = new QLabel(QStringLiteral("Error: Please check the number of parenthesis"), warning);
  FErrorLabel->setObjectName(QStringLiteral("QueryErrorLabel"));
  FErrorLabel->setStyleSheet(QStringLiteral("color: #c00000"));
  FErrorLabel->setGeometry(24, 2, width - 40, 16);
  FErrorImage->hide();
  FErrorLabel->hide();

  FLimiterPanel = new QWidget(FBottomPanel);
  FLimiterPanel->setObjectName(QStringLiteral("LimiterPanel"));
  FLimiterPanel->setGeometry(6, 22, width - 12, 26);
  FLimitTo = new QCheckBox(QStringLiteral("Limit to"), FLimiterPanel);
  FLimitTo->setObjectName(QStringLiteral("LimitToCheckBox"));
  FLimitTo->setGeometry(4, 2, 80, 22);
  FLimitValue = new TVXASpinEditXP(FLimiterPanel);
  FLimitValue->setObjectName(QStringLiteral("LimitVXASpinEditXP"));
  FLimitValue->SetMinValue(0);
  FLimitValue->SetMaxValue(2147483647);
  FLimitValue->SetValue(25);
  FLimitValue->setGeometry(86, 2, 70, 22);
  FLimitOperator = new QComboBox(FLimiterPanel);
  FLimitOperator->setObjectName(QStringLiteral("LimitOperatorComboBox"));
  FLimitOperator->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours"), QStringLiteral("MB"),
                            QStringLiteral("GB"), QStringLiteral("Songs")});
  // Index 4 is "Songs", which GetLimiter turns into kind 1 through kLimitKinds.
  FLimitOperator->setCurrentIndex(4);
  FLimitOperator->setGeometry(162, 2, 90, 22);
  auto *selectedByLabel = new QLabel(QStringLiteral("selected by"), FLimiterPanel);
  selectedByLabel->setObjectName(QStringLiteral("SelectedByLabel"));
  selectedByLabel->setGeometry(260, 2, 70, 22);
  FSelectedBy = new QComboBox(FLimiterPanel);
  FSelectedBy->setObjectName(QStringLiteral("LimiterSelectedByComboBox"));
  // The position in this list is the select-by number stored in the template, so the order of the
  // fourteen entries (0 to 13) must not change.
  FSelectedBy->addItems({QStringLiteral("No special selection"), QStringLiteral("Highest rating"),
                         QStringLiteral("Lowest rating"), QStringLiteral("Artist"), QStringLiteral("Album"),
                         QStringLiteral("Title"), QStringLiteral("Genre"), QStringLiteral("Most recently played"),
                         QStringLiteral("Least recently played"), QStringLiteral("Most recently added"),
                         QStringLiteral("Least recently added"), QStringLiteral("Most played"),
                         QStringLiteral("Least played"), QStringLiteral("Random")});
  // Starts with nothing chosen; GetLimiter reports that as 0, the same number as "No special
  // selection".
  FSelectedBy->setCurrentIndex(-1);
  FSelectedBy->setGeometry(334, 2, 180, 22);

  auto *control = new QWidget(FBottomPanel);
  control->setObjectName(QStringLiteral("ControlPanel"));
  control->setGeometry(6, 52, width - 12, 28);
  auto *options = new QLabel(QStringLiteral("Search Options:"), control);
  options->setObjectName(QStringLiteral("SearchOptionsLabel"));
  options->setGeometry(4, 3, 100, 22);
  FSubtracks = new QCheckBox(QStringLiteral("Search In Subtracks"), control);
  FSubtracks->setObjectName(QStringLiteral("SearchInSubtracksCheckBox"));
  FSubtracks->setGeometry(106, 3, 180, 22);
  FLoadAction = new QAction(QStringLiteral("Load..."), this);
  FLoadAction->setObjectName(QStringLiteral("LoadQueryAction"));
  FSaveAsAction = new QAction(QStringLiteral("Save As..."), this);
  FSaveAsAction->setObjectName(QStringLiteral("SaveAsAction"));
  FLoadButton = new QPushButton(FLoadAction->text(), control);
  FLoadButton->setObjectName(QStringLiteral("LoadVXABitBtn"));
  FLoadButton->setGeometry(width - 12 - 2 * 90 - 6, 2, 90, 25);
  FSaveAsButton = new QPushButton(FSaveAsAction->text(), control);
  FSaveAsButton->setObjectName(QStringLiteral("SaveAsVXABitBtn"));
  FSaveAsButton->setGeometry(width - 12 - 90, 2, 90, 25);
  // Buttons go through the actions, so a disabled Save As action blocks its button's click as well
  // as its own trigger.
  connect(FLoadButton, &QPushButton::clicked, FLoadAction, &QAction::trigger);
  connect(FSaveAsButton, &QPushButton::clicked, FSaveAsAction, &QAction::trigger);
  // showQueryError enables and disables the action, not the button; this keeps the button in step.
  connect(FSaveAsAction, &QAction::changed, this, [this] { FSaveAsButton->setEnabled(FSaveAsAction->isEnabled()); });
  connect(FLoadAction, &QAction::triggered, this, [this] { LoadWithDialog(); });
  connect(FSaveAsAction, &QAction::triggered, this, [this] { SaveAs(); });
  // FController does not exist yet at this point. The box may be toggled only once the constructor
  // has created it.
  connect(FSubtracks, &QCheckBox::toggled, this, [this](bool On) { FController->SetSubtracks(On); });
  // activated is emitted for a choice by the user, not for setCurrentIndex. LoadQuery can
  // therefore move the combo box without losing a kept kind.
  connect(FLimitOperator, &QComboBox::activated, this, [this] { FKeptLimiterKind = -1; });

  resize(width, FClientQueryPanel->height() + FBottomPanel->height());
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);

  // The popularity images go in as the controller's obscure images; the other three lists keep
  // their names.
  FController = std::make_unique<TQueryController>(
      FScroller->RowsArea(), images(&TResourceDataModule::PopularityPngImageList),
      images(&TResourceDataModule::QualityPngImageList), images(&TResourceDataModule::RatingPngImageList),
      images(&TResourceDataModule::ReleaseTypePngImageList));
  FController->OnValidate = [this](const QString &Message) { showQueryError(Message); };
  FController->OnRowAdded = [this](TQueryController *) { updateRowsArea(); };
  FController->OnRowRemoved = [this](TQueryController *) { updateRowsArea(); };
  // The controller already checked its first rows while it was being constructed, before
  // OnValidate was set. Running the check again delivers that first result to the error line and
  // the Save As action.
  FController->UpdateOperators();
  updateRowsArea();
}

TQueryBuilderFrame::~TQueryBuilderFrame()
{
  // The rows belong to the rows area; the controller lets go of them before the widgets go.
  FController.reset();
}

// The mode does more than show the limiter: it also picks the template kind in the dialogs and the
// id that is written on saving.
void TQueryBuilderFrame::SetSmartPlaylistMode(bool Value)
{
  FSmartPlaylistMode = Value;
  FLimiterPanel->setVisible(Value);
}

// Replaces the rows by those of the file, then brings the controls in line with the limiter and
// the sub-track switch that were read. Errors in the template's structure leave as exceptions from
// LoadFromFile, before any control is changed.
void TQueryBuilderFrame::LoadQuery(const QString &FileName)
{
  TQueryLimiter limiter;
  FController->LoadFromFile(FileName, limiter);
  // When this changes the box, toggled passes the same value back to the controller, which does no
  // harm.
  FSubtracks->setChecked(FController->Subtracks());
  FLimitTo->setChecked(limiter.Use);
  FLimitValue->SetValue(limiter.Value);
  // Translates the stored kind into a list position: kind 6 is found at index 2, "MB".
  const auto *kind = std::find(std::begin(kLimitKinds), std::end(kLimitKinds), limiter.Kind);
  if (kind != std::end(kLimitKinds)) {
    FLimitOperator->setCurrentIndex(int(kind - std::begin(kLimitKinds)));
    FKeptLimiterKind = -1;
  } else {
    // A kind outside the list, such as 0, leaves the unit shown as it was and is remembered, so
    // that saving writes it back unchanged.
    FKeptLimiterKind = limiter.Kind;
  }
  // The combo box has entries 0 to 13; a higher number shows as no selection.
  FSelectedBy->setCurrentIndex(limiter.SelectBy <= 13 ? limiter.SelectBy : -1);
  // The controller reports rows added or removed by their buttons, but not those created by a
  // load, so the scroll bar is updated here.
  updateRowsArea();
}

// Writes without a dialog, under the description the controller already holds. Unlike SaveAs it
// neither looks at the parenthesis check nor sets FSaved or calls FOnSaved.
void TQueryBuilderFrame::SaveQuery(const QString &FileName)
{
  FController->SaveToFile(FileName, FController->Description(), FSmartPlaylistMode, GetLimiter());
}

QString TQueryBuilderFrame::GetWhereClause() const
{
  QString text;
  FController->GetWhereClause(text);
  return text;
}

// Empty while the sub-track box is not ticked, so the result itself tells the caller whether there
// is a sub-track condition.
QString TQueryBuilderFrame::GetSubtrackWhereClause() const
{
  QString text;
  if (FSubtracks->isChecked())
    FController->GetSubtrackWhereClause(text);
  return text;
}

QString TQueryBuilderFrame::GetQueryText() const
{
  QString text;
  FController->GetQueryText(text);
  return text;
}

// Reads the controls whether or not the limiter panel is visible, so an advanced search is saved
// with a limiter too. A kept kind wins over the combo box, and 0 counts as kept because only -1
// means none.
TQueryLimiter TQueryBuilderFrame::GetLimiter() const
{
  TQueryLimiter limiter;
  const int position = FLimitOperator->currentIndex();
  if (FKeptLimiterKind >= 0)
    limiter.Kind = quint8(FKeptLimiterKind);
  else if (position >= 0 && position < int(std::size(kLimitKinds)))
    limiter.Kind = quint8(kLimitKinds[position]);
  limiter.Value = FLimitValue->Value();
  limiter.SelectBy = quint8(qMax(0, FSelectedBy->currentIndex()));
  limiter.Use = FLimitTo->isChecked();
  return limiter;
}

// Smart playlists and advanced searches are separate template kinds, so the mode decides which
// files are offered. Cancelling leaves the current query alone.
void TQueryBuilderFrame::LoadWithDialog()
{
  QString file, description;
  const int kind = FSmartPlaylistMode ? wtkQuery : wtkAdvancedSearch;
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(kind, file, FTargetFolder, description) == 1 && !file.isEmpty())
    LoadQuery(file);
}

bool TQueryBuilderFrame::SaveAs()
{
  // SaveAs is public and can be called without the action, so the disabled state has to be tested
  // here as well.
  if (!FSaveAsAction->isEnabled())
    return false;
  QString file, description = FController->Description();
  const int kind = FSmartPlaylistMode ? wtkQuery : wtkAdvancedSearch;
  if (TSaveWizardTemplateDialogForm::ExecuteSave(kind, file, FTargetFolder, description) != 1 || file.isEmpty())
    return false;
  // The dialog honours the target folder for wtkQuery only. For an advanced search its answer lies
  // in that kind's own folder, so just the file name is kept: with target "/q", "/adv/Rock.xml"
  // becomes "/q/Rock.xml".
  if (!FTargetFolder.isEmpty())
    file = QDir(FTargetFolder).absoluteFilePath(QFileInfo(file).fileName());
  FController->SaveToFile(file, description, FSmartPlaylistMode, GetLimiter());
  // SaveToFile throws when the file cannot be written, so the flag and the callback stand for a
  // file that was written.
  FSaved = true;
  if (FOnSaved)
    FOnSaved();
  return true;
}

// An empty message means the parentheses balance. It hides the error line but leaves its text,
// enables Save As, and is still passed on so that the owner learns the error is gone.
void TQueryBuilderFrame::showQueryError(const QString &Message)
{
  if (!Message.isEmpty())
    FErrorLabel->setText(Message);
  FErrorLabel->setVisible(!Message.isEmpty());
  FErrorImage->setVisible(!Message.isEmpty());
  FSaveAsAction->setEnabled(Message.isEmpty());
  if (FOnValidate)
    FOnValidate(Message);
}

// Ten rows take 240 and need no bar; twelve take 288 and get one with that range. Eleven take 264,
// which meets neither test.
void TQueryBuilderFrame::updateRowsArea()
{
  const int height = FController->RowCount() * kRowHeight;
  // At exactly eleven rows the bar keeps the state the previous layout gave it.
  if (height <= 256)
    FScroller->SetScrollBar(false, 0);
  else if (height >= 288)
    FScroller->SetScrollBar(true, height);
  resize(this->width(), FClientQueryPanel->height() + FBottomPanel->height());
}
