#pragma once

#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"

#include <QStringList>

class QComboBox;
class QGroupBox;
class QLabel;
class TOptionsList;
class TRegLumora;

// The lists of the filename-to-tag tool as the Options dialog edits them.
struct TFilenameToTagLists
{
  QStringList RemoveList;
  QStringList RemoveEndList;
  // Two parallel lists.
  QStringList ReplaceOriginals;
  QStringList ReplaceReplacements;
  QStringList UserTemplates;
  bool operator==(const TFilenameToTagLists &) const = default;
};

// The filename-to-tag settings object: its lists, its file and its template editor.
class IFilenameToTagSettings
{
public:
  virtual ~IFilenameToTagSettings() = default;
  virtual TFilenameToTagLists Lists() const = 0;
  virtual void SetLists(const TFilenameToTagLists &Lists) = 0;
  // Writes the lists to their file.
  virtual void SaveToFile() = 0;
  // The template editor; false when cancelled.
  virtual bool EditTemplate(QWidget *Parent, QString &Template) = 0;
};

// Filename to tag: the four lists and the tool's settings.
class TFilenameToTagPage : public TBoundOptionsPage
{
public:
  TFilenameToTagPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent = nullptr);

  // 0 remove, 1 remove-end, 2 replace, 3 user templates.
  TOptionsList &List(int Index) const { return *FLists[Index]; }
  void ShowList(int Index);

  TOptionsPrompts Prompts = TOptionsPrompts::Defaults();

protected:
  void AfterLoad() override;
  void AfterSave() override;

private:
  QComboBox *FChange;
  QLabel *FUnavailable;
  QGroupBox *FGroups[4];
  TOptionsList *FLists[4];
};
