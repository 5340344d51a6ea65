#pragma once

#include "core/events/LumoraBaseEventManagerClassUnit.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

// The base of every view the browser view frame hosts. A view knows the browser event manager
// under its listener id; it removes itself from the manager when it goes, so that no event
// reaches a freed view. Views are made through CreateAndRegister.
class TLumoraAbstractBrowserSubViewFrame : public QWidget, public ILumoraEventListener
{
  Q_OBJECT

public:
  ~TLumoraAbstractBrowserSubViewFrame() override;

  // ILumoraEventListener
  QString GetListenerName() const override { return GetListenerID(); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override
  {
    HandleEvent(Code, Value, Sender);
  }

  virtual QString GetListenerID() const { return FListenerID; }
  virtual void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender);
  // Navigation views answer their translated name, which the frame shows above them.
  virtual QString GetViewCaption() const { return QString(); }
  // Brought to the front by the frame; a view reloads here when RefreshPending is set.
  virtual void Activate() {}
  virtual void Deactivate() { RefreshPending = false; }
  // The browser view frame's refresh command while the view is shown.
  virtual void RefreshFromFrame() { Activate(); }
  // Re-reads the view's settings after the options or the style changed.
  virtual void UpdateSettings() {}
  virtual void DeleteSelected() {}

  // Makes a view with no owner, gives it a new listener id, registers it with the browser event
  // manager when Register is set, then styles and translates it.
  template <class TView, class... TArgs> static TView *CreateAndRegister(bool Register, TArgs &&...Args)
  {
    auto *view = new TView(std::forward<TArgs>(Args)...);
    view->registerView(Register);
    return view;
  }

  bool RefreshPending = false;

protected:
  TLumoraAbstractBrowserSubViewFrame() = default;

private:
  void registerView(bool Register);

  QString FListenerID;
};

// The host of one view of the browser frame: it has the view's name and class name and takes part
// in the events like the view itself (it ignores them). The view put in as its content
// (SetContent) takes the frame's calls; ContentHost() is where a control of the view can be put.
// A host with no content shows a notice with the view's caption instead.
class TLumoraPlaceholderSubView : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  TLumoraPlaceholderSubView(const QString &ViewName, const QString &ClassName, const QString &Caption);

  QString ViewName() const { return FViewName; }
  QString GetViewCaption() const override { return FCaption; }
  // A view put in as the content takes the frame's calls.
  void Activate() override;
  void Deactivate() override;
  void RefreshFromFrame() override;
  void UpdateSettings() override;
  void DeleteSelected() override;
  void SetCaption(const QString &Caption);
  // An empty widget named after the view with "Host" appended; putting a control into it hides
  // the notice.
  QWidget *ContentHost() const { return FHost; }
  void SetContent(QWidget *Control);

private:
  QString FViewName;
  QString FCaption;
  QLabel *FNotice;
  QWidget *FHost;
  TLumoraAbstractBrowserSubViewFrame *FContentView = nullptr;
};
