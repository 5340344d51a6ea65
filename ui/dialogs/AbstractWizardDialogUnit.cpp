#include "ui/dialogs/AbstractWizardDialogUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/look/VXAStyleManagerClassUnit.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QWheelEvent>

namespace {
// The bottom strip below the page area: bevel and buttons.
constexpr int kBottomStrip = 42;
constexpr int kHeaderHeight = 64;
constexpr char kNoPageName[] = "{56BEBD2C-B64E-475F-861F-B7DCFCD9CCD6}";
} // namespace

TAbstractWizardDialog::TAbstractWizardDialog(QWidget *Parent, bool Flag, const QString &Name) : QDialog(Parent)
{
  setObjectName(Name);
  setWindowTitle(QStringLiteral("AbstractWizardDialog"));
  setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint);
  resize(517, 384);

  FTopHeaderPanel = new TVXAHeaderPanel(this);
  FTopHeaderPanel->setGeometry(0, 0, 517, kHeaderHeight);
  FTopHeaderPanel->SetGradientLine(true);
  FEmbedPanel = new QFrame(this);
  FEmbedPanel->setObjectName(QStringLiteral("EmbedPanel"));
  FEmbedPanel->setGeometry(0, kHeaderHeight, 517, 282);
  FBevel1 = new QFrame(this);
  FBevel1->setObjectName(QStringLiteral("Bevel1"));
  FBevel1->setFrameShape(QFrame::HLine);
  FBevel1->setFrameShadow(QFrame::Sunken);
  FPreviousButton = new QPushButton(QStringLiteral("< &Back"), this);
  FPreviousButton->setObjectName(QStringLiteral("PreviousButton"));
  FPreviousButton->setEnabled(false);
  FNextButton = new QPushButton(QStringLiteral("&Next >"), this);
  FNextButton->setObjectName(QStringLiteral("NextButton"));
  FNextButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  connect(FPreviousButton, &QPushButton::clicked, this, [this] { GoBack(); });
  connect(FNextButton, &QPushButton::clicked, this, [this] { GoNext(); });
  connect(FCancelButton, &QPushButton::clicked, this, [this] { done(mrCancel); });

  FShowPageBeforeFinish = Flag;
  GetVXAStyleManager().ApplyStyle(this, 0);
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("AbstractWizardDialog"));
  TLumoraTranslationEngine::GetInstance().TranslateForm(this);
}

TAbstractWizardDialog::~TAbstractWizardDialog() { qDeleteAll(FPages); }

void TAbstractWizardDialog::resizeEvent(QResizeEvent *Event)
{
  QDialog::resizeEvent(Event);
  const int w = width(), h = height();
  FTopHeaderPanel->resize(w, kHeaderHeight);
  FEmbedPanel->setGeometry(0, FEmbedPanel->y(), w, h - kBottomStrip - FEmbedPanel->y());
  FBevel1->setGeometry(0, h - 38, w, 2);
  FPreviousButton->setGeometry(w - 249, h - 32, 75, 25);
  FNextButton->setGeometry(w - 169, h - 32, 75, 25);
  FCancelButton->setGeometry(w - 81, h - 32, 75, 25);
  if (FCurrentFrame && FCurrentFrame->parentWidget() == FEmbedPanel)
    FCurrentFrame->setGeometry(FEmbedPanel->rect());
}

void TAbstractWizardDialog::AddPage(TAbstractWizardPageFrame *Frame, const QString &Title, const QString &InfoCaption)
{
  FPages.append(new TWizardFrame{Frame, Title, InfoCaption, Frame->objectName()});
}

void TAbstractWizardDialog::ReplacePage(const QString &Name, TAbstractWizardPageFrame *Frame)
{
  for (TWizardFrame *entry : FPages) {
    if (entry->FrameName == Name)
      entry->Frame = Frame;
  }
}

