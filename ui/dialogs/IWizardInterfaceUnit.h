#pragma once

#include <QString>

class QPushButton;
class TVXAHeaderPanel;

// What a wizard page may ask of its wizard.
class IWizardMainForm
{
public:
  virtual ~IWizardMainForm() = default;
  virtual int GetPageIndex() const = 0;
  virtual int GetPageCount() const = 0;
  virtual bool IsFinished() const = 0;
  virtual void UpdateNextCaption(bool ForceFinish) = 0;
  virtual void NextPage() = 0;
  virtual void PreviousPage() = 0;
  virtual bool IsCurrentPage(const QString &Name) const = 0;
  virtual void GotoPage(int Index) = 0;
  virtual void SetBackEnabled(bool Value) = 0;
  virtual void SetNextEnabled(bool Value) = 0;
  virtual void SetPageIndex(int Index) = 0;
  virtual bool IsNextEnabled() const = 0;
  virtual QPushButton *GetNextButton() const = 0;
  virtual QPushButton *GetBackButton() const = 0;
  virtual QPushButton *GetCancelButton() const = 0;
  virtual TVXAHeaderPanel *GetHeaderPanel() const = 0;
  virtual void CloseWizard() = 0;
};

// A page that may refuse to be left: false with the text to show.
class IWizardPageValidation
{
public:
  virtual ~IWizardPageValidation() = default;
  virtual bool CanLeavePage(QString &ErrorText) = 0;
};

// A page that handles the mouse wheel itself.
class IWizardPageMouseWheel
{
public:
  virtual ~IWizardPageMouseWheel() = default;
  virtual void MouseWheel(int Delta) = 0;
};
