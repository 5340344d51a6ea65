#include "tageditor/fields/IPLMCLEditFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "tageditor/fields/IPLVTEditorUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString trimmed(const QString &Text) { return TVXAAudioFileHelper::TrimText(Text); }

const QRegularExpression &lineBreak()
{
  static const QRegularExpression pattern(QStringLiteral("\r\n|\r|\n"));
  return pattern;
}

bool useCapitalizer()
{
  if (L2Global())
    return L2Global()->Settings().GetUseCapitalizer();
  return TRegLumora().GetUseCapitalizer();
}

QIcon incompleteRowIcon(const QWidget *Owner)
{
  if (const TResourceDataModule *images = ResourceDataModule();
      images && images->SmallPngImageList.size() > TIPLMCLEditForm::kIncompleteRowImage)
    return QIcon(images->SmallPngImageList.at(TIPLMCLEditForm::kIncompleteRowImage));
  return Owner->style()->standardIcon(QStyle::SP_MessageBoxWarning);
}

} // namespace

namespace IPLClipboard {
QString Text() { return QGuiApplication::clipboard()->text(); }
void SetText(const QString &Text) { QGuiApplication::clipboard()->setText(Text); }
} // namespace IPLClipboard

TIPLMCLEditForm::TIPLMCLEditForm(TMode Mode, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("IPLMCLEditForm")), FMode(Mode)
{
  resize(540, 380);
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("ToolbarEmbedPanel"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto action = [this](const char *Name, const QString &Caption, const QString &Hint) {
    auto *a = new QAction(Caption, this);
    a->setObjectName(QLatin1String(Name));
    a->setToolTip(Hint);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(a);
    return a;
  };
  FAddAction = action("AddAction", QStringLiteral("Add"), QStringLiteral("Add"));
  FRemoveAction = action("RemoveAction", QStringLiteral("Remove"), QStringLiteral("Remove"));
  FUpAction = action("UpAction", QStringLiteral("Move Up"), QStringLiteral("Move up"));
  FDownAction = action("DownAction", QStringLiteral("Move Down"), QStringLiteral("Move down"));
  FLoadAction = action("LoadAction", QStringLiteral("Load..."), QStringLiteral("Load from textfile"));
  FCopyAction = action("CopyAction", QStringLiteral("Copy"), QStringLiteral("Copy"));
  FPasteAction = action("PasteAction", QStringLiteral("Paste"), QStringLiteral("Paste"));
  FCutAction = action("CutAction", QStringLiteral("Cut"), QStringLiteral("Cut"));
  liftShortcuts(false);
  FToolBar->addAction(FAddAction);
  FToolBar->addAction(FRemoveAction);
  FToolBar->addSeparator();
  FToolBar->addAction(FLoadAction);
  FToolBar->addSeparator();
  FToolBar->addAction(FCopyAction);
  FToolBar->addAction(FPasteAction);
  FToolBar->addAction(FCutAction);
  auto *spacer = new QWidget(FToolBar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  FToolBar->addWidget(spacer);
  FToolBar->addAction(FUpAction);
  FToolBar->addAction(FDownAction);

  FTree = new QTreeWidget(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setColumnCount(2);
  FTree->setRootIsDecorated(false);
  FTree->setIndentation(0);
  FTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->header()->resizeSection(0, 160);
  FTree->header()->setStretchLastSection(true);
  FTree->installEventFilter(this);
  FTree->viewport()->installEventFilter(this);
  FEmptyText = new QLabel(FTree->viewport());
  FEmptyText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FEmptyText->setWordWrap(true);
  FEmptyText->setAttribute(Qt::WA_TransparentForMouseEvents);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  layout->addWidget(FToolBar);
  layout->addWidget(FTree, 1);
  layout->addSpacing(12);
  QHBoxLayout *buttons = MakeOKCancelRow(this, FOKButton, FCancelButton);
  layout->addLayout(buttons);

  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  const bool people = Mode == mdInvolvedPeople;
  setWindowTitle(texts.GetIPLString(people ? 5 : 6));
  TopHeaderPanel()->SetTitle(texts.GetIPLString(people ? 5 : 6));
  TopHeaderPanel()->SetInfoCaption(texts.GetIPLString(7));
  FTree->setHeaderLabels({texts.GetIPLString(people ? 1 : 3), texts.GetIPLString(people ? 2 : 4)});
  FEmptyText->setText(
      QStringLiteral("<b>%1</b><br>%2")
          .arg(texts.GetMiscString(people ? 219 : 220).toHtmlEscaped(), texts.GetMiscString(221).toHtmlEscaped()));

  connect(FAddAction, &QAction::triggered, this, [this] {
    addRow({}, {});
    FTree->setCurrentItem(FTree->topLevelItem(FTree->topLevelItemCount() - 1), 0);
    UpdateOKButton();
  });
  connect(FRemoveAction, &QAction::triggered, this, [this] {
    qDeleteAll(FTree->selectedItems());
    UpdateOKButton();
  });
  connect(FUpAction, &QAction::triggered, this, [this] { moveFocused(-1); });
  connect(FDownAction, &QAction::triggered, this, [this] { moveFocused(1); });
  connect(FLoadAction, &QAction::triggered, this, &TIPLMCLEditForm::loadFromFile);
  connect(FCopyAction, &QAction::triggered, this, [this] { copyCell(false); });
  connect(FCutAction, &QAction::triggered, this, [this] { copyCell(true); });
  connect(FPasteAction, &QAction::triggered, this, &TIPLMCLEditForm::paste);
  connect(FTree, &QTreeWidget::currentItemChanged, this, &TIPLMCLEditForm::focusChanged);
  connect(FTree, &QTreeWidget::itemChanged, this, [this] { UpdateOKButton(); });
  FChooseFile = [this] {
    return QFileDialog::getOpenFileName(this, QStringLiteral("Select a text file"), QString(),
                                        QStringLiteral("Text Files (*.txt);;All Files (*)"));
  };
  UpdateOKButton();
  focusChanged();
  DialogCreated();
}

TIPLMCLEditForm::~TIPLMCLEditForm() = default;

int TIPLMCLEditForm::ExecuteInvolvedPeople(QString &Text) { return execute(mdInvolvedPeople, Text); }
int TIPLMCLEditForm::ExecuteMusicianCredits(QString &Text) { return execute(mdMusicianCredits, Text); }

int TIPLMCLEditForm::execute(TMode Mode, QString &Text)
{
  TIPLMCLEditForm form(Mode);
  form.setProperty("HelpContext", Mode == mdInvolvedPeople ? 92 : 93);
  form.SetListText(Text);
  const int result = form.exec() == 1 ? 1 : 2;
  if (result == 1) {
    form.AddToContentCache();
    Text = form.GetListText();
  }
  return result;
}

void TIPLMCLEditForm::addRow(const QString &Role, const QString &Name) { new QTreeWidgetItem(FTree, {Role, Name}); }

void TIPLMCLEditForm::SetListText(const QString &Text)
{
  if (trimmed(Text).isEmpty())
    return;
  QStringList lines = Text.split(lineBreak());
  lines.last() = trimmed(lines.last());
  if (lines.size() >= 2)
    for (qsizetype i = 0; i < lines.size(); i += 2)
      addRow(lines.at(i), i + 1 < lines.size() ? lines.at(i + 1) : QString());
  UpdateOKButton();
}

QString TIPLMCLEditForm::GetListText() const
{
  QString text;
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = FTree->topLevelItem(i);
    if (IsRowComplete(row))
      text += trimmed(row->text(0)) + QStringLiteral("\r\n") + trimmed(row->text(1)) + QStringLiteral("\r\n");
  }
  return trimmed(text);
}

bool TIPLMCLEditForm::IsRowComplete(const QTreeWidgetItem *Node) const
{
  return !trimmed(Node->text(0)).isEmpty() && !trimmed(Node->text(1)).isEmpty();
}

int TIPLMCLEditForm::ImageIndexOf(const QTreeWidgetItem *Node) const
{
  return IsRowComplete(Node) ? -1 : kIncompleteRowImage;
}

void TIPLMCLEditForm::UpdateOKButton()
{
  bool complete = true;
  for (int i = 0; i < FTree->topLevelItemCount(); ++i)
    complete = complete && IsRowComplete(FTree->topLevelItem(i));
  FOKButton->setEnabled(complete);
  FRemoveAction->setEnabled(FTree->topLevelItemCount() > 0);
  repaintRows();
}

void TIPLMCLEditForm::repaintRows()
{
  const QSignalBlocker block(FTree);
  const QColor incomplete = ToQColor(TVXAClassHelper::RGBColor(255, 239, 239));
  const QColor window = ToQColor(clWindow);
  const QColor alternate = ToQColor(GetLumoraStyleManager().LightRowColor);
  const QIcon warning = incompleteRowIcon(this);
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    QTreeWidgetItem *row = FTree->topLevelItem(i);
    const bool complete = IsRowComplete(row);
    const QColor color = !complete ? incomplete : i % 2 == 1 ? window : alternate;
    row->setBackground(0, color);
    row->setBackground(1, color);
    row->setIcon(0, complete ? QIcon() : warning);
  }
  FEmptyText->setVisible(FTree->topLevelItemCount() == 0);
  FEmptyText->setGeometry(0, 20, FTree->viewport()->width(), FTree->viewport()->height() - 20);
}

void TIPLMCLEditForm::AddToContentCache() const
{
  for (int i = 0; i < FTree->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = FTree->topLevelItem(i);
    if (!IsRowComplete(row))
      continue;
    GetContentCache().AddContent(QStringLiteral("cn_artist_functions"), trimmed(row->text(0)));
    GetContentCache().AddContent(QStringLiteral("cn_artist"), trimmed(row->text(1)));
  }
}

void TIPLMCLEditForm::liftShortcuts(bool Lift)
{
  FCopyAction->setShortcut(Lift ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+C")));
  FPasteAction->setShortcut(Lift ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+V")));
  FCutAction->setShortcut(Lift ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+X")));
}

void TIPLMCLEditForm::StartEdit(const QString &Text)
{
  QTreeWidgetItem *row = FTree->currentItem();
  const int column = FTree->currentColumn() < 0 ? 0 : FTree->currentColumn();
  if (!row || FLink)
    return;
  liftShortcuts(true);
  auto link = std::make_unique<TStringEditLink>();
  link->PrepareEdit(FTree, row, column);
  QRect cell = FTree->visualItemRect(row);
  cell.setLeft(FTree->header()->sectionViewportPosition(column));
  cell.setWidth(FTree->header()->sectionSize(column));
  link->SetBounds(cell);
  FLink = std::move(link);
  FLink->BeginEdit();
  if (!Text.isNull()) {
    auto *combo = static_cast<TStringEditLink *>(FLink.get())->Combo();
    combo->setEditText(Text);
    combo->lineEdit()->end(false);
  }
}

void TIPLMCLEditForm::afterEdit()
{
  FLink.reset();
  FTree->setFocus();
  liftShortcuts(false);
  UpdateOKButton();
}

void TIPLMCLEditForm::endEdit(int Move)
{
  if (!FLink)
    return;
  FLink->EndEdit(useCapitalizer());
  afterEdit();
  const QList<QTreeWidgetItem *> selected = FTree->selectedItems();
  QTreeWidgetItem *first = selected.isEmpty() ? FTree->currentItem() : selected.first();
  if (!first || Move == 0)
    return;
  const int index = FTree->indexOfTopLevelItem(first) + (Move == 1 ? 1 : -1);
  if (index < 0 || index >= FTree->topLevelItemCount())
    return;
  const int column = FTree->currentColumn();
  first->setSelected(false);
  FTree->setCurrentItem(FTree->topLevelItem(index), column);
}

void TIPLMCLEditForm::cancelEdit()
{
  if (!FLink)
    return;
  FLink->CancelEdit();
  afterEdit();
}

bool TIPLMCLEditForm::event(QEvent *Event)
{
  if (Event->type() == TIPLMessageEvent::EventType()) {
    const auto *message = static_cast<TIPLMessageEvent *>(Event);
    switch (message->Message()) {
    case WM_IPL_ENDEDIT: endEdit(message->Param()); break;
    case WM_IPL_CANCELEDIT: cancelEdit(); break;
    case WM_IPL_STARTEDIT: StartEdit(); break;
    case WM_IPL_FOCUSGRID: FTree->setFocus(); break;
    default: break;
    }
    return true;
  }
  return TDialogBaseForm::event(Event);
}

bool TIPLMCLEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree && Event->type() == QEvent::KeyPress && !FLink)
    return gridKey(static_cast<QKeyEvent *>(Event));
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
    const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
    QTreeWidgetItem *row = FTree->itemAt(pos);
    if (row && row == FTree->currentItem() && FTree->columnAt(pos.x()) == FTree->currentColumn())
      StartEdit();
    return true;
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::Resize)
    repaintRows();
  return TDialogBaseForm::eventFilter(Watched, Event);
}

bool TIPLMCLEditForm::gridKey(QKeyEvent *Event)
{
  const int key = Event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    StartEdit();
    return true;
  }
  if (key == Qt::Key_Delete) {
    const int column = FTree->currentColumn();
    if (column == 0 || column == 1)
      for (QTreeWidgetItem *row : FTree->selectedItems())
        row->setText(column, QString());
    UpdateOKButton();
    return true;
  }
  const bool typing = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z);
  if (typing && !(Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !Event->text().isEmpty()) {
    if (FTree->currentItem())
      StartEdit(Event->text());
    return true;
  }
  return false;
}

