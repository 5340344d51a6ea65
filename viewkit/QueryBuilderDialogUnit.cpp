/*
 * Runs the query editor as a modal dialog and hands its result to the caller. The static functions
 * are the entry points: each builds a dialog on the stack, sets its mode, may load a query, and
 * reads the frame after run() returns. In smart playlist mode the result is a saved file, written
 * by accept() or by the frame's own saving; in the other mode it is the condition texts passed
 * back by reference. The frame reports through two handlers, one that enables OK and one that
 * closes the dialog after a save.
 */
#include "viewkit/QueryBuilderDialogUnit.h"

#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QFileInfo>
#include <QPushButton>

TQueryBuilderDialogForm::TQueryBuilderDialogForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("QueryBuilderDialogForm"))
{
  setWindowTitle(QStringLiteral("Query Editor"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Query Editor"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Edit the query's properties."));
  TopHeaderPanel()->SetResName(QStringLiteral("querybuilder"));
  FFrame = new TQueryBuilderFrame(this);
  FFrame->move(7, 66);
  // The layout follows the frame's height: buttons 25 high and a margin of 12 below them make up
  // the 37 added to the dialog's height.
  const int buttonsTop = FFrame->y() + FFrame->height() + 12;
  setFixedSize(726, buttonsTop + 37);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FCancel = new QPushButton(QStringLiteral("Cancel"), this);
  FCancel->setObjectName(QStringLiteral("CancelButton"));
  // Needs the fixed width set above. With 726, OK starts at 548 and Cancel at 634, which leaves 6
  // between them and 12 at the right edge.
  FOK->setGeometry(width() - 12 - 2 * 80 - 6, buttonsTop, 80, 25);
  FCancel->setGeometry(width() - 12 - 80, buttonsTop, 80, 25);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  FFrame->SetOnValidate([this](const QString &Message) { FOK->setEnabled(Message.isEmpty()); });
  FFrame->SetOnSaved([this] {
    // Set before closing, so that accept() does not save a second time if it is reached after this
    // point.
    FClosingAfterSave = true;
    done(QDialog::Accepted);
  });
  // The handler was installed after the frame was built, so the state the frame starts in is
  // fetched here once.
  FOK->setEnabled(!FFrame->Controller().HasError());
  DialogCreated();
}

void TQueryBuilderDialogForm::SetSmartPlaylistMode(bool Value)
{
  FSmartPlaylistMode = Value;
  FFrame->SetSmartPlaylistMode(Value);
  // Only switching the mode on changes the caption; switching it off does not bring "OK" back. The
  // entry points set the mode once on a new dialog.
  if (Value)
    FOK->setText(TLumoraTranslationEngine::GetInstance().GetMiscString(340));
}

void TQueryBuilderDialogForm::LoadFile(const QString &FileName)
{
  // Remembered so that accept() writes back to this file without asking for a name. Calling the
  // frame's LoadQuery directly does not have that effect.
  FLoadedFile = FileName;
  FFrame->LoadQuery(FileName);
}

void TQueryBuilderDialogForm::accept()
{
  // A disabled OK means the query has an error, so the dialog stays open, unless a finished save
  // is what closes it.
  if (!FOK->isEnabled() && !FClosingAfterSave)
    return;
  if (FSmartPlaylistMode && !FClosingAfterSave) {
    if (!FLoadedFile.isEmpty()) {
      FFrame->SaveQuery(FLoadedFile);
    } else {
      FFrame->SetTargetFolder(FFolder);
      // Saving closes the dialog through the saved handler; a cancelled save closes it unwritten.
      if (!FFrame->SaveAs())
        TDialogBaseForm::reject();
      return;
    }
  }
  TDialogBaseForm::accept();
}

bool TQueryBuilderDialogForm::run()
{
  const bool ok = exec() == QDialog::Accepted;
  // A query saved from the frame counts as success even when the dialog is then left with Cancel.
  return ok || FFrame->Saved();
}

