#pragma once

// The template designer: which fields the tag editor shows, on which tab and in which order. The
// frame edits an in-memory copy of one layout template (tabs with their ids, the active fields of
// every tab, the unused fields) and writes it back as a layout template file.

#include "tageditor/templates/FieldNameTranslatorUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QList>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class TTagEditorAdjustWizardPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  // Loads the layout template in use (the built-in one when there is none yet).
  explicit TTagEditorAdjustWizardPageFrame(QWidget *Wizard);

  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override { return 9999; }

  // Both make FileName the layout template in use. Load repairs and upgrades the file first;
  // Save gives it the extension ".xml". Errors raise EDTETemplateError (the lists stay as they
  // were on a failed load).
  void LoadTemplate(const QString &FileName);
  void SaveTemplate(const QString &FileName, const QString &Description);
  void SaveToCurrentFile();
  QString CurrentFile() const { return FFileName; }
  QString CurrentDescription() const { return FDescription; }

  // The id of the first tab of that name; -1 for an empty name or none.
  int GetTabID(const QString &TabName) const;
  // An index outside the tabs selects none: the active list then shows no field.
  void SelectTab(int Index);
  int SelectedTab() const { return FSelected; }
  QStringList TabNames() const;
  QList<int> TabIds() const { return FTabIds; }

  // The commands of the buttons.
  void NewTab();
  void RenameTab();
  void DeleteTab();
  void MoveTabUp() { ExchangeTabs(FSelected, FSelected - 1); }
  void MoveTabDown() { ExchangeTabs(FSelected, FSelected + 1); }
  void ExchangeTabs(int A, int B);
  void AddSelected();
  void AddAll();
  void RemoveSelected();
  void RemoveAll();
  void MoveUp();
  void MoveDown();
  void LoadTemplateFromList();
  void SaveTemplateToList();

  QTreeWidget *UnusedList() const { return FUnused; }
  QTreeWidget *ActiveList() const { return FActive; }
  QComboBox *TabsComboBox() const { return FTabsCombo; }
  QLabel *TemplateNameLabel() const { return FTemplateName; }
  // The codes of the selected tab's fields in their order, and of the unused fields.
  QStringList ActiveCodes() const;
  QStringList UnusedCodes() const;

  enum TCommand {
    cmNewTab,
    cmRenameTab,
    cmDeleteTab,
    cmMoveTabUp,
    cmMoveTabDown,
    cmAddSelected,
    cmRemoveAll,
    cmRemoveSelected,
    cmAddAll,
    cmMoveUp,
    cmMoveDown,
    cmLoadTemplate,
    cmSaveTemplate,
    cmCount
  };
  QAction *Action(TCommand Command) const { return FActions[Command]; }

  // Where a tab name is asked: Caption, Prompt and the proposed text in Value; false cancels.
  // By default the desktop's input box.
  using TTextAsker = std::function<bool(const QString &Caption, const QString &Prompt, QString &Value)>;
  void SetTextAsker(TTextAsker Asker) { FAskText = std::move(Asker); }

  // The nine pictures of the tag kinds, in the order of the icon legend.
  static QPixmap TagKindPixmap(int Kind);
  static QPixmap TagSupportPixmap(const TTEFieldTagSupport &Support);

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  QAction *makeAction(TCommand Command, const QString &Caption, const QString &Hint,
                      void (TTagEditorAdjustWizardPageFrame::*Slot)());
  QTreeWidget *makeList(const QString &Name);
  QTreeWidgetItem *makeNode(const QString &Code, int Type, int TabId) const;
  // The id of the selected position (not of the first tab of its name); -1 without a selection.
  int selectedTabId() const;
  void showTabFields();
  void sortUnused();
  // Moves the nodes into the active list after its last visible node with the selected tab's id.
  void activate(const QList<QTreeWidgetItem *> &Nodes);
  void deactivate(const QList<QTreeWidgetItem *> &Nodes);
  void moveSelectedFields(int Step);
  void updateTabButtons();
  void updateFieldButtons();
  void showTemplateName();
  bool askTabName(const QString &Caption, QString &Name);

  TTEFieldNameTranslator FTranslator;
  QList<int> FTabIds;
  int FSelected = -1;
  QString FFileName;
  QString FDescription;
  TTextAsker FAskText;
  QAction *FActions[cmCount] = {};
  QPushButton *FButtons[cmCount] = {};
  QLabel *FTipPicture = nullptr;
  QLabel *FTips[3] = {};
  QLabel *FTabsLabel = nullptr;
  QComboBox *FTabsCombo = nullptr;
  QLabel *FUnusedCaption = nullptr;
  QLabel *FActiveCaption = nullptr;
  QTreeWidget *FUnused = nullptr;
  QTreeWidget *FActive = nullptr;
  QLabel *FTemplateLabel = nullptr;
  QLabel *FTemplateName = nullptr;
  QGroupBox *FLegend = nullptr;
};

// The modal "Edit Tag Editor Template" dialog around the designer.
class TTagEditorAdjustTemplateForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TTagEditorAdjustTemplateForm(QWidget *Parent = nullptr);

  // Opens the designer on the tab at TabIndex; true when OK saved the template (to the file and
  // description last loaded or saved).
  static bool Execute(int TabIndex, QWidget *Parent = nullptr);

  TTagEditorAdjustWizardPageFrame *Frame() const { return FFrame; }
  QPushButton *OKButton() const { return FOK; }
  QPushButton *CancelButton() const { return FCancel; }

  // OK: saves; a template that cannot be written is named in a message and the dialog stays.
  void accept() override;

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  TTagEditorAdjustWizardPageFrame *FFrame;
  QPushButton *FOK;
  QPushButton *FCancel;
};
