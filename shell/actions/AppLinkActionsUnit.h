#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class TActionDataModule;

// The focused file's tag values the placeholders "%artist%", "%album%" and "%title%" (and their
// "_encoded" forms) stand for.
struct TAppLinkTags
{
  QString Artist, Album, Title;
};

// What running an external application comes to: each run is a program and its own argument
// list, never a command line for a shell.
struct TAppLinkPlan
{
  struct TRun
  {
    QString Program;
    QStringList Arguments;
  };
  std::vector<TRun> Runs;
  bool Wait = false;    // "%wait%" or "%refresh"
  bool Refresh = false; // "%refresh": the files are read again afterwards
  QStringList FilesToReread;
};

// The outside programs of the table tblAppLinks (system database) run on the selected tracks from
// the external-applications menus, and the default one on a double click.
class TAppLinkActions
{
public:
  explicit TAppLinkActions(TActionDataModule &Module);
  ~TAppLinkActions();

  void Connect();

  // The parameter text is split once into arguments (double quotes group); every placeholder is
  // then expanded inside its argument, so no file name or tag value can add, split or remove an
  // argument. "%files%" standing alone gives one argument per file (text around it repeats with
  // each); "%wafiles%" makes one run per file; "%filename%", "%directory%" and the tag
  // placeholders become text inside their argument; "%wait%" and "%refresh" are consumed.
  // Tags is asked only when the text holds a tag placeholder.
  static TAppLinkPlan ExpandAppLink(const QString &Program, const QString &Parameters, const QStringList &Files,
                                    const QString &FocusedFile, const std::function<TAppLinkTags()> &Tags);
  // The tags of a file as the placeholders take them; empty when it cannot be read.
  static TAppLinkTags ReadTags(const QString &FileName);

  // Rebuilds both menus from the table: a "Settings..." item and a separator first, then one
  // item per application with its program's icon.
  void FillAppLinkMenus(QMenu *Menu, QMenu *ToolbarMenu);
  // One submenu: only the applications.
  void FillAppLinkSubmenu(QMenu *Menu);
  // Runs the application of a menu item on the selection.
  void AppLinkItemClick(QAction *Item);
  void RunAppLink(const QString &Program, const QString &Parameters);
  // The default application (isdefault=1) on the focused file; nothing without either.
  void LaunchDefaultApplication();
  void LaunchDefaultAppAction();

  // The external-applications drop-down of the tool bar.
  QMenu *AppsToolbarPopupMenu() const { return FToolbarMenu.get(); }
  QMenu *AppLinkMenu() const { return FMenu.get(); }

private:
  bool readDefaultApp(QString &Program, QString &Parameters) const;
  void addAppItems(QMenu *Menu, bool WithIcons);
  QString focusedFile() const;
  QStringList selectedFiles() const;
  void runPlan(const TAppLinkPlan &Plan);

  TActionDataModule &FModule;
  std::unique_ptr<QMenu> FMenu;
  std::unique_ptr<QMenu> FToolbarMenu;
};
