/*
 * Builds the editing grid: a tree view used as a flat table, its model and delegate, the row and
 * cell actions, and the context menu that offers them. Column layouts come from a template file
 * and are written back to it when the frame goes away or the columns are customised. Bulk
 * operations end an open cell editor first, then work on the selected rows or on rows derived from
 * the current cell, and write through the model. Applying a value and numbering tracks store a
 * copy of all rows beforehand, which Undo puts back. Copying and pasting go through a
 * TAB-separated text table, with one pair of functions for writing and reading the table and
 * another for single values.
 */
#include "tageditor/grid/DataEnterFrameUnit.h"

#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"

#include "tageditor/grid/CopySelectFormUnit.h"
#include "tageditor/grid/SelectEditFieldsFormUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"

#include "core/files/ToolFileListUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "database/management/MultipleArtistsUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using H = TVXAClassHelper;

// Ties the field id of a name column to the field id of the column that holds its sorting form.
// Both are plain literals, so the table below can be constexpr.
struct TSortOrderPair
{
  const char *Base;
  const char *SortOrder;
};

// Read in two ways: setSortOrderOf looks for the pair of one column, cellEdited goes through all
// pairs for one row. A new pair here is picked up by both.
constexpr TSortOrderPair kSortOrderPairs[] = {
    {"cn_artist", "cn_artistsortorder"},
    {"cn_album", "cn_albumsortorder"},
    {"cn_albumartist", "cn_albumartistsortorder"},
    {"cn_title", "cn_titlesortorder"},
};

// The word list is fetched from the settings on each call, so a change to it takes effect with the
// next edited or applied name.
QString SortName(const QString &Text) { return H::MakeSortName(Text, FormSettings().GetAutoSortWordList()); }

// The toolbars of the hosts show the row actions as "+" and "-", as the hosts' hints say.
QIcon GlyphIcon(const QString &Glyph)
{
  QPixmap pixmap(16, 16);
  // A new QPixmap has undefined content, so it must be cleared before the glyph is painted on it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(16);
  painter.setFont(font);
  // The colour is fixed into the pixmap here. An icon made earlier keeps its old colour when the
  // application palette changes.
  painter.setPen(QApplication::palette().color(QPalette::WindowText));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, Glyph);
  return QIcon(pixmap);
}

// A value of the text table as spreadsheet programs write it: in double quotes, inner quotes
// doubled, when it holds a TAB, a line break or a double quote.
QString TableField(const QString &Value)
{
  // A value without any of these characters goes out unchanged. With one of them, for example 12"
  // Mix, the result is "12"" Mix", which ParseTable turns back into 12" Mix.
  if (!Value.contains(QLatin1Char('\t')) && !Value.contains(QLatin1Char('\r')) && !Value.contains(QLatin1Char('\n')) &&
      !Value.contains(QLatin1Char('"')))
    return Value;
  QString quoted = Value;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The lines of a text table, each split into its values; a quoted value may hold TABs, line
// breaks and doubled quotes. A last empty line is no row.
QList<QStringList> ParseTable(const QString &Text)
{
  QList<QStringList> lines;
  QStringList values;
  QString value;
  // atStart is true until the current value has received its first character, and a quote opens a
  // quoted value just there. A quote further in, as in 7" Edit, is kept as an ordinary character.
  bool quoted = false, atStart = true;
  // Closes a value even when it is empty, so two TABs in a row give an empty value between them
  // and the later values keep their columns.
  const auto endValue = [&] {
    values << value;
    value.clear();
    atStart = true;
  };
  const auto endLine = [&] {
    endValue();
    lines << values;
    values.clear();
  };
  for (qsizetype i = 0; i < Text.size(); ++i) {
    const QChar c = Text.at(i);
    if (quoted) {
      if (c == QLatin1Char('"')) {
        // Two quotes inside a quoted value stand for one. The second is skipped here, otherwise it
        // would be taken for the closing quote.
        if (i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('"')) {
          value += c;
          ++i;
        } else {
          // atStart stays false after the closing quote, so characters up to the next TAB or line
          // break are added to the same value: "ab"c is read as abc.
          quoted = false;
        }
      } else {
        value += c;
      }
      continue;
    }
    if (c == QLatin1Char('"') && atStart) {
      quoted = true;
      atStart = false;
    } else if (c == QLatin1Char('\t')) {
      endValue();
    } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      // CR followed by LF is one line end. Without the skip each Windows line break would add an
      // empty row to the table.
      if (c == QLatin1Char('\r') && i + 1 < Text.size() && Text.at(i + 1) == QLatin1Char('\n'))
        ++i;
      endLine();
    } else {
      value += c;
      atStart = false;
    }
  }
  // Takes in a last line that has no line break. The test of quoted covers text that ends right
  // after an opening quote, where both value and values are still empty.
  if (!value.isEmpty() || !values.isEmpty() || quoted)
    endLine();
  return lines;
}

} // namespace

QWidget *MakeGridHostPanel(QWidget *Parent)
{
  auto *panel = new QWidget(Parent);
  panel->setObjectName(QStringLiteral("BottomPanel"));
  // A plain child widget does not paint its Window colour by itself, so without this the palette
  // set below would have no visible effect.
  panel->setAutoFillBackground(true);
  QPalette colours = panel->palette();
  colours.setColor(QPalette::Window, ToQColor(GetLumoraStyleManager().DockLightColor));
  panel->setPalette(colours);
  return panel;
}

QToolButton *AddGridSplitButton(QToolBar *Bar, QAction *Main, const QList<QAction *> &Others)
{
  // The button takes its text, icon, enabled state and click from Main, while the arrow beside it
  // opens the menu with the other actions.
  auto *button = new QToolButton(Bar);
  button->setDefaultAction(Main);
  // QToolButton::setMenu does not take ownership, so the menu is made a child of the button and is
  // deleted with it.
  auto *menu = new QMenu(button);
  for (QAction *action : Others)
    menu->addAction(action);
  button->setMenu(menu);
  button->setPopupMode(QToolButton::MenuButtonPopup);
  // A tool bar passes its style on to buttons it makes for its own actions, not to widgets added
  // by hand. The style is copied once, so a later change of the bar's style does not reach this
  // button.
  button->setToolButtonStyle(Bar->toolButtonStyle());
  Bar->addWidget(button);
  return button;
}

// ============================================================================ frame

