#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/FN2TFrameUnit.h"
#include "tagtools/EditMultipleArtistsFormUnit.h"
#include "tagtools/BPMCounterToolBaseFormUnit.h"
#include "tageditor/templates/DTETemplateUnit.h"
#include "tageditor/templates/TagEditorAdjustTemplateFormUnit.h"
#include "core/settings/DesktopGeometryUnit.h"
#include "tageditor/wizard/TagApplyGuardsUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/IPLMCLEditFormUnit.h"
#include "audiofile/mp3tools/BPMDetectUnit.h"
#include "platform/Paths.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/look/ProgramPicturesUnit.h"
#include "audiofile/PlayerGuardViewUnit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <cmath>

#include "tageditor/wizard/TagEditorFieldValuesUnit.h"

using namespace TagEditorDialog;
using namespace TagEditorDialog;

bool TTagEditorWizardDialog::IsOpenableURL(const QString &Text)
{
  // A tag comes from a file from anywhere: only web and mail addresses are opened, never a
  // program or a local file.
  const QUrl url(Text.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() &&
         (((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) ||
          (scheme == QLatin1String("mailto") && !url.path().isEmpty()));
}

bool TTagEditorWizardDialog::OpenURLFieldTarget(const QString &Text)
{
  if (!IsOpenableURL(Text))
    return false;
  return QDesktopServices::openUrl(QUrl(Text.trimmed(), QUrl::StrictMode));
}

bool TTagEditorWizardDialog::IsEditableCode(const QString &Code) { return isEditableCode(Code); }

TTagEditorWizardDialog::TTagEditorWizardDialog(TToolFileList &Files, TManagementDataModule *Management,
                                               TAlbumDetailUpdateDataModule *AlbumUpdate, QWidget *Parent)
    : QDialog(Parent), FFiles(Files), FManagement(Management), FAlbumUpdate(AlbumUpdate),
      FPending(size_t(std::max(0, Files.GetCount()))), FStoredPictures(size_t(std::max(0, Files.GetCount()))),
      FInfoCache(size_t(std::max(0, Files.GetCount())))
{
  setObjectName(QStringLiteral("TagEditorWizardDialog"));
  setWindowTitle(QStringLiteral("Tag Editor"));
  resize(656, 584);
  // The bottom toolbar fits whole from this width on.
  setMinimumSize(704, 400);
  auto *layout = new QVBoxLayout(this);
  FHeader = new QLabel(this);
  FHeader->setObjectName(QStringLiteral("HeaderLabel"));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FInfo = new QLabel(this);
  FInfo->setObjectName(QStringLiteral("InfoLabel"));
  FInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *header = new QHBoxLayout;
  auto *headerTexts = new QVBoxLayout;
  headerTexts->addWidget(FHeader);
  headerTexts->addWidget(FInfo);
  header->addLayout(headerTexts, 1);
  auto *picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("HeaderImage"));
  try {
    picture->setPixmap(QPixmap::fromImage(LoadProgramPicture(QStringLiteral("DLG"), QStringLiteral("tageditor"))));
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Load Resource Error: ") + QString::fromUtf8(Error.what()), llWarning);
  }
  header->addWidget(picture, 0, Qt::AlignRight | Qt::AlignTop);
  layout->addLayout(header);
  // F1: the tag editor's page of the help.
  setProperty("HelpContext", HelpContext);
  auto *help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [] { QDesktopServices::openUrl(HelpPage(HelpContext)); });
  FTabBar = new QTabBar(this);
  FTabBar->setObjectName(QStringLiteral("TemplateTabBar"));
  FTabBar->setExpanding(false);
  layout->addWidget(FTabBar);
  FTabs = new QStackedWidget(this);
  FTabs->setObjectName(QStringLiteral("TemplateTabs"));
  layout->addWidget(FTabs, 1);
  connect(FTabBar, &QTabBar::currentChanged, FTabs, &QStackedWidget::setCurrentIndex);
  FFN2TPanel = new QWidget(this);
  FFN2TPanel->setObjectName(QStringLiteral("FN2TPanel"));
  layout->addWidget(FFN2TPanel);

  auto *buttons = new QHBoxLayout;
  FBackButton = new QPushButton(QStringLiteral("< &Back"), this);
  FBackButton->setObjectName(QStringLiteral("BackButton"));
  FNextButton = new QPushButton(QStringLiteral("&Next >"), this);
  FNextButton->setObjectName(QStringLiteral("NextButton"));
  FNextButton->setDefault(true);
  FAllButton = new QPushButton(QStringLiteral("&All >>"), this);
  FAllButton->setObjectName(QStringLiteral("AllButton"));
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  FRevertButton = new QPushButton(QStringLiteral("&Revert to stored"), this);
  FRevertButton->setObjectName(QStringLiteral("RevertButton"));
  buttons->addWidget(FRevertButton);
  buttons->addStretch(1);
  buttons->addWidget(FBackButton);
  buttons->addWidget(FNextButton);
  buttons->addWidget(FAllButton);
  buttons->addSpacing(12);
  buttons->addWidget(FCancelButton);
  layout->addLayout(buttons);
  createToolbar(layout);
  connect(FBackButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::PreviousPage);
  connect(FNextButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::NextPage);
  connect(FAllButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::AllPages);
  connect(FCancelButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::reject);
  connect(FRevertButton, &QPushButton::clicked, this, &TTagEditorWizardDialog::RevertToStored);

  createActions();
  createFN2TFrame();
  applyStoredBounds();
  // With "Auto play files" the file playing now is played again once the dialog closed.
  if (FToggles[tgAutoPlay]->isChecked() && L2Global())
    if (auto *player = dynamic_cast<TPlayerGuardView *>(L2Global()->GetPlayer()))
      FPreviousTrack = player->GetFileName();
  std::unique_ptr<TXMLDTETemplateType> layoutTemplate = loadLayoutTemplate();
  BuildFromTemplate(*layoutTemplate);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(true);
}

