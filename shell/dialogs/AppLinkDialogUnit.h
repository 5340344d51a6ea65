#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <functional>

class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// "External Applications": one entry of the external applications (description, program,
// parameters), with templates that fill the three fields for known tools. The caller fills the
// fields for an edit and reads them back after OK; the dialog touches no table.
class TAppLinkDialogForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TAppLinkDialogForm(QWidget *Parent = nullptr);

  QLineEdit *DescriptionEdit() const { return FDescriptionEdit; }
  QLineEdit *TargetEdit() const { return FTargetEdit; }
  QLineEdit *ParametersEdit() const { return FParametersEdit; }
  QPushButton *OKButton() const { return FOKButton; }
  QMenu *TemplatesMenu() const { return FTemplatesMenu; }

  // OK only with a description and a target that is an existing executable file.
  void CheckValid();
  // "Browse...": the chosen program goes into the target.
  void BrowseAction();
  // Template Index (0 to 5, in menu order): the user locates the program; only then are the
  // three fields set.
  void ApplyTemplate(int Index);

  // Asks for a program file (title, filter); empty when cancelled. Replaceable in tests.
  std::function<QString(const QString &Title, const QString &Filter)> ChooseFile;

private:
  QLineEdit *FDescriptionEdit;
  QLineEdit *FTargetEdit;
  QLineEdit *FParametersEdit;
  QPushButton *FOKButton = nullptr;
  QPushButton *FCancelButton = nullptr;
  QMenu *FTemplatesMenu;
};
