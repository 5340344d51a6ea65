#pragma once

#include "core/seams/HookSetUnit.h"

#include <QToolBar>

#include <functional>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QToolButton;
class TLumoraDataModule;

// The browser's search tool bar: a picture that opens the menu of search kinds, the search edit
// and "Go". In the database views a search shows the search view with the tracks whose chosen
// value begins with the text (all fields: contains it); in the information browser the text goes
// to its start page.
class TBrowserSearchToolbar : public QToolBar
{
  Q_OBJECT

public:
  struct THooks
  {
    TLumoraDataModule *Collection = nullptr;
    // The active navigation view's number (5: the information browser).
    std::function<int()> ActiveViewNumber;
    // The information browser's start page searches for the text with that kind.
    std::function<void(int Kind, const QString &Text)> SearchInformationBrowser;
    LUMORA_HOOKS(THooks, Collection, ActiveViewNumber, SearchInformationBrowser)
  };

  explicit TBrowserSearchToolbar(QWidget *Parent);
  void SetHooks(THooks Hooks) { FHooks = std::move(Hooks); }

  // The checked kind of the database menu (9 when none is), or of the information-browser menu.
  int DatabaseKind() const;
  int InformationBrowserKind() const;
  // Checks the menu item of that kind (database menu).
  void SetDatabaseKind(int Kind);
  void SetInformationBrowserKind(int Kind);
  // The information browser shows its own kinds.
  void SetInformationBrowserMenu(bool On) { FInformationBrowserMenu = On; }
  QMenu *CurrentMenu() const;

  QLineEdit *SearchEdit() const { return FSearchEdit; }
  QAction *GoAction() const { return FGoAction; }
  QAction *PasteAction() const { return FPasteAction; }
  QMenu *DatabaseMenu() const { return FDatabaseMenu; }
  QMenu *InformationBrowserMenu() const { return FMIBMenu; }

  // The search of "Go".
  void Go();

private:
  THooks FHooks;
  THookSetRegistration FHooksAnnounced{QStringLiteral("TBrowserSearchToolbar::THooks"), FHooks};
  QToolButton *FImage;
  QLineEdit *FSearchEdit;
  QAction *FGoAction;
  QAction *FPasteAction;
  QMenu *FDatabaseMenu;
  QMenu *FMIBMenu;
  QActionGroup *FDatabaseGroup;
  QActionGroup *FMIBGroup;
  bool FInformationBrowserMenu = false;
};
