#pragma once

// The two small dialogs that ask for a name and refuse one that exists already: the name and
// comment of a database playlist, and the name of a folder or smart playlist.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TNewPlaylistDialogBaseForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  // Names: the existing playlists, one a line.
  TNewPlaylistDialogBaseForm(const QString &Names, const QString &Name, const QString &Comment, bool IsEdit,
                             QWidget *Parent = nullptr);

  // The names come from the playlist data module. Name and Comment take the fields after OK and
  // after Cancel alike; the modal result is returned.
  static int Execute(QString &Name, QString &Comment, bool IsEdit, QWidget *Parent = nullptr);

  QComboBox *NameComboBox() const { return FName; }
  QLineEdit *CommentEdit() const { return FComment; }
  QPushButton *OkButton() const { return FOk; }
  QLabel *WarningLabel() const { return FWarning; }
  QString NameText() const;

protected:
  void showEvent(QShowEvent *Event) override;

private:
  void nameChanged();

  QComboBox *FName;
  QLineEdit *FComment;
  QLabel *FWarningPicture;
  QLabel *FWarning;
  QPushButton *FOk;
  QString FStartingName;
  bool FEditing;
};

class TQueryFolderForm : public QDialog
{
  Q_OBJECT
public:
  explicit TQueryFolderForm(QWidget *Parent = nullptr);

  // ExistingNames one a line, compared without regard to case. True on OK, with Name as typed;
  // otherwise Name is empty.
  static bool Execute(const QString &Caption, const QString &LabelText, QString &Name, const QString &WarningText,
                      const QString &ExistingNames, QWidget *Parent = nullptr);

  void Setup(const QString &Caption, const QString &LabelText, const QString &Name, const QString &WarningText,
             const QString &ExistingNames);
  QLineEdit *NameEdit() const { return FName; }
  QPushButton *OkButton() const { return FOk; }
  QLabel *WarningLabel() const { return FWarning; }

private:
  void nameChanged();

  QLabel *FText;
  QLineEdit *FName;
  QLabel *FWarningPicture;
  QLabel *FWarning;
  QPushButton *FOk;
  QStringList FNames;
};