TTagEditorWizardDialog::~TTagEditorWizardDialog()
{
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetTagEditorOpen(false);
}

bool TTagEditorWizardDialog::eventFilter(QObject *Watched, QEvent *Event)
{
  // Anchored rows widen with their tab.
  if (Event->type() == QEvent::Resize)
    if (auto *frame = qobject_cast<QWidget *>(Watched))
      for (int i = 0; i < FFields.Count(); ++i)
        if (QWidget *control = FFields.At(i)->Control; control && control->parentWidget() == frame) {
          // Numbers and dates keep their width.
          const quint8 kind = FFields.At(i)->Kind;
          if (kind == 2 || kind == 4 || kind == 6)
            continue;
          if (auto *info = dynamic_cast<TStaticContainer *>(FFields.At(i))) {
            control->resize(std::max(300, frame->width() - 149), control->height());
            for (QWidget *value : std::initializer_list<QWidget *>{
                     info->FolderEdit, info->FileNameEdit, info->ValueLabels[0], info->ValueLabels[1],
                     info->ValueLabels[2], info->ValueLabels[3], info->ValueLabels[4]})
              if (value)
                value->resize(control->width() - value->x() - 8, value->height());
            continue;
          }
          auto *row = static_cast<TVXAFieldControl *>(control);
          const int w = std::max(300, frame->width() - 16);
          row->resize(w, row->height());
          if (auto *genre = dynamic_cast<TAbstractVXAGenre *>(row)) {
            genre->AdjustComboWidth();
            continue;
          }
          if (dynamic_cast<TVXAMemo *>(row) || dynamic_cast<TVXAListControl *>(row))
            continue;
          if (row->Button()) {
            row->SetButtonLeft(w - row->ButtonWidth() - 2);
            row->SetEditWidth(row->ButtonLeft() - row->EditLeft() - 4);
          } else {
            row->SetEditWidth(w - row->EditLeft() - 2);
          }
        }
  return QDialog::eventFilter(Watched, Event);
}

QString TTagEditorWizardDialog::titleOf(int Index) const
{
  const QString name = QFileInfo(FFiles.GetFileName(Index)).fileName();
  return name.trimmed().isEmpty() ? QStringLiteral("Untitled Track %1").arg(Index + 1) : name;
}

