#pragma once

#include <QString>

#include <memory>

class TTagEditorWizardDialog;
class TXMLDTETemplateType;

// The tag editor's page as a layout template builds it: its tabs and fields, and the templates
// menu that rebuilds it keeping the locks.
class TTagEditorLayout
{
public:
  explicit TTagEditorLayout(TTagEditorWizardDialog &Dialog);

  // The program's layout template, repaired and brought up to date by the template manager; without
  // one the built-in template is written as "dtegenerated.xml" and becomes the one in use.
  static std::unique_ptr<TXMLDTETemplateType> LoadLayoutTemplate();
  // Builds the page from a template's text; the dialog starts with the program's layout template.
  void BuildFromTemplate(TXMLDTETemplateType &Template);
  // The "Templates" menu: "Edit Template" and the layout templates by their descriptions.
  void FillTemplatesMenu();
  // Makes FileName the layout in use: the current file's changes are kept and shown in it.
  void ChooseTemplate(const QString &FileName);
  // "Edit Template": the template designer on the tab shown; after OK the page shows the saved
  // layout with the current file's changes and locks, on the same tab when it still exists.
  void EditTemplate();
  // Builds the page from the layout in use again (the current page saved before): the locked
  // fields of the new layout keep their locks and values.
  void RebuildKeepingLocks();

private:
  TTagEditorWizardDialog &FDialog;
};
