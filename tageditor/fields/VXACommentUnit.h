#pragma once

#include "tageditor/fields/VXAListControlUnit.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Adds or edits one comment. A description another comment of the file already uses is refused:
// saving it would overwrite that comment.
class TCOMMEditForm : public QDialog
{
  Q_OBJECT

public:
  explicit TCOMMEditForm(QWidget *Parent = nullptr);

  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QPlainTextEdit *ContentMemo() const { return FContentMemo; }
  QLabel *WarningImage() const { return FWarningImage; }
  QLabel *WarningLabel() const { return FWarningLabel; }
  QPushButton *OKButton() const { return FOKButton; }
  QPushButton *CancelButton() const { return FCancelButton; }

  // UsedDescriptions: one a line. The modal result; on OK (1) the new description and the text,
  // trimmed, else both empty.
  static int Execute(const QString &Description, const QString &Content, const QString &UsedDescriptions,
                     QString &NewDescription, QString &NewContent, QWidget *Parent = nullptr);

private:
  void changeHandler();

  QLineEdit *FDescriptionEdit;
  QPlainTextEdit *FContentMemo;
  QLabel *FWarningImage;
  QLabel *FWarningLabel;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
  QStringList FUsedDescriptions;
};

// The comment frames of a file: one row per description and text.
class TVXAComment : public TVXAListControl
{
  Q_OBJECT

public:
  explicit TVXAComment(QWidget *Parent = nullptr);

  void AddComment(const QString &Description, const QString &Text);
  // A locked list keeps its rows.
  void Clear();
  void BeginLoad();
  void MarkLoaded();
  // Whether the file shown can hold comment frames.
  void SetAllowAdd(bool Value) { FAllowAdd = Value; }
  QString CurrentDescription() const;
  QString CurrentText() const;
  void Add();
  void Edit();
  void Remove();
  // The descriptions of the rows not selected, one a line.
  QString GetUnselectedDescriptions() const;
  QString Content() const;
  bool State() const override;
  // The shown text of a comment: its first line, with "(...)" when more follow.
  static QString ShownText(const QString &Text);

protected:
  bool listKey(QKeyEvent *Event) override;
  void listDoubleClick(QTreeWidgetItem *Item) override;

private:
  bool mayAdd() const { return RowCount() > 1 || FAllowAdd; }
  void setRow(QTreeWidgetItem *Row, const QString &Description, const QString &Text);
  void sortBy(int Column);

  QString FLoadedText;
  bool FAllowAdd = false;
  int FSortColumn = -1;
  Qt::SortOrder FSortOrder = Qt::AscendingOrder;
};
