#pragma once

#include "core/LumoraBaseEventManagerClassUnit.h"

#include <QMainWindow>

#include <memory>

class QLabel;
class TLumoraDataModules;

// The main window of the program. It stands where the full window with its views, actions and
// player will be built; for now it carries the status bar and answers the application events
// that reach it.
class TLumoraMainForm : public QMainWindow, public ILumoraEventListener
{
  Q_OBJECT

public:
  explicit TLumoraMainForm(QWidget *Parent = nullptr);
  ~TLumoraMainForm() override;

  QString GetListenerName() const override { return QStringLiteral("TLumoraMainForm"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  // Back from the minimised state and to the front (a new copy of the program asked for it).
  void BringToFront(const QString &ActivationToken);

  // The window was built without a usable system or music database: the program ends without
  // showing it.
  bool EndsAtOnce() const { return FEndsAtOnce; }

signals:
  void FirstActivation();

protected:
  bool event(QEvent *Event) override;

private:
  void createDataModules();

  QLabel *FStatusLabel;
  bool FActivated = false;
  bool FEndsAtOnce = false;
  std::unique_ptr<TLumoraDataModules> FDataModules;
};
