/*
 * Adds release type, rating, picture and loan conditions to the base filter as a toolbar of
 * checkable actions, whose checked states are the only place the conditions are held. A user's
 * click on an action presses the base frame's Apply button, while checks set from code do not, so
 * clearing and restoring change the toolbar without applying anything. GetFilterSQL reads the
 * checks and joins them to the base condition. Saving and restoring turn the same checks into
 * lines of "0" and "1" kept in the settings.
 */
#include "browser/album/AlbumFilterFrameUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "browser/filters/VXADropDownTreeUnit.h"
#include "ui/controls/FeCapPnl.h"

#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace AlbumFilterFrameUnit_cpp {

// Value is the number compared with the ReleaseType column. The row order is both the menu order
// and the line order of the saved states, so moving or inserting a row makes older settings check
// the wrong types.
const struct
{
  const char *Caption, *Hint;
  int Value;
} kReleaseTypes[TAlbumFilterFrame::kReleaseTypeCount] = {
    {"Albums", "Show Albums", 2},
    {"Anthologies", "Show Anthologies", 3},
    {"Audiobooks", "Show Audiobooks", 9},
    {"Bootlegs", "Show Bootlegs", 4},
    {"Compilations", "Show Compilations", 8},
    {"DVD", "Show DVDs", 12},
    {"Live Performances", "Show Live Performances", 7},
    {"Samplers", "Show Samplers", 5},
    {"Single/Maxi/EP's", "Show Single/Maxi/EP's", 1},
    {"Sound Effects", "Show Sound Effects", 10},
    {"Soundtracks", "Show Soundtracks", 6},
    {"Video", "Show Videos", 11},
    {"No Release Type", "Show albums with No Releasetype", 0},
};

// Rating is on a scale of 0 to 10 and is converted to the stored byte value only when the SQL is
// built. The row order fixes the saved line order here too.
const struct
{
  const char *Caption;
  int Rating;
} kRatings[TAlbumFilterFrame::kRatingCount] = {
    {"Awesome", 10}, {"Below Awesome", 9}, {"Very Good", 8}, {"Below Very Good", 7},
    {"Good", 6},     {"Below Good", 5},    {"Poor", 4},      {"Below Poor", 3},
    {"Bad", 2},      {"Terrible", 1},      {"No Rating", 0},
};

// Null while there is no global object; saving and restoring test for that.
TRegLumora *store() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// A checked action followed by an unchecked one gives "1\r\n0". The position is the only link
// between a line and its action.
QString statesOf(const QList<QAction *> &Actions)
{
  QStringList lines;
  for (const QAction *action : Actions)
    lines << (action->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return lines.join(QStringLiteral("\r\n"));
}

// Lines that are not "0" or "1" end the list there: what came before stays applied.
void applyStates(const QString &Text, const QList<QAction *> &Actions)
{
  // Splitting at the line feed and trimming accepts both "\r\n" and "\n". Empty text yields one
  // empty line, so nothing changes, and actions beyond the last line keep their state.
  const QStringList lines = Text.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size() && i < Actions.size(); ++i) {
    const QString line = lines.at(i).trimmed();
    if (line != QLatin1String("0") && line != QLatin1String("1"))
      return;
    Actions.at(i)->setChecked(line == QLatin1String("1"));
  }
}