QUrl TTagEditorWizardDialog::HelpPage(int Context)
{
  // The help shipped with the program: the context's page, else its contents; without it the
  // online contents.
  const QString help = TL2Global::GetResourceFolder() + QStringLiteral("help/");
  for (const QString &page : {help + QStringLiteral("%1.html").arg(Context), help + QStringLiteral("index.html")})
    if (QFileInfo::exists(page))
      return QUrl::fromLocalFile(page);
  return QUrl(TL2Global::GetHelpTOCURL());
}

QString TTagEditorWizardDialog::HeaderText() const { return FHeader->text(); }

bool TTagEditorWizardDialog::HasLockedField() const
{
  for (int i = 0; i < FFields.Count(); ++i)
    if (FFields.At(i)->IsLocked())
      return true;
  return false;
}

QString TTagEditorWizardDialog::storedPictures(int Index, TVXAAudioFile &Audio)
{
  std::optional<QString> &kept = FStoredPictures[size_t(Index)];
  if (kept)
    return *kept;
  if (!FPictureFolder) {
    FPictureFolder = std::make_unique<QTemporaryDir>(LumoraPaths::PrivateTempFolder() + QStringLiteral("te_XXXXXX"));
    if (!FPictureFolder->isValid())
      LogMessage(QStringLiteral("Tag editor: no folder for the pictures of the files: ") +
                     FPictureFolder->errorString(),
                 llError);
  }
  // The other formats' pictures come into the ID3v2 tag with their types and descriptions.
  Audio.MergeTagsIntoID3v2();
  const bool coversOnly = TVXAAudioFile::FileTypeOfName(Audio.FileName) == aftMP4;
  QList<TPictureRow> rows;
  const TID3v2TagIterator *tag = Audio.GetID3v2Iterator();
  for (int i = 0; tag && i < tag->GetPictureCount(); ++i) {
    const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i);
    QString saved;
    if (!picture || !picture->Exists() || !FPictureFolder->isValid() ||
        !picture->SaveToFile(FPictureFolder->path(), i, true, QStringLiteral("te_"), saved)) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 could not be saved").arg(i + 1).arg(Audio.FileName),
                 llWarning);
      continue;
    }
    // A damaged picture is named in the log rather than in a box at every visit.
    QImageReader reader(saved);
    reader.setDecideFormatFromContent(true);
    if (reader.read().isNull()) {
      LogMessage(QStringLiteral("Tag editor: picture %1 of %2 cannot be shown: %3")
                     .arg(i + 1)
                     .arg(Audio.FileName, reader.errorString()),
                 llWarning);
      QFile::remove(saved);
      continue;
    }
    // An MP4 cover has no type.
    rows.append({coversOnly ? quint8(0) : picture->PictureType, picture->Description, saved});
  }
  kept = pictureRows(rows);
  return *kept;
}