QString TAbstractWizardDialog::GetCurrentPageName() const
{
  return FCurrentFrame ? FCurrentFrame->objectName() : QString::fromLatin1(kNoPageName);
}

bool TAbstractWizardDialog::IsCurrentPage(const QString &Name) const
{
  return FCurrentFrame && FCurrentFrame->objectName() == Name;
}

bool TAbstractWizardDialog::validIndex(int Index) const { return Index >= 0 && Index < FPages.size(); }

void TAbstractWizardDialog::showEvent(QShowEvent *Event)
{
  QDialog::showEvent(Event);
  if (!FStarted) {
    FStarted = true;
    StartWizard();
  }
}

void TAbstractWizardDialog::StartWizard()
{
  showHeader(false);
  ShowCurrentPage();
}

void TAbstractWizardDialog::showHeader(bool Show)
{
  if (Show) {
    if (FTopHeaderPanel->isVisible() && FEmbedPanel->y() == kHeaderHeight)
      return;
    FTopHeaderPanel->move(0, 0);
    FTopHeaderPanel->show();
    FEmbedPanel->setGeometry(0, kHeaderHeight, width(), height() - kBottomStrip - kHeaderHeight);
  } else {
    FTopHeaderPanel->hide();
    FEmbedPanel->setGeometry(0, 0, width(), height() - kBottomStrip);
  }
  if (FCurrentFrame && FCurrentFrame->parentWidget() == FEmbedPanel)
    FCurrentFrame->setGeometry(FEmbedPanel->rect());
}

void TAbstractWizardDialog::EmbedCurrentPage()
{
  if (!validIndex(FPageIndex))
    return;
  TAbstractWizardPageFrame *frame = FPages[FPageIndex]->Frame;
  frame->setParent(FEmbedPanel);
  frame->setGeometry(FEmbedPanel->rect());
  frame->show();
  FCurrentFrame = frame;
}

void TAbstractWizardDialog::ShowCurrentPage()
{
  if (!validIndex(FPageIndex)) {
    LogMessage(QStringLiteral("Wizard %1: no page %2").arg(objectName()).arg(FPageIndex), llError);
    return;
  }
  const TWizardFrame &entry = *FPages[FPageIndex];
  showHeader(!entry.Title.isEmpty() || !entry.InfoCaption.isEmpty());
  const int next = entry.Frame->GetNextPageIndex();
  FPreviousButton->setEnabled(entry.Frame->GetPreviousPageIndex() != -1);
  FNextButton->setEnabled(next != -1);
  UpdateNextCaption(false);
  if (entry.FrameName != FLastShownName || ReshowSamePage) {
    FCurrentFrame = entry.Frame;
    FCurrentFrame->setParent(FEmbedPanel);
    FCurrentFrame->setGeometry(FEmbedPanel->rect());
    FCurrentFrame->show();
    FCurrentFrame->raise();
    FTopHeaderPanel->SetTitle(entry.Title);
    FTopHeaderPanel->SetInfoCaption(entry.InfoCaption);
  }
  FLastShownName = GetCurrentPageName();
}

void TAbstractWizardDialog::hideCurrentPage(bool Force)
{
  if (FPageIndex == kFinishIndex || !FCurrentFrame)
    return;
  if (!Force && validIndex(FPageIndex) && FPages[FPageIndex]->FrameName == FLastShownName)
    return;
  FCurrentFrame->hide();
  FCurrentFrame->setParent(this);
}

void TAbstractWizardDialog::UpdateNextCaption(bool ForceFinish)
{
  const bool finish =
      ForceFinish || (validIndex(FPageIndex) && FPages[FPageIndex]->Frame->GetNextPageIndex() == kFinishIndex);
  const TLumoraTranslationEngine &engine = TLumoraTranslationEngine::GetInstance();
  FNextButton->setText(finish ? engine.GetMiscString(34) : engine.GetMiscString(33));
}

