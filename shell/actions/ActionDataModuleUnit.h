#pragma once

#include <QObject>

class QAction;

// The main window's action list: every command of the program lives here and acts on the current
// selection. It holds the commands built so far; the others join it as their subsystems land.
class TActionDataModule : public QObject
{
  Q_OBJECT

public:
  explicit TActionDataModule(QObject *Owner);
  ~TActionDataModule() override;

  // The action of that object name; nullptr when the module has none.
  QAction *FindAction(const QString &Name) const;
  QList<QAction *> Actions() const { return FActions; }

  QAction *ViewDetailsAction() const { return FViewDetails; }
  QAction *ViewThumbnailsAction() const { return FViewThumbnails; }
  QAction *ViewFBAction() const { return FViewFB; }
  QAction *InternalPlayerAction() const { return FInternalPlayer; }

  // The program-wide module, while the main window exists.
  static TActionDataModule *Get();

private:
  QAction *add(const char *Name, const QString &Text, const char *Icon, bool Checkable = false);

  QList<QAction *> FActions;
  QAction *FViewDetails;
  QAction *FViewThumbnails;
  QAction *FViewFB;
  QAction *FInternalPlayer;
};
