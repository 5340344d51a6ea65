/*
 * Collects the tips that are due and shows them as rows with a clickable link. Execute gets the
 * list from CollectTips and opens the window when it is not empty; the constructor keeps the list
 * in FItems and adds one tree row per tip in the same order. Row number and list index must stay
 * equal, because painting, link clicks and the disable button look a tip up by its row. A tip's
 * Kind decides which hook its link runs and which setting turns it off. The hooks are shared by
 * all windows and are set through SetHooks.
 */
#include "shell/dialogs/StartupInfoFormUnit.h"

#include "core/seams/HookSetUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "shell/ProgramModulesUnit.h"
#include "ui/look/ResourceDataModuleUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace StartupInfoFormUnit_cpp {

enum : quint8 { tkDatabase = 2, tkBackup = 3, tkUpdateCheck = 4 };
constexpr int kRowHeight = 128;
constexpr int kTipImage = 188;
constexpr int kHelpTopicDatabase = 69;

// Built on first use and kept for the rest of the run. The hooks are declared before the
// registration that receives them, so they exist by then.
TStartupInfoForm::THooks &tipHooks()
{
  static TStartupInfoForm::THooks hooks;
  static THookSetRegistration hooksAnnounced{QStringLiteral("TStartupInfoForm::THooks"), hooks};
  return hooks;
}

// Used for drawing and in linkAt: both must measure with the same font, or the clickable area
// would not match the drawn link.
QFont tipFont()
{
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSize(8);
  return font;
}

// Cuts off part days and ignores the direction: 29.9 days give 29, and a date 31 days ahead counts
// the same as one 31 days back.
int wholeDaysBetween(double From, const QDateTime &To)
{
  return int(std::trunc(std::fabs(DateTimeToDayNumber(To) - From)));
}

// Needs an existing L2Global(). An unknown kind changes nothing.
void setTipSetting(quint8 Kind, bool On)
{
  TRegLumora &settings = L2Global()->Settings();
  switch (Kind) {
  case tkDatabase: settings.SetStartupAccessShow(On); break;
  case tkBackup: settings.SetStartupBackupShow(On); break;
  case tkUpdateCheck: settings.SetStartupUpdateCheckShow(On); break;
  default: break;
  }
}

// Paints from the form's own list, held by reference, so a tip removed from FItems is gone at the
// next paint without telling the delegate. The list must exist whenever a row is painted.
class TTipDelegate : public QStyledItemDelegate
{
public:
  TTipDelegate(const QList<TStartupInfoItem> &Items, QObject *Parent) : QStyledItemDelegate(Parent), FItems(Items) {}

  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &) const override
  {
    return {Option.rect.width(), kRowHeight};
  }

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    if (Index.row() < 0 || Index.row() >= FItems.size())
      return;
    const TStartupInfoItem &item = FItems.at(Index.row());
    const QRect r = Option.rect;
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->save();
    if (selected)
      Painter->fillRect(r, Option.palette.highlight());
    if (const TResourceDataModule *resources = ResourceDataModule();
        resources && kTipImage < resources->SmallPngImageList.size())
      Painter->drawPixmap(r.left() + 2, r.top() + 2, resources->SmallPngImageList.at(kTipImage));
    QFont font = tipFont();
    Painter->setPen(selected ? Option.palette.highlightedText().color() : Option.palette.text().color());
    font.setBold(true);
    Painter->setFont(font);
    Painter->drawText(QPoint(r.left() + 20, r.top() + 2 + QFontMetrics(font).ascent()), item.Title);
    font.setBold(false);
    Painter->setFont(font);
    Painter->drawText(QRect(QPoint(r.left() + 26, r.top() + 18), QPoint(r.right() - 4, r.bottom() - 4)),
                      Qt::TextWordWrap, item.Explanation);
    font.setUnderline(true);
    Painter->setFont(font);
    Painter->setPen(QColor(0, 0, 128));
    Painter->drawText(TStartupInfoForm::LinkRect(r, QFontMetrics(font), item.LinkText), Qt::AlignLeft | Qt::AlignTop,
                      item.LinkText);
    Painter->restore();
  }

private:
  const QList<TStartupInfoItem> &FItems;
};

} // namespace StartupInfoFormUnit_cpp