QAction *TDataEnterFrame::makeAction(const char *Name, const QString &Caption, const QKeySequence &Shortcut)
{
  auto *action = new QAction(Caption, this);
  action->setObjectName(QLatin1String(Name));
  if (!Shortcut.isEmpty()) {
    action->setShortcut(Shortcut);
    // The shortcut works while the grid or another child of this frame has the focus. Several
    // frames in one window can therefore use the same keys without becoming ambiguous.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  }
  // A shortcut needs its action to belong to a widget. Adding it to the frame makes the keys work
  // even when the action is in no menu or tool bar.
  addAction(action);
  return action;
}

TDataEnterFrame::TDataEnterFrame(QWidget *Parent) : QWidget(Parent)
{
  // Both helpers get a reference to the frame before its model, grid and actions have been
  // created, so their constructors must not use those.
  FLoaders = std::make_unique<TDataEnterFrameLoaders>(*this);
  FFiles = std::make_unique<TDataEnterFrameFiles>(*this);
  setObjectName(QStringLiteral("DataEnterFrame"));
  FModel = new TDataEnterModel(this);
  FDelegate = new TDataEnterDelegate(this);
  FGrid = new TVirtualButtonTree(this);
  FGrid->setObjectName(QStringLiteral("VST"));
  // The model asks this test about single cells. It reads the frame's mode and file list at the
  // time of the call, so it needs no update when those change, but it must not be called once the
  // frame's members are gone.
  FModel->SetCellLockTest([this](int Row, int Column) { return isFormatLocked(Row, Column); });
  FGrid->setRootIsDecorated(false);
  FGrid->setItemsExpandable(false);
  FGrid->setUniformRowHeights(true);
  FGrid->setAllColumnsShowFocus(false);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                         QAbstractItemView::AnyKeyPressed);
  FGrid->setModel(FModel);
  FGrid->setItemDelegate(FDelegate);
  // The button covers the last 21 pixels of the cell. QRect::right() is the last pixel inside, so
  // for a cell from 0 to 99 the button starts at 79 and ends at 99.
  FGrid->SetOnGetButtonInfo([this](const QModelIndex &Index, QRect &Rect, bool &HasButton, QString &) {
    HasButton = HasArtistsButton(Index);
    if (HasButton)
      Rect = QRect(Rect.right() - 20, Rect.top(), 21, Rect.height());
  });
  if (const TResourceDataModule *resources = ResourceDataModule())
    FGrid->SetButtonImages(&resources->SmallPngImageList);
  FGrid->SetButtonImageIndex(14);
  connect(FGrid, &TVirtualButtonTree::ButtonClick, this,
          [this](const QModelIndex &Index) { EditMultipleArtists(Index.row()); });
  FGrid->header()->setSectionsClickable(false);
  FGrid->header()->setStretchLastSection(false);
  FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FGrid);

  ApplyAction = makeAction("ApplyAction", QStringLiteral("Apply"), QKeySequence(Qt::CTRL | Qt::Key_D));
  ApplyDownAction =
      makeAction("ApplyDownAction", QStringLiteral("Apply Down"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D));
  AutoTrackAction = makeAction("AutoTrackAction", QStringLiteral("Auto Track"));
  AutoTrackDownAction = makeAction("AutoTrackDownAction", QStringLiteral("Auto Track Down"));
  GetBPMAction = makeAction("GetBPMAction", QStringLiteral("Calculate BPM"));
  AddTrackAction = makeAction("AddTrackAction", QStringLiteral("Add Track"));
  RemoveTrackAction = makeAction("RemoveTrackAction", QStringLiteral("Remove Track"));
  AddTrackAction->setIcon(GlyphIcon(QStringLiteral("+")));
  RemoveTrackAction->setIcon(GlyphIcon(QString(QChar(0x2212))));
  PasteFromClipboardAction = makeAction("PasteFromClipboardAction", QStringLiteral("Paste from Excel"),
                                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
  CopyToExcelAction =
      makeAction("CopyToExcelAction", QStringLiteral("Copy to Excel"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  AutoSortOrderAction = makeAction("AutoSortOrderAction", QStringLiteral("Auto set sort order"));
  AutoSortOrderAction->setCheckable(true);
  // The stored state is set before the signal is connected, so building the frame does not write
  // the setting back. The two other checkable save options below follow the same order.
  AutoSortOrderAction->setChecked(FormSettings().GetAutoSetSortOrder());
  connect(AutoSortOrderAction, &QAction::toggled, this, [](bool On) { FormSettings().SetAutoSetSortOrder(On); });
  SaveID3v1Action = makeAction("SaveID3v1Action", QStringLiteral("Save ID3v1 tags"));
  SaveID3v1Action->setCheckable(true);
  SaveID3v1Action->setChecked(FormSettings().GetSaveID31());
  connect(SaveID3v1Action, &QAction::toggled, this, [](bool On) { FormSettings().SetSaveID31(On); });
  SaveLyrics3Action = makeAction("SaveLyrics3Action", QStringLiteral("Save Lyrics3v2 tags"));
  SaveLyrics3Action->setCheckable(true);
  SaveLyrics3Action->setChecked(FormSettings().GetSaveL32());
  connect(SaveLyrics3Action, &QAction::toggled, this, [](bool On) { FormSettings().SetSaveL32(On); });
  FTools = std::make_unique<TDataEnterFrameTools>(*this);
  AutoFitAction = makeAction("AutoFitAction", QStringLiteral("Auto-Fit Columns"));
  connect(AutoFitAction, &QAction::triggered, this, [this] { AutoFitColumns(); });
  CustomizeAction = makeAction("CustomizeAction", QStringLiteral("Customize..."));
  connect(CustomizeAction, &QAction::triggered, this, [this] { CustomizeColumns(); });
  SelectAllAction = makeAction("SelectAllAction", QStringLiteral("Select All"));
  SelectNoneAction = makeAction("SelectNoneAction", QStringLiteral("Select None"));
  // Both stay hidden until SetUsageMode is called with demCDRip, the mode in which the rows have
  // check boxes.
  SelectAllAction->setVisible(false);
  SelectNoneAction->setVisible(false);
  connect(SelectAllAction, &QAction::triggered, this, [this] {
    FModel->SetAllChecked(true);
    // Check marks are not part of the view's selection model and cause no selectionChanged signal,
    // so the hosts are told by hand.
    if (FOnSelectionChange)
      FOnSelectionChange();
  });
  connect(SelectNoneAction, &QAction::triggered, this, [this] {
    FModel->SetAllChecked(false);
    if (FOnSelectionChange)
      FOnSelectionChange();
  });
  UndoAction = makeAction("UndoAction", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
  // There is nothing to go back to until TakeSnapshot has run once.
  UndoAction->setEnabled(false);
  connect(UndoAction, &QAction::triggered, this, &TDataEnterFrame::UndoActionExecute);
  // Detecting the tempo of a row's file belongs to the modes whose rows are files.
  GetBPMAction->setEnabled(false);
  AutoTrackAction->setEnabled(false);
  AutoTrackDownAction->setEnabled(false);

  connect(GetBPMAction, &QAction::triggered, this, [this] { FTools->CalculateBPM(); });
  connect(ApplyAction, &QAction::triggered, this, &TDataEnterFrame::ApplyActionExecute);
  connect(ApplyDownAction, &QAction::triggered, this, &TDataEnterFrame::ApplyDownActionExecute);
  connect(AutoTrackAction, &QAction::triggered, this, &TDataEnterFrame::AutoTrackActionExecute);
  connect(AutoTrackDownAction, &QAction::triggered, this, &TDataEnterFrame::AutoTrackDownActionExecute);
  connect(AddTrackAction, &QAction::triggered, this, &TDataEnterFrame::AddTrackActionExecute);
  connect(RemoveTrackAction, &QAction::triggered, this, &TDataEnterFrame::RemoveTrackActionExecute);
  connect(CopyToExcelAction, &QAction::triggered, this, &TDataEnterFrame::CopyToExcelActionExecute);
  connect(PasteFromClipboardAction, &QAction::triggered, this, &TDataEnterFrame::PasteFromClipboardActionExecute);

  FContextMenu = new QMenu(this);
  FContextMenu->addAction(ApplyAction);
  FContextMenu->addAction(ApplyDownAction);
  FContextMenu->addSeparator();
  FContextMenu->addAction(AutoTrackAction);
  FContextMenu->addAction(AutoTrackDownAction);
  FContextMenu->addSeparator();
  QMenu *extract = FContextMenu->addMenu(QStringLiteral("Extract"));
  extract->setObjectName(QStringLiteral("ExtractSubmenu"));
  extract->addAction(ExtractRemixAction);
  extract->addAction(ExtractSubtitleAction);
  extract->addSeparator();
  extract->addAction(ExtractArtistTitleAction);
  extract->addAction(ExtractArtistTitleSlashAction);
  extract->addAction(ExtractTitleArtistAction);
  extract->addAction(ExtractTitleArtistSlashAction);
  extract->addSeparator();
  extract->addAction(ExtractArtistsAction);
  FN2TTBXSubmenuItem = FContextMenu->addMenu(QStringLiteral("Filename to Tag"));
  FN2TTBXSubmenuItem->setObjectName(QStringLiteral("FN2TTBXSubmenuItem"));
  FN2TTBXSubmenuItem->addAction(FN2TAction);
  FN2TTBXSubmenuItem->addAction(FN2TVerboseAction);
  FContextMenu->addAction(GetBPMAction);
  FContextMenu->addSeparator();
  FContextMenu->addAction(AutoFitAction);
  FContextMenu->addAction(CustomizeAction);
  FContextMenu->addSeparator();
  FContextMenu->addAction(AddTrackAction);
  FContextMenu->addAction(RemoveTrackAction);
  FContextMenu->addAction(SelectAllAction);
  FContextMenu->addAction(SelectNoneAction);
  FContextMenu->addSeparator();
  QMenu *excel = FContextMenu->addMenu(QStringLiteral("Excel"));
  excel->addAction(PasteFromClipboardAction);
  excel->addAction(CopyToExcelAction);
  FContextMenu->addSeparator();
  FContextMenu->addAction(CopyAction);
  FContextMenu->addAction(PasteAction);
  FContextMenu->addAction(CutAction);
  FContextMenu->addAction(UndoAction);
  connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
    // Filename-to-tag reads the names of the attached files: grids of items without files have none.
    FN2TTBXSubmenuItem->setEnabled(FFileList != nullptr);
    FContextMenu->popup(FGrid->viewport()->mapToGlobal(Pos));
  });

  // setModel gives the view a new selection model, so these connections have to come after it.
  // Calling setModel again later would leave them on the old one.
  connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { focusChanged(); });
  connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (FOnSelectionChange)
      FOnSelectionChange();
  });
  connect(FModel, &TDataEnterModel::CellEdited, this, &TDataEnterFrame::cellEdited);
  connect(FDelegate, &TDataEnterDelegate::EditorOpened, this, &TDataEnterFrame::editorOpened);
  connect(FDelegate, &TDataEnterDelegate::EditorClosed, this, &TDataEnterFrame::editorClosed);
  // The grid handles key presses itself, so the frame has to see them first to give the Delete key
  // its own meaning; see eventFilter.
  FGrid->installEventFilter(this);

  // The empty grid says what fills it; the hint goes as soon as there are rows.
  FEmptyHint = new QLabel(FGrid->viewport());
  FEmptyHint->setObjectName(QStringLiteral("EmptyGridHint"));
  FEmptyHint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FEmptyHint->setWordWrap(true);
  FEmptyHint->setContentsMargins(8, 20, 8, 0);
  // The label lies over the viewport. Letting mouse events through keeps clicks and the context
  // menu of the empty grid working.
  FEmptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
  FGrid->viewport()->installEventFilter(this);
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(FModel, signal, this, [this] { updateEmptyHint(); });
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { updateEmptyHint(); });
  updateEmptyHint();
  // A reset or a removal can take the current cell away without a change of the current index.
  connect(FModel, &QAbstractItemModel::modelReset, this, [this] { focusChanged(); });
  connect(FModel, &QAbstractItemModel::rowsRemoved, this, [this] { updateCellActions(); });
  updateCellActions();
}