bool TQueryBuilderDialogForm::NewSmartPlaylist(const QString &Folder)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(true);
  dialog.SetFolder(Folder);
  dialog.FFrame->SetTargetFolder(Folder);
  return dialog.run();
}

bool TQueryBuilderDialogForm::EditSmartPlaylist(const QString &FileName)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(true);
  // The caption shows the name without its last four characters, a dot and a three-letter
  // extension: "Rock.abc" gives "Rock". The name must have at least four characters.
  dialog.TopHeaderPanel()->SetExtraCaption(
      Format(TLumoraTranslationEngine::GetInstance().GetMiscString(339), {QFileInfo(FileName).fileName().chopped(4)}));
  dialog.SetFolder(QFileInfo(FileName).absolutePath());
  dialog.FFrame->SetTargetFolder(dialog.FFolder);
  dialog.LoadFile(FileName);
  return dialog.run();
}

namespace {

QString activeQueryFile()
{
  TL2Global *global = L2Global();
  return global ? global->GetActiveQueryFile() : QString();
}

// The outcome of an advanced search: the query goes to the active query file and its results to
// the caller.
bool takeQuery(TQueryBuilderFrame &Frame, QString &Condition, QString &SubtrackCondition, TQueryLimiter &Limiter,
               QString &QueryText)
{
  const QString condition = Frame.GetWhereClause();
  // An empty condition means there is no search to run. Both conditions are cleared, Limiter and
  // QueryText stay as the caller passed them, and the active query file is not overwritten.
  if (condition.isEmpty()) {
    Condition.clear();
    SubtrackCondition.clear();
    return false;
  }
  if (const QString file = activeQueryFile(); !file.isEmpty())
    Frame.SaveQuery(file);
  Condition = condition;
  SubtrackCondition = Frame.GetSubtrackWhereClause();
  Limiter = Frame.GetLimiter();
  QueryText = Frame.GetQueryText();
  return true;
}

} // namespace

bool TQueryBuilderDialogForm::ExecuteAdvancedSearch(QString &Condition, QString &SubtrackCondition,
                                                    bool LoadActiveQuery, TQueryLimiter &Limiter, QString &QueryText)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(false);
  if (LoadActiveQuery)
    dialog.FFrame->LoadQuery(activeQueryFile());
  // Cancelling gives the same outcome as an empty condition in takeQuery, so callers need to test
  // only the returned value.
  if (!dialog.run()) {
    Condition.clear();
    SubtrackCondition.clear();
    return false;
  }
  return takeQuery(*dialog.FFrame, Condition, SubtrackCondition, Limiter, QueryText);
}

bool TQueryBuilderDialogForm::RunActiveQuery(QString &Condition, QString &SubtrackCondition, bool LoadActiveQuery,
                                             TQueryLimiter &Limiter, QString &QueryText)
{
  // The dialog is never shown here; it is built for its frame, which turns the stored query into
  // conditions.
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(false);
  if (LoadActiveQuery)
    dialog.FFrame->LoadQuery(activeQueryFile());
  return takeQuery(*dialog.FFrame, Condition, SubtrackCondition, Limiter, QueryText);
}

bool TQueryBuilderDialogForm::EditFilterQuery(QString &Condition, QString &QueryText, bool LoadFile,
                                              const QString &FileName)
{
  TQueryBuilderDialogForm dialog;
  dialog.SetSmartPlaylistMode(false);
  if (LoadFile && !FileName.isEmpty())
    dialog.FFrame->LoadQuery(FileName);
  // Cancel and an empty query are treated alike: Condition is cleared, QueryText is left alone and
  // no file is written.
  const QString condition = dialog.run() ? dialog.FFrame->GetWhereClause() : QString();
  if (condition.isEmpty()) {
    Condition.clear();
    return false;
  }
  // Saves whenever a name is given, even if LoadFile was false and the editor started without that
  // file's query.
  if (!FileName.isEmpty())
    dialog.FFrame->SaveQuery(FileName);
  Condition = condition;
  QueryText = dialog.FFrame->GetQueryText();
  return true;
}