using namespace StartupInfoFormUnit_cpp;

void TStartupInfoForm::SetHooks(THooks Hooks) { tipHooks() = std::move(Hooks); }

QList<TStartupInfoItem> TStartupInfoForm::CollectTips(const std::function<int()> &TrackCount, const QDateTime &Now)
{
  QList<TStartupInfoItem> tips;
  TL2Global *global = L2Global();
  if (!global)
    return tips;
  TRegLumora &settings = global->Settings();
  // The WMA tags are read and written by the program itself: there is no component to download.
  if (settings.GetDatabaseType() == 1 && settings.GetStartupAccessShow() && TrackCount) {
    const int tracks = TrackCount();
    // 20000 tracks give no tip, 20001 to 39999 give text 354, and 40000 or more give text 355.
    if (tracks > 20000)
      tips << TStartupInfoItem{QStringLiteral("Database Performance Tip"), GetMiscString(tracks >= 40000 ? 355 : 354),
                               QStringLiteral("Click here for more information"), tkDatabase, 1};
  }
  if (settings.GetStartupBackupShow() && wholeDaysBetween(settings.GetLastBackup(), Now) > 29)
    tips << TStartupInfoItem{QStringLiteral("Backup Reminder"), GetMiscString(353),
                             QStringLiteral("Click here to perform a backup now"), tkBackup, 1};
  if (!settings.GetAutoCheckForUpdates() && settings.GetStartupUpdateCheckShow() &&
      wholeDaysBetween(settings.GetNextUpdateCheck(), Now) > 29) {
    // CanBeDisabled is 0 here, so the "Do not show again" button stays disabled for this tip.
    tips << TStartupInfoItem{QStringLiteral("Update Check Reminder"), GetMiscString(383),
                             QStringLiteral("Click here to check for updates now"), tkUpdateCheck, 0};
    // This lasts even if the caller shows no window. One hour later the distance is about 29.96
    // days, cut to 29, so the tip is not due; it is due again once the new date lies 30 days back.
    settings.SetNextUpdateCheck(DateTimeToDayNumber(Now.addDays(30)));
  }
  return tips;
}

