/*
 * Lets the user arrange tag editor fields on tabs and saves the arrangement as a layout template.
 * LoadTemplate fills two lists, active and unused fields, whose nodes carry code, type and tab id;
 * the editing commands move nodes between the lists or change their tab id, and SaveTemplate
 * builds a new document from them. FTabsCombo and FTabIds run in parallel, one name and one id per
 * position, and have to be changed together. The active list holds the fields of every tab, with
 * those of other tabs hidden, so SelectTab has to follow a change of the tabs. The dialog wraps
 * the same frame and saves on OK.
 */
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"

#include "core/files/BuiltinTemplatesUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/templates/DTETemplateManagerUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "viewkit/SaveWizardTemplateDialogUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace TagEditorAdjustTemplate {

// What a node carries in column 0. SaveTemplate reads the code and type back from here, and the
// tab id decides which tab a node belongs to.
enum TNodeRole { roleCode = Qt::UserRole, roleType, roleTabId };

QString tagEditorText(int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), Index);
}

// The icon legend: caption, colour and letter of each tag kind.
struct TTagKind
{
  const char *Caption;
  QRgb Colour;
  const char *Letter;
};
// The order must be that of the flags in supports(), as one index serves the colour, the legend
// place and the icon slot.
const TTagKind kTagKinds[9] = {
    {"ID3v1", 0x808080, "1"},    {"ID3v2", 0x2f6fc0, "2"},      {"Vorbis Comments", 0xd07020, "V"},
    {"APEv2", 0x3a9a3a, "A"},    {"Lyrics3v2", 0x9a3ab0, "L"},  {"WMA/ASF", 0x1f8fa0, "W"},
    {"Database", 0xb03030, "D"}, {"iTunes/MP4", 0x606020, "M"}, {"WAVE", 0x405080, "w"},
};

bool supports(const TTEFieldTagSupport &Support, int Kind)
{
  const bool flags[9] = {Support.ID3v1,    Support.ID3v2,     Support.VorbisComments,
                         Support.APEv2,    Support.Lyrics3v2, Support.WMA,
                         Support.Database, Support.MP4,       Support.WAVE};
  // The range test comes first, so an index outside 0 to 8 gives false before the array is read.
  return Kind >= 0 && Kind < 9 && flags[Kind];
}

// The encoding for saving: the session's character set, or ISO-8859-1 when there is no session or
// it names none.
QString templateEncoding()
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return session && !session->CharSet().isEmpty() ? session->CharSet() : QStringLiteral("ISO-8859-1");
}

// Remembers the file the frame opens next time; without the global object nothing is stored.
void storeLastTemplate(const QString &FileName)
{
  if (L2Global())
    L2Global()->Settings().SetDynamicLastTemplate(FileName);
}

} // namespace TagEditorAdjustTemplate

using namespace TagEditorAdjustTemplate;

// ============================================================================ the frame

