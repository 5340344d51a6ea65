/*
 * Lets the user rearrange a live toolbar by drag and drop and choose its look. A drag carries an
 * action's object name: dropped on the toolbar it passes through eventFilter to InsertCommand, and
 * a toolbar button dropped on the command list passes through ButtonDropped to RemoveButton. While
 * the window exists it filters the events of the toolbar and its buttons and keeps the session's
 * customizing flag set; the destructor ends both. Look changes show at once through ApplyLook, the
 * text flag of a command is stored on its click, and the other options are stored in
 * CloseButtonClick.
 */
#include "browser/dialogs/EditToolbarFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// A drag from the command list has only the first type, a drag of a toolbar button has both. The
// toolbar accepts the first and the list the second, so a button can be reordered or removed,
// while a command cannot be dropped back on its list.
const char *const TEditToolbarForm::CommandMime = "application/x-lumora-command";
const char *const TEditToolbarForm::ButtonMime = "application/x-lumora-toolbar-button";

namespace {

TRegLumora &toolbarSettings() { return L2Global()->Settings(); }

} // namespace

// ============================================================================ command list

QStringList TToolbarCommandList::mimeTypes() const { return {QLatin1String(TEditToolbarForm::CommandMime)}; }

// Replaces the list's own drag format with the object name of the first item.
QMimeData *TToolbarCommandList::mimeData(const QList<QListWidgetItem *> &Items) const
{
  auto *data = new QMimeData;
  if (!Items.isEmpty())
    data->setData(QLatin1String(TEditToolbarForm::CommandMime), Items.first()->data(Qt::UserRole).toString().toUtf8());
  return data;
}