TStartupInfoForm::TStartupInfoForm(QList<TStartupInfoItem> Items, QWidget *Owner)
    : TDialogBaseForm(Owner, QStringLiteral("StartupInfoForm")), FItems(std::move(Items))
{
  setWindowTitle(QStringLiteral("Tips and Recommendations"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Tips and Recommendations"));
  resize(520, 460);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  VDT = new QTreeWidget(this);
  VDT->setObjectName(QStringLiteral("VDT"));
  VDT->setHeaderHidden(true);
  VDT->setRootIsDecorated(false);
  VDT->setColumnCount(1);
  VDT->setUniformRowHeights(true);
  // Without tracking, moves arrive only while a button is held, and the hand cursor would not
  // appear on hovering.
  VDT->setMouseTracking(true);
  VDT->setItemDelegate(new TTipDelegate(FItems, VDT));
  for (const TStartupInfoItem &item : FItems)
    new QTreeWidgetItem(VDT, {item.Title});
  // An item view gets its mouse events on the viewport, and their positions are in the coordinates
  // that indexAt and visualRect use.
  VDT->viewport()->installEventFilter(this);
  layout->addWidget(VDT, 1);
  auto *buttons = new QHBoxLayout;
  DisableWarningButton = new QPushButton(QStringLiteral("Do not show again"), this);
  DisableWarningButton->setObjectName(QStringLiteral("DisableWarningButton"));
  DisableWarningButton->setEnabled(false);
  buttons->addWidget(DisableWarningButton);
  buttons->addStretch();
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  buttons->addWidget(OKButton);
  layout->addSpacing(8);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(DisableWarningButton, &QPushButton::clicked, this, &TStartupInfoForm::DisableWarningButtonClick);
  connect(VDT, &QTreeWidget::currentItemChanged, this, &TStartupInfoForm::focusChanged);
  DialogCreated();
}

// For a row at (0, 0) that is 128 high, bottom() is 127, so the link begins at (28, 107); a text
// 100 wide reaches x = 128.
QRect TStartupInfoForm::LinkRect(const QRect &Row, const QFontMetrics &Metrics, const QString &LinkText)
{
  return QRect(QPoint(Row.left() + 28, Row.bottom() - 20),
               QPoint(Row.left() + 28 + Metrics.horizontalAdvance(LinkText), Row.bottom()));
}

// Gives the row whose link text lies under Position, and -1 beside the link or where there is no
// row.
int TStartupInfoForm::linkAt(const QPoint &Position) const
{
  const QModelIndex index = VDT->indexAt(Position);
  if (!index.isValid() || index.row() >= FItems.size())
    return -1;
  QFont font = tipFont();
  font.setUnderline(true);
  return LinkRect(VDT->visualRect(index), QFontMetrics(font), FItems.at(index.row()).LinkText).contains(Position)
             ? index.row()
             : -1;
}

bool TStartupInfoForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == VDT->viewport()) {
    switch (Event->type()) {
    case QEvent::MouseMove: {
      const QPoint at = static_cast<QMouseEvent *>(Event)->position().toPoint();
      VDT->viewport()->setCursor(linkAt(at) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
      break;
    }
    case QEvent::Leave: VDT->viewport()->unsetCursor(); break;
    case QEvent::MouseButtonPress:
      FPressedLink = linkAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
      break;
    case QEvent::MouseButtonRelease: {
      const int link = linkAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
      // A click counts when press and release hit the same link; dragging off it or onto another
      // link does nothing. The remembered link is cleared either way.
      if (link >= 0 && link == FPressedLink)
        FollowLink(link);
      FPressedLink = -1;
      break;
    }
    default: break;
    }
  }
  // The mouse events are not consumed above; the base class decides whether they go on to the
  // tree.
  return TDialogBaseForm::eventFilter(Watched, Event);
}

void TStartupInfoForm::FollowLink(int Index)
{
  if (Index < 0 || Index >= FItems.size())
    return;
  const THooks &hooks = tipHooks();
  switch (FItems.at(Index).Kind) {
  case tkDatabase:
    if (hooks.HelpTopic)
      hooks.HelpTopic(kHelpTopicDatabase);
    break;
  case tkBackup:
    if (hooks.Backup)
      hooks.Backup();
    break;
  case tkUpdateCheck:
    if (hooks.UpdateCheck)
      hooks.UpdateCheck();
    break;
  default: break;
  }
}

void TStartupInfoForm::focusChanged()
{
  const int row = VDT->currentItem() ? VDT->indexOfTopLevelItem(VDT->currentItem()) : -1;
  DisableWarningButton->setEnabled(row >= 0 && row < FItems.size() && FItems.at(row).CanBeDisabled);
}

// Stores the current tip's setting as off and takes its row away. Kind is read before the removal,
// because afterwards the same index means the next tip.
void TStartupInfoForm::DisableWarningButtonClick()
{
  QTreeWidgetItem *current = VDT->currentItem();
  const int row = current ? VDT->indexOfTopLevelItem(current) : -1;
  if (row < 0 || row >= FItems.size() || !FItems.at(row).CanBeDisabled)
    return;
  setTipSetting(FItems.at(row).Kind, false);
  {
    // While list and tree are one row apart, currentItemChanged must not reach focusChanged, which
    // would look up the wrong tip. As the signal is blocked, the button has to be disabled by hand
    // below.
    const QSignalBlocker blocker(VDT);
    FItems.removeAt(row);
    // takeTopLevelItem hands the item over to the caller, so it must be deleted here.
    delete VDT->takeTopLevelItem(row);
    // With no current row, another call removes nothing until a tip is chosen.
    VDT->setCurrentItem(nullptr);
  }
  VDT->viewport()->update();
  DisableWarningButton->setEnabled(false);
}

void TStartupInfoForm::Execute(QWidget *Owner)
{
  const QList<TStartupInfoItem> tips = CollectTips(
      [] {
        // Without modules or a usable collection the count is 0, which lists no database tip.
        ILumoraDataModules *modules = ILumoraDataModules::Get();
        return modules && modules->Collection().DatabaseUsable() ? modules->Collection().GetTrackCount() : 0;
      },
      QDateTime::currentDateTime());
  if (tips.isEmpty())
    return;
  TStartupInfoForm form(tips, Owner);
  form.exec();
}
