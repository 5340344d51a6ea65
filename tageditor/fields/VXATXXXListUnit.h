#pragma once

#include "tageditor/fields/VXAListControlUnit.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// Adds or edits one user-defined text: a description and a text.
class TTXXXEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TTXXXEditForm(QWidget *Parent = nullptr);

  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLineEdit *ContentEdit() const { return FContentEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // On OK both texts take the edits' texts and the result is true; otherwise they stay.
  static bool Execute(QString &Description, QString &Content, QWidget *Parent = nullptr);

private:
  QLineEdit *FDescriptionEdit;
  QLineEdit *FContentEdit;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

// The user-defined text frames of a file: one row per description and text.
class TVXATXXXList : public TVXAListControl
{
  Q_OBJECT

public:
  explicit TVXATXXXList(QWidget *Parent = nullptr);

  // Unless a row has exactly this description and text.
  void AddItem(const QString &Description, const QString &Text);
  void MarkLoaded();
  // A locked list keeps its rows.
  void Clear();
  void Add();
  // The first selected row; nothing without one.
  void Edit();
  void Remove();
  QString CurrentDescription() const;
  QString CurrentText() const;
  // Every row's description and text, so that an edit of either counts as a change.
  QString Content() const;
  bool State() const override;

protected:
  bool listKey(QKeyEvent *Event) override;
  void listDoubleClick(QTreeWidgetItem *Item) override;

private:
  void appendRow(const QString &Description, const QString &Text);

  QString FLoadedText;
  int FLoadedCount = 0;
};