TDataEnterFrame::~TDataEnterFrame()
{
  // An exception that leaves a destructor ends the program, so each step catches its own. With
  // separate blocks the values are still remembered when saving the columns fails.
  try {
    SaveColumnTemplate();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("The grid's columns were not saved: ") + QString::fromUtf8(e.what()), llError);
  }
  try {
    RememberTexts();
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("The grid's values were not added to the drop-down lists: ") +
                   QString::fromUtf8(e.what()),
               llError);
  }
  // The widget's own destructor still lays the grid out, after this frame's members are gone.
  FModel->SetCellLockTest({});
}

// Adds the values of the text columns to the cache behind the drop-down lists. It does nothing
// when the session has previous data switched off, when the database is not connected, or when the
// grid has no rows.
void TDataEnterFrame::RememberTexts()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  TStandardDatabaseDataModule *system = GetStandardDataModule();
  if (!session || !session->UsePreviousData() || !system || !system->Connected() || RowCount() == 0)
    return;
  TContentCache &cache = GetContentCache();
  // Column by column, so that the cache compares with one list at a time; the new values go into
  // the content tables in one transaction.
  TAdoTransaction batch(system->Connection());
  for (int column = 0; column < FModel->columnCount(); ++column) {
    if (FModel->ColumnKind(column) != ckText)
      continue;
    const QString &field = FModel->Columns().at(column).FieldId;
    for (int row = 0; row < RowCount(); ++row)
      cache.AddContent(field, FModel->Cell(row, column).toString());
  }
  // An exception from AddContent leaves the function before this point, so a partly processed grid
  // is not committed.
  batch.Commit();
}

