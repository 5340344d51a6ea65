/*
 * Builds the page for the playlist export format and the enqueue mode. The format edit is watched
 * by an event filter that records the caret in FCaret, and the entries of the Codes menu call
 * InsertCode, which puts a placeholder at that position. The enqueue buttons follow the player
 * chosen on another page through a listener in State.PlayerChosen. Their mode is loaded and saved
 * here, while the format and the clear option go through the binding table.
 */
#include "shell/dialogs/options/PlaylistsPageUnit.h"

#include "core/settings/RegLumoraUnit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace PlaylistsPageUnit_cpp {

const std::vector<TOptionBinding> &playlistsBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Edit, "PLEFEdit", ExtendedFormat),
      LUMORA_OPTION(Check, "ClearPlaylistOnPlayCheckBox", ClearPlaylistOnPlay),
  };
  return table;
}

struct TExportCode
{
  const char *Caption, *Code;
};

// Caption is the menu text and Code the placeholder inserted into the format, so "Artist" inserts
// %art.
const TExportCode kCodes[] = {
    {"Album", "%alb"},    {"Artist", "%art"}, {"Bitrate", "%bitrate"},   {"Remix", "%rmx"},
    {"Subtitle", "%sti"}, {"Title", "%tit"},  {"Current Track", "%ctr"}, {"Total Tracks", "%ttr"},
};

} // namespace PlaylistsPageUnit_cpp

using namespace PlaylistsPageUnit_cpp;

TPlaylistsPage::TPlaylistsPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 23, Parent, playlistsBindings(), Settings)
{
  setObjectName(QStringLiteral("PlaylistsTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *format = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Playlist Export Format ")));
  auto *formatRow = new QHBoxLayout;
  format->addLayout(formatRow);
  FFormat = AddOptionsEdit(formatRow, "PLEFEdit");
  FFormat->installEventFilter(this);
  auto *codes = new QPushButton(QStringLiteral("Codes"));
  codes->setObjectName(QStringLiteral("CodesButton"));
  // The button is the menu's parent and so deletes it; setMenu alone does not take ownership.
  auto *menu = new QMenu(codes);
  menu->setObjectName(QStringLiteral("CodesPopupMenu"));
  for (const TExportCode &code : kCodes)
    menu->addAction(QString::fromLatin1(code.Caption), this,
                    [this, text = QString::fromLatin1(code.Code)] { InsertCode(text); });
  codes->setMenu(menu);
  formatRow->addWidget(codes);

  QBoxLayout *enqueue = OptionsGroupLayout(
      AddOptionsGroup(page, QStringLiteral(" Now Playing, Quick Browser and Music Information Browser Replaying ")));
  FEnqueue.Buttons << AddOptionsRadio(enqueue, "MIBEnqueueAndPlayRadioButton", QStringLiteral("Enqueue and Play"))
                   << AddOptionsRadio(enqueue, "MIBEnqueueNextRadioButton", QStringLiteral("Enqueue Next"))
                   << AddOptionsRadio(enqueue, "MIBEnqueueLastRadioButton", QStringLiteral("Enqueue Last"));
  // Values in the order of the buttons above; these numbers are what AfterSave stores as the play
  // mode.
  FEnqueue.Values << 0 << 1 << 2;
  AddOptionsNote(enqueue, QStringLiteral("Please note that these settings are not available when Winamp is used for "
                                         "replaying."));
  AddOptionsCheck(enqueue, "ClearPlaylistOnPlayCheckBox", QStringLiteral("Clear playlist before adding songs"));
  AddOptionsNote(enqueue, QStringLiteral("Applies only to \"Enqueue and Play\"."));
  page->addStretch(1);
  // Type 4 is the Winamp button of the player page, and it disables all three modes; any other
  // type enables them. The listener has to be added before the player page reports its type, or
  // that report is missed. It holds this, so the page must be alive whenever the listeners are
  // called.
  State.PlayerChosen.push_back([this](int PlayerType) {
    for (QRadioButton *button : FEnqueue.Buttons)
      button->setEnabled(PlayerType != 4);
  });
}

bool TPlaylistsPage::eventFilter(QObject *Watched, QEvent *Event)
{
  // Clicked: after the click placed the caret; a key: before it moves the caret.
  if (Watched == FFormat && (Event->type() == QEvent::MouseButtonRelease || Event->type() == QEvent::KeyPress))
    FCaret = FFormat->cursorPosition();
  // The event is only observed: the result comes from the base class, so recording the caret does
  // not by itself keep the event from the edit.
  return TOptionsPage::eventFilter(Watched, Event);
}

void TPlaylistsPage::InsertCode(const QString &Code)
{
  const QString text = FFormat->text();
  // The text may have become shorter since FCaret was recorded, so the position is limited to its
  // length: a caret of 7 in a text of 3 characters becomes 3.
  const int at = qBound(0, FCaret, int(text.size()));
  FFormat->setText(text.left(at) + Code + text.mid(at));
  FFormat->deselect();
  // setText moves the caret to the end, so it is put back behind the inserted code. With "%art - "
  // and position 7, inserting %tit gives "%art - %tit" and caret 11.
  FFormat->setCursorPosition(at + int(Code.size()));
}

void TPlaylistsPage::AfterLoad() { FEnqueue.Check(Store().GetNowPlayingPlayMode()); }

void TPlaylistsPage::AfterSave()
{
  if (const std::optional<int> mode = FEnqueue.Checked())
    Store().SetNowPlayingPlayMode(*mode);
}