TTagEditorAdjustWizardPageFrame::TTagEditorAdjustWizardPageFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("TagEditorAdjustWizardPageFrame"))
{
  // The question for a tab name is held as a function, so it can be replaced without touching the
  // tab commands. Value is changed only when the user confirms.
  FAskText = [this](const QString &Caption, const QString &Prompt, QString &Value) {
    bool ok = false;
    const QString text = QInputDialog::getText(this, Caption, Prompt, QLineEdit::Normal, Value, &ok);
    if (ok)
      Value = text;
    return ok;
  };
  FTipPicture = new QLabel(this);
  FTipPicture->setObjectName(QStringLiteral("TipImage"));
  FTipPicture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  const char *tips[3] = {
      "Select the tag files you would like to use.", "You can create tabs to group the fields.",
      "Tabs helps you to organize the tag contents so that you can work more efficiently whilst tagging."};
  for (int i = 0; i < 3; ++i) {
    FTips[i] = new QLabel(QString::fromLatin1(tips[i]), this);
    FTips[i]->setObjectName(QStringLiteral("TipLabel%1").arg(i + 1));
  }
  FTabsLabel = new QLabel(QStringLiteral("Active &Tabs:"), this);
  FTabsLabel->setObjectName(QStringLiteral("TabsLabel"));
  FTabsCombo = new QComboBox(this);
  FTabsCombo->setObjectName(QStringLiteral("TabsComboBox"));
  FTabsLabel->setBuddy(FTabsCombo);
  // activated is sent for the user's choice, not for setCurrentIndex, so SelectTab can set the
  // index itself without being called again.
  connect(FTabsCombo, &QComboBox::activated, this, [this](int Index) { SelectTab(Index); });

  FUnusedCaption = new QLabel(QStringLiteral("  Unused Fields"), this);
  FUnusedCaption->setObjectName(QStringLiteral("UnusedCaption"));
  FActiveCaption = new QLabel(QStringLiteral("  Active Fields"), this);
  FActiveCaption->setObjectName(QStringLiteral("ActiveCaption"));
  for (QLabel *caption : {FUnusedCaption, FActiveCaption}) {
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    caption->setAutoFillBackground(true);
    caption->setBackgroundRole(QPalette::Mid);
  }
  FUnused = makeList(QStringLiteral("UnusedVirtualStringTree"));
  FActive = makeList(QStringLiteral("ActiveVirtualStringTree"));
  // A double click acts on the whole selection, which contains the clicked row, so it does the
  // same as the button.
  connect(FUnused, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelected(); });
  connect(FActive, &QTreeWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
  // The Up and Down states depend on the current row, which can change without the selection
  // changing, so this signal is needed besides the one in makeList.
  connect(FActive, &QTreeWidget::currentItemChanged, this, [this] { updateFieldButtons(); });

  // The actions must exist before LoadTemplate below, since selecting a tab sets their enabled
  // states through FActions.
  makeAction(cmNewTab, QStringLiteral("New"), QStringLiteral("Create a new tab"),
             &TTagEditorAdjustWizardPageFrame::NewTab);
  makeAction(cmRenameTab, QStringLiteral("Edit"), QStringLiteral("Edit selected tab"),
             &TTagEditorAdjustWizardPageFrame::RenameTab);
  makeAction(cmDeleteTab, QStringLiteral("Delete"), QStringLiteral("Delete selected tab"),
             &TTagEditorAdjustWizardPageFrame::DeleteTab);
  makeAction(cmMoveTabUp, QStringLiteral("\u25b2"), QStringLiteral("Move Tab up the list"),
             &TTagEditorAdjustWizardPageFrame::MoveTabUp);
  makeAction(cmMoveTabDown, QStringLiteral("\u25bc"), QStringLiteral("Move Tab down the list"),
             &TTagEditorAdjustWizardPageFrame::MoveTabDown);
  makeAction(cmAddSelected, QStringLiteral("Add Selected >"), QString(), &TTagEditorAdjustWizardPageFrame::AddSelected);
  makeAction(cmRemoveAll, QStringLiteral("<< Remove All"), QString(), &TTagEditorAdjustWizardPageFrame::RemoveAll);
  makeAction(cmRemoveSelected, QStringLiteral("< Remove Selected"), QString(),
             &TTagEditorAdjustWizardPageFrame::RemoveSelected);
  makeAction(cmAddAll, QStringLiteral("Add All >>"), QString(), &TTagEditorAdjustWizardPageFrame::AddAll);
  makeAction(cmMoveUp, QStringLiteral("Up"), QStringLiteral("Move Field up the list"),
             &TTagEditorAdjustWizardPageFrame::MoveUp);
  makeAction(cmMoveDown, QStringLiteral("Down"), QStringLiteral("Move Field down the list"),
             &TTagEditorAdjustWizardPageFrame::MoveDown);
  makeAction(cmLoadTemplate, QStringLiteral("Load Template"), QString(),
             &TTagEditorAdjustWizardPageFrame::LoadTemplateFromList);
  makeAction(cmSaveTemplate, QStringLiteral("Save Template"), QString(),
             &TTagEditorAdjustWizardPageFrame::SaveTemplateToList);

  FTemplateLabel = new QLabel(QStringLiteral("Active Template:"), this);
  FTemplateLabel->setObjectName(QStringLiteral("TemplateLabel"));
  FTemplateName = new QLabel(this);
  FTemplateName->setObjectName(QStringLiteral("TemplateNameLabel"));
  QFont bold = FTemplateName->font();
  bold.setBold(true);
  FTemplateName->setFont(bold);
  FLegend = new QGroupBox(QStringLiteral("Icon Legend"), this);
  FLegend->setObjectName(QStringLiteral("LegendGroupBox"));
  // Two rows of icons with their tag kinds.
  auto *legend = new QGridLayout(FLegend);
  legend->setContentsMargins(8, 2, 8, 4);
  legend->setHorizontalSpacing(4);
  legend->setVerticalSpacing(2);
  for (int i = 0; i < 9; ++i) {
    auto *icon = new QLabel(FLegend);
    icon->setPixmap(TagKindPixmap(i));
    auto *caption = new QLabel(QString::fromLatin1(kTagKinds[i].Caption), FLegend);
    caption->setObjectName(QStringLiteral("LegendLabel%1").arg(i + 1));
    // Five kinds to a row, each with an icon and a caption column: kind 6 lands in row 1, columns
    // 2 and 3.
    legend->addWidget(icon, i / 5, 2 * (i % 5));
    legend->addWidget(caption, i / 5, 2 * (i % 5) + 1);
  }
  for (int column = 0; column < 5; ++column)
    legend->setColumnStretch(2 * column + 1, 1);

  // The template in use; the manager makes the built-in one when none is there yet.
  QString path;
  if (L2Global()) {
    path = L2Global()->Settings().GetDynamicLastTemplate();
    // A stored template that has since been deleted or moved gives way to the generated one in the
    // template folder.
    if (!QFileInfo::exists(path))
      path = L2Global()->GetTagEditorTemplateFolder() + QStringLiteral("dtegenerated.xml");
  }
  if (!path.isEmpty()) {
    try {
      LoadTemplate(path);
    } catch (const std::exception &Error) {
      // A failed load is logged and the page still opens, because the constructor's caller may be
      // building a whole wizard.
      LogMessage(QStringLiteral("Template designer: ") + QString::fromUtf8(Error.what()), llError);
    }
  }
  // Repeated here because the load may have failed or not been tried, and the buttons need a state
  // in those cases too.
  updateTabButtons();
  updateFieldButtons();
  resize(720, 470);
  if (Wizard)
    show();
  PageCreated();
}

