#pragma once

#include "ui/dialogs/IWizardInterfaceUnit.h"

#include <QDialog>
#include <QList>

#include <functional>

class QFrame;
class QPushButton;
class TAbstractWizardPageFrame;

// One entry of a wizard's page list; the wizard owns the entry, not the page.
struct TWizardFrame
{
  TAbstractWizardPageFrame *Frame = nullptr;
  QString Title;
  QString InfoCaption;
  QString FrameName;
};

// The frame of every wizard: a header, the page area and Back, Next/Finish and Cancel. Derived
// wizards create their pages (owned by the wizard), add them in order and implement Finish.
class TAbstractWizardDialog : public QDialog, public IWizardMainForm
{
  Q_OBJECT

public:
  static constexpr int kFinishIndex = 9999;

  TAbstractWizardDialog(QWidget *Parent, bool Flag, const QString &Name = QStringLiteral("AbstractWizardDialog"));
  ~TAbstractWizardDialog() override;

  void AddPage(TAbstractWizardPageFrame *Frame, const QString &Title, const QString &InfoCaption);
  void ReplacePage(const QString &Name, TAbstractWizardPageFrame *Frame);
  QString GetCurrentPageName() const;
  TAbstractWizardPageFrame *CurrentFrame() const { return FCurrentFrame; }
  void EmbedCurrentPage();
  void SetExtraCaption(const QString &Text);
  // Enter no longer presses Next and Escape no longer cancels (for pages whose controls need both).
  void DisableDefaultButtons();
  bool GoingForward() const { return FGoingForward; }
  bool ReshowSamePage = true;
  bool ShowPageBeforeFinish() const { return FShowPageBeforeFinish; }
  void SetFinished(bool Value) { FFinished = Value; }
  QFrame *EmbedPanel() const { return FEmbedPanel; }

  std::function<void(TAbstractWizardDialog *)> OnNextPage;
  std::function<void(TAbstractWizardDialog *)> OnPreviousPage;

  // IWizardMainForm
  int GetPageIndex() const override { return FPageIndex; }
  int GetPageCount() const override { return int(FPages.size()); }
  bool IsFinished() const override { return FFinished; }
  void UpdateNextCaption(bool ForceFinish) override;
  void NextPage() override;
  void PreviousPage() override;
  bool IsCurrentPage(const QString &Name) const override;
  void GotoPage(int Index) override;
  void SetBackEnabled(bool Value) override;
  void SetNextEnabled(bool Value) override;
  void SetPageIndex(int Index) override { FPageIndex = Index; }
  bool IsNextEnabled() const override;
  QPushButton *GetNextButton() const override { return FNextButton; }
  QPushButton *GetBackButton() const override { return FPreviousButton; }
  QPushButton *GetCancelButton() const override { return FCancelButton; }
  TVXAHeaderPanel *GetHeaderPanel() const override { return FTopHeaderPanel; }
  void CloseWizard() override { close(); }

  virtual void GoNext();
  virtual void GoBack();
  virtual void ShowCurrentPage();
  virtual void StartWizard();

protected:
  virtual void Finish() = 0;
  // The wizard's copy (1) and paste (2) commands (the keys of DialogClipboardKey).
  virtual void WizardHook1() {}
  virtual void WizardHook2() {}
  void showEvent(QShowEvent *Event) override;
  // The clipboard keys, and Escape unless the default buttons were given up.
  void keyPressEvent(QKeyEvent *Event) override;
  void resizeEvent(QResizeEvent *Event) override;
  void wheelEvent(QWheelEvent *Event) override;

private:
  void hideCurrentPage(bool Force);
  void showHeader(bool Show);
  bool validIndex(int Index) const;

  QList<TWizardFrame *> FPages;
  int FPageIndex = 0;
  TAbstractWizardPageFrame *FCurrentFrame = nullptr;
  QString FLastShownName;
  bool FGoingForward = true;
  bool FShowPageBeforeFinish = false;
  bool FFinished = false;
  bool FStarted = false;
  bool FEscapeCancels = true;
  TVXAHeaderPanel *FTopHeaderPanel;
  QFrame *FEmbedPanel;
  QFrame *FBevel1;
  QPushButton *FPreviousButton;
  QPushButton *FNextButton;
  QPushButton *FCancelButton;
};