void TTagEditorWizardDialog::createActions()
{
  const struct
  {
    const char *Name, *Caption, *Hint;
    std::function<void()> Run;
  } textActions[] = {
      {"actLoadBIO", "Load...", "Load the biography from a text file",
       [this] { LoadTextFile(QStringLiteral("TBIO")); }},
      {"actSaveBIO", "&Save...", "Save the biography as a text file", [this] { SaveTextFile(QStringLiteral("TBIO")); }},
      {"actLoadLyrics", "Load...", "Load the lyrics from a text file",
       [this] { LoadTextFile(QStringLiteral("TLYRI")); }},
      {"actSaveLyrics", "Save...", "Save the lyrics as a text file", [this] { SaveTextFile(QStringLiteral("TLYRI")); }},
      {"actAddTimeStamp", "Add", "Add a time stamp of the playing position to the line", [this] { AddTimeStamp(); }},
      {"actDeleteTimeStamp", "Remove", "Remove the time stamp at the cursor", [this] { DeleteTimeStamp(); }},
  };
  for (int i = 0; i < 6; ++i) {
    FTextActions[i] = new QAction(QString::fromLatin1(textActions[i].Caption), this);
    FTextActions[i]->setToolTip(QString::fromLatin1(textActions[i].Hint));
    FTextActions[i]->setObjectName(QString::fromLatin1(textActions[i].Name));
    connect(FTextActions[i], &QAction::triggered, this, textActions[i].Run);
  }

  FAutoBPMAction = new QAction(QStringLiteral("Auto BPM"), this);
  FAutoBPMAction->setObjectName(QStringLiteral("actAutoBPM"));
  connect(FAutoBPMAction, &QAction::triggered, this, [this] { DetectBPM(); });
  FManualBPMAction = new QAction(QStringLiteral("Manual BPM"), this);
  FManualBPMAction->setObjectName(QStringLiteral("actBPMCounter"));
  connect(FManualBPMAction, &QAction::triggered, this, &TTagEditorWizardDialog::CountBPM);
  FBPMCounter = [this](QString &BPM) { return TBPMCounterToolBaseForm::Execute(BPM, this); };
  FEditMultipleArtistsAction = new QAction(QStringLiteral("Edit Multiple Artists"), this);
  FEditMultipleArtistsAction->setObjectName(QStringLiteral("EditMultipleArtistsAction"));
  FEditMultipleArtistsAction->setToolTip(QStringLiteral("Edit Multiple Artists"));
  connect(FEditMultipleArtistsAction, &QAction::triggered, this, &TTagEditorWizardDialog::EditMultipleArtists);
  FArtistsEditor = [this](TMultipleArtists &Artists) { return TEditMultipleArtistsForm::Execute(Artists, this); };

  const struct
  {
    const char *Name, *Caption;
    void (TTagEditorWizardDialog::*Run)();
  } actions[] = {
      {"AddPictureAction", "Add...", nullptr},
      {"EditPictureAction", "Edit...", nullptr},
      {"RemovePictureAction", "Remove", nullptr},
      {"ExtractPictureAction", "Extract...", &TTagEditorWizardDialog::ExtractPicture},
      {"EditPictureInAssociatedApplicationAction", "Edit in associated application",
       &TTagEditorWizardDialog::EditPictureInAssociatedApplication},
  };
  void (TVXAPictureList::*listCommands[])() = {&TVXAPictureList::AddPictureDialog, &TVXAPictureList::EditPictureDialog,
                                               &TVXAPictureList::RemoveSelected};
  for (int i = 0; i < 5; ++i) {
    auto *action = new QAction(QString::fromLatin1(actions[i].Caption), this);
    action->setObjectName(QString::fromLatin1(actions[i].Name));
    FPictureActions[i] = action;
    if (actions[i].Run) {
      connect(action, &QAction::triggered, this, actions[i].Run);
    } else {
      const auto command = listCommands[i];
      connect(action, &QAction::triggered, this, [this, command] {
        if (auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC"))))
          (field->Pictures()->*command)();
      });
    }
  }
}

void TTagEditorWizardDialog::DetectBPM(bool Quiet)
{
  auto *field = dynamic_cast<TBPMContainerEx *>(FFields.Find(QStringLiteral("TBPM")));
  const QString file = FFiles.GetCount() > 0 ? FFiles.GetFileName(FPageIndex) : QString();
  if (!field || file.isEmpty() || !QFileInfo::exists(file))
    return;
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  // The detection reads the whole file: the busy window says so.
  TVoidProgressForm::ShowVoidProgressForm(27);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  double tempo = 0;
  try {
    tempo = ::DetectBPM(file, range);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: the BPM of %1 could not be detected: %2")
                   .arg(file, QString::fromUtf8(Error.what())),
               llError);
  }
  QApplication::restoreOverrideCursor();
  TVoidProgressForm::CloseVoidProgressForm();
  if (tempo > 0)
    field->Spin()->SetValue(int(std::lround(tempo)));
  else if (!Quiet)
    // A click that finds no tempo says so, instead of leaving the field as it was without a word.
    MessageDlg(QStringLiteral("No tempo could be detected in %1.").arg(QFileInfo(file).fileName()), mtInformation,
               mbOK);
}

void TTagEditorWizardDialog::EditPeopleList(const QString &Code)
{
  auto *field = dynamic_cast<TIPLContainer *>(FFields.Find(Code));
  if (!field || !field->Control->isEnabled())
    return;
  QString text = field->GetText();
  const int result = Code == QLatin1String("TIPL") ? TIPLMCLEditForm::ExecuteInvolvedPeople(text)
                                                   : TIPLMCLEditForm::ExecuteMusicianCredits(text);
  if (result == 1)
    field->People()->SetEditText(text);
}

