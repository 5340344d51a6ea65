/*
 * Shows a track answer in the tag grid inside a modal dialog and, once the user accepts it, has
 * the grid write its rows to tag backup files. Execute builds the form on the stack; Run then
 * fills the grid, opens the dialog and saves, so grid and label live no longer than that call. The
 * window's place is read from the settings at the first show and written back by the destructor.
 */
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/ToolFileListUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/grid/DataEnterFrameFilesUnit.h"
#include "tageditor/grid/DataEnterFrameLoadersUnit.h"
#include "tageditor/templates/FieldEditorTemplateManagerUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/dialogs/ScreenPlacementUnit.h"
#include "ui/dialogs/DialogButtonsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDialogButtonBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>
#include <QVBoxLayout>

namespace TrackInfoPluginResultFormUnit_cpp {
constexpr int kDefaultWidth = 592;
constexpr int kDefaultHeight = 442;

// Null while there is no global object. Each caller tests the pointer and goes on without
// settings: no column template, no restored place, nothing stored.
TRegLumora *settings() { return L2Global() ? &L2Global()->Settings() : nullptr; }
} // namespace TrackInfoPluginResultFormUnit_cpp

using namespace TrackInfoPluginResultFormUnit_cpp;

TTrackInfoPluginResultForm::TTrackInfoPluginResultForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TrackInfoPluginResultForm"))
{
  setWindowTitle(QStringLiteral("Retrieved Tracks"));
  TopHeaderPanel()->SetTitle(QStringLiteral("The tracks listed below were found by the plugin"));
  setSizeGripEnabled(true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  auto *settingsBar = new QHBoxLayout;
  settingsBar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), this));
  FFrame = new TDataEnterFrame(this);
  if (TRegLumora *store = settings())
    FFrame->LoadColumnTemplate(store->GetActiveCustomFileTemplate(), gtkSpreadsheet);
  FFrame->SetUsageMode(demFiles);
  auto *switches = new QToolBar(this);
  switches->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The actions belong to the grid and the bar only shows them, so a click here switches the
  // grid's own setting. A null action is skipped.
  for (QAction *action : {FFrame->SaveID3v1Action, FFrame->SaveLyrics3Action, FFrame->AutoSortOrderAction})
    if (action)
      switches->addAction(action);
  settingsBar->addWidget(switches);
  settingsBar->addStretch();
  layout->addLayout(settingsBar);
  layout->addWidget(FFrame, 1);
  FFilenameLabel = new TEllipsLabel(this);
  FFilenameLabel->setObjectName(QStringLiteral("FilenameEllipsLabel"));
  FFilenameLabel->SetEllipsType(etPathEllips);
  layout->addWidget(FFilenameLabel);
  layout->addWidget(BottomBevel());
  QDialogButtonBox *buttons = MakeAcceptRejectButtons(this);
  layout->addWidget(buttons);
  FFrame->SetCancelButton(buttons->button(QDialogButtonBox::Cancel));
  FFrame->SetOnSelectionChange([this] { FFilenameLabel->setText(FFrame->GetFocusedFileName()); });
  TLumoraTranslationEngine::GetInstance().TranslateFrame(FFrame, FFrame->objectName());
  resize(kDefaultWidth, kDefaultHeight);
  DialogCreated();
}

TTrackInfoPluginResultForm::~TTrackInfoPluginResultForm()
{
  // FPlaced is set by the first show, so a form that ended with "No data found." leaves the stored
  // place as it was. A maximized or minimized window is skipped too, because its geometry is not
  // the normal one.
  if (!FPlaced || isMaximized() || isMinimized())
    return;
  if (TRegLumora *store = settings()) {
    const QRect place = geometry();
    // Gives for example "100|80|592|442|". The closing bar makes an empty fifth part, which
    // StoredPlace does not read.
    store->SetTrackInfoResultWindow(
        QStringLiteral("%1|%2|%3|%4|").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height()));
  }
}

std::optional<QRect> TTrackInfoPluginResultForm::StoredPlace(const QString &Setting, const QList<QRect> &Screens)
{
  if (Setting.trimmed().isEmpty())
    return std::nullopt;
  const QStringList parts = Setting.split(QLatin1Char('|'));
  // A missing part never reaches toInt, so ok stays false just as for unreadable text, and Default
  // is returned. "10||800" therefore gives 10, 0, 800 and 442.
  const auto part = [&parts](int Index, int Default) {
    bool ok = false;
    const int value = Index < parts.size() ? parts[Index].trimmed().toInt(&ok) : 0;
    return ok ? value : Default;
  };
  int width = part(2, kDefaultWidth), height = part(3, kDefaultHeight);
  // A window has a size: an unusable one is the designed size.
  if (width <= 0)
    width = kDefaultWidth;
  if (height <= 0)
    height = kDefaultHeight;
  const QRect place(part(0, 0), part(1, 0), width, height);
  // With no screens known there is nothing to clamp to, and the place is returned as stored.
  return Screens.isEmpty() ? place : ClampRectToScreens(place, Screens);
}

bool TTrackInfoPluginResultForm::event(QEvent *Event)
{
  // Tab is caught here because QWidget::event uses it to move the focus before keyPressEvent sees
  // it. Shift+Tab arrives as Key_Backtab and goes the usual way.
  if (Event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(Event)->key() == Qt::Key_Tab) {
    if (TLumoraSession *session = TLumoraSession::GetSession())
      if (QObject *editor = session->ActiveEditControl()) {
        // sendEvent delivers at once and takes no ownership, so the event can live on the stack.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(editor, &tab);
      }
    FFrame->setFocus(Qt::TabFocusReason);
    Event->accept();
    return true;
  }
  return TDialogBaseForm::event(Event);
}

void TTrackInfoPluginResultForm::showEvent(QShowEvent *Event)
{
  TDialogBaseForm::showEvent(Event);
  if (FPlaced)
    return;
  // Qt calls showEvent at every show; the flag limits restoring to the first, so a window the user
  // has moved is not put back.
  FPlaced = true;
  if (TRegLumora *store = settings())
    if (const std::optional<QRect> place = StoredPlace(store->GetTrackInfoResultWindow(), AvailableScreenAreas()))
      setGeometry(*place);
}

bool TTrackInfoPluginResultForm::Run(const QString &ResultXml, TToolFileList *FileList,
                                     const TLockedFields &SaveOptions)
{
  // Without a file list the rows have no file to name, so the label is hidden.
  FFilenameLabel->setVisible(FileList != nullptr);
  // True here means that nothing was found, the reverse of this method's own result.
  if (FFrame->Loaders().LoadPluginResult(ResultXml, FileList, FileList != nullptr)) {
    MessageDlg(QStringLiteral("No data found."), mtInformation, mbOK);
    return false;
  }
  if (exec() != QDialog::Accepted)
    return false;
  FFrame->Files().SaveToTagBackupFiles(SaveOptions, FileList);
  return true;
}

bool TTrackInfoPluginResultForm::Execute(const QString &ResultXml, TToolFileList *FileList,
                                         const TLockedFields &SaveOptions, QWidget *Parent)
{
  TTrackInfoPluginResultForm form(Parent);
  return form.Run(ResultXml, FileList, SaveOptions);
}
