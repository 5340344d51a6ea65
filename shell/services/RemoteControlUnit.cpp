/*
 * Answers requests that reach a local server as frames and tells the registered client about
 * changes in the player. A frame passes through handle to one of two dispatchers, one for numeric
 * messages and one for text payloads, and both do nothing until the main window has been
 * activated. Numbers go back as the dispatcher's return value, texts as a frame of their own under
 * the request's code. Player and queue are looked up again for each request, so either may be
 * missing and is tested before use. Application events take the other direction through
 * HandleLumoraEvent, which drops them while no client is registered.
 */
#include "shell/services/RemoteControlUnit.h"

#include "browser/album/AlbumViewDataModuleUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/EventCodes.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "player/base/AbstractPlayerUnit.h"
#include "player/InternalPlayerFrameUnit.h"
#include "player/InternalPlayerMenuUnit.h"
#include "viewkit/NowPlayingListUnit.h"
#include "viewkit/PLSDataModuleUnit.h"
#include "shell/ProgramModulesUnit.h"
#include "shell/ProgramWindowUnit.h"
#include "shell/services/PlayerHostUnit.h"
#include "shell/services/RemoteControlSql.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMainWindow>

#include <algorithm>

namespace remotecontrolunit {

// The application events the notifications follow.
using namespace LumoraEvent;

constexpr int kPendingAPIInterval = 500;

using RemoteControlSql::kTextSlots;
using RemoteControlSql::TTextSlot;

// The numbers (year, track, length, path, rating, picture) have slots of their own.
constexpr bool textSlotsAreFree()
{
  // The index is the slot, so 4, 6, 7, 8, 9 and 10 start as taken. A table column given slot 8
  // would make the function return false and stop the build at the assertion below.
  bool taken[17] = {false, false, false, false, true, false, true, true, true, true, true};
  for (const TTextSlot &column : kTextSlots)
    if (column.Slot >= 0) {
      // The range test comes first, so slot 17 is refused before the array is read past its end.
      // The 17 here is also the size of the list in TrackInformation; the two have to change
      // together.
      if (column.Slot >= 17 || taken[column.Slot])
        return false;
      taken[column.Slot] = true;
    }
  return true;
}
static_assert(textSlotsAreFree(), "two track columns share a slot of the remote control's track information");

// Dereferences the session without a test, so the message handlers ask mainWindowReady first,
// which checks the pointer before it uses it.
TLumoraSession &session() { return *TLumoraSession::GetSession(); }

bool mainWindowReady() { return TLumoraSession::GetSession() && session().MainFormActivated(); }

TNowPlayingList *nowPlaying()
{
  TPLSDataModule *queue = GetPLSDataModule();
  return queue ? &queue->GetNowPlayingList() : nullptr;
}

// The record is one line of fields split by tabs, and the peer's text ends at a zero: a control
// character in a tag (a tab, a line break, a zero) or a line or paragraph separator would start a
// field or a record of its own, so a text field has them as blanks.
bool breaksRecord(QChar Char)
{
  return Char.category() == QChar::Other_Control || Char == QChar::LineSeparator || Char == QChar::ParagraphSeparator;
}

// Takes the list by value because the blanks are written into it. With tabs removed from the
// texts, a record has one tab fewer than it has fields: 17 fields give 16 tabs, even when most are
// empty.
QString joinFields(QStringList Fields)
{
  for (QString &field : Fields)
    for (QChar &c : field)
      if (breaksRecord(c))
        c = QLatin1Char(' ');
  return Fields.join(QLatin1Char('\t'));
}

// A path the record cannot carry is left out rather than handed over changed.
QString pathField(const QString &Path)
{
  return std::any_of(Path.begin(), Path.end(), breaksRecord) ? QString() : Path;
}

} // namespace remotecontrolunit

TRemoteControl::TRemoteControl(QMainWindow &MainWindow, TActionDataModule &Actions)
    : FMainWindow(MainWindow), FActions(Actions)
{
  FServer.SetHandler([this](const TRemoteFrame &Frame, QLocalSocket *From) { return handle(Frame, From); });
  FPendingAPITimer.setSingleShot(true);
  FPendingAPITimer.setInterval(remotecontrolunit::kPendingAPIInterval);
  connect(&FPendingAPITimer, &QTimer::timeout, this, [this] {
    runAction("ConfigureAutoEnqueueAction");
    FMainWindow.raise();
    FMainWindow.activateWindow();
  });
  // Without an event manager only the notifications are lost; requests do not depend on it.
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->AddListener(this);
}

