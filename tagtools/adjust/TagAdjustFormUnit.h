#pragma once

// "Action Manager": building, loading, saving and running lists of tag-adjust actions; "Select
// Action" with its option forms; and the list of the user's saved scripts behind the script menu.

#include "tagtools/adjust/TagActionModelUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QWidget>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTreeWidget;

// ---- Option forms of "Select Action"

class TTagAdjustOptionForm : public QWidget
{
  Q_OBJECT
public:
  TTagAdjustOptionForm(const QString &Name, const QString &Caption, QWidget *Parent);

protected:
  QGroupBox *FGroup;
};

// A drop-down list of the captions of one code table, sorted, turning captions into codes.
class TTagAdjustFieldCombo
{
public:
  static QComboBox *Create(const QString &Name, const TTagActionCaptionList &Captions, QWidget *Parent);
  static int Code(const QComboBox *Combo, const TTagActionCaptionList &Captions);
  static void Show(QComboBox *Combo, const TTagActionCaptionList &Captions, int Code);
};

class TTagAdjustSelectTagFieldForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  explicit TTagAdjustSelectTagFieldForm(QWidget *Parent);
  QComboBox *FieldComboBox;
  QLineEdit *ContentEdit;
};

class TTagAdjustSelectTagDeleteFieldForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  explicit TTagAdjustSelectTagDeleteFieldForm(QWidget *Parent);
  QComboBox *FieldComboBox;
};

class TTagAdjustSelectTagDeleteForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  explicit TTagAdjustSelectTagDeleteForm(QWidget *Parent);
  // In DeleteType order from 1: ID3v1, ID3v2, Lyrics3v2, APEv2, Vorbis Comments, WMA/ASF.
  QList<QRadioButton *> RadioButtons;
  quint8 DeleteType() const;
  void SetDeleteType(quint8 Type);
};

// The two field lists of a switch or a copy.
class TTagAdjustTwoFieldsForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  TTagAdjustTwoFieldsForm(const QString &Name, const QString &Caption, const QString &First, const QString &Second,
                          QWidget *Parent);
  QComboBox *FirstComboBox;
  QComboBox *SecondComboBox;
};

class TTagAdjustSwitchTagsForm : public TTagAdjustTwoFieldsForm
{
  Q_OBJECT
public:
  explicit TTagAdjustSwitchTagsForm(QWidget *Parent);
};

class TTagAdjustCopyFiledsForm : public TTagAdjustTwoFieldsForm
{
  Q_OBJECT
public:
  explicit TTagAdjustCopyFiledsForm(QWidget *Parent);
};

class TTagAdjustCopyTagsOptionsForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  explicit TTagAdjustCopyTagsOptionsForm(QWidget *Parent);
  QRadioButton *OverwriteRadioButton;
  QRadioButton *OverwriteEmptyRadioButton;
};

class TTagAdjustNoOptionsForm : public TTagAdjustOptionForm
{
  Q_OBJECT
public:
  explicit TTagAdjustNoOptionsForm(QWidget *Parent);
};

// ---- "Select Action"

class TTagAdjustSelectActionForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  explicit TTagAdjustSelectActionForm(QWidget *Parent = nullptr);

  // Result's type stays 0 unless the dialog is left with OK on an action whose fields are chosen.
  static int Execute(const TTagActionObject &Current, TTagActionObject &Result, QWidget *Parent = nullptr);

  void SetAction(const TTagActionObject &Action);
  TTagActionObject GetAction() const;

  QComboBox *ActionComboBox() const { return FActionCombo; }
  QStackedWidget *ActionEmbedPanel() const { return FPanel; }
  QPushButton *OKButton() const { return FOK; }
  TTagAdjustSelectTagFieldForm *SelectTagFieldForm() const { return FTagField; }
  TTagAdjustSelectTagDeleteFieldForm *SelectTagDeleteFieldForm() const { return FDeleteField; }
  TTagAdjustSelectTagDeleteForm *SelectTagDeleteForm() const { return FDeleteTag; }
  TTagAdjustSwitchTagsForm *SwitchTagsForm() const { return FSwitch; }
  TTagAdjustCopyFiledsForm *CopyFieldsForm() const { return FCopyFields; }
  TTagAdjustCopyTagsOptionsForm *CopyTagsOptionsForm() const { return FCopyTags; }
  TTagAdjustNoOptionsForm *NoOptionsForm() const { return FNoOptions; }
  QWidget *ShownOptionForm() const;

private:
  void ActionComboBoxChange();

  QComboBox *FActionCombo;
  QStackedWidget *FPanel;
  QPushButton *FOK;
  TTagAdjustSelectTagFieldForm *FTagField;
  TTagAdjustSelectTagDeleteFieldForm *FDeleteField;
  TTagAdjustSelectTagDeleteForm *FDeleteTag;
  TTagAdjustSwitchTagsForm *FSwitch;
  TTagAdjustCopyFiledsForm *FCopyFields;
  TTagAdjustCopyTagsOptionsForm *FCopyTags;
  TTagAdjustNoOptionsForm *FNoOptions;
};

// ---- "Action Manager"

class TTagAdjustForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  explicit TTagAdjustForm(QWidget *Parent = nullptr);

  // On "Run" the list is saved as a temporary script whose path ScriptFile receives.
  static int Execute(QString &ScriptFile, QWidget *Parent = nullptr);
  // A new script in the private temporary folder, named "Autosaved template".
  QString GetScriptFile() const;

  TL2ActionManager &Actions() { return FActions; }
  QTreeWidget *VST() const { return FList; }
  QAction *Action(const char *Name) const;
  QPushButton *OKButton() const { return FRun; }

  void AddActionExecute();
  void EditActionExecute();
  void RemoveActionExecute();
  void ClearActionExecute();
  void UpActionExecute();
  void DownActionExecute();
  void LoadActionScriptActionExecute();
  void SaveActionScriptActionExecute();
  void UpdateActions();

private:
  void FillList(int Focused);
  int FocusedRow() const;
  void accept() override;

  TL2ActionManager FActions;
  QTreeWidget *FList;
  QPushButton *FRun;
  QString FScriptFile;
};

// ---- The saved scripts

struct TActionManagerItem
{
  QString Caption;
  QString FileName;
};

class TActionManager
{
public:
  // Lists the scripts of the "Action Manager" template folder, creating the folder when missing.
  void Refresh();
  int GetCount() const { return int(FItems.size()); }
  const TActionManagerItem &GetItem(int Index) const { return FItems.at(Index); }

private:
  QList<TActionManagerItem> FItems;
};

// The one list of the process, refreshed on first use.
TActionManager &GetActionManager();