void TToolbarCommandList::dragEnterEvent(QDragEnterEvent *Event)
{
  if (Event->mimeData()->hasFormat(QLatin1String(TEditToolbarForm::ButtonMime)))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

// The base class would judge each move by the list's own drop rules, so the test of dragEnterEvent
// is repeated here.
void TToolbarCommandList::dragMoveEvent(QDragMoveEvent *Event)
{
  if (Event->mimeData()->hasFormat(QLatin1String(TEditToolbarForm::ButtonMime)))
    Event->acceptProposedAction();
  else
    Event->ignore();
}

// The base handler is not called, so a dropped button adds no row; the signal alone leads to its
// removal from the toolbar.
void TToolbarCommandList::dropEvent(QDropEvent *Event)
{
  const QMimeData *data = Event->mimeData();
  if (!data->hasFormat(QLatin1String(TEditToolbarForm::ButtonMime))) {
    Event->ignore();
    return;
  }
  Event->acceptProposedAction();
  emit ButtonDropped(QString::fromUtf8(data->data(QLatin1String(TEditToolbarForm::ButtonMime))));
}

// ============================================================================ the window

TEditToolbarForm::TEditToolbarForm(QToolBar *Toolbar, const QList<QAction *> &Commands, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("EditToolbarForm")), FToolbar(Toolbar)
{
  TLumoraSession::GetSession()->SetCustomizingToolbar(true);
  setWindowTitle(QStringLiteral("Customize Main Toolbar"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Customize Main Toolbar"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("To add command buttons, drag and drop commands onto the main toolbar."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("To remove command buttons, drag them off the toolbar and drop them on the commands list."));
  setProperty("HelpContext", 58);
  resize(620, 480);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 80, 8, 8);
  FTabs = new QTabWidget(this);
  FTabs->setObjectName(QStringLiteral("TabControl"));
  layout->addWidget(FTabs, 1);

  auto *commandsPage = new QWidget(FTabs);
  auto *commandsLayout = new QVBoxLayout(commandsPage);
  FCommands = new TToolbarCommandList(commandsPage);
  FCommands->setObjectName(QStringLiteral("lbCommands"));
  FCommands->setDragEnabled(true);
  FCommands->setAcceptDrops(true);
  FCommands->setDragDropMode(QAbstractItemView::DragDrop);
  FCommands->setDefaultDropAction(Qt::MoveAction);
  for (QAction *action : Commands) {
    // The object name is both the drag payload and the key of findCommand, so an action without
    // one could not be found again after a drop.
    if (!action || action->isSeparator() || action->menu() || action->objectName().isEmpty() ||
        FCommandActions.contains(action))
      continue;
    // Commands with the same name (a list action shown in two menus) are listed once.
    if (findCommand(action->objectName()))
      continue;
    FCommandActions << action;
    // The row shows the caption without its mnemonic mark, "&Open..." as "Open...", while the
    // object name travels in the item data.
    auto *item = new QListWidgetItem(action->icon(), QString(action->text()).remove(QLatin1Char('&')), FCommands);
    item->setData(Qt::UserRole, action->objectName());
  }
  commandsLayout->addWidget(FCommands, 1);
  FShowText = new QCheckBox(QStringLiteral("Show Text"), commandsPage);
  FShowText->setObjectName(QStringLiteral("ShowTextCheckBox"));
  commandsLayout->addWidget(FShowText);
  FTabs->addTab(commandsPage, QStringLiteral("Commands"));

  auto *optionsPage = new QWidget(FTabs);
  auto *optionsLayout = new QVBoxLayout(optionsPage);
  auto check = [&](const char *Name, const QString &Text) {
    auto *box = new QCheckBox(Text, optionsPage);
    box->setObjectName(QLatin1String(Name));
    optionsLayout->addWidget(box);
    return box;
  };
  FSmallIcons = check("SmallIconsSpTBXCheckBox", QStringLiteral("Use small icons"));
  FShowMain = check("ShowMainSpTBXCheckBox", QStringLiteral("Show main toolbar"));
  FShowSearch = check("ShowSearchToolbarSpTBXCheckBox", QStringLiteral("Show search toolbar"));
  FShowNavigation = check("ShowNavigationToolbarSpTBXCheckBox", QStringLiteral("Show navigation toolbar"));
  auto *textRow = new QHBoxLayout;
  auto *textLabel = new QLabel(QStringLiteral("T&ext Options"), optionsPage);
  FTextOptions = new QComboBox(optionsPage);
  FTextOptions->setObjectName(QStringLiteral("TextOptionsComboBox"));
  // The index is the text mode itself, as stored and as ApplyLook reads it: 0 selective, 1 no
  // labels, 2 all labels. Reordering the entries would change the meaning of stored values.
  FTextOptions->addItems({QStringLiteral("Selective text on right"), QStringLiteral("No text labels"),
                          QStringLiteral("Show text labels")});
  textLabel->setBuddy(FTextOptions);
  textRow->addWidget(textLabel);
  textRow->addWidget(FTextOptions, 1);
  optionsLayout->addLayout(textRow);
  optionsLayout->addStretch();
  FTabs->addTab(optionsPage, QStringLiteral("Toolbar Options"));

  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  FClose = new QPushButton(QStringLiteral("Close"), this);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  bottom->addWidget(FClose);
  layout->addLayout(bottom);

  TRegLumora &store = toolbarSettings();
  FSmallIcons->setChecked(store.GetSmallIcons());
  FShowMain->setChecked(store.GetMainBar());
  FShowSearch->setChecked(store.GetSearchBar());
  FShowNavigation->setChecked(store.GetNavigationBar());
  const int mode = store.GetToolbarTextMode();
  // A stored mode outside 0..2, such as 7, falls back to the selective mode.
  FTextOptions->setCurrentIndex(mode >= 0 && mode < FTextOptions->count() ? mode : 0);
  commandSelected();

  connect(FCommands, &QListWidget::currentItemChanged, this, [this] { commandSelected(); });
  connect(FCommands, &TToolbarCommandList::ButtonDropped, this, &TEditToolbarForm::RemoveButton);
  // The signals clicked and activated come from user actions only, so setting these controls from
  // code does not apply or store anything.
  connect(FShowText, &QCheckBox::clicked, this, &TEditToolbarForm::showTextClicked);
  connect(FSmallIcons, &QCheckBox::clicked, this, [this] { applyLive(); });
  connect(FTextOptions, &QComboBox::activated, this, [this] { applyLive(); });
  connect(FClose, &QPushButton::clicked, this, &TEditToolbarForm::CloseButtonClick);

  if (FToolbar) {
    // The former drop setting is kept so that the destructor can give it back. Without a toolbar
    // the window still edits the settings.
    FAcceptedDrops = FToolbar->acceptDrops();
    FToolbar->setAcceptDrops(true);
    FToolbar->installEventFilter(this);
    watchButtons();
  }
  FFilling = false;
  DialogCreated();
}

TEditToolbarForm::~TEditToolbarForm()
{
  // Once the filters are gone, the buttons react to presses again instead of being dragged.
  if (FToolbar) {
    FToolbar->removeEventFilter(this);
    for (QToolButton *button : FToolbar->findChildren<QToolButton *>())
      button->removeEventFilter(this);
    FToolbar->setAcceptDrops(FAcceptedDrops);
  }
  TLumoraSession::GetSession()->SetCustomizingToolbar(false);
}

// Yields the key under which a command's text flag is stored: "&Open..." becomes "Open". Actions
// whose cleaned captions are equal share one flag, and a changed caption means a different key.
// Null and separators give an empty name, which callers treat as no command.
QString TEditToolbarForm::CommandName(const QAction *Action)
{
  if (!Action || Action->isSeparator())
    return QString();
  QString name = Action->text();
  name.remove(QLatin1Char('&'));
  while (name.endsWith(QLatin1Char('.')))
    name.chop(1);
  return name.trimmed();
}

void TEditToolbarForm::ApplyLook(QToolBar *Toolbar, bool SmallIcons, int TextMode)
{
  if (!Toolbar)
    return;
  Toolbar->setIconSize(SmallIcons ? QSize(16, 16) : QSize(24, 24));
  const Qt::ToolButtonStyle style = TextMode == 2 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
  Toolbar->setToolButtonStyle(style);
  // The tool bar passes its style on only when it changes: every button is set, and in the
  // selective mode the chosen ones show their text.
  TRegLumora &store = toolbarSettings();
  for (QAction *action : Toolbar->actions()) {
    // Separators and embedded widgets have no QToolButton and are skipped.
    auto *button = qobject_cast<QToolButton *>(Toolbar->widgetForAction(action));
    if (!button)
      continue;
    const QString name = CommandName(action);
    // With mode 0 and the flag set for "Open" only, that button shows text beside its icon and the
    // others the icon alone. Modes 1 and 2 ignore the flags.
    button->setToolButtonStyle(
        TextMode == 0 && !name.isEmpty() && store.GetToolbarButtonVisible(name) ? Qt::ToolButtonTextBesideIcon : style);
    button->adjustSize();
  }
  // Buttons may have changed their width, so the sizes cached by the layout are dropped.
  if (Toolbar->layout())
    Toolbar->layout()->invalidate();
}

// Searches the commands offered in the list, not the toolbar; a toolbar action that is not offered
// gives nullptr.
QAction *TEditToolbarForm::findCommand(const QString &Name) const
{
  for (QAction *action : FCommandActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

QAction *TEditToolbarForm::SelectedCommand() const
{
  QListWidgetItem *item = FCommands->currentItem();
  return item ? findCommand(item->data(Qt::UserRole).toString()) : nullptr;
}

void TEditToolbarForm::commandSelected()
{
  const QString name = CommandName(SelectedCommand());
  // The former value is put back rather than false, so the call from the constructor does not end
  // the filling phase early.
  const bool wasFilling = FFilling;
  FFilling = true;
  FShowText->setEnabled(!name.isEmpty());
  FShowText->setChecked(!name.isEmpty() && toolbarSettings().GetToolbarButtonVisible(name));
  FFilling = wasFilling;
}

void TEditToolbarForm::showTextClicked(bool Checked)
{
  if (FFilling)
    return;
  const QString name = CommandName(SelectedCommand());
  if (name.isEmpty())
    return;
  // The flag has to be stored before applyLive, because ApplyLook reads it from the settings.
  toolbarSettings().SetToolbarButtonVisible(name, Checked);
  applyLive();
}

// Takes icon size and text mode from the controls, since the stored values stay old until Close.
void TEditToolbarForm::applyLive() { ApplyLook(FToolbar, FSmallIcons->isChecked(), FTextOptions->currentIndex()); }

void TEditToolbarForm::InsertCommand(const QString &Name, const QPoint &Pos)
{
  QAction *command = findCommand(Name);
  if (!FToolbar || !command)
    return;
  // Over empty space this is null, and insertAction then appends the command at the end.
  QAction *before = FToolbar->actionAt(Pos);
  // A button dropped on itself stays put; otherwise the removal below would take away the very
  // action to insert before.
  if (before == command)
    return;
  // A command already on the toolbar is moved: in A, B, C, dropping C on A gives C, A, B.
  FToolbar->removeAction(command);
  FToolbar->insertAction(before, command);
  // The insertion creates a new tool button, which still needs its own text style and the event
  // filter.
  applyLive();
  watchButtons();
}

void TEditToolbarForm::RemoveButton(const QString &Name)
{
  if (!FToolbar)
    return;
  // The name is matched against the toolbar's own actions. The loop runs over the list returned by
  // value, so removing an action does not disturb it.
  for (QAction *action : FToolbar->actions())
    if (action->objectName() == Name)
      FToolbar->removeAction(action);
}

void TEditToolbarForm::CloseButtonClick()
{
  TRegLumora &store = toolbarSettings();
  store.SetSmallIcons(FSmallIcons->isChecked());
  store.SetMainBar(FShowMain->isChecked());
  store.SetSearchBar(FShowSearch->isChecked());
  store.SetNavigationBar(FShowNavigation->isChecked());
  store.SetToolbarTextMode(FTextOptions->currentIndex());
  // Accepting comes last, so a caller that reads the settings after exec finds the new values.
  accept();
}

void TEditToolbarForm::watchButtons()
{
  // The search also reaches tool buttons nested deeper in the toolbar; eventFilter passes over
  // those whose parent is not the toolbar itself.
  for (QToolButton *button : FToolbar->findChildren<QToolButton *>()) {
    button->removeEventFilter(this);
    button->installEventFilter(this);
  }
}

// Returning true swallows an event, false lets the watched widget handle it as usual.
bool TEditToolbarForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FToolbar) {
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
      auto *drag = static_cast<QDragMoveEvent *>(Event);
      if (!drag->mimeData()->hasFormat(QLatin1String(CommandMime)))
        return false;
      drag->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto *drop = static_cast<QDropEvent *>(Event);
      if (!drop->mimeData()->hasFormat(QLatin1String(CommandMime)))
        return false;
      drop->acceptProposedAction();
      // The position is relative to the toolbar, as the actionAt call in InsertCommand expects.
      InsertCommand(QString::fromUtf8(drop->mimeData()->data(QLatin1String(CommandMime))), drop->position().toPoint());
      return true;
    }
    default: return false;
    }
  }
  auto *button = qobject_cast<QToolButton *>(Watched);
  if (!button || button->parentWidget() != FToolbar)
    return false;
  // While the window is open the buttons are moved, not pressed.
  switch (Event->type()) {
  // Swallowing the press keeps the command from running; button and position are remembered for
  // the distance test of the moves.
  case QEvent::MouseButtonPress:
    FPressed = button;
    FPressPos = static_cast<QMouseEvent *>(Event)->position().toPoint();
    return true;
  case QEvent::MouseMove: {
    auto *move = static_cast<QMouseEvent *>(Event);
    // The distance is the sum of both axes. With a start distance of 10, a move by 6 and 3 is
    // still no drag, while 6 and 4 starts one.
    if (FPressed != button || !(move->buttons() & Qt::LeftButton) ||
        (move->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance())
      return true;
    // Cleared before exec runs its own event loop, so later moves cannot start a second drag from
    // the same press.
    FPressed = nullptr;
    QAction *action = button->defaultAction();
    if (!action || action->objectName().isEmpty())
      return true;
    auto *data = new QMimeData;
    // With both types set, the same drag can end on the command list as a removal or on the
    // toolbar as a move.
    data->setData(QLatin1String(ButtonMime), action->objectName().toUtf8());
    data->setData(QLatin1String(CommandMime), action->objectName().toUtf8());
    auto *drag = new QDrag(button);
    drag->setMimeData(data);
    drag->setPixmap(button->grab());
    // The call returns after the drop has been handled, which may have removed this very button
    // from the toolbar, so the button is not used afterwards.
    drag->exec(Qt::MoveAction);
    return true;
  }
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick: FPressed = nullptr; return true;
  default: return false;
  }
}