TRemoteControl::~TRemoteControl()
{
  // The manager was given this object's address, so the listener has to be taken out before the
  // object is gone.
  if (auto *events = TLumoraApplicationEventManager::Get())
    events->RemoveListener(GetListenerName());
}

bool TRemoteControl::Listen()
{
  if (FServer.Listen())
    return true;
  LogMessage(QStringLiteral("Remote control: cannot listen at ") + TRemoteControlServer::ServerPath(), llWarning);
  return false;
}

// Gives nullptr when there are no globals, no player, or an object that is not a TAbstractPlayer;
// callers have to test the result.
TAbstractPlayer *TRemoteControl::player() const
{
  return dynamic_cast<TAbstractPlayer *>(L2Global() ? L2Global()->GetPlayer() : nullptr);
}

void TRemoteControl::runAction(const char *Name)
{
  // An unknown or disabled action is passed over silently, so a remote command cannot do what the
  // window's own action currently forbids.
  if (QAction *action = FActions.FindAction(QLatin1String(Name)); action && action->isEnabled())
    action->trigger();
}

void TRemoteControl::reply(QLocalSocket *To, qint32 Id, const QString &Text)
{
  // The request's code is repeated in the frame, which lets the peer match the text to what it
  // asked for.
  FServer.Send(To, {TRemoteFrame::fkCopyData, Id, 0, Text});
}

void TRemoteControl::notify(qint32 Code, qint32 WParam) { FServer.Notify({TRemoteFrame::fkUser, Code, WParam, {}}); }

void TRemoteControl::NotifyClosing() { notify(rcClosing, 0); }

qint32 TRemoteControl::handle(const TRemoteFrame &Frame, QLocalSocket *From)
{
  if (Frame.Kind == TRemoteFrame::fkCopyData)
    return HandleCopyData(Frame.Code, Frame.Payload);
  return HandleUserMessage(Frame.Code, Frame.WParam, From);
}

// Number queries answer through the return value. Commands, text queries and unknown codes return
// 0, as does each request that comes before the window is ready; registering returns 1.
qint32 TRemoteControl::HandleUserMessage(qint32 Code, qint32 WParam, QLocalSocket *From)
{
  if (!remotecontrolunit::mainWindowReady())
    return 0;
  TAbstractPlayer *current = player();
  TNowPlayingList *queue = remotecontrolunit::nowPlaying();
  switch (Code) {
  case rcPlay: runAction("PlayAction"); break;
  case rcPauseToggle:
    if (current && (current->IsPlaying() || current->IsPaused()))
      current->TogglePause();
    break;
  case rcResume:
    // A toggle would pause a player that is already playing, so resume acts on a paused one only.
    if (current && current->IsPaused())
      current->TogglePause();
    break;
  case rcStop:
    if (current)
      current->Stop();
    break;
  case rcNext: runAction("NextAction"); break;
  case rcPrevious: runAction("PreviousAction"); break;
  case rcSetVolume:
    if (current)
      current->SetVolume(qRound(qBound(0, WParam, 100) * 2.55));
    // The player strip's volume slider follows.
    NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evVolumeChanged, -1, nullptr);
    break;
  case rcSetRating:
    // The rating goes through the player panel's menu and is dropped when the window has no panel.
    // Values are held between 0 and 10, so 14 counts as 10.
    if (auto *form = dynamic_cast<IProgramWindow *>(&FMainWindow); form && form->PlayerPanel())
      form->PlayerPanel()->Menu().SetRating(qBound(0, WParam, 10));
    break;
  case rcGetVolume: return current ? qRound(current->GetVolume() / 2.55) : 0;
  case rcTrackInfo: reply(From, rcTrackInfo, TrackInformation()); break;
  case rcGetLength: return current ? current->GetLength() : 0;
  case rcSeek:
    if (current)
      current->SetPosition(qMax(0, WParam));
    break;
  case rcIsPlaying: return current && current->IsPlaying() ? 1 : 0;
  case rcIsPaused: return current && current->IsPaused() ? 1 : 0;
  case rcQueueLength: return queue ? queue->GetCount() : 0;
  case rcPlayQueueEntry:
    // The index comes from the peer, so it is checked against the queue's present length before it
    // is used.
    if (queue && WParam >= 0 && WParam < queue->GetCount())
      GetPLSDataModule()->PlayEntryAt(WParam);
    break;
  case rcGetQueueEntry: reply(From, rcGetQueueEntry, QueueEntryRecord(WParam)); break;
  case rcRegister: FServer.SetRegisteredClient(From); return 1;
  case rcCurrentQueueIndex: return queue ? queue->GetCurrentIndex() : -1;
  case rcGetPosition: return current ? current->GetPosition() : 0;
  case rcShowOrHide:
    if (FMainWindow.isMinimized()) {
      FMainWindow.showNormal();
      FMainWindow.raise();
      FMainWindow.activateWindow();
    } else {
      FMainWindow.showMinimized();
    }
    break;
  case rcGetState:
    // 1 is playing, 2 paused and 0 anything else; the rcStateChanged notifications use the same
    // numbers.
    if (current && current->IsPlaying())
      return 1;
    if (current && current->IsPaused())
      return 2;
    return 0;
  // The request is answered at once and the action runs from the timer half a second later.
  // Another request within that time starts the wait again, so the action runs once.
  case rcConfigureAutoEnqueue: FPendingAPITimer.start(); return 0;
  case rcSetAutoEnqueueMode:
    // The mode is written to the settings and to the running session, from which rcQueueRepeats
    // reads it. Only the low byte counts: 258 becomes 2.
    if (L2Global())
      L2Global()->Settings().SetAutoEnqueueMode(WParam & 0xFF);
    remotecontrolunit::session().SetAutoEnqueueMode(WParam & 0xFF);
    break;
  case rcQueueRepeats: return remotecontrolunit::session().AutoEnqueueMode() == 2 ? 1 : 0;
  case rcExit: runAction("ExitAction"); break;
  case rcGetLyrics: {
    QString lyrics;
    const QString file = current ? current->GetFileName() : QString();
    ILumoraDataModules *modules = ILumoraDataModules::Get();
    // A non-empty file name also proves that there is a player, which makes the use of current
    // safe here. Streams are not looked up in the collection.
    if (modules && !file.isEmpty() && !current->IsStream() && !TNowPlayingList::IsStreamAddress(file))
      if (const int detail = modules->Collection().GetDetailIdByFileName(file); detail > 0)
        lyrics = modules->Collection().GetLyrics(detail);
    // Sent even when nothing was found, so the peer gets an empty text rather than no answer.
    reply(From, rcGetLyrics, lyrics);
    break;
  }
  default: break;
  }
  return 0;
}