void TTagEditorWizardDialog::ExtractPicture()
{
  auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  const QString extension = QFileInfo(picture->FileName).suffix().remove(QLatin1Char('.'));
  QString name = picture->Description.isEmpty() ? QStringLiteral("Untitled") : picture->Description;
  // A description names a file, never a folder.
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  const QString folder = QFileInfo(FFiles.GetFileName(FPageIndex)).absolutePath();
  const QString proposed =
      folder + QLatin1Char('/') + name + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
  const QString filter = QStringLiteral("%1 files (*.%1)").arg(extension);
  QString chosen = FChooseSaveFile
                       ? FChooseSaveFile(proposed, filter)
                       : QFileDialog::getSaveFileName(this, QStringLiteral("Extract Picture"), proposed, filter);
  if (chosen.isEmpty())
    return;
  if (QFileInfo(chosen).suffix().isEmpty() && !extension.isEmpty())
    chosen += QLatin1Char('.') + extension;
  if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(picture->FileName).absoluteFilePath())
    return;
  QFile::remove(chosen);
  QFile source(picture->FileName);
  if (!source.copy(chosen))
    MessageDlg(QStringLiteral("The picture could not be saved as %1: %2").arg(chosen, source.errorString()), mtError,
               mbOK);
}

void TTagEditorWizardDialog::EditPictureInAssociatedApplication()
{
  auto *field = dynamic_cast<TPictureContainer *>(FFields.Find(QStringLiteral("TPIC")));
  const TPictureTagItem *picture = field ? field->Pictures()->GetFocusedItem() : nullptr;
  if (!picture)
    return;
  if (L2Global() && L2Global()->Settings().GetUseExtPicApp()) {
    const QString program = L2Global()->Settings().GetExtPicApp();
    // The file is one argument of its own: no shell sees its name.
    if (QFileInfo(program).isExecutable() && QFileInfo(program).isFile()) {
      if (!QProcess::startDetached(program, {picture->FileName}))
        LogMessage(QStringLiteral("Tag editor: %1 could not be started").arg(program), llError);
      return;
    }
  }
  QImageReader reader(picture->FileName);
  reader.setDecideFormatFromContent(true);
  if (reader.canRead())
    QDesktopServices::openUrl(QUrl::fromLocalFile(picture->FileName));
}

TTagEditorWizardDialog::TFormatFlags TTagEditorWizardDialog::FormatFlagsOf(const QString &FileName, bool UseAPE2)
{
  TFormatFlags flags;
  if (FileName.isEmpty() || TVXAClassHelper::IsCDTrackFile(FileName)) {
    // An item the collection alone describes.
    flags.Database = true;
    return flags;
  }
  const TAudioFileType kind = TVXAAudioFile::FileTypeOfName(FileName);
  const bool mpeg = kind == aftMPEG;
  flags.MPEGOrMusepack = mpeg || kind == aftMusepack;
  flags.ID3v2 = mpeg;
  flags.Lyrics3 = mpeg;
  flags.VorbisComments = kind == aftOggVorbis || kind == aftFLAC;
  flags.FLAC = kind == aftFLAC;
  flags.WMA = kind == aftWMA;
  flags.APEv2 = kind == aftMusepack || kind == aftMonkey;
  flags.MP4 = kind == aftMP4;
  flags.WAV = kind == aftWAV;
  if (mpeg && UseAPE2) {
    flags.ID3v2 = false;
    flags.APEv2 = true;
  }
  return flags;
}

bool TTagEditorWizardDialog::IsFieldEnabledForFormat(const QString &Code, const TFormatFlags &Flags)
{
  static const TTEFieldNameTranslator translator;
  const TTEFieldTagSupport s = translator.GetTagSupport(Code);
  return (s.ID3v1 && Flags.MPEGOrMusepack) || (s.ID3v2 && Flags.ID3v2) || (s.Lyrics3v2 && Flags.Lyrics3) ||
         (s.VorbisComments && Flags.VorbisComments) || (s.WAVE && Flags.WAV) || (s.WMA && Flags.WMA) ||
         (s.APEv2 && Flags.APEv2) || (s.MP4 && Flags.MP4) || (s.Database && Flags.Database) ||
         // A FLAC keeps pictures in blocks of its own.
         (Code == QLatin1String("TPIC") && Flags.FLAC);
}