// Makes an action and a push button for one command. The click goes through the action, so
// disabling the action is enough to stop both, and the changed signal carries the enabled state
// over to the button.
QAction *TTagEditorAdjustWizardPageFrame::makeAction(TCommand Command, const QString &Caption, const QString &Hint,
                                                     void (TTagEditorAdjustWizardPageFrame::*Slot)())
{
  // Indexed by TCommand, so a new command needs its name at the same position.
  static const char *const names[cmCount] = {"actNewTab",      "actRenameTab",   "actDeleteTab", "actMoveTabUp",
                                             "actMoveTabDown", "actAddSelected", "actRemoveAll", "actRemoveSelected",
                                             "actAddAll",      "actMoveUp",      "actMoveDown",  "actLoadTemplate",
                                             "actSaveTemplate"};
  auto *action = new QAction(Caption, this);
  action->setObjectName(QString::fromLatin1(names[Command]));
  action->setToolTip(Hint);
  connect(action, &QAction::triggered, this, Slot);
  auto *button = new QPushButton(Caption, this);
  // Dropping the leading "act" turns "actNewTab" into "NewTabButton".
  button->setObjectName(QString::fromLatin1(names[Command]).mid(3) + QStringLiteral("Button"));
  button->setToolTip(Hint);
  connect(button, &QPushButton::clicked, action, &QAction::trigger);
  connect(action, &QAction::changed, button, [action, button] { button->setEnabled(action->isEnabled()); });
  FActions[Command] = action;
  FButtons[Command] = button;
  return action;
}

// Both lists are built here so that they look and select alike. Editing in place is off, because
// the text of column 0 is what SaveTemplate writes as the display name.
QTreeWidget *TTagEditorAdjustWizardPageFrame::makeList(const QString &Name)
{
  auto *list = new QTreeWidget(this);
  list->setObjectName(Name);
  list->setColumnCount(2);
  list->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Tags")});
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Nine slots of 16 pixels, the size TagSupportPixmap draws; a smaller icon size would shrink the
  // row of icons.
  list->setIconSize(QSize(9 * 16, 14));
  list->setUniformRowHeights(true);
  list->header()->setStretchLastSection(true);
  list->header()->setSectionsClickable(false);
  // Fires for either list, as the Add and Remove buttons depend on what is selected.
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this] { updateFieldButtons(); });
  return list;
}

// Draws a rounded square in the kind's colour with its letter in white. An unknown kind gives the
// transparent square, so callers always get a pixmap of the same size.
QPixmap TTagEditorAdjustWizardPageFrame::TagKindPixmap(int Kind)
{
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  if (Kind < 0 || Kind >= 9)
    return pixmap;
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgb(kTagKinds[Kind].Colour));
  painter.drawRoundedRect(QRectF(0.5, 0.5, 13, 13), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QString::fromLatin1(kTagKinds[Kind].Letter));
  return pixmap;
}