qint32 TRemoteControl::HandleCopyData(qint32 Id, const QString &Payload)
{
  if (!remotecontrolunit::mainWindowReady())
    return 0;
  switch (Id) {
  case rcCover: applyCover(Payload); break;
  case rcPlayFile: queueFile(Payload, true); break;
  case rcEnqueueFile: queueFile(Payload, false); break;
  default: break;
  }
  return 0;
}

// The picture goes to the album of the file now in the player, as the message names no album.
// Nothing happens when the session's setting is off or the collection has no album for that file.
void TRemoteControl::applyCover(const QString &Picture)
{
  TAbstractPlayer *current = player();
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  if (!remotecontrolunit::session().AutoApplyCoversFromCAD() || !current || !modules)
    return;
  // Only a file that decodes as a picture becomes an album's cover.
  if (!IsHandedOverFile(Picture) || QImageReader(Picture).format().isEmpty())
    return;
  const QString file = current->GetFileName();
  if (file.isEmpty())
    return;
  const int album = modules->Collection().GetAlbumIdByFileName(file);
  if (album <= 0)
    return;
  modules->AlbumView().SetAlbumPictureFromFile(modules->Collection().DBEConnection(), Picture, album, true);
}

void TRemoteControl::queueFile(const QString &File, bool Play)
{
  TPLSDataModule *queue = GetPLSDataModule();
  if (!queue || !IsHandedOverFile(File) || !TVXAClassHelper::IsSupportedAudioFile(File))
    return;
  // Only the last suffix is cut from the name: "Live.2.mp3" is handed on as "Live.2".
  const int index = queue->AddFileEntry(File, QString(), false, true, QString(), QString(), QString(), 0, 0, 0,
                                        QString(), QString(), QFileInfo(File).completeBaseName());
  // The returned index only tells whether the entry was added; playing starts at the queue's last
  // entry, which relies on new entries going to the end.
  if (Play && index >= 0)
    queue->PlayEntryAt(queue->GetNowPlayingList().GetCount() - 1);
}