// The outer parentheses are needed because AND binds tighter than OR in SQL; without them a second
// alternative would escape the other conditions. No parts give an empty string, which GetFilterSQL
// skips.
QString joined(const QStringList &Parts)
{
  return Parts.isEmpty() ? QString() : QLatin1Char('(') + Parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace AlbumFilterFrameUnit_cpp

using namespace AlbumFilterFrameUnit_cpp;

TAlbumFilterFrame::TAlbumFilterFrame(QWidget *Parent) : TFilterFrame(Parent)
{
  setObjectName(QStringLiteral("AlbumFilterFrame"));
  CaptionPanel()->SetCaption(QStringLiteral("Album Browser Filter"));
  CaptionPanel()->SetCollapseButtonVisible(true);
  FToolbar = new QToolBar(CaptionPanel());
  FToolbar->setObjectName(QStringLiteral("AlbumFilterTBXToolbar"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // The button is checkable only so that it can show a mark when something in its menu is chosen;
  // a click opens the menu at once.
  const auto submenu = [this](const QString &Caption, const QString &Hint, const char *Name) {
    auto *button = new QToolButton(FToolbar);
    button->setObjectName(QLatin1String(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setCheckable(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    button->setMenu(menu);
    FToolbar->addWidget(button);
    return button;
  };
  const auto checkItem = [](QMenu *Menu, const QString &Caption, const QString &Hint) {
    QAction *action = Menu->addAction(Caption);
    action->setCheckable(true);
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    return action;
  };
  const auto commands = [this](QMenu *Menu, const QList<QAction *> &Items, const char *AllHint, const char *NoneHint) {
    Menu->addSeparator();
    // Items is copied into the lambda, which outlives the constructor. setChecked does not emit
    // triggered, so the loop causes no apply of its own and the whole command filters once.
    const auto setAll = [this, Items](bool Checked) {
      for (QAction *item : Items)
        item->setChecked(Checked);
      updateSubmenuMarks();
      apply();
    };
    Menu->addAction(QStringLiteral("Select All"), this, [setAll] { setAll(true); })->setToolTip(QLatin1String(AllHint));
    Menu->addAction(QStringLiteral("Clear Selection"), this, [setAll] { setAll(false); })
        ->setToolTip(QLatin1String(NoneHint));
  };

  FReleaseTypeButton =
      submenu(QStringLiteral("Release Type"), QStringLiteral("Release type filters"), "ReleaseTypeTBXSubmenuItem");
  for (const auto &type : kReleaseTypes) {
    QAction *action = checkItem(FReleaseTypeButton->menu(), QLatin1String(type.Caption), QLatin1String(type.Hint));
    // The number travels with the action, and GetFilterSQL reads it back from there.
    action->setData(type.Value);
    connect(action, &QAction::triggered, this, [this] {
      updateSubmenuMarks();
      apply();
    });
    FReleaseTypes << action;
  }
  // Must follow the loop: the list is copied at this call, and actions added later would be missed
  // by "Select All" and "Clear Selection".
  commands(FReleaseTypeButton->menu(), FReleaseTypes, "Select all Release Types", "Select no Release Types");

  FRatingButton =
      submenu(QStringLiteral("Album Rating"), QStringLiteral("Album rating filters"), "RatingTBXSubmenuItem");
  for (const auto &rating : kRatings) {
    QAction *action = checkItem(FRatingButton->menu(), QLatin1String(rating.Caption), QString());
    action->setData(rating.Rating);
    connect(action, &QAction::triggered, this, [this] {
      updateSubmenuMarks();
      apply();
    });
    FRatings << action;
  }
  commands(FRatingButton->menu(), FRatings, "Select all Ratings", "Select no Ratings");

  const auto toggle = [this](const char *Caption, const char *Hint, const char *Name) {
    QAction *action = FToolbar->addAction(QLatin1String(Caption));
    action->setObjectName(QLatin1String(Name));
    action->setCheckable(true);
    action->setToolTip(QLatin1String(Hint));
    // Bound to triggered and not to toggled, so restoring or clearing the state from code does not
    // start a filter run.
    connect(action, &QAction::triggered, this, &TAlbumFilterFrame::apply);
    return action;
  };
  FToolbar->addSeparator();
  FPictures = toggle("Pictures", "Show albums with pictures", "PicturesTBXItem");
  FNoPictures = toggle("No Pictures", "Show albums with no pictures", "NoPicturesTBXItem");
  FToolbar->addSeparator();
  FLentOut = toggle("Lent out", "Show albums that are lent out", "LentOutTBXItem");
  FNotLentOut = toggle("Not lent out", "Show albums that are not lent out", "NotLentOutTBXItem");

  // Placed in row 4 across three columns, provided the panel uses a grid layout; with another
  // layout the toolbar is not positioned here.
  if (auto *grid = qobject_cast<QGridLayout *>(CaptionPanel()->layout()))
    grid->addWidget(FToolbar, 4, 0, 1, 3);
  ClearAlbumConditions();
}

// Going through the button takes the same path as a user's click. click() does nothing while the
// button is disabled.
void TAlbumFilterFrame::apply() { ApplyButton()->click(); }

// Has to be called after each change to the menu checks, since the marks do not follow by
// themselves.
void TAlbumFilterFrame::updateSubmenuMarks()
{
  FReleaseTypeButton->setChecked(AnyReleaseTypeChecked());
  FRatingButton->setChecked(AnyRatingChecked());
}

bool TAlbumFilterFrame::AnyReleaseTypeChecked() const
{
  return std::any_of(FReleaseTypes.begin(), FReleaseTypes.end(), [](const QAction *Item) { return Item->isChecked(); });
}

bool TAlbumFilterFrame::AnyRatingChecked() const
{
  return std::any_of(FRatings.begin(), FRatings.end(), [](const QAction *Item) { return Item->isChecked(); });
}

// Resets only the conditions added here, not those of the base filter, and does not apply the
// result.
void TAlbumFilterFrame::ClearAlbumConditions()
{
  for (QAction *item : FReleaseTypes + FRatings)
    item->setChecked(false);
  for (QAction *item : {FPictures, FNoPictures, FLentOut, FNotLentOut})
    item->setChecked(false);
  updateSubmenuMarks();
}

// Disabling keeps the checks, and GetFilterSQL looks at the checks alone, so a disabled condition
// still counts.
void TAlbumFilterFrame::setAlbumConditionsEnabled(bool Enabled)
{
  FReleaseTypeButton->setEnabled(Enabled);
  FRatingButton->setEnabled(Enabled);
  for (QAction *item : {FPictures, FNoPictures, FLentOut, FNotLentOut})
    item->setEnabled(Enabled);
}

// Alternatives within one menu are joined with OR, the groups with AND. Release types are tested
// on tblDetail and the rest on tblAlbums, so a query using this condition needs both tables.
TSqlCondition TAlbumFilterFrame::GetFilterSQL(bool SkipPictureCondition) const
{
  TSqlCondition condition = TFilterFrame::GetFilterSQL();
  // Two opposite toggles cancel out: with both or neither checked, there is no condition. Only
  // "Lent out" checked gives IS NOT NULL, only "Not lent out" gives IS NULL.
  const auto only = [](const QAction *A, const QAction *B, const char *Text) {
    return A->isChecked() && !B->isChecked() ? QLatin1String(Text) : QString();
  };
  QString loan = only(FLentOut, FNotLentOut, "(tblAlbums.LendOutDate IS NOT NULL)");
  if (loan.isEmpty())
    loan = only(FNotLentOut, FLentOut, "(tblAlbums.LendOutDate IS NULL)");
  QString picture;
  if (!SkipPictureCondition) {
    picture = only(FPictures, FNoPictures, "(tblAlbums.AlbumPicture IS NOT NULL)");
    if (picture.isEmpty())
      picture = only(FNoPictures, FPictures, "(tblAlbums.AlbumPicture IS NULL)");
  }
  QStringList types, ratings;
  for (const QAction *item : FReleaseTypes)
    if (item->isChecked())
      types << QStringLiteral("(tblDetail.ReleaseType=%1)").arg(item->data().toInt());
  for (const QAction *item : FRatings)
    if (item->isChecked()) {
      const int rating = item->data().toInt();
      // An album without a rating may hold NULL or 0, and a plain comparison with 0 would miss the
      // NULL rows.
      ratings << (rating == 0
                      ? QStringLiteral("((tblAlbums.AvgRating IS NULL) or (tblAlbums.AvgRating = 0))")
                      : QStringLiteral("(tblAlbums.AvgRating=%1)").arg(TVXAClassHelper::RatingToByteValue(rating)));
    }
  for (const QString &part : {joined(types), picture, loan, joined(ratings)}) {
    if (part.isEmpty())
      continue;
    // The first part must not be preceded by AND when the base filter is empty. With only Albums
    // and Pictures checked the result is "((tblDetail.ReleaseType=2)) AND (tblAlbums.AlbumPicture
    // IS NOT NULL)".
    condition = condition.IsEmpty() ? TSqlCondition(part) : condition + QStringLiteral(" AND ") + part;
  }
  return condition;
}

QString TAlbumFilterFrame::ReleaseTypeAndPictureStates() const
{
  // The release types come first, then the four toggles. SetReleaseTypeAndPictureStates must build
  // its list in the same order, or the lines would land on other actions.
  return statesOf(FReleaseTypes + QList<QAction *>{FPictures, FNoPictures, FLentOut, FNotLentOut});
}

QString TAlbumFilterFrame::RatingStates() const { return statesOf(FRatings); }

void TAlbumFilterFrame::SetReleaseTypeAndPictureStates(const QString &Lines)
{
  applyStates(Lines, FReleaseTypes + QList<QAction *>{FPictures, FNoPictures, FLentOut, FNotLentOut});
  updateSubmenuMarks();
}

void TAlbumFilterFrame::SetRatingStates(const QString &Lines)
{
  applyStates(Lines, FRatings);
  updateSubmenuMarks();
}

void TAlbumFilterFrame::SaveFilter(const QString &FileName)
{
  WriteFilterFile(FileName);
  // The tree's current selection is copied into the frame first, because the settings below are
  // filled from selectedLibraryId and selectedVolumeId. Without settings the filter file is still
  // written.
  setSelectionIds(TreeCombo()->GetSelectedLibraryId(), TreeCombo()->GetSelectedVolumeId());
  if (TRegLumora *settings = store()) {
    settings->SetAVRTPicturesFilter(ReleaseTypeAndPictureStates());
    settings->SetAVRatingFilter(RatingStates());
    settings->SetAlbumViewFilterLibraryID(selectedLibraryId());
    settings->SetAlbumViewFilterVolumeID(selectedVolumeId());
    settings->SetAlbumBrowserFilterVolumes(TreeCombo()->GetCheckedVolumes());
  }
}

// Without settings nothing is restored, not even the filter file.
void TAlbumFilterFrame::RestoreFilter()
{
  TRegLumora *settings = store();
  if (!settings)
    return;
  SetReleaseTypeAndPictureStates(settings->GetAVRTPicturesFilter());
  SetRatingStates(settings->GetAVRatingFilter());
  // The ids and the checked volumes are put in place before RestoreSelection is called.
  setSelectionIds(settings->GetAlbumViewFilterLibraryID(), settings->GetAlbumViewFilterVolumeID());
  TreeCombo()->SetCheckedVolumes(settings->GetAlbumBrowserFilterVolumes());
  RestoreSelection();
  // The name is fixed here, while SaveFilter takes its name from the caller; a filter saved under
  // another name is not read back by this method.
  ReadFilterFile(QStringLiteral("AlbumBrowser.xml"));
}