// Each kind keeps its own slot whether or not it is supported, so the icons line up from row to
// row: iTunes/MP4, index 7, is drawn at x = 112 even when earlier slots are empty.
QPixmap TTagEditorAdjustWizardPageFrame::TagSupportPixmap(const TTEFieldTagSupport &Support)
{
  QPixmap pixmap(9 * 16, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  for (int i = 0; i < 9; ++i)
    if (supports(Support, i))
      painter.drawPixmap(16 * i, 0, TagKindPixmap(i));
  return pixmap;
}

// Builds a node that belongs to no list yet; the caller has to add it to one. A field without a
// name in the language file shows its code, which the tooltip also gives.
QTreeWidgetItem *TTagEditorAdjustWizardPageFrame::makeNode(const QString &Code, int Type, int TabId) const
{
  auto *node = new QTreeWidgetItem;
  const QString name = FTranslator.GetDisplayName(Code);
  node->setText(0, name.isEmpty() || name == QLatin1String(kTextNotFound) ? Code : name);
  node->setToolTip(0, Code);
  node->setData(0, roleCode, Code);
  node->setData(0, roleType, Type);
  node->setData(0, roleTabId, TabId);
  node->setIcon(1, QIcon(TagSupportPixmap(FTranslator.GetTagSupport(Code))));
  return node;
}

// Replaces the frame's content with the template in FileName. The file is parsed before any member
// changes, so an exception from Load leaves the arrangement on screen and FFileName as they were.
void TTagEditorAdjustWizardPageFrame::LoadTemplate(const QString &FileName)
{
  TDTETemplateManager::CheckTemplate(FileName);
  std::unique_ptr<TXMLDTETemplateType> layout = TXMLDTETemplateType::Load(FileName);
  FFileName = FileName;
  FDescription = layout->Description();
  FTabsCombo->clear();
  FTabIds.clear();
  FUnused->clear();
  FActive->clear();
  TXMLTabsType tabs = layout->Tabs();
  for (int i = 0; i < tabs.Count(); ++i) {
    TXMLTabType tab = tabs.Tab(i);
    FTabsCombo->addItem(tab.Name());
    // Ids are unique within a template; a tab repeating an earlier one's id gets a free one, so
    // that every tab keeps its own position (the fields of that id are the first tab's).
    int id = tab.Id();
    // With stored ids 1, 2 and 1, the third tab tries 1 and 2, finds both taken and gets 3.
    while (FTabIds.contains(id))
      ++id;
    FTabIds << id;
  }
  TXMLFieldsType fields = layout->Fields();
  for (int i = 0; i < fields.Count(); ++i) {
    TXMLFieldType field = fields.Field(i);
    // Any value other than 1 puts the field in the unused list. Fields keep the order of the file,
    // which the active list shows and SaveTemplate numbers anew.
    if (field.InUse() == 1) {
      // Tab 0 is read as tab 1. If the template has the single tab 5, such a field becomes 1, is
      // not found, and ends on tab 5.
      int tab = field.Tab() == 0 ? 1 : field.Tab();
      // The tag editor shows a field of an unknown tab on the first one: so does the designer,
      // and the field is kept when the template is saved.
      if (!FTabIds.contains(tab) && !FTabIds.isEmpty())
        tab = FTabIds.first();
      FActive->addTopLevelItem(makeNode(field.ControlName(), field.Type(), tab));
    } else {
      FUnused->addTopLevelItem(makeNode(field.ControlName(), field.Type(), -1));
    }
  }
  // Comes after the nodes are added, since selecting a tab is what hides the fields of the others.
  // With no tabs at all, index 0 is out of range and nothing is selected.
  SelectTab(0);
  sortUnused();
  showTemplateName();
  storeLastTemplate(FileName);
  updateFieldButtons();
}

// Writes the arrangement to a new document and makes that file the current one. The members and
// the stored setting change after Save has returned, so a failed save leaves the frame pointing at
// the old file.
void TTagEditorAdjustWizardPageFrame::SaveTemplate(const QString &FileName, const QString &Description)
{
  const QFileInfo info(FileName);
  // The extension is always ".xml": "layout.dte" is saved as "layout.xml" in the same folder.
  const QString file = QDir(info.path()).filePath(info.completeBaseName() + QStringLiteral(".xml"));
  std::unique_ptr<TXMLDTETemplateType> layout = TXMLDTETemplateType::New();
  layout->SetDescription(Description);
  layout->SetId(QString::fromLatin1(kDTETemplateId));
  layout->SetVersion(QString::fromLatin1(kDTETemplateVersion));
  TXMLTabsType tabs = layout->Tabs();
  for (int i = 0; i < FTabsCombo->count(); ++i) {
    TXMLTabType tab = tabs.Add();
    tab.SetName(FTabsCombo->itemText(i));
    // Tab ids come from the parallel list by position.
    tab.SetId(FTabIds.value(i, -1));
  }
  TXMLFieldsType fields = layout->Fields();
  const auto write = [&fields](const QTreeWidgetItem *Node, int Order, int InUse, int Tab) {
    TXMLFieldType field = fields.Add();
    // The display name is the text on screen, in the current language; loading goes by the control
    // name and looks the text up again.
    field.SetDisplayName(Node->text(0));
    field.SetControlName(Node->data(0, roleCode).toString());
    field.SetType(Node->data(0, roleType).toInt());
    field.SetOrder(Order);
    field.SetInUse(InUse);
    field.SetTab(Tab);
  };
  // Active fields are written tab by tab, with Order starting at 0 for each: two fields on tab 1
  // and one on tab 2 get 0, 1 and 0. A field whose tab id is not in FTabIds is not written, which
  // is why LoadTemplate moves such fields and DeleteTab deactivates its own first.
  for (int id : FTabIds) {
    int order = 0;
    for (int i = 0; i < FActive->topLevelItemCount(); ++i)
      if (FActive->topLevelItem(i)->data(0, roleTabId).toInt() == id)
        write(FActive->topLevelItem(i), order++, 1, id);
  }
  for (int i = 0; i < FUnused->topLevelItemCount(); ++i)
    write(FUnused->topLevelItem(i), i, 0, -1);
  // The folder may not exist yet when a template is saved for the first time.
  QDir().mkpath(info.path());
  layout->Save(file, templateEncoding());
  FFileName = file;
  FDescription = Description;
  showTemplateName();
  storeLastTemplate(file);
}

void TTagEditorAdjustWizardPageFrame::SaveToCurrentFile() { SaveTemplate(FFileName, FDescription); }

// Returns the id of the first tab with exactly this name. An unknown name gives position -1, for
// which value() returns its default, -1.
int TTagEditorAdjustWizardPageFrame::GetTabID(const QString &TabName) const
{
  if (TabName.isEmpty())
    return -1;
  const int position = FTabsCombo->findText(TabName, Qt::MatchExactly | Qt::MatchCaseSensitive);
  return FTabIds.value(position, -1);
}

// -1 stands for no tab, also when FSelected is -1.
int TTagEditorAdjustWizardPageFrame::selectedTabId() const { return FTabIds.value(FSelected, -1); }

QStringList TTagEditorAdjustWizardPageFrame::TabNames() const
{
  QStringList names;
  for (int i = 0; i < FTabsCombo->count(); ++i)
    names << FTabsCombo->itemText(i);
  return names;
}

// Lists the visible fields, which are those of the selected tab, not of the whole template.
QStringList TTagEditorAdjustWizardPageFrame::ActiveCodes() const
{
  QStringList codes;
  for (int i = 0; i < FActive->topLevelItemCount(); ++i)
    if (!FActive->topLevelItem(i)->isHidden())
      codes << FActive->topLevelItem(i)->data(0, roleCode).toString();
  return codes;
}

QStringList TTagEditorAdjustWizardPageFrame::UnusedCodes() const
{
  QStringList codes;
  for (int i = 0; i < FUnused->topLevelItemCount(); ++i)
    codes << FUnused->topLevelItem(i)->data(0, roleCode).toString();
  return codes;
}

// Shows one tab and brings the rest of the page into line. An index out of range selects no tab,
// which hides every active field and disables adding. The tab commands end here even when the
// index is unchanged, because the fields or their ids may have changed.
void TTagEditorAdjustWizardPageFrame::SelectTab(int Index)
{
  FSelected = Index >= 0 && Index < FTabsCombo->count() ? Index : -1;
  FTabsCombo->setCurrentIndex(FSelected);
  // What another tab had selected is not acted on unseen.
  FActive->clearSelection();
  showTabFields();
  updateTabButtons();
  updateFieldButtons();
}

// A node's visibility follows from its tab id alone, so this has to run after ids are changed.
void TTagEditorAdjustWizardPageFrame::showTabFields()
{
  const int id = selectedTabId();
  for (int i = 0; i < FActive->topLevelItemCount(); ++i) {
    QTreeWidgetItem *node = FActive->topLevelItem(i);
    node->setHidden(id == -1 || node->data(0, roleTabId).toInt() != id);
  }
}

// The nodes are taken out, sorted by their shown text in the order of the user's locale, and put
// back. Nodes with equal text keep their order.
void TTagEditorAdjustWizardPageFrame::sortUnused()
{
  QList<QTreeWidgetItem *> nodes;
  while (FUnused->topLevelItemCount() > 0)
    nodes << FUnused->takeTopLevelItem(0);
  std::stable_sort(nodes.begin(), nodes.end(), [](const QTreeWidgetItem *A, const QTreeWidgetItem *B) {
    return QString::localeAwareCompare(A->text(0), B->text(0)) < 0;
  });
  FUnused->addTopLevelItems(nodes);
}

// Moves nodes from the unused list to the selected tab. Without a tab it returns before taking
// anything, so no node is left outside both lists.
void TTagEditorAdjustWizardPageFrame::activate(const QList<QTreeWidgetItem *> &Nodes)
{
  const int id = selectedTabId();
  if (id == -1)
    return;
  int position = FActive->topLevelItemCount();
  // Looks for the last visible row, so that new fields follow those of this tab. With rows 0 and 1
  // on this tab and row 2 on another, the nodes go in from position 2 and the other tab's row
  // moves behind them. An empty tab gets them at the end of the list.
  for (int i = FActive->topLevelItemCount() - 1; i >= 0; --i)
    if (!FActive->topLevelItem(i)->isHidden()) {
      position = i + 1;
      break;
    }
  for (QTreeWidgetItem *node : Nodes) {
    // A node has to leave its list before another accepts it; until it is inserted again, this
    // code owns it.
    FUnused->takeTopLevelItem(FUnused->indexOfTopLevelItem(node));
    node->setData(0, roleTabId, id);
    node->setSelected(false);
    FActive->insertTopLevelItem(position++, node);
  }
  updateFieldButtons();
}

// The way back: the nodes lose their tab id and join the unused list, which is sorted once after
// the loop instead of for each node.
void TTagEditorAdjustWizardPageFrame::deactivate(const QList<QTreeWidgetItem *> &Nodes)
{
  for (QTreeWidgetItem *node : Nodes) {
    FActive->takeTopLevelItem(FActive->indexOfTopLevelItem(node));
    node->setData(0, roleTabId, -1);
    node->setHidden(false);
    node->setSelected(false);
    FUnused->addTopLevelItem(node);
  }
  sortUnused();
  updateFieldButtons();
}

// The nodes are gathered first and moved afterwards, since taking one out during the walk would
// shift the indexes of those behind it.
void TTagEditorAdjustWizardPageFrame::AddSelected()
{
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < FUnused->topLevelItemCount(); ++i)
    if (FUnused->topLevelItem(i)->isSelected())
      nodes << FUnused->topLevelItem(i);
  activate(nodes);
}