QString TRemoteControl::TrackInformation() const
{
  TAbstractPlayer *current = player();
  const QString file = current ? current->GetFileName() : QString();
  if (file.isEmpty())
    return QString();
  // All 17 slots exist from the start, so each early return below still sends a record of full
  // length with the unknown fields empty. Only a missing file name gives an empty text.
  QStringList fields(17);
  // A stream has no row in the collection, so its record holds just the stream title, the current
  // queue entry's title and the address.
  if (current->IsStream() || TNowPlayingList::IsStreamAddress(file)) {
    fields[0] = remotecontrolunit::session().StreamTitle();
    if (TNowPlayingList *queue = remotecontrolunit::nowPlaying())
      if (const TPLSEntryItem *entry = queue->GetCurrentEntry())
        fields[1] = entry->Title;
    fields[8] = remotecontrolunit::pathField(file);
    return remotecontrolunit::joinFields(fields);
  }
  // Length and path come from the player and are set before the collection is asked, so a file the
  // collection does not know still has both.
  fields[7] = QString::number(current->GetLength());
  fields[8] = remotecontrolunit::pathField(file);
  ILumoraDataModules *modules = ILumoraDataModules::Get();
  if (!modules)
    return remotecontrolunit::joinFields(fields);
  TLumoraDataModule &collection = modules->Collection();
  const int detail = collection.GetDetailIdByFileName(file);
  if (detail <= 0)
    return remotecontrolunit::joinFields(fields);
  TAdoDataSet row(collection.DBEConnection());
  RemoteControlSql::OpenTrackInformation(row, detail);
  if (row.Eof())
    return remotecontrolunit::joinFields(fields);
  for (const auto &column : remotecontrolunit::kTextSlots)
    if (column.Slot >= 0)
      fields[column.Slot] = row.AsString(QLatin1String(column.Column));
  // A year or track number of 0 means there is none and leaves the field empty instead of showing
  // "0".
  if (const int year = row.AsInteger(QStringLiteral("relyear")); year > 0)
    fields[4] = QString::number(year);
  if (const int track = row.AsInteger(QStringLiteral("current_track")); track > 0)
    fields[6] = QString::number(track);
  fields[9] = QString::number(TVXAClassHelper::ByteToRatingValue(quint8(row.AsInteger(QStringLiteral("rating")))));
  const int album = row.AsInteger(QStringLiteral("Album_ID"));
  if (album > 0) {
    QString picture = collection.GetAlbumPicturePath(album);
    // The stored path may be empty or point to a file that is gone; then the picture is extracted
    // and its path is written into the same variable.
    if (picture.isEmpty() || !QFileInfo::exists(picture))
      collection.ExtractAlbumPicture(album, QStringLiteral("cad_"), picture);
    fields[10] = remotecontrolunit::pathField(picture);
  }
  return remotecontrolunit::joinFields(fields);
}

// Five fields: artist, title, length, path and rating. An index out of range still gives a record
// with its four tabs.
QString TRemoteControl::QueueEntryRecord(int Index) const
{
  TNowPlayingList *queue = remotecontrolunit::nowPlaying();
  // Out of range: the list's empty placeholder entry.
  const bool inRange = queue && Index >= 0 && Index < queue->GetCount();
  const TPLSEntryItem empty;
  const TPLSEntryItem &entry = inRange ? queue->GetEntry(Index) : empty;
  return remotecontrolunit::joinFields({entry.Artist, entry.Title, QString::number(entry.SongLength),
                                        remotecontrolunit::pathField(entry.FileName),
                                        QString::number(TVXAClassHelper::ByteToRatingValue(entry.Rating))});
}

void TRemoteControl::HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject * /*Sender*/)
{
  if (!FServer.RegisteredClient())
    return;
  switch (Code) {
  case remotecontrolunit::evTrackChange:
  case remotecontrolunit::evCueIndexChanged: notify(rcTrackChanged, 0); break;
  case remotecontrolunit::evPlayerState:
    if (TAbstractPlayer *current = player()) {
      // A player that is neither playing nor paused may just be between two tracks. Stopped is
      // therefore reported only when PlayerEndedForGood agrees; otherwise the client hears
      // nothing.
      if (current->IsPlaying())
        notify(rcStateChanged, 1);
      else if (current->IsPaused())
        notify(rcStateChanged, 2);
      else if (PlayerEndedForGood(*current))
        notify(rcStateChanged, 0);
    }
    break;
  case remotecontrolunit::evPlayingRating:
    // The event carries the rating as a stored byte; it is converted as in the track and queue
    // records, so the client sees one scale.
    notify(rcRated, TVXAClassHelper::ByteToRatingValue(quint8(Value.toInt())));
    break;
  case remotecontrolunit::evPictureSet: FServer.Notify({TRemoteFrame::fkCopyData, rcCover, 0, Value.toString()}); break;
  default: break;
  }
}
