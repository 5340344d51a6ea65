#pragma once

// A list of rows on an Options page with its "Add", "Edit" and "Remove" buttons: choosing a row
// enables Edit and Remove; a double click or Enter edits the chosen row and adds one when none is
// chosen; Insert adds; Delete removes the chosen rows.

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QHBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TOptionsList : public QObject
{
public:
  TOptionsList(QBoxLayout *Layout, const char *ListName, const QStringList &Columns, const char *AddName,
               const char *EditName, const char *RemoveName, QObject *Parent);

  QTreeWidget *List() const { return FList; }
  QPushButton *AddButton() const { return FAdd; }
  QPushButton *EditButton() const { return FEdit; }
  QPushButton *RemoveButton() const { return FRemove; }
  // The row of buttons, for a page's further buttons.
  QHBoxLayout *Buttons() const { return FButtons; }

  // Each row holds one text per column.
  void SetRows(const QList<QStringList> &Rows);
  QList<QStringList> Rows() const;
  void AppendRow(const QStringList &Row);
  QTreeWidgetItem *Current() const;

  void Add();
  void Edit();
  void Remove();

  // Add appends what this gives (nothing when it returns false); Edit changes the row it is given.
  std::function<bool(QStringList &Row)> AskNew;
  std::function<bool(QStringList &Row)> AskChanged;
  // After the choice changed (the Edit and Remove rule already applied).
  std::function<void()> OnSelection;
  // After rows were removed.
  std::function<void()> OnRemoved;

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void selectionChanged();

  QTreeWidget *FList;
  QPushButton *FAdd;
  QPushButton *FEdit;
  QPushButton *FRemove;
  QHBoxLayout *FButtons;
};
