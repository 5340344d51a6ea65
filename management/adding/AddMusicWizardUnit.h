#pragma once

// "Add Music Wizard": a start page whose large buttons run the application's actions for adding
// files, audio CDs and custom items, ripping a CD and importing other players' libraries.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QToolButton;

// The application's actions the wizard runs. An action left out stands as one that tells the
// user it is not available yet.
struct TAddMusicWizardActions
{
  QAction *AddFiles = nullptr;
  QAction *AddAudioCD = nullptr;
  QAction *AddCustomItems = nullptr;
  QAction *CDRip = nullptr;
  QAction *ImportItunes = nullptr;
  QAction *ImportWMP = nullptr;
  QAction *ImportMM = nullptr;
  // Whether the MediaMonkey database is there; unset: it is not.
  std::function<bool()> MediaMonkeyAvailable;
};

class TAddMusicWizardForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TAddMusicWizardForm(QWidget *Parent, const TAddMusicWizardActions &Actions);
  ~TAddMusicWizardForm() override;

  static void ShowWizard(const TAddMusicWizardActions &Actions, QWidget *Parent = nullptr);

  QToolButton *Button(int Number) const { return FButtons[Number - 1]; }
  QMenu *ImportMenu() const { return FImportMenu; }
  QLabel *TipLabel() const { return FTip; }
  QCheckBox *ShowGuideCheck() const { return FShowGuide; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QAction *orPlaceholder(QAction *Action, const QString &Name);

  TAddMusicWizardActions FActions;
  QToolButton *FButtons[5] = {};
  QMenu *FImportMenu;
  QLabel *FTip = nullptr;
  QCheckBox *FShowGuide;
};