void TTagEditorWizardDialog::SetFieldEnabled(TAbstractContainer *Field, bool Enabled)
{
  Field->Control->setEnabled(Enabled);
  if (auto *web = dynamic_cast<TWEBContainer *>(Field); web && !dynamic_cast<TIPLContainer *>(Field))
    // Writable again after a file that kept no addresses.
    web->Edit()->MakeReadOnly(!Enabled);
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(Field))
    for (QPushButton *button : {bpm->AutoButton, bpm->ManualButton})
      if (button)
        button->setEnabled(Enabled && (button == bpm->AutoButton ? FAutoBPMAction : FManualBPMAction)->isEnabled());
  TVXABitBtn *const *buttons = nullptr;
  int count = 0;
  if (auto *pictures = dynamic_cast<TPictureContainer *>(Field))
    buttons = pictures->Buttons, count = 5;
  else if (auto *memo = dynamic_cast<TMemoContainer *>(Field))
    buttons = memo->Buttons, count = 5;
  else if (auto *comments = dynamic_cast<TCommentContainer *>(Field))
    buttons = comments->Buttons, count = 3;
  else if (auto *texts = dynamic_cast<TTXXXMultiContainer *>(Field))
    buttons = texts->Buttons, count = 5;
  for (int i = 0; i < count; ++i)
    if (buttons[i])
      buttons[i]->setEnabled(Enabled);
}

bool TTagEditorWizardDialog::isOffline(int Index) const
{
  const TLumoraSession *session = TLumoraSession::GetSession();
  return !FFiles.GetItem(Index).Exists || TVXAClassHelper::IsCDTrackFile(FFiles.GetFileName(Index)) ||
         (session && session->OfflineMode());
}

