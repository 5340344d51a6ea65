/*
 * Gives the play-queue tests in-memory substitutes for what surrounds the queue, each of which
 * answers from plain fields or notes what it was asked. The player and the outside list install
 * themselves on construction and install null on destruction, so two of a kind must not overlap:
 * the first to go would uninstall the other. The row source builds queue rows on demand from
 * records it owns. The recorder listens to the browser event manager for as long as it lives.
 */
#pragma once

// Stand-ins the play-queue tests drive the queue with: a player that refuses one extension, an
// outside player's list, a file list's rows and a recorder of the browser events.

#include "audiofile/PlayerGuardViewUnit.h"
#include "core/types/L2DataTypesUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "viewkit/PLSDataModuleUnit.h"

#include <QFileInfo>
#include <QStringList>

#include <list>
#include <vector>

class TFakePlayer : public TPlayerGuardView
{
public:
  TFakePlayer() { InstallCurrentPlayer(this); }
  ~TFakePlayer() override { InstallCurrentPlayer(nullptr); }
  QString GetFileName() const override { return File; }
  bool IsPlaying() const override { return Playing; }
  void Stop() override
  {
    Calls << QStringLiteral("Stop");
    Playing = false;
  }
  void SuspendPlayback() override {}
  void ResumePlayback(bool, const QString &) override {}
  bool IsSuspended() const override { return false; }
  void Play(const QString &FileName) override
  {
    Calls << QStringLiteral("Play ") + FileName;
    File = FileName;
    // With PlaysWhenAsked false the player takes the file but does not start: File and Calls
    // change, yet IsPlaying stays false.
    Playing = PlaysWhenAsked;
  }
  bool CanPlay(const QString &FileName) const override
  {
    // With Refused set to ".ogg", both "a.ogg" and "A.OGG" are turned down. The empty test has to
    // come first, because every string ends with an empty one.
    return Refused.isEmpty() || !FileName.endsWith(Refused, Qt::CaseInsensitive);
  }
  void ActivationNotice() override { Calls << QStringLiteral("ActivationNotice"); }

  QString Refused; // an extension such as ".ogg"; empty accepts everything
  bool PlaysWhenAsked = true;
  bool Playing = false;
  QString File;
  QStringList Calls;
};

class TFakeOutsideList : public IOutsidePlayerList
{
public:
  TFakeOutsideList() { InstallOutsidePlayerList(this); }
  ~TFakeOutsideList() override { InstallOutsidePlayerList(nullptr); }
  void ClearPlaylist() override { Files.clear(); }
  void EnqueueFile(const QString &FileName) override
  {
    // Stream addresses and paths without a file behind them are dropped silently, so a test must
    // create its files before it expects them in Files.
    if (QFileInfo(FileName).isFile())
      Files << FileName;
  }
  int GetPlaylistLength() override { return int(Files.size()); }
  int GetPlaylistPosition() override { return Position; }
  // An index outside the list gives an empty string, as value() checks the range.
  QString GetPlaylistFile(int Index) override { return Files.value(Index); }
  void PlayPlaylistEntry(int Index) override
  {
    Position = Index;
    Played << Files.value(Index);
  }

  QStringList Files;
  int Position = -1;
  QStringList Played;
};

// A flat or two-level file list: each row its record and file; Selected in the order given.
class TFakeRows : public IQueueRowSource
{
public:
  // Returns the row's identity.
  const void *Add(int DetailId, const QString &FileName, const QString &Title, const void *Parent = nullptr)
  {
    TRow &row = FRows.emplace_back();
    row.Info.DetailID = DetailId;
    row.Info.SetText(itTitle, Title);
    row.Info.SetText(itPath, QFileInfo(FileName).path());
    row.Info.SetText(itFileName, QFileInfo(FileName).fileName());
    row.File = FileName;
    row.Parent = static_cast<const TRow *>(Parent);
    // The address is the row's identity: it comes back as Node, and Select, Focus and Parent cast
    // it to a row, so hand them only pointers returned by this object.
    return &row;
  }
  void Select(const void *Row) { FSelected.push_back(Row); }
  void Focus(const void *Row) { FFocused = Row; }

  std::vector<TQueueRow> QueueRows(bool SelectedOnly) const override
  {
    std::vector<TQueueRow> rows;
    if (SelectedOnly) {
      for (const void *node : FSelected)
        rows.push_back(rowOf(*static_cast<const TRow *>(node)));
      return rows;
    }
    // Without the selection only top-level rows are listed; child rows come from AllQueueRows or
    // from being selected.
    for (const TRow &row : FRows)
      if (!row.Parent)
        rows.push_back(rowOf(row));
    return rows;
  }
  std::vector<TQueueRow> AllQueueRows() const override
  {
    std::vector<TQueueRow> rows;
    for (const TRow &row : FRows)
      rows.push_back(rowOf(row));
    return rows;
  }
  const void *FocusedQueueRow() const override { return FFocused; }

private:
  struct TRow
  {
    TInfoStruct Info;
    QString File;
    const TRow *Parent = nullptr;
  };
  static TQueueRow rowOf(const TRow &Row)
  {
    TQueueRow row;
    // Record and ParentRecord point into FRows, so the returned rows must not outlive this object.
    row.Record = &Row.Info;
    row.FileName = Row.File;
    row.Node = &Row;
    if (Row.Parent) {
      row.ParentRecord = &Row.Parent->Info;
      row.ParentFileName = Row.Parent->File;
    }
    return row;
  }
  std::list<TRow> FRows; // rows keep their addresses
  std::vector<const void *> FSelected;
  const void *FFocused = nullptr;
};

// The browser events fired while it lives, as "code" texts; 97 with the changer's values.
class TBrowserEventRecorder : public ILumoraEventListener
{
public:
  TBrowserEventRecorder()
  {
    // A manager that already exists is shared. Only the recorder that created one frees it, and
    // only after removing itself as a listener.
    if (!TLumoraBrowserEventManager::Get()) {
      TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Create();
      FCreated = true;
    }
    TLumoraBrowserEventManager::Get()->AddListener(this);
  }
  ~TBrowserEventRecorder() override
  {
    TLumoraBrowserEventManager::Get()->RemoveListener(GetListenerName());
    if (FCreated)
      TLumoraEventManagerInstance<TLumoraBrowserEventManager>::Free();
  }
  QString GetListenerName() const override { return QStringLiteral("BrowserEventRecorder"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &, TLumoraEventObject *Sender) override
  {
    // Code 97 with the values 5 and 3 is noted as "97 5 3". A null sender fails the cast and
    // leaves the bare code.
    if (const auto *changer = dynamic_cast<const TPlaycounterChanger *>(Sender))
      Events << QStringLiteral("%1 %2 %3").arg(Code).arg(changer->Values[0]).arg(changer->Values[1]);
    else
      Events << QString::number(Code);
  }

  QStringList Events;

private:
  bool FCreated = false;
};