void TDataEnterFrame::LoadColumnTemplate(const QString &FileName, quint8 Kind)
{
  // The editor belongs to a cell of the old columns, so it has to be closed before those are
  // replaced.
  EndCellEdit();
  FTemplateFile = FileName;
  FTemplateKind = Kind;
  // Kind and file name are kept in the frame as well, because SaveColumnTemplate and
  // CustomizeColumns go back to the same template. Callers who want to keep the cell values across
  // this call must save them first, as CustomizeColumns does.
  const QList<TGridColumn> columns = TFieldEditorTemplateManager::LoadTemplate(FileName, Kind);
  FFiles->ColumnsChanged();
  FModel->SetColumns(columns);
  QHeaderView *header = FGrid->header();
  for (int i = 0; i < FModel->columnCount(); ++i) {
    const TGridColumn &column = FModel->Columns().at(i);
    int width = column.Width;
    const QString &id = column.FieldId;
    // These columns show pictures of a set size, so the width stored in the template is ignored
    // and the user cannot drag them: a cn_rating column saved with 200 still opens with 104.
    const bool fixed =
        id == QLatin1String("cn_rating") || id == QLatin1String("cn_releasetype") || id == QLatin1String("cn_quality");
    if (id == QLatin1String("cn_rating"))
      width = 104;
    else if (id == QLatin1String("cn_releasetype"))
      width = 130;
    else if (id == QLatin1String("cn_quality"))
      width = 96;
    header->resizeSection(i, width);
    header->setSectionResizeMode(i, fixed ? QHeaderView::Fixed : QHeaderView::Interactive);
    FGrid->setColumnHidden(i, !column.Shown);
  }
}

void TDataEnterFrame::AutoFitColumns()
{
  EndCellEdit();
  for (int i = 0; i < FModel->columnCount(); ++i)
    if (!FGrid->isColumnHidden(i))
      FGrid->resizeColumnToContents(i);
  // The picture columns take the width of their strips.
  if (const int column = IndexOfColumn(QStringLiteral("cn_releasetype")); column >= 0)
    FGrid->header()->resizeSection(column, 120);
  if (const int column = IndexOfColumn(QStringLiteral("cn_rating")); column >= 0)
    FGrid->header()->resizeSection(column, 80);
}

// Writes the columns in the order seen on screen, with the hidden ones behind them in model order.
// With columns A, B and C, where B is hidden and C was dragged to the front, the saved order is C,
// A, B.
void TDataEnterFrame::SaveColumnTemplate()
{
  if (FTemplateFile.isEmpty() || FModel->columnCount() == 0)
    return;
  EndCellEdit();
  const QHeaderView *header = FGrid->header();
  QList<TGridColumn> shown, hidden;
  for (int visual = 0; visual < header->count(); ++visual) {
    // Dragging a header changes the visual position while the model keeps its order, so every
    // access to the model or the view needs the logical index.
    const int logical = header->logicalIndex(visual);
    TGridColumn column = FModel->Columns().at(logical);
    column.Shown = !FGrid->isColumnHidden(logical);
    if (column.Shown) {
      // The width is read for visible columns alone, because a hidden section reports a size of 0.
      // A hidden column keeps the width it was loaded with and has it again when it is shown.
      column.Width = header->sectionSize(logical);
      shown << column;
    }
  }
  for (int i = 0; i < FModel->columnCount(); ++i)
    if (FGrid->isColumnHidden(i)) {
      TGridColumn column = FModel->Columns().at(i);
      column.Shown = false;
      hidden << column;
    }
  if (!TFieldEditorTemplateManager::SaveColumns(FTemplateFile, shown + hidden, FTemplateKind))
    LogMessage(QStringLiteral("The column template \"%1\" could not be written.").arg(FTemplateFile), llError);
}

void TDataEnterFrame::updateEmptyHint()
{
  const bool rip = FMode == demCDRip;
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  // The label text is marked up as HTML, so the translated strings are escaped to keep characters
  // such as < or & from being read as markup.
  FEmptyHint->setText(QStringLiteral("<b>%1</b><br>%2")
                          .arg(texts.GetMiscString(rip ? 361 : 149).toHtmlEscaped(),
                               texts.GetMiscString(rip ? 362 : 150).toHtmlEscaped()));
  FEmptyHint->setGeometry(FGrid->viewport()->rect());
  FEmptyHint->setVisible(RowCount() == 0);
}

void TDataEnterFrame::SetUsageMode(quint8 Mode)
{
  // Must be set before updateEmptyHint is called below, which chooses its texts by FMode.
  FMode = Mode;
  SelectAllAction->setVisible(Mode == demCDRip);
  SelectNoneAction->setVisible(Mode == demCDRip);
  FModel->SetCheckable(Mode == demCDRip);
  updateEmptyHint();
  const bool bpm = Mode == demAudioCDItems || Mode == demFiles || Mode == demCDRip;
  GetBPMAction->setVisible(bpm);
  AddTrackAction->setVisible(Mode != demCDRip);
  RemoveTrackAction->setVisible(Mode != demCDRip);
}

// Called ahead of operations that read, move or replace cells, so that no editor is left open on a
// cell that changes beneath it.
void TDataEnterFrame::EndCellEdit() { FDelegate->EndEdit(); }

// While a cell editor is open, the frame's copy, paste, cut and undo keys would win over the
// editor's own, since the editor is a child of the frame. The keys are taken off the actions for
// that time and put back when the editor closes.
void TDataEnterFrame::liftShortcuts(bool Lifted)
{
  if (Lifted) {
    // A second opening without a closing in between must not save again: the actions have no keys
    // at that moment, and the empty ones would replace the real ones in the list.
    if (!FLiftedShortcuts.isEmpty())
      return;
    for (QAction *action : {CopyAction, PasteAction, CutAction, UndoAction}) {
      FLiftedShortcuts.append({action, action->shortcut()});
      action->setShortcut({});
    }
    return;
  }
  for (const auto &[action, keys] : std::as_const(FLiftedShortcuts))
    action->setShortcut(keys);
  // The empty list is also the sign that nothing is lifted, so a further call with false does
  // nothing.
  FLiftedShortcuts.clear();
}

void TDataEnterFrame::editorOpened(QWidget *Editor)
{
  liftShortcuts(true);
  // The session knows the open editor for as long as it exists; editorClosed resets the pointer to
  // null so that it does not outlive the widget.
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetActiveEditControl(Editor);
}