bool TTagEditorWizardDialog::GetUseCapitalizer() const { return FToggles[tgUseCapitalizer]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveID3v1() const { return FToggles[tgSaveID31]->isChecked(); }

bool TTagEditorWizardDialog::GetSaveLyrics3() const { return FToggles[tgSaveLyrics3]->isChecked(); }

namespace TagEditorDialog {

// The toolbar's check items in their order, with their settings and their values without settings.
struct TToggleItem
{
  const char *Caption;
  const char *Name;
  bool (TRegLumora::*Get)();
  void (TRegLumora::*Set)(bool);
  bool Default;
};

const TToggleItem kToggleItems[TTagEditorWizardDialog::tgCount] = {
    {"Save ID3v1 tag", "actSaveID31", &TRegLumora::GetSaveID31, &TRegLumora::SetSaveID31, true},
    {"Save Lyrics3v2 tag", "actSaveLyrics3", &TRegLumora::GetSaveL32, &TRegLumora::SetSaveL32, false},
    {"Auto increase/decrease track number", "actAutoIncTrack", &TRegLumora::GetAutoIncTrack,
     &TRegLumora::SetAutoIncTrack, false},
    {"Auto assign total track number", "actAutoSetTotalTracks", &TRegLumora::GetAutoTotalTrack,
     &TRegLumora::SetAutoTotalTrack, false},
    {"Auto assign sort order", "actAutoSortOrder", &TRegLumora::GetAutoSetSortOrder, &TRegLumora::SetAutoSetSortOrder,
     true},
    {"Auto play files", "actAutoPlay", &TRegLumora::GetDynamicAutoPlay, &TRegLumora::SetDynamicAutoPlay, false},
    {"Auto calculate BPM (For MP3 files)", "actAutoBPM", &TRegLumora::GetAutoBPMActive, &TRegLumora::SetAutoBPMActive,
     false},
    // Without settings (a page built on its own) no auto correction is made.
    {"Capitalizer", "actUseCapitalizer", &TRegLumora::GetUseCapitalizer, &TRegLumora::SetUseCapitalizer, false},
    {"Load images and biography from Database", "actLoadDatabaseData", &TRegLumora::GetLoadDatabaseData,
     &TRegLumora::SetLoadDatabaseData, false},
    {"Auto Assign Original Filename", "actGetOriginalFileName", &TRegLumora::GetGetOrgFilename,
     &TRegLumora::SetGetOrgFilename, true},
};

} // namespace TagEditorDialog

void TTagEditorWizardDialog::createToolbar(QLayout *Layout)
{
  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("BottomToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto *templatesButton = new QToolButton(bar);
  templatesButton->setObjectName(QStringLiteral("TemplatesButton"));
  templatesButton->setText(QStringLiteral("Templates"));
  templatesButton->setPopupMode(QToolButton::InstantPopup);
  FTemplatesMenu = new QMenu(templatesButton);
  // Each template shows its file as its hint.
  FTemplatesMenu->setToolTipsVisible(true);
  templatesButton->setMenu(FTemplatesMenu);
  bar->addWidget(templatesButton);
  bar->addSeparator();
  auto *numbering =
      bar->addAction(QStringLiteral("Auto Track Numbering"), this, &TTagEditorWizardDialog::AutoTrackNumbering);
  numbering->setObjectName(QStringLiteral("AutoTrackAction"));
  bar->addSeparator();
  createTools(bar);
  bar->addWidget(new QLabel(QStringLiteral("Active Settings:  "), bar));
  // The toggles sit in one drop-down so that the row fits the window.
  auto *settingsButton = new QToolButton(bar);
  settingsButton->setObjectName(QStringLiteral("ActiveSettingsButton"));
  settingsButton->setText(QStringLiteral("Toggles"));
  settingsButton->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(settingsButton);
  for (int i = 0; i < tgCount; ++i) {
    auto *action = new QAction(QString::fromLatin1(kToggleItems[i].Caption), this);
    action->setObjectName(QString::fromLatin1(kToggleItems[i].Name));
    action->setCheckable(true);
    action->setChecked(kToggleItems[i].Default);
    FToggles[i] = action;
    addAction(action);
    if (i != tgGetOriginalFileName)
      menu->addAction(action);
  }
  // Switched on, the total of the track row becomes the number of files at once.
  connect(FToggles[tgAutoSetTotalTracks], &QAction::triggered, this, [this](bool Checked) {
    if (auto *track = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK"))); track && Checked)
      track->Track()->SetTotalTrack(FFiles.GetCount());
  });
  connect(FToggles[tgSaveID31], &QAction::triggered, this, &TTagEditorWizardDialog::RefreshFieldStates);
  connect(FToggles[tgAutoSortOrder], &QAction::triggered, this, [this](bool Checked) {
    if (Checked)
      FillSortOrders();
    SetAutoSortOrder(Checked);
  });
  FToggles[tgUseCapitalizer]->setToolTip(QStringLiteral("Use Auto Correction"));
  FToggles[tgUseCapitalizer]->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_U));
  settingsButton->setMenu(menu);
  bar->addWidget(settingsButton);
  Layout->addWidget(bar);
  LoadSettings();
  FillTemplatesMenu();
}

void TTagEditorWizardDialog::LoadSettings()
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems)
    FToggles[index++]->setChecked((settings.*item.Get)());
}

void TTagEditorWizardDialog::SaveSettings() const
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  int index = 0;
  for (const TToggleItem &item : kToggleItems) {
    const bool checked = FToggles[index++]->isChecked();
    (settings.*item.Set)(checked);
  }
  settings.SetDynamicWidth(width());
  settings.SetDynamicHeight(height());
  settings.SetDynamicLeft(x());
  settings.SetDynamicTop(y());
  if (FFN2T)
    FFN2T->SaveSettings();
}

void TTagEditorWizardDialog::applyStoredBounds()
{
  if (!L2Global())
    return;
  TRegLumora &settings = L2Global()->Settings();
  const QRect desktop = GetDesktopGeometry().PrimaryScreen;
  // The reads of a missing position centre the window and store that position.
  const int left = std::max(0, int(settings.GetDynamicLeft()));
  const int top = std::max(0, int(settings.GetDynamicTop()));
  int width = settings.GetDynamicWidth();
  int height = settings.GetDynamicHeight();
  if (left + width > desktop.width())
    width = desktop.width() - left;
  if (top + height > desktop.height())
    height = desktop.height() - top;
  move(left, top);
  resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
}

void TTagEditorWizardDialog::done(int Result)
{
  SaveSettings();
  QDialog::done(Result);
}

