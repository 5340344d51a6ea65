#pragma once

#include <QFrame>

class IWizardMainForm;

// A page of a wizard. Each page answers with the page-list index of the page before and after
// it: 9999 finishes the wizard there (next only), -1 disables the button. A descendant builds its
// controls and then calls PageCreated(), which styles the wizard and translates the page by its
// objectName.
class TAbstractWizardPageFrame : public QFrame
{
  Q_OBJECT

public:
  TAbstractWizardPageFrame(QWidget *Wizard, const QString &Name);

  virtual int GetPreviousPageIndex() = 0;
  virtual int GetNextPageIndex() = 0;
  IWizardMainForm *GetWizardMainForm() const;

  // How far the page's contents are scrolled up; a page taller than the wizard's page area can
  // be scrolled with the mouse wheel. Never below 0 nor past the last child.
  int VertScrollPosition() const { return FVertScrollPosition; }
  void SetVertScrollPosition(int Value);

protected:
  void PageCreated();
  virtual void PageHook() {}

private:
  QWidget *FWizard;
  int FVertScrollPosition = 0;
};
