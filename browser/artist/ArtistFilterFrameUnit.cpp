/*
 * Extends the common filter panel with four checkable conditions, arranged as two opposite pairs.
 * A click on one presses the panel's Apply button; GetFilterSQL then adds the pairs' conditions to
 * those of the base class. The check states travel to and from the settings as text lines,
 * together with the library, volume and checked volumes of the drop-down tree. The order of FItems
 * ties this together: the accessors, the SQL and the stored lines rely on it.
 */
#include "browser/artist/ArtistFilterFrameUnit.h"

#include "browser/filters/VXADropDownTreeUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "ui/controls/FeCapPnl.h"

#include <QAction>
#include <QGridLayout>
#include <QPushButton>
#include <QToolBar>

namespace ArtistFilterFrameUnit_cpp {

// Null until the global object exists. Saving then skips the settings, and restoring does nothing.
TRegLumora *artistFilterStore() { return L2Global() ? &L2Global()->Settings() : nullptr; }

// "A alone" decides; both or neither: no condition.
QString onlyOne(const QAction *A, const QAction *B, const char *WhenA, const char *WhenB)
{
  // With just Pictures checked the pair asks for artists with a picture. With both or neither
  // checked it would exclude no one, so it adds no SQL.
  if (A->isChecked() == B->isChecked())
    return QString();
  return QLatin1String(A->isChecked() ? WhenA : WhenB);
}

} // namespace ArtistFilterFrameUnit_cpp

using namespace ArtistFilterFrameUnit_cpp;

TArtistFilterFrame::TArtistFilterFrame(QWidget *Parent) : TFilterFrame(Parent)
{
  setObjectName(QStringLiteral("ArtistFilterFrame"));
  CaptionPanel()->SetCaption(QStringLiteral("Artist Browser Filter"));
  CaptionPanel()->SetCollapseButtonVisible(true);
  FToolbar = new QToolBar(CaptionPanel());
  FToolbar->setObjectName(QStringLiteral("TBXToolbar1"));
  FToolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The order here becomes the order of FItems and of the saved lines. Moving an entry would
  // change the meaning of stored states and of the accessors in the header.
  const struct
  {
    const char *Caption, *Hint, *Name;
  } items[] = {
      {"Pictures", "Show artists with pictures", "PicsTBXItem"},
      {"No Pictures", "Show artists without pictures", "NoPicsTBXItem"},
      {"Biography", "Show artists with a biography", "BioTBXItem"},
      {"No Biography", "Show artists without a biography", "NoBioTBXItem"},
  };
  for (const auto &item : items) {
    // Two items are already present when the third is about to be added, so the separator falls
    // between the picture and biography pairs.
    if (FItems.size() == 2)
      FToolbar->addSeparator();
    QAction *action = FToolbar->addAction(QLatin1String(item.Caption));
    action->setObjectName(QLatin1String(item.Name));
    action->setCheckable(true);
    action->setToolTip(QLatin1String(item.Hint));
    // Every toggle applies at once (and the view saves the filter when it applies).
    connect(action, &QAction::triggered, this, [this] { ApplyButton()->click(); });
    FItems << action;
  }
  // The tool bar takes row 4 across three columns, and is placed only if the panel uses a grid
  // layout.
  if (auto *grid = qobject_cast<QGridLayout *>(CaptionPanel()->layout()))
    grid->addWidget(FToolbar, 4, 0, 1, 3);
}

TSqlCondition TArtistFilterFrame::GetFilterSQL(bool SkipPictureCondition) const
{
  TSqlCondition condition = TFilterFrame::GetFilterSQL();
  // The flags are tested as 1 or null, so an artist row without a picture is expected to hold null
  // and not 0.
  const QString picture = SkipPictureCondition ? QString()
                                               : onlyOne(FItems[0], FItems[1], "(tblArtists.HasPicture = 1)",
                                                         "(tblArtists.HasPicture is null)");
  const QString biography =
      onlyOne(FItems[2], FItems[3], "(tblArtists.HasBiography = 1)", "(tblArtists.HasBiography is null)");
  for (const QString &part : {picture, biography}) {
    if (part.isEmpty())
      continue;
    // The first part replaces an empty condition, so that no AND stands without a left side.
    // Pictures and Biography alone, on an empty base, give "(tblArtists.HasPicture = 1) AND
    // (tblArtists.HasBiography = 1)".
    condition = condition.IsEmpty() ? TSqlCondition(part) : condition + QStringLiteral(" AND ") + part;
  }
  return condition;
}

QString TArtistFilterFrame::ConditionStates() const
{
  QStringList lines;
  for (const QAction *item : FItems)
    lines << (item->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  return lines.join(QStringLiteral("\r\n"));
}

// Accepts what ConditionStates writes; trimming removes the CR left by splitting at LF. Missing
// lines count as unchecked, so an empty text clears all four. setChecked does not emit triggered,
// so restoring states does not press Apply.
void TArtistFilterFrame::SetConditionStates(const QString &Lines)
{
  const QStringList lines = Lines.split(QLatin1Char('\n'));
  for (int i = 0; i < FItems.size(); ++i)
    FItems[i]->setChecked(i < lines.size() && lines.at(i).trimmed() == QLatin1String("1"));
}

void TArtistFilterFrame::SaveFilter(const QString &FileName)
{
  WriteFilterFile(FileName);
  // The tree's current choice is copied into the frame first, because the settings below are
  // filled from selectedLibraryId and selectedVolumeId.
  setSelectionIds(TreeCombo()->GetSelectedLibraryId(), TreeCombo()->GetSelectedVolumeId());
  if (TRegLumora *settings = artistFilterStore()) {
    settings->SetArtistBrowserPictureFilter(ConditionStates());
    settings->SetArtistViewFilterLibraryID(selectedLibraryId());
    settings->SetArtistViewFilterVolumeID(selectedVolumeId());
    settings->SetArtistBrowserFilterVolumes(TreeCombo()->GetCheckedVolumes());
  }
}

void TArtistFilterFrame::RestoreFilter()
{
  TRegLumora *settings = artistFilterStore();
  if (!settings)
    return;
  SetConditionStates(settings->GetArtistBrowserPictureFilter());
  // Ids and checked volumes are put in place before RestoreSelection is called; the filter file is
  // read last.
  setSelectionIds(settings->GetArtistViewFilterLibraryID(), settings->GetArtistViewFilterVolumeID());
  TreeCombo()->SetCheckedVolumes(settings->GetArtistBrowserFilterVolumes());
  RestoreSelection();
  ReadFilterFile(QStringLiteral("ArtistBrowser.xml"));
}