QString TTagEditorWizardDialog::GetNextFileName() const
{
  const int next = FPageIndex + 1;
  return next < FFiles.GetCount() ? FFiles.GetFileName(next) : text(1);
}

QString TTagEditorWizardDialog::GetCurrentFileName() const
{
  const int index = GetCurrentIndex();
  return index >= 0 && index < FFiles.GetCount() ? FFiles.GetFileName(index) : QString();
}

void TTagEditorWizardDialog::LoadCurrentFile(bool Revert, bool FromFN2T)
{
  if (FFiles.GetCount() == 0 || FFinished)
    return;
  FLoadFromFN2T = FromFN2T;
  if (Revert)
    RevertToStored();
  else
    loadPage(FPageIndex);
  FLoadFromFN2T = false;
}

TInfoCacheItem *TTagEditorWizardDialog::GetInfoCacheItem(int Index)
{
  return Index >= 0 && size_t(Index) < FInfoCache.size() ? &FInfoCache[size_t(Index)] : nullptr;
}

namespace TagEditorDialog {

// The parsed text of a field the page has and that is not locked; Overwrite: also when the field
// shows a text already.
// The colour of a value taken from the file name.
constexpr TColor clParsedValue = 0xFFEFDF;

template <typename T> T *unlockedField(const TFieldList &Fields, const QString &Code, const QString &Value)
{
  auto *field = dynamic_cast<T *>(Fields.Find(Code));
  return field && !Value.isEmpty() && !field->IsLocked() ? field : nullptr;
}

} // namespace TagEditorDialog

void TTagEditorWizardDialog::SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                                const QString &Token)
{
  Q_UNUSED(Token);
  TAbstractContainer *field = FFields.Find(Code);
  if (!field || Value.isEmpty() || field->IsLocked() || (!Overwrite && !field->GetText().isEmpty()))
    return;
  const QString text = CapitalizeFieldText(Value, GetUseCapitalizer());
  if (auto *genre = dynamic_cast<TGenreContainer *>(field))
    genre->Genre()->SetGenreText(text);
  else if (auto *combo = dynamic_cast<TComboBoxContainer *>(field)) {
    combo->Combo()->SetEditText(text);
    if (combo->Combo()->State())
      combo->Combo()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                                      const QString &Token)
{
  Q_UNUSED(Token);
  auto *field = unlockedField<TArtistComboBoxContainer>(FFields, Code, Value);
  if (field && (Overwrite || field->GetText().isEmpty())) {
    field->Combo()->SetEditText(CapitalizeFieldText(Value, GetUseCapitalizer()));
    if (field->Combo()->State())
      field->Combo()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart,
                                                const QString &Token)
{
  Q_UNUSED(Token);
  auto *field = dynamic_cast<TTrackContainer *>(FFields.Find(Code));
  const QString trimmed = Value.trimmed();
  if (!field || trimmed.isEmpty() || (CurrentPart ? field->Track()->Locked1() : field->Track()->Locked2()))
    return;
  bool ok = false;
  const int number = trimmed.toInt(&ok);
  if (!ok)
    return;
  if (CurrentPart) {
    field->Track()->SetCurrentTrack(number);
    field->Track()->SetCurrentColor(clParsedValue);
  } else {
    field->Track()->SetTotalTrack(number);
    field->Track()->SetTotalColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetYearFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  bool ok = false;
  const int year = Value.trimmed().toInt(&ok);
  if (auto *field = unlockedField<TSpinContainer>(FFields, Code, Value); field && ok && field->Kind == 2) {
    field->Spin()->SetValue(year);
    field->Spin()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetMaskFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  if (auto *field = unlockedField<TMaskEditContainer>(FFields, Code, Value)) {
    field->Edit()->SetEditMaskText(Value);
    field->Edit()->SetControlColor(clParsedValue);
  }
}

void TTagEditorWizardDialog::SetSpinFieldValue(const QString &Value, const QString &Code, const QString &Token)
{
  Q_UNUSED(Token);
  if (auto *field = unlockedField<TSpinContainer>(FFields, Code, Value)) {
    field->Spin()->SetValue(std::max(0, Value.trimmed().toInt()));
    field->Spin()->SetControlColor(clParsedValue);
  }
}
