// The music library's filter panel: what it narrows the tree by, and where it is kept.

#include "browser/library/MusicLibraryFilterPanelUnit.h"

#include "core/EventCodes.h"
#include "browser/filters/FilterFrameUnit.h"
#include "browser/library/CustomBrowserViewFrameUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "ui/controls/FeCapPnl.h"

#include <QAction>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Embeds the filter frame in the browser frame and turns its selection into the SQL condition held
// in FFrame.FFilter. Restore and Apply both copy that condition over, and Apply then refreshes the
// tree and saves the filter. The Apply and Reset buttons trigger the frame's named actions instead
// of calling the methods here, while HandleEvent reacts to browser events.
constexpr const char *kFilterFile = "MediaLibrary.xml";

QString filterFile() { return QLatin1String(kFilterFile); }

} // namespace

TMusicLibraryFilterPanel::TMusicLibraryFilterPanel(TCustomBrowserViewFrame &Frame) : FFrame(Frame)
{
  FFilterFrame = new TFilterFrame(&FFrame);
  // Index 1 places the panel after the layout's first item; with any other layout type it is not
  // inserted.
  if (auto *box = qobject_cast<QVBoxLayout *>(FFrame.layout()))
    box->insertWidget(1, FFilterFrame);
  // Looked up on each call, so the panel follows a change of collection and gets null while there
  // is none.
  FFilterFrame->SetConnection([this]() -> TAdoConnection * {
    return FFrame.FServices.Collection ? &FFrame.FServices.Collection->DBEConnection() : nullptr;
  });
  QObject::connect(FFilterFrame->ApplyButton(), &QPushButton::clicked, &FFrame, [this] {
    if (QAction *apply = FFrame.FindAction(QStringLiteral("ApplyFilterAction")))
      apply->trigger();
  });
  QObject::connect(FFilterFrame->ResetButton(), &QPushButton::clicked, &FFrame, [this] {
    if (QAction *reset = FFrame.FindAction(QStringLiteral("ResetFilterAction")))
      reset->trigger();
  });
  QObject::connect(FFilterFrame->CaptionPanel(), &TFECustomCaptionPanel::CollapseBtnClick, &FFrame, [this] {
    if (L2Global())
      L2Global()->Settings().SetCVFilterCollapsed(FFilterFrame->CaptionPanel()->Collapsed());
  });
  // Hiding is left to HandleEvent, which acts on this event code.
  QObject::connect(FFilterFrame->CaptionPanel(), &TFECustomCaptionPanel::BtnClick, &FFrame,
                   [] { FireBrowserEvent(BrowserEvent::evLibraryFilterHidden, -1); });
}

void TMusicLibraryFilterPanel::Restore()
{
  if (!FFilterFrame || !L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  FFilterFrame->CaptionPanel()->ReadThemeColors();
  FFilterFrame->CaptionPanel()->SetCollapsed(settings.GetCVFilterCollapsed());
  FFilterFrame->setVisible(settings.GetCVFilter());
  FFilterFrame->CaptionPanel()->setVisible(true);
  // A failure to load the volumes is shown, and the stored filter is still restored afterwards.
  try {
    FFilterFrame->LoadVolumes();
  } catch (const std::exception &error) {
    FFrame.showError(error);
  }
  FFilterFrame->RestoreMediaLibraryFilter();
  FFrame.FFilter = FFilterFrame->GetFilterSQL();
}

void TMusicLibraryFilterPanel::Apply()
{
  // Without a panel the tree is still refreshed, under the condition the frame already has.
  if (!FFilterFrame) {
    FFrame.RefreshAction();
    return;
  }
  // The selection is stored before the SQL is read, and FFilter is set before the refresh that
  // uses it.
  FFilterFrame->StoreSelection();
  FFrame.FFilter = FFilterFrame->GetFilterSQL();
  FFrame.RefreshAction();
  FFilterFrame->SaveFilter(filterFile());
}

void TMusicLibraryFilterPanel::Reset()
{
  if (FFilterFrame)
    FFilterFrame->ResetFilter();
  // Apply also saves the cleared filter, overwriting the stored one.
  Apply();
}

void TMusicLibraryFilterPanel::HandleEvent(quint8 Code)
{
  if (!FFilterFrame)
    return;
  switch (Code) {
  case BrowserEvent::evLocateInLibrary: // a locate request shows the whole collection
  case BrowserEvent::evManagementFinished:
    // Clears and saves without Apply, so no refresh starts here.
    FFilterFrame->ResetFilter();
    FFilterFrame->SaveFilter(filterFile());
    break;
  case BrowserEvent::evDatabaseReplaced:
  case BrowserEvent::evLibraryRemoved:
  case BrowserEvent::evVolumeRemoved:
  case BrowserEvent::evLibraryAdded:
  case BrowserEvent::evVolumeAdded:
  case BrowserEvent::evLibraryChanged:
  case BrowserEvent::evLibraryVolumeChanged: FFilterFrame->ReloadVolumes(false); break;
  case BrowserEvent::evLibraryFilterShown:
    FFilterFrame->CaptionPanel()->setVisible(true);
    FFilterFrame->setVisible(true);
    break;
  case BrowserEvent::evLibraryFilterHidden: FFilterFrame->setVisible(false); break;
  default: break;
  }
}