void TDataEnterFrame::editorClosed()
{
  liftShortcuts(false);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetActiveEditControl(nullptr);
}

// A negative Move discards the edit, 0 ends it and stays, 1 ends it and goes one row down, and a
// larger number goes one row up.
void TDataEnterFrame::endEditAndMove(int Move)
{
  // Read before the edit ends, because ending it can change the current cell.
  const QModelIndex current = FGrid->currentIndex();
  if (Move < 0)
    FDelegate->CancelEdit();
  else
    EndCellEdit();
  FGrid->setFocus();
  if (Move <= 0 || !current.isValid())
    return;
  const QList<int> selected = selectedRows();
  // With several rows selected the move starts at the topmost one, not at the current cell: with
  // rows 2 to 4 selected, Move 1 leads to row 3.
  const int from = selected.isEmpty() ? current.row() : selected.first();
  const int to = Move == 1 ? from + 1 : from - 1;
  if (to < 0 || to >= RowCount())
    return;
  // The target becomes the one selected row and the column is kept, so the user can enter values
  // down a column. At the first or last row the function has already returned and the selection
  // stays.
  FGrid->selectionModel()->setCurrentIndex(FModel->index(to, current.column()),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool TDataEnterFrame::event(QEvent *Event)
{
  // The end of an edit arrives as an event addressed to the frame, and Move says how to go on.
  // Returning true marks it as handled, so QWidget does not see it.
  if (Event->type() == TDataEnterEditEvent::Type) {
    endEditAndMove(static_cast<TDataEnterEditEvent *>(Event)->Move);
    return true;
  }
  return QWidget::event(Event);
}

bool TDataEnterFrame::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FGrid->viewport() && Event->type() == QEvent::Resize)
    FEmptyHint->setGeometry(FGrid->viewport()->rect());
  // With an editor open, Delete must remove characters in the editor, so the key is taken here
  // only while there is none. Returning true keeps the view from handling the key as well.
  if (Watched == FGrid && Event->type() == QEvent::KeyPress && !FDelegate->OpenEditor() &&
      static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Delete) {
    FTools->ClearSelectedCells();
    return true;
  }
  return QWidget::eventFilter(Watched, Event);
}

// ---------------------------------------------------------------------------- cells

int TDataEnterFrame::IndexOfColumn(const QString &FieldId) const { return FModel->IndexOfField(FieldId); }

// A field without a column gives an empty text, so callers cannot tell a missing column from an
// empty cell by the result.
QString TDataEnterFrame::GetCellText(const QString &FieldId, int Row) const
{
  const int column = IndexOfColumn(FieldId);
  return column < 0 ? QString() : FModel->Cell(Row, column).toString();
}

// A field without a column gives -1, whereas an empty cell gives 0 because a null QVariant
// converts to 0.
int TDataEnterFrame::GetCellInteger(const QString &FieldId, int Row) const
{
  const int column = IndexOfColumn(FieldId);
  return column < 0 ? -1 : FModel->Cell(Row, column).toInt();
}

// Returns whether the cell was written. An empty text is refused, so this method cannot clear a
// cell and cannot wipe an existing value by accident; code that has to empty a cell calls SetCell
// on the model. OnlyShown also refuses hidden columns.
bool TDataEnterFrame::SetCellText(const QString &FieldId, const QString &Text, bool OnlyShown, int Row)
{
  if (Text.isEmpty())
    return false;
  const int column = IndexOfColumn(FieldId);
  if (column < 0 || (OnlyShown && FGrid->isColumnHidden(column)))
    return false;
  FModel->SetCell(Row, column, Text);
  return true;
}

bool TDataEnterFrame::SetCellInteger(const QString &FieldId, int Value, bool OnlyShown, int Row)
{
  // Numbers below 1 count as no value here, in the same way as an empty text does in SetCellText.
  if (Value < 1)
    return false;
  const int column = IndexOfColumn(FieldId);
  if (column < 0 || (OnlyShown && FGrid->isColumnHidden(column)))
    return false;
  FModel->SetCell(Row, column, Value);
  return true;
}

int TDataEnterFrame::RowCount() const { return FModel->rowCount(); }

// ---------------------------------------------------------------------------- selection

QList<int> TDataEnterFrame::selectedRows() const
{
  QList<int> rows;
  for (const QModelIndex &index : FGrid->selectionModel()->selectedRows())
    rows << index.row();
  // The selection model gives the rows in no order to rely on. Callers take first() as the topmost
  // row, and RemoveSelectedTracks needs the rows sorted to go through them backwards.
  std::sort(rows.begin(), rows.end());
  return rows;
}