void TIPLMCLEditForm::focusChanged()
{
  const int index = FTree->currentItem() ? FTree->indexOfTopLevelItem(FTree->currentItem()) : -1;
  FUpAction->setEnabled(index > 0);
  FDownAction->setEnabled(index >= 0 && index < FTree->topLevelItemCount() - 1);
}

void TIPLMCLEditForm::moveFocused(int Delta)
{
  QTreeWidgetItem *row = FTree->currentItem();
  if (!row)
    return;
  const int index = FTree->indexOfTopLevelItem(row);
  const int target = index + Delta;
  if (target < 0 || target >= FTree->topLevelItemCount())
    return;
  const int column = FTree->currentColumn();
  FTree->takeTopLevelItem(index);
  FTree->insertTopLevelItem(target, row);
  FTree->setCurrentItem(row, column);
  repaintRows();
  focusChanged();
}

void TIPLMCLEditForm::loadFromFile()
{
  if (MessageDlg(QStringLiteral("Warning.\r\rAll your current data will be replaced.\rWould you like to continue?"),
                 mtConfirmation, mbYes | mbNo) != mrYes)
    return;
  const QString fileName = FChooseFile();
  if (fileName.isEmpty())
    return;
  FTree->clear();
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    MessageDlg(QStringLiteral("The file %1 could not be read: %2").arg(fileName, file.errorString()), mtError, mbOK);
    UpdateOKButton();
    return;
  }
  const QByteArray bytes = file.readAll();
  QString text = QString::fromUtf8(bytes);
  // Text files of older programs are in the ANSI code page.
  if (text.contains(QChar::ReplacementCharacter))
    text = AnsiCodec::ToUnicode(bytes);
  QStringList lines = text.split(lineBreak());
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  for (qsizetype i = 0; 2 * i + 1 < lines.size(); ++i) {
    const QString role = trimmed(lines.at(2 * i));
    const QString name = trimmed(lines.at(2 * i + 1));
    if (!role.isEmpty() && !name.isEmpty())
      addRow(role, name);
  }
  UpdateOKButton();
}

void TIPLMCLEditForm::copyCell(bool Cut)
{
  QTreeWidgetItem *row = FTree->currentItem();
  const int column = FTree->currentColumn();
  if (!row || (column != 0 && column != 1))
    return;
  IPLClipboard::SetText(row->text(column));
  if (Cut) {
    row->setText(column, QString());
    UpdateOKButton();
  }
}

void TIPLMCLEditForm::paste()
{
  const int column = FTree->currentColumn();
  if (column != 0 && column != 1)
    return;
  const QString text = trimmed(IPLClipboard::Text());
  if (text.isEmpty())
    return;
  for (QTreeWidgetItem *row : FTree->selectedItems())
    row->setText(column, text);
  UpdateOKButton();
}
