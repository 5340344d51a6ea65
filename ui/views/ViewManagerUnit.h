#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TViewManager;

// One named view: a frame or a borderless form shown in the manager's host. The control belongs
// to its owner, never to the view.
class TView
{
public:
  TView(QWidget *Control, const QString &Name, quint8 Tag);
  ~TView();

  QWidget *Control() const { return FControl; }
  QString Name() const { return FName; }
  quint8 Tag() const { return FTag; }
  bool Docked() const { return FDocked; }
  TViewManager &SubViews() const { return *FSubViews; }

private:
  friend class TViewManager;
  QPointer<QWidget> FControl;
  QWidget *FHomeParent = nullptr; // where an undocked control goes back to, so its owner keeps it
  QString FName;
  quint8 FTag = 0;
  bool FDocked = false;
  std::unique_ptr<TViewManager> FSubViews;
};

// Hosts named views one at a time in a host widget and switches between them by name.
class TViewManager
{
public:
  using TNotifyEvent = std::function<void(TViewManager *Sender)>;

  TViewManager() = default;
  ~TViewManager();
  TViewManager(const TViewManager &) = delete;
  TViewManager &operator=(const TViewManager &) = delete;

  void SetHost(QWidget *Panel) { FHost = Panel; }
  QWidget *Host() const { return FHost; }
  void AddView(QWidget *Control, const QString &Name, quint8 Tag);
  void ShowView(const QString &Name);
  void RemoveView(const QString &Name);
  // The active view is always forgotten: a view that no longer exists cannot stay active.
  void ClearViews(bool ResetActive = true);

  TView *GetActiveView() const { return FActive; }
  QString GetActiveViewName() const;
  TView *FindView(const QString &Name) const;
  int IndexOfView(const QString &Name) const;
  int GetViewCount() const { return int(FViews.size()); }
  TView *GetView(int Index) const;

  bool AlwaysSwitch() const { return FAlwaysSwitch; }
  void SetAlwaysSwitch(bool Value) { FAlwaysSwitch = Value; }
  void SetOnBeforeChange(TNotifyEvent Handler) { FOnBeforeChange = std::move(Handler); }
  void SetOnAfterChange(TNotifyEvent Handler) { FOnAfterChange = std::move(Handler); }

private:
  void undock(TView &View);

  QPointer<QWidget> FHost;
  std::vector<std::unique_ptr<TView>> FViews;
  TView *FActive = nullptr;
  bool FAlwaysSwitch = false;
  TNotifyEvent FOnBeforeChange;
  TNotifyEvent FOnAfterChange;
};

// The program-wide manager the main window uses for its client area.
TViewManager &GlobalViewManager();