void TTagEditorAdjustWizardPageFrame::AddAll()
{
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < FUnused->topLevelItemCount(); ++i)
    nodes << FUnused->topLevelItem(i);
  activate(nodes);
}

// Hidden rows are left out, so a field on another tab is not removed without being seen.
void TTagEditorAdjustWizardPageFrame::RemoveSelected()
{
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < FActive->topLevelItemCount(); ++i)
    if (FActive->topLevelItem(i)->isSelected() && !FActive->topLevelItem(i)->isHidden())
      nodes << FActive->topLevelItem(i);
  deactivate(nodes);
}

// Empties the selected tab; fields on other tabs are hidden and stay active.
void TTagEditorAdjustWizardPageFrame::RemoveAll()
{
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < FActive->topLevelItemCount(); ++i)
    if (!FActive->topLevelItem(i)->isHidden())
      nodes << FActive->topLevelItem(i);
  deactivate(nodes);
}

// Moves the selected rows by Step, -1 for up and 1 for down, as a block.
void TTagEditorAdjustWizardPageFrame::moveSelectedFields(int Step)
{
  QList<int> selected;
  for (int i = 0; i < FActive->topLevelItemCount(); ++i)
    if (FActive->topLevelItem(i)->isSelected())
      selected << i;
  if (selected.isEmpty())
    return;
  // When the block already touches the end it is moving towards, nothing moves; otherwise the rows
  // behind would close up on the first and the gaps between them would be lost.
  if ((Step < 0 && selected.first() == 0) || (Step > 0 && selected.last() == FActive->topLevelItemCount() - 1))
    return;
  QTreeWidgetItem *current = FActive->currentItem();
  QList<QTreeWidgetItem *> moved;
  // Every selected node moves one place, the selection keeping its order.
  if (Step > 0)
    std::reverse(selected.begin(), selected.end());
  for (int position : selected) {
    QTreeWidgetItem *node = FActive->takeTopLevelItem(position);
    FActive->insertTopLevelItem(position + Step, node);
    moved << node;
  }
  // Taking a row out drops its selection, so it is set again once all are in place and a repeated
  // click moves the same rows.
  for (QTreeWidgetItem *node : moved)
    node->setSelected(true);
  if (current)
    FActive->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
  FActive->scrollToItem(Step > 0 ? moved.last() : moved.first());
  updateFieldButtons();
}