void TAbstractWizardDialog::GoNext()
{
  if (FNextButton->isEnabled() && FCurrentFrame) {
    if (auto *validation = dynamic_cast<IWizardPageValidation *>(FCurrentFrame)) {
      QString error;
      if (!validation->CanLeavePage(error)) {
        MessageDlg(error, mtError, mbOK);
        return;
      }
    }
  }
  if (FPageIndex == kFinishIndex) {
    close();
    return;
  }
  const int next = validIndex(FPageIndex) ? FPages[FPageIndex]->Frame->GetNextPageIndex() : -1;
  // A page that enables Next without a next page would send the wizard outside its page list.
  if (next != kFinishIndex && !validIndex(next)) {
    LogMessage(QStringLiteral("Wizard %1: page %2 has no next page %3").arg(objectName()).arg(FPageIndex).arg(next),
               llError);
    return;
  }
  FGoingForward = true;
  FPageIndex = next;
  if (OnNextPage)
    OnNextPage(this);
  if (FPageIndex == kFinishIndex) {
    Finish();
  } else {
    hideCurrentPage(false);
    ShowCurrentPage();
  }
}

void TAbstractWizardDialog::GoBack()
{
  const int previous = validIndex(FPageIndex) ? FPages[FPageIndex]->Frame->GetPreviousPageIndex() : -1;
  if (!validIndex(previous)) {
    LogMessage(
        QStringLiteral("Wizard %1: page %2 has no previous page %3").arg(objectName()).arg(FPageIndex).arg(previous),
        llError);
    return;
  }
  FGoingForward = false;
  FPageIndex = previous;
  if (OnPreviousPage)
    OnPreviousPage(this);
  FNextButton->setText(TLumoraTranslationEngine::GetInstance().GetMiscString(33));
  hideCurrentPage(false);
  ShowCurrentPage();
}

void TAbstractWizardDialog::GotoPage(int Index)
{
  hideCurrentPage(true);
  FPageIndex = Index;
  ShowCurrentPage();
}

void TAbstractWizardDialog::NextPage()
{
  hideCurrentPage(false);
  ++FPageIndex;
  ShowCurrentPage();
}

void TAbstractWizardDialog::PreviousPage()
{
  hideCurrentPage(false);
  --FPageIndex;
  ShowCurrentPage();
}

void TAbstractWizardDialog::SetExtraCaption(const QString &Text) { FTopHeaderPanel->SetExtraCaption(Text); }

void TAbstractWizardDialog::DisableDefaultButtons()
{
  FNextButton->setDefault(false);
  FNextButton->setAutoDefault(false);
  FCancelButton->setAutoDefault(false);
  FEscapeCancels = false;
}

void TAbstractWizardDialog::keyPressEvent(QKeyEvent *Event)
{
  if (const int command = DialogClipboardKey(Event)) {
    command == 1 ? WizardHook1() : WizardHook2();
    Event->accept();
    return;
  }
  if (!FEscapeCancels && Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
    Event->ignore();
    return;
  }
  QDialog::keyPressEvent(Event);
}

void TAbstractWizardDialog::SetBackEnabled(bool Value) { FPreviousButton->setEnabled(Value); }
void TAbstractWizardDialog::SetNextEnabled(bool Value) { FNextButton->setEnabled(Value); }
bool TAbstractWizardDialog::IsNextEnabled() const { return FNextButton->isEnabled(); }

void TAbstractWizardDialog::wheelEvent(QWheelEvent *Event)
{
  if (auto *wheel = dynamic_cast<IWizardPageMouseWheel *>(FCurrentFrame)) {
    wheel->MouseWheel(Event->angleDelta().y());
    Event->accept();
    return;
  }
  if (FCurrentFrame) {
    const int delta = Event->angleDelta().y();
    if (delta != 0) {
      FCurrentFrame->SetVertScrollPosition(FCurrentFrame->VertScrollPosition() + (delta < 0 ? 24 : -24));
      Event->accept();
      return;
    }
  }
  QDialog::wheelEvent(Event);
}