int TDataEnterFrame::focusedRow() const
{
  const QModelIndex current = FGrid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

int TDataEnterFrame::focusedColumn() const
{
  const QModelIndex current = FGrid->currentIndex();
  return current.isValid() ? current.column() : -1;
}

// Two or more selected rows are the target themselves and Down has no influence. Otherwise all
// rows are taken, or with Down those from the selected or current row to the end. In a grid of 10
// rows with row 3 selected, that is rows 3 to 9 with Down and 0 to 9 without.
QList<int> TDataEnterFrame::targetRows(bool Down) const
{
  const QList<int> selected = selectedRows();
  if (selected.size() >= 2)
    return selected;
  int first = 0;
  if (Down) {
    first = selected.isEmpty() ? focusedRow() : selected.first();
    // Without a selected or current row there is no place to start from, and the empty list makes
    // the callers' loops do nothing.
    if (first < 0)
      return {};
  }
  QList<int> rows;
  for (int row = first; row < RowCount(); ++row)
    rows << row;
  return rows;
}

void TDataEnterFrame::updateCellActions()
{
  // Apply, copy, cut and paste act on the current cell: without one they have nothing to act on.
  const bool cell = focusedRow() >= 0 && focusedRow() < RowCount() && focusedColumn() >= 0;
  for (QAction *action : {ApplyAction, ApplyDownAction, CopyAction, PasteAction, CutAction})
    action->setEnabled(cell);
}

// Sets the actions that depend on the kind of the current cell. It also runs after a model reset,
// when there may be no current cell and both row and column are -1.
void TDataEnterFrame::focusChanged()
{
  updateCellActions();
  const bool number = FModel->ColumnKind(focusedColumn()) == ckNumber && focusedRow() >= 0;
  AutoTrackAction->setEnabled(number);
  AutoTrackDownAction->setEnabled(number);
  const QString file = GetFocusedFileName();
  // The file must exist on disk at this moment. The state is not refreshed until the focus changes
  // again or the model is reset.
  SubtrackEditorAction->setEnabled(!file.isEmpty() && QFileInfo::exists(file));
  ExtractRemixAction->setEnabled(focusedRow() >= 0 && FModel->ColumnKind(focusedColumn()) == ckText);
  // Without a cn_bpm column the looked-up index is -1, the same number as for no current column.
  // The test for a column of at least 0 keeps these two from matching.
  GetBPMAction->setEnabled(focusedRow() >= 0 && focusedColumn() >= 0 &&
                           focusedColumn() == IndexOfColumn(QStringLiteral("cn_bpm")));
  if (focusedRow() >= 0 && FOnSelectionChange)
    FOnSelectionChange();
}

// Used when a value is applied to many rows. A column that is not the first half of a pair matches
// nothing, and the sort cell is written directly, so an empty result replaces an older one, unlike
// in cellEdited.
void TDataEnterFrame::setSortOrderOf(int Row, int Column, const QString &Text)
{
  if (!AutoSortOrderAction->isChecked() || Column < 0 || Column >= FModel->columnCount())
    return;
  const QString &id = FModel->Columns().at(Column).FieldId;
  for (const TSortOrderPair &pair : kSortOrderPairs)
    if (id == QLatin1String(pair.Base))
      if (const int sortColumn = IndexOfColumn(QLatin1String(pair.SortOrder)); sortColumn >= 0)
        FModel->SetCell(Row, sortColumn, SortName(Text));
}

// Works out the sort names of all pairs in the row, whichever cell was edited. SetCellText skips
// pairs whose sort column is missing and results that are empty.
void TDataEnterFrame::cellEdited(int Row, int)
{
  if (!AutoSortOrderAction->isChecked())
    return;
  for (const TSortOrderPair &pair : kSortOrderPairs)
    SetCellText(QLatin1String(pair.SortOrder), SortName(GetCellText(QLatin1String(pair.Base), Row)), false, Row);
}

// ---------------------------------------------------------------------------- rows and tools

void TDataEnterFrame::AddTrack()
{
  EndCellEdit();
  FModel->AppendRow();
  const int row = RowCount() - 1;
  // The new track gets the number of rows including itself, so the fourth row starts with 4.
  // Without a cn_currenttrack column the call has no effect.
  SetCellInteger(QStringLiteral("cn_currenttrack"), RowCount(), false, row);
  // Id 0 marks a row that has no stored id yet; RemoveSelectedTracks does not record such a row as
  // removed.
  FModel->SetCell(row, kRowIdCell, 0);
  int column = 0;
  // The current cell has to be one the user can see, so leading hidden columns are skipped. If all
  // are hidden, the current cell is left alone.
  while (column < FModel->columnCount() && FGrid->isColumnHidden(column))
    ++column;
  if (column < FModel->columnCount())
    FGrid->setCurrentIndex(FModel->index(row, column));
}

void TDataEnterFrame::RemoveSelectedTracks()
{
  EndCellEdit();
  QList<int> rows = selectedRows();
  // Rows are removed from the bottom up, because each removal moves the rows below it. Removing 1
  // before 3 would turn the old row 3 into row 2, and the wrong one would go next.
  std::reverse(rows.begin(), rows.end());
  for (const int row : std::as_const(rows)) {
    // The id is read before the row is gone. Ids above 0 are collected in FRemovedIds, so that the
    // removal is still known once the grid has no trace of the row.
    const int id = FModel->Cell(row, kRowIdCell).toInt();
    if (id > 0)
      FRemovedIds << id;
    FModel->RemoveRowAt(row);
  }
}

// Copies one cell to the rows given by targetRows. The source is the topmost row of a multiple
// selection, otherwise the current row, and the column is that of the current cell.
void TDataEnterFrame::ApplyFocusedValue(bool Down)
{
  EndCellEdit();
  const int column = focusedColumn();
  if (column < 0)
    return;
  const QList<int> selected = selectedRows();
  const int source = selected.size() >= 2 ? selected.first() : focusedRow();
  if (source < 0)
    return;
  // Taken before the first cell is written, and after the checks, so a call that changes nothing
  // does not replace an earlier undo state.
  TakeSnapshot();
  const QVariant value = FModel->Cell(source, column);
  const bool artist = FModel->Columns().at(column).FieldId == QLatin1String("cn_artist");
  for (const int row : targetRows(Down)) {
    FModel->SetCell(row, column, value);
    // The artist text belongs together with two row cells, the stored artist list and the flag for
    // several artists. Copying the text alone would leave the target row with the list of another
    // artist.
    if (artist) {
      FModel->SetCell(row, kArtistsCell, FModel->Cell(source, kArtistsCell));
      FModel->SetCell(row, kMultipleArtistsCell, FModel->Cell(source, kMultipleArtistsCell));
    }
    setSortOrderOf(row, column, value.toString());
  }
  FGrid->setFocus();
}

void TDataEnterFrame::AutoTrack(bool Down)
{
  EndCellEdit();
  const int column = focusedColumn();
  if (column < 0 || FModel->ColumnKind(column) != ckNumber)
    return;
  TakeSnapshot();
  // Numbering starts at 1 whatever the position of the first target row: with rows 3, 5 and 6
  // selected they get 1, 2 and 3.
  int number = 0;
  for (const int row : targetRows(Down))
    FModel->SetCell(row, column, ++number);
  FGrid->setFocus();
}

// Gives a cell as text for the table, in the form pasteValue reads back. Kinds not handled here
// give an empty text, which keeps the later values of the line in their columns.
QString TDataEnterFrame::valueText(int Row, int Column) const
{
  const QVariant cell = FModel->Cell(Row, Column);
  switch (FModel->ColumnKind(Column)) {
  case ckText: return cell.toString();
  // An empty number cell is written as -1, the same value pasteValue stores for text that is not a
  // number.
  case ckNumber: return QString::number(cell.isNull() ? -1 : cell.toInt());
  case ckRating:
  // The cell holds the rating as a byte, while the table shows it as a step that pasteValue
  // converts back.
  case ckObscure: return QString::number(H::ByteToRatingValue(static_cast<quint8>(cell.toInt())));
  case ckQuality:
  case ckReleaseType: return QString::number(cell.toInt());
  case ckLength: {
    // From 3600 seconds on the text is formatted with hours. Lengths below one second count as
    // unknown and give an empty text.
    const int seconds = cell.toInt();
    return seconds >= 1 ? H::FormatDuration(seconds >= 3600, seconds) : QString();
  }
  default: return QString();
  }
}

// Whether unusable text clears a cell or leaves it alone depends on the column kind. The number is
// parsed once at the top, and ok is false for empty text too.
void TDataEnterFrame::pasteValue(int Row, int Column, const QString &Value)
{
  bool ok = false;
  const int number = Value.trimmed().toInt(&ok);
  switch (FModel->ColumnKind(Column)) {
  case ckText: FModel->SetCell(Row, Column, Value); break;
  case ckNumber: FModel->SetCell(Row, Column, ok ? number : -1); break;
  case ckRating:
    // A star step; anything else is no rating.
    FModel->SetCell(Row, Column, ok && number >= 1 && number <= 10 ? H::RatingToByteValue(number) : 0);
    break;
  // Unlike ckRating, this kind accepts 0 as a value, and anything outside 0 to 10 leaves the cell
  // as it was.
  case ckObscure:
    if (ok && number >= 0 && number <= 10)
      FModel->SetCell(Row, Column, H::RatingToByteValue(number));
    break;
  case ckQuality:
    // 0 to 5; a larger number is no quality, a negative one or no number leaves the cell.
    if (ok && number >= 0)
      FModel->SetCell(Row, Column, number <= 5 ? number : 0);
    break;
  case ckReleaseType:
    // The number is an index into the release types, so it must stay below their count.
    if (ok && number >= 0 && number < TReleaseTypeFields::GetCount())
      FModel->SetCell(Row, Column, number);
    break;
  case ckLength: {
    // The parts start at -1, so a part that was not filled in is noticed and the cell is left
    // alone. Hours 1, minutes 2 and seconds 3 give 3600 + 120 + 3 = 3723.
    int hours = -1, minutes = -1, seconds = -1;
    H::ParseTimeText(Value.trimmed(), hours, minutes, seconds);
    if (hours >= 0 && minutes >= 0 && seconds >= 0)
      FModel->SetCell(Row, Column, hours * 3600 + minutes * 60 + seconds);
    break;
  }
  default: break;
  }
}

// Choice 1 takes the current column of all rows, 2 the topmost selected row with all columns, and
// any other number the whole grid. Choice 2 without a selection gives an empty text.
QString TDataEnterFrame::TextTable(int Choice) const
{
  QList<int> rows;
  if (Choice == 2) {
    const QList<int> selected = selectedRows();
    if (!selected.isEmpty())
      rows << selected.first();
  } else {
    for (int row = 0; row < RowCount(); ++row)
      rows << row;
  }
  QString text;
  for (const int row : std::as_const(rows)) {
    QStringList values;
    if (Choice == 1) {
      values << valueText(row, focusedColumn());
    } else {
      // Hidden columns are included and the order is that of the model, not of the screen.
      // PasteTable counts columns in the same way, so a copied grid pasted from the start lands in
      // the same cells.
      for (int column = 0; column < FModel->columnCount(); ++column)
        values << valueText(row, column);
    }
    for (QString &value : values)
      value = TableField(value);
    text += values.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
  }
  return text;
}

void TDataEnterFrame::CopyToExcel(int Choice)
{
  EndCellEdit();
  QApplication::clipboard()->setText(TextTable(Choice));
}

// Puts the clipboard table into existing rows, from the top left cell or from the topmost selected
// row and the current column. It adds no rows: three lines pasted at row 4 of a grid with 6 rows
// fill rows 4 and 5, and the third is dropped.
void TDataEnterFrame::PasteTable(bool FromStart)
{
  EndCellEdit();
  const QList<QStringList> lines = ParseTable(QApplication::clipboard()->text());
  if (lines.isEmpty()) {
    MessageDlg(QStringLiteral("No compatible data in clipboard."), mtError, mbOK);
    return;
  }
  const QList<int> selected = selectedRows();
  int row = FromStart ? 0 : (selected.isEmpty() ? focusedRow() : selected.first());
  const int firstColumn = FromStart ? 0 : focusedColumn();
  if (row < 0 || row >= RowCount() || firstColumn < 0)
    return;
  for (const QStringList &values : std::as_const(lines)) {
    if (row >= RowCount())
      break;
    // Values beyond the last column are ignored, and a line with fewer values leaves the remaining
    // cells of its row unchanged.
    for (int k = 0; k < values.size() && firstColumn + k < FModel->columnCount(); ++k)
      pasteValue(row, firstColumn + k, values.at(k));
    ++row;
  }
}

void TDataEnterFrame::AddTrackActionExecute() { AddTrack(); }
void TDataEnterFrame::RemoveTrackActionExecute() { RemoveSelectedTracks(); }
void TDataEnterFrame::ApplyActionExecute() { ApplyFocusedValue(false); }
void TDataEnterFrame::ApplyDownActionExecute() { ApplyFocusedValue(true); }
void TDataEnterFrame::AutoTrackActionExecute() { AutoTrack(false); }
void TDataEnterFrame::AutoTrackDownActionExecute() { AutoTrack(true); }
void TDataEnterFrame::PasteFromClipboardActionExecute() { PasteTable(false); }
void TDataEnterFrame::UndoActionExecute() { Undo(); }
void TDataEnterFrame::FN2TActionExecute() { FTools->FilenameToTag(false); }
void TDataEnterFrame::FN2TVerboseActionExecute() { FTools->FilenameToTag(true); }

// There is one level of undo, and each call replaces the state before it. It has to be called
// before the cells are changed.
void TDataEnterFrame::TakeSnapshot()
{
  FSnapshot = FModel->Rows();
  UndoAction->setEnabled(true);
}

void TDataEnterFrame::Undo()
{
  EndCellEdit();
  if (!FSnapshot)
    return;
  // Rows added or removed since the snapshot: the rows that are there take their own cells back.
  QList<QList<QVariant>> rows = *FSnapshot;
  // If the snapshot has 5 rows and the grid now has 7, the first 5 get their old cells and the
  // last 2 stay as they are. Rows are matched by position.
  if (rows.size() != RowCount()) {
    QList<QList<QVariant>> current = FModel->Rows();
    for (int row = 0; row < current.size() && row < rows.size(); ++row)
      current[row] = rows.at(row);
    rows = current;
  }
  // Remembered because replacing the rows can lose the current cell, which the actions depend on.
  // The row is limited to the last one when it is set again.
  const QModelIndex current = FGrid->currentIndex();
  FModel->SetRows(rows);
  if (current.isValid())
    FGrid->setCurrentIndex(FModel->index(std::min(current.row(), RowCount() - 1), current.column()));
}

// Averages the rated rows and rounds to half stars; rows with 0 are left out rather than pulling
// the average down. The result is again a rating byte, 0 when there is no rating at all.
quint8 TDataEnterFrame::GetAverageRating() const
{
  const int column = IndexOfColumn(QStringLiteral("cn_rating"));
  if (column < 0)
    return 0;
  qint64 sum = 0;
  int count = 0;
  for (int row = 0; row < RowCount(); ++row)
    if (const int rating = FModel->Cell(row, column).toInt(); rating > 0) {
      sum += rating;
      ++count;
    }
  if (count == 0)
    return 0;
  // A star is 51 steps of the byte, as 5 * 51 = 255. Ratings of 204 and 153 have the mean 178.5,
  // which is 3.5 stars.
  double stars = double(sum) / count / 51.0;
  const double whole = std::trunc(stars);
  const double fraction = stars - whole;
  // The fraction goes to the nearest half: 3.2 becomes 3, 3.3 becomes 3.5 and 3.8 becomes 4.
  stars = fraction >= 0.75 ? whole + 1 : (fraction >= 0.25 ? whole + 0.5 : whole);
  // The limit of 5 stars keeps the result within a byte. 3.5 stars give 178.5, which is cut to
  // 178.
  return static_cast<quint8>(std::trunc(std::min(stars, 5.0) * 51.0));
}

bool TDataEnterFrame::HasDifferentArtists() const
{
  std::optional<QString> first;
  for (int row = 0; row < RowCount(); ++row) {
    const QString artist = GetCellText(QStringLiteral("cn_artist"), row);
    // Empty artists before the first name are passed over. Once a name has been found, an empty
    // artist counts as a different one.
    if (!first) {
      if (!artist.isEmpty())
        first = artist;
    } else if (artist != *first) {
      return true;
    }
  }
  return false;
}

QString TDataEnterFrame::GetFocusedFileName() const
{
  const int row = focusedRow();
  if (row < 0)
    return QString();
  // With a file list, its entry at the same index belongs to the row, and a row beyond the list
  // has no file. Without one the name is put together from the path and file name cells.
  if (FFileList)
    return row < FFileList->GetCount() ? FFileList->GetFileName(row) : QString();
  const QString path = GetCellText(QStringLiteral("cn_path"), row);
  return (path.isEmpty() ? QString() : LumoraPaths::WithSlash(path)) + GetCellText(QStringLiteral("cn_filename"), row);
}

void TDataEnterFrame::CopyToExcelActionExecute()
{
  EndCellEdit();
  // The form is told whether there is a current row. A result of 0 or less means that nothing is
  // to be copied.
  if (const int choice = TCopySelectForm::Execute(focusedRow() >= 0, this); choice > 0)
    CopyToExcel(choice);
}

void TDataEnterFrame::CustomizeColumns()
{
  EndCellEdit();
  if (FTemplateFile.isEmpty())
    return;
  // The dialog works on the template file, so widths, order and visibility changed in the grid
  // have to be written there before it opens.
  SaveColumnTemplate();
  if (TSelectEditFieldsForm::Execute(FTemplateFile, FTemplateKind, this) != QDialog::Accepted)
    return;
  // Every cell by its field id, and the row cells, through the new columns.
  const QList<TGridColumn> before = FModel->Columns();
  // Columns can change place, so cells are kept by field id instead of by index. Fields that are
  // no longer in the template lose their values, and new fields start with a null value.
  QList<QHash<QString, QVariant>> cells;
  QList<std::array<QVariant, 3>> rowCells;
  for (int row = 0; row < RowCount(); ++row) {
    QHash<QString, QVariant> values;
    for (int column = 0; column < before.size(); ++column)
      values.insert(before.at(column).FieldId, FModel->Cell(row, column));
    cells << values;
    rowCells.append(
        {FModel->Cell(row, kArtistsCell), FModel->Cell(row, kMultipleArtistsCell), FModel->Cell(row, kRowIdCell)});
  }
  LoadColumnTemplate(FTemplateFile, FTemplateKind);
  FModel->AppendRows(static_cast<int>(cells.size()));
  for (int row = 0; row < cells.size(); ++row) {
    for (int column = 0; column < FModel->columnCount(); ++column)
      FModel->SetCell(row, column, cells.at(row).value(FModel->Columns().at(column).FieldId));
    // Relies on kArtistsCell, kMultipleArtistsCell and kRowIdCell being consecutive numbers in
    // this order, the same order in which rowCells was filled.
    for (int k = 0; k < 3; ++k)
      FModel->SetCell(row, kArtistsCell + k, rowCells.at(row).at(size_t(k)));
  }
  if (FMode == demCDRip)
    FModel->SetAllChecked(true);
  // An older snapshot holds its cells in the former column order and would put values into the
  // wrong columns, so it is replaced by one in the new order.
  TakeSnapshot();
}

// Tells whether a field cannot be edited for the file type of the row. It applies in demFiles mode
// with a file list, where the row number is also the index of the file; in all other cases no cell
// is locked.
bool TDataEnterFrame::isFormatLocked(int Row, int Column) const
{
  if (FMode != demFiles || !FFileList || Row < 0 || Row >= FFileList->GetCount() || Column < 0 ||
      Column >= FModel->columnCount())
    return false;
  const QString &id = FModel->Columns().at(Column).FieldId;
  const QString file = FFileList->GetFileName(Row);
  if (H::IsM4AFile(file))
    return id == QLatin1String("cn_CatalogID") || id == QLatin1String("cn_ISRC") || id == QLatin1String("cn_encoder") ||
           id == QLatin1String("cn_produced") || id == QLatin1String("cn_softwaresettings");
  return H::IsWMAFile(file) && id == QLatin1String("cn_language");
}

bool TDataEnterFrame::HasArtistsButton(const QModelIndex &Index) const
{
  // The validity test comes first because an invalid index has column -1, which would equal the
  // result for a missing artist column.
  return Index.isValid() && Index.column() == IndexOfColumn(QStringLiteral("cn_artist")) &&
         FModel->Cell(Index.row(), kMultipleArtistsCell).toBool();
}

void TDataEnterFrame::EditMultipleArtists(int Row)
{
  if (Row < 0 || Row >= RowCount())
    return;
  EndCellEdit();
  TakeSnapshot();
  TMultipleArtists artists;
  const QString artist = GetCellText(QStringLiteral("cn_artist"), Row);
  // The list stored with the row goes in along with the visible artist text, so the form can start
  // from the separate artists.
  artists.LoadFromString(artist, artist, FModel->Cell(Row, kArtistsCell).toString());
  if (!TEditMultipleArtistsForm::Execute(artists, this))
    return;
  // An empty display text would leave the row without an artist, so in that case the text and the
  // stored list keep their values.
  if (!artists.GetDisplayText().isEmpty()) {
    SetCellText(QStringLiteral("cn_artist"), artists.GetDisplayText(), false, Row);
    FModel->SetCell(Row, kArtistsCell, artists.GetStoredText());
  }
  FModel->SetCell(Row, kMultipleArtistsCell, artists.IsMultiple());
  // The flag set above decides whether the artist cell has a button, and it is kept in a row cell
  // outside the visible columns, so the view is told to draw the cells again.
  FModel->AllCellsChanged();
}