void TTagEditorAdjustWizardPageFrame::MoveUp() { moveSelectedFields(-1); }

void TTagEditorAdjustWizardPageFrame::MoveDown() { moveSelectedFields(1); }

// Asks until there is a name or the user cancels; false means cancelled. The answer is trimmed, so
// blanks alone count as no name and bring the question up again.
bool TTagEditorAdjustWizardPageFrame::askTabName(const QString &Caption, QString &Name)
{
  for (;;) {
    if (!FAskText || !FAskText(Caption, tagEditorText(7), Name))
      return false;
    Name = Name.trimmed();
    // A tab without a name could not be told apart and its fields would not be written.
    if (!Name.isEmpty())
      return true;
    MessageDlg(QStringLiteral("A tab needs a name."), mtInformation, mbOK);
  }
}

// Adds a tab at the end and selects it.
void TTagEditorAdjustWizardPageFrame::NewTab()
{
  QString name;
  if (!askTabName(tagEditorText(6), name))
    return;
  int id = FTabsCombo->count();
  // The search for a free id starts at the number of tabs: with ids 1 and 2 it tries 2, finds it
  // taken and uses 3. Ids left free by a deletion may be used again, which is possible because
  // DeleteTab leaves no field with them.
  while (FTabIds.contains(id))
    ++id;
  FTabsCombo->addItem(name);
  FTabIds << id;
  SelectTab(FTabsCombo->count() - 1);
}

void TTagEditorAdjustWizardPageFrame::RenameTab()
{
  if (FSelected < 0)
    return;
  // The old name is passed in as the suggestion.
  QString name = FTabsCombo->itemText(FSelected);
  if (!askTabName(tagEditorText(12), name))
    return;
  // The renamed tab stays selected (its id stays too).
  FTabsCombo->setItemText(FSelected, name);
  SelectTab(FSelected);
}

void TTagEditorAdjustWizardPageFrame::DeleteTab()
{
  if (FSelected < 0)
    return;
  // The last tab is kept, as active fields need one to be shown and saved on; the user gets a
  // message instead.
  if (FTabsCombo->count() <= 1) {
    MessageDlg(tagEditorText(8), mtInformation, mbOK);
    return;
  }
  // The id has to be read before the position is removed, since afterwards FSelected would point
  // at another tab.
  const int id = selectedTabId();
  QList<QTreeWidgetItem *> nodes;
  for (int i = 0; i < FActive->topLevelItemCount(); ++i)
    if (FActive->topLevelItem(i)->data(0, roleTabId).toInt() == id)
      nodes << FActive->topLevelItem(i);
  deactivate(nodes);
  // Name and id are removed at the same position to keep the two lists in step.
  FTabIds.removeAt(FSelected);
  FTabsCombo->removeItem(FSelected);
  SelectTab(FTabsCombo->count() - 1);
}

// Swaps two tabs by swapping their names and the ids of their fields. With "Main" at 0 with id 1
// and "More" at 1 with id 2, position 0 becomes "More", still id 1, and the fields of "Main"
// change from 1 to 2.
void TTagEditorAdjustWizardPageFrame::ExchangeTabs(int A, int B)
{
  const int count = FTabsCombo->count();
  if (A < 0 || B < 0 || A >= count || B >= count || A == B)
    return;
  const QString name = FTabsCombo->itemText(A);
  FTabsCombo->setItemText(A, FTabsCombo->itemText(B));
  FTabsCombo->setItemText(B, name);
  // The ids stay at their positions: the fields follow their tab's name.
  const int idA = FTabIds.at(A);
  const int idB = FTabIds.at(B);
  for (int i = 0; i < FActive->topLevelItemCount(); ++i) {
    QTreeWidgetItem *node = FActive->topLevelItem(i);
    const int id = node->data(0, roleTabId).toInt();
    if (id == idA)
      node->setData(0, roleTabId, idB);
    else if (id == idB)
      node->setData(0, roleTabId, idA);
  }
  // Position B now shows the tab that was at A, so a tab moved by the user stays selected.
  SelectTab(B);
}

void TTagEditorAdjustWizardPageFrame::LoadTemplateFromList()
{
  QString file, description;
  // Any answer other than 1 leaves the frame as it is.
  if (TSaveWizardTemplateDialogForm::ExecuteLoad(wtkTagEditor, file, QString(), description) != 1)
    return;
  try {
    LoadTemplate(file);
  } catch (const std::exception &Error) {
    MessageDlg(QStringLiteral("The template %1 could not be loaded: %2").arg(file, QString::fromUtf8(Error.what())),
               mtError, mbOK);
  }
}

void TTagEditorAdjustWizardPageFrame::SaveTemplateToList()
{
  QString file;
  // The current description is offered as the starting text.
  QString description = FDescription;
  if (TSaveWizardTemplateDialogForm::ExecuteSave(wtkTagEditor, file, QString(), description) != 1)
    return;
  try {
    SaveTemplate(file, description);
  } catch (const std::exception &Error) {
    MessageDlg(QStringLiteral("The template %1 could not be saved: %2").arg(file, QString::fromUtf8(Error.what())),
               mtError, mbOK);
  }
}

// Delete stays enabled for a single tab, because DeleteTab then explains why it cannot go.
void TTagEditorAdjustWizardPageFrame::updateTabButtons()
{
  const int count = FTabsCombo->count();
  FActions[cmMoveTabUp]->setEnabled(FSelected > 0);
  FActions[cmMoveTabDown]->setEnabled(FSelected >= 0 && FSelected < count - 1);
  FActions[cmRenameTab]->setEnabled(FSelected >= 0);
  FActions[cmDeleteTab]->setEnabled(FSelected >= 0);
}

// Sets the field commands from the state of both lists. It runs after each change of selection,
// current row or tab, so the commands themselves need few checks.
void TTagEditorAdjustWizardPageFrame::updateFieldButtons()
{
  const auto anyVisible = [](const QTreeWidget *List) {
    for (int i = 0; i < List->topLevelItemCount(); ++i)
      if (!List->topLevelItem(i)->isHidden())
        return true;
    return false;
  };
  const auto anySelected = [](const QTreeWidget *List) {
    for (int i = 0; i < List->topLevelItemCount(); ++i)
      if (List->topLevelItem(i)->isSelected() && !List->topLevelItem(i)->isHidden())
        return true;
    return false;
  };
  // Adding needs a tab to add to; removing does not, since without a tab no active row is visible.
  FActions[cmAddSelected]->setEnabled(FSelected >= 0 && anySelected(FUnused));
  FActions[cmAddAll]->setEnabled(FSelected >= 0 && anyVisible(FUnused));
  FActions[cmRemoveSelected]->setEnabled(anySelected(FActive));
  FActions[cmRemoveAll]->setEnabled(anyVisible(FActive));
  bool before = false, after = false;
  // Up and Down go by the current row, not the selection: they need another visible row above or
  // below it. With three visible rows and the first one current, Up is off and Down is on.
  if (QTreeWidgetItem *focused = FActive->currentItem(); focused && !focused->isHidden()) {
    const int position = FActive->indexOfTopLevelItem(focused);
    for (int i = 0; i < FActive->topLevelItemCount(); ++i)
      if (i != position && !FActive->topLevelItem(i)->isHidden())
        (i < position ? before : after) = true;
  }
  FActions[cmMoveUp]->setEnabled(before);
  FActions[cmMoveDown]->setEnabled(after);
}

// A template without a description shows a text from the language file instead.
void TTagEditorAdjustWizardPageFrame::showTemplateName()
{
  const QString name = FDescription.isEmpty() ? tagEditorText(5) : FDescription;
  FTemplateName->setText(name);
  FTemplateName->setToolTip(name);
}

void TTagEditorAdjustWizardPageFrame::resizeEvent(QResizeEvent *Event)
{
  TAbstractWizardPageFrame::resizeEvent(Event);
  const int frameWidth = width();
  const int frameHeight = height();
  // Two equal lists with the button column between them. At a width of 720, w is 299 and a list
  // 283 wide; the buttons take 301 to 419 and the active list 425 to 708, leaving 12 pixels at the
  // right as at the left.
  const int w = (frameWidth - 121) / 2;
  const int listWidth = w - 16;
  const int columnLeft = w + 2;
  const int columnWidth = 118;
  const int activeLeft = columnLeft + columnWidth + 6;
  FTipPicture->setGeometry(12, 6, 32, 32);
  for (int i = 0; i < 3; ++i)
    FTips[i]->setGeometry(52, 4 + 16 * i, frameWidth - 64, 16);
  // The tabs above the active list.
  FTabsLabel->setGeometry(activeLeft, 60, listWidth, 16);
  FTabsCombo->setGeometry(activeLeft, 78, listWidth, 24);
  FButtons[cmNewTab]->setGeometry(activeLeft, 106, 60, 24);
  FButtons[cmRenameTab]->setGeometry(activeLeft + 64, 106, 60, 24);
  FButtons[cmDeleteTab]->setGeometry(activeLeft + 128, 106, 60, 24);
  FButtons[cmMoveTabDown]->setGeometry(activeLeft + listWidth - 28, 106, 28, 24);
  FButtons[cmMoveTabUp]->setGeometry(activeLeft + listWidth - 60, 106, 28, 24);
  // The two lists with the button column between them.
  const int captionTop = 138;
  const int listTop = captionTop + 20;
  // The lowest 92 pixels hold the template row and, 32 below its top, the legend with its 60.
  const int bottomTop = frameHeight - 92;
  // At a height of 470 this is 378 - 34 - 158 = 186; the 34 make room for Up and Down below the
  // active list. The lower limit keeps a small window from giving a list no height.
  const int listHeight = std::max(60, bottomTop - 34 - listTop);
  FUnusedCaption->setGeometry(12, captionTop, listWidth, 18);
  FActiveCaption->setGeometry(activeLeft, captionTop, listWidth, 18);
  // 30 pixels taller than the active list, so that its lower edge matches that of the Up and Down
  // buttons.
  FUnused->setGeometry(12, listTop, listWidth, listHeight + 30);
  FActive->setGeometry(activeLeft, listTop, listWidth, listHeight);
  // Leaves the second column room for nine icon slots and 30 pixels more, but keeps at least 100
  // for the names.
  FActive->setColumnWidth(0, std::max(100, listWidth - 9 * 16 - 30));
  FUnused->setColumnWidth(0, std::max(100, listWidth - 9 * 16 - 30));
  int top = listTop + 24;
  for (TCommand command : {cmAddSelected, cmRemoveAll}) {
    FButtons[command]->setGeometry(columnLeft, top, columnWidth, 26);
    top += 30;
  }
  top += 20;
  for (TCommand command : {cmRemoveSelected, cmAddAll}) {
    FButtons[command]->setGeometry(columnLeft, top, columnWidth, 26);
    top += 30;
  }
  FButtons[cmMoveUp]->setGeometry(activeLeft + listWidth - 132, listTop + listHeight + 4, 64, 26);
  FButtons[cmMoveDown]->setGeometry(activeLeft + listWidth - 64, listTop + listHeight + 4, 64, 26);
  // The template in use with its buttons, and the legend.
  FTemplateLabel->setGeometry(12, bottomTop + 4, 110, 20);
  FTemplateName->setGeometry(124, bottomTop + 4, frameWidth - 124 - 236, 20);
  FButtons[cmLoadTemplate]->setGeometry(frameWidth - 228, bottomTop, 106, 26);
  FButtons[cmSaveTemplate]->setGeometry(frameWidth - 118, bottomTop, 106, 26);
  FLegend->setGeometry(12, bottomTop + 32, frameWidth - 24, 60);
}

// ============================================================================ the dialog

TTagEditorAdjustTemplateForm::TTagEditorAdjustTemplateForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TagEditorAdjustTemplateForm"))
{
  setWindowTitle(QStringLiteral("Edit Tag Editor Template"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit Tag Editor Template"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the fields you would like to be active in the Tag Editor"));
  TopHeaderPanel()->SetExtraCaption(QStringLiteral("You can arrange your fields in groups to simplify tag editing"));
  FFrame = new TTagEditorAdjustWizardPageFrame(this);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  // The target is this class's own accept, which saves before closing.
  connect(FOK, &QPushButton::clicked, this, &TTagEditorAdjustTemplateForm::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumSize(640, 480);
  resize(740, 620);
  DialogCreated();
}

// Shows the dialog on the given tab and waits. True means the template was saved, as accept closes
// the dialog only after a save that did not throw. Load Template and Save Template act at once, so
// a later Cancel does not undo them.
bool TTagEditorAdjustTemplateForm::Execute(int TabIndex, QWidget *Parent)
{
  TTagEditorAdjustTemplateForm form(Parent);
  form.Frame()->SelectTab(TabIndex);
  return form.exec() == QDialog::Accepted;
}

void TTagEditorAdjustTemplateForm::accept()
{
  try {
    FFrame->SaveToCurrentFile();
  } catch (const std::exception &Error) {
    const QString message = QStringLiteral("The template %1 could not be saved: %2")
                                .arg(FFrame->CurrentFile(), QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    // Returning without the base call keeps the dialog open, so the arrangement is not lost and
    // the user can try again.
    return;
  }
  QDialog::accept();
}

void TTagEditorAdjustTemplateForm::resizeEvent(QResizeEvent *Event)
{
  TDialogBaseForm::resizeEvent(Event);
  // The frame starts 66 pixels down and leaves 45 for the buttons: a height of 620 gives it 509.
  // The buttons are placed from the right and bottom edges, so they follow the corner.
  FFrame->setGeometry(0, 66, width(), std::max(200, height() - 66 - 45));
  FOK->setGeometry(width() - 170, height() - 33, 75, 25);
  FCancel->setGeometry(width() - 87, height() - 33, 75, 25);
}
