// The tag editor's field tools: auto correction, sort orders, locks, the fields' enabling by format,
// the beats per minute, the automatic track number and the artists' and people lists' editors.

#include "tageditor/wizard/TagEditorFieldToolsUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/mp3tools/BPMDetectUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/fields/IPLMCLEditFormUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAEdit.h"
#include "tageditor/fields/VXAFieldControlUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "tageditor/templates/FieldNameTranslatorUnit.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QStackedWidget>

#include <algorithm>
#include <cmath>

namespace TagEditorFieldTools {

// The sort order fields and the fields they are made from.
const struct
{
  // No sort code is also a base code, so writing a sort order never sets off another pair's
  // handler.
  const char *Base, *Sort;
} kWizardSortOrderPairs[] = {{"TMART", "TARSO"}, {"TALB", "TASO"}, {"TITL", "TTSO"}, {"TALBART", "TAASO"}};

// Gives both free-text combo kinds as their common widget class. Null and other kinds, the genre
// among them, give null, so the result of Find can be passed in unchecked.
TVXACombo *comboOf(TAbstractContainer *Field)
{
  if (auto *combo = dynamic_cast<TComboBoxContainer *>(Field))
    return combo->Combo();
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Field))
    return artist->Combo();
  return nullptr;
}

// Read from the session at each call, so no copy of the word list is kept here; without a session
// the list is empty.
QString autoSortWords()
{
  return TLumoraSession::GetSession() ? TLumoraSession::GetSession()->AutoSortWordList() : QString();
}

} // namespace TagEditorFieldTools

using namespace TagEditorFieldTools;

// The tools work directly on the dialog's fields, files and toggles, so the dialog must outlive
// them.
TTagEditorFieldTools::TTagEditorFieldTools(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

// Corrects a field's shown text in place, through whichever text interface its control has: combo,
// genre or plain edit. Locked fields are left as they are, and so are other kinds of control.
void TTagEditorFieldTools::DoCapitalize(TAbstractContainer *Field)
{
  if (!Field || !FDialog.GetUseCapitalizer() || Field->IsLocked())
    return;
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(Field);
      artist && artist->Combo()->MultipleArtistsCurrent())
    return; // the display text of several artists is their editor's
  if (TVXACombo *combo = comboOf(Field)) {
    const QString text = combo->EditText();
    // The switch was checked on entry, hence the fixed true. Text is written back only when the
    // correction changed it, so an already correct field is not set again.
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      combo->SetEditText(corrected);
  } else if (auto *genre = dynamic_cast<TGenreContainer *>(Field)) {
    const QString text = genre->Genre()->GetGenreText();
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      genre->Genre()->SetGenreText(corrected);
  } else if (auto *edit = qobject_cast<TVXAEdit *>(Field->Control)) {
    const QString text = edit->EditText();
    if (const QString corrected = CapitalizeFieldText(text, true); !text.isEmpty() && corrected != text)
      edit->SetEditText(corrected);
  }
}

// Gives the combo being edited the correction it would otherwise get from OnComboExit when the
// focus leaves it.
void TTagEditorFieldTools::CommitActiveCombo()
{
  QWidget *focus = QApplication::focusWidget();
  // The focus sits on a child of the combo, such as its line edit, so the test is for an ancestor
  // and not for equality. With no focus widget the loop does not run.
  for (int i = 0; focus && i < FDialog.FFields.Count(); ++i)
    if (TVXACombo *combo = comboOf(FDialog.FFields.At(i)); combo && combo->isAncestorOf(focus))
      DoCapitalize(FDialog.FFields.At(i));
}

// Wires up the fields once they are built. Call it once for each set of controls: a second call on
// the same ones would connect every handler again. The lambdas hold plain container pointers, so
// the containers must live as long as their controls can emit.
void TTagEditorFieldTools::ConnectFieldHandlers()
{
  for (int i = 0; i < FDialog.FFields.Count(); ++i) {
    TAbstractContainer *field = FDialog.FFields.At(i);
    if (TVXACombo *combo = comboOf(field))
      QObject::connect(combo, &TVXACombo::OnComboExit, &FDialog, [this, field] { DoCapitalize(field); });
    else if (auto *genre = dynamic_cast<TGenreContainer *>(field))
      QObject::connect(genre->Genre(), &TAbstractVXAGenre::OnEditExit, &FDialog,
                       [this, field] { DoCapitalize(field); });
  }
  // Revert to stored offers itself once a field differs from the file.
  for (TTabParentControl &tab : FDialog.FTabHosts)
    for (TVXAFieldControl *control : tab.Frame->findChildren<TVXAFieldControl *>())
      QObject::connect(control, &TVXAFieldControl::StateChanged, &FDialog, &TTagEditorWizardDialog::updateRevertButton);
  // Handles kept from earlier controls are dropped first, then SetAutoSortOrder connects the
  // present fields if the toggle is on.
  FSortOrderHandlers.clear();
  SetAutoSortOrder(FDialog.FToggles[TTagEditorWizardDialog::tgAutoSortOrder]->isChecked());
  // The detection range is chosen from the BPM buttons' menu.
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(FDialog.FFields.Find(QStringLiteral("TBPM"))))
    for (QPushButton *button : {bpm->AutoButton, bpm->ManualButton})
      if (button) {
        // With this policy Qt builds the context menu from the button's own actions. Both buttons
        // share the same action objects, so one check mark serves both.
        button->setContextMenuPolicy(Qt::ActionsContextMenu);
        button->addActions(FDialog.FBPMRangeActions);
      }
}

// Stores the range, updates the menu's check marks and then measures the shown file again. The
// range is stored first because CheckBPMRange and CalculateBPM both read it back from the
// settings.
void TTagEditorFieldTools::SetBPMRange(int Range)
{
  if (L2Global())
    L2Global()->Settings().SetMinBPM(Range);
  CheckBPMRange();
  if (FDialog.FFiles.GetCount() > 0 && !FDialog.FFinished && !FDialog.FFiles.GetFileName(FDialog.FPageIndex).isEmpty())
    CalculateBPM();
}

void TTagEditorFieldTools::CheckBPMRange()
{
  // The fallback of 120 must match the one in CalculateBPM and DetectBPM, or the menu would mark
  // another range than the one used.
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  for (QAction *action : FDialog.FBPMRangeActions)
    action->setChecked(action->data().toInt() == range);
}

// Lets the user count the tempo through the FBPMCounter callback; a missing callback or a locked
// or disabled field ends it before anything opens.
void TTagEditorFieldTools::CountBPM()
{
  auto *field = dynamic_cast<TBPMContainerEx *>(FDialog.FFields.Find(QStringLiteral("TBPM")));
  if (!field || !FBPMCounter || field->IsLocked() || !field->Control->isEnabled())
    return;
  QString counted;
  // Only a result of 1 accepts the count; otherwise the field keeps its value.
  if (FBPMCounter(counted) != 1)
    return;
  // " 128 " gives 128. Text that is not a number converts to 0, and negative numbers are raised to
  // 0.
  field->Spin()->SetValue(std::max(0, counted.trimmed().toInt()));
}

void TTagEditorFieldTools::CalculateBPM()
{
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  // A range of 0 stands for counting by hand and goes through the action; 50, 80 and 120 start the
  // detection. Other stored values do nothing.
  if (range == 0)
    FDialog.FManualBPMAction->trigger();
  else if (range == 50 || range == 80 || range == 120)
    DetectBPM();
}

void TTagEditorFieldTools::SetAutoSortOrder(bool On)
{
  // Old handlers are always disconnected first, so switching on twice does not leave two handlers
  // on one combo.
  for (const QMetaObject::Connection &handler : FSortOrderHandlers)
    QObject::disconnect(handler);
  FSortOrderHandlers.clear();
  if (!On)
    return;
  for (const auto &pair : kWizardSortOrderPairs) {
    TVXACombo *base = comboOf(FDialog.FFields.Find(QString::fromLatin1(pair.Base)));
    if (!base)
      continue;
    const QString sortCode = QString::fromLatin1(pair.Sort);
    FSortOrderHandlers.push_back(QObject::connect(base, &TVXACombo::OnComboChange, &FDialog, [this, base, sortCode] {
      // A file being shown brings its own sort orders.
      if (FDialog.FLoading)
        return;
      // The sort field is looked up by code at each change and not captured. If the page lacks it,
      // comboOf returns null and the test below stops before sort is used.
      TAbstractContainer *sort = FDialog.FFields.Find(sortCode);
      TVXACombo *combo = comboOf(sort);
      if (!combo || sort->IsLocked())
        return;
      // Taken back to what the file holds, the sort order is the file's again.
      combo->SetEditText(base->State() ? TVXAClassHelper::MakeSortName(base->EditText(), autoSortWords())
                                       : combo->Reference());
    }));
  }
}

// Fills the sort orders at once, whether or not the base field was changed, unlike the change
// handler, which returns to the file's value for an unchanged base. Locked or disabled sort fields
// are skipped.
void TTagEditorFieldTools::FillSortOrders()
{
  for (const auto &pair : kWizardSortOrderPairs) {
    TVXACombo *base = comboOf(FDialog.FFields.Find(QString::fromLatin1(pair.Base)));
    TAbstractContainer *sort = FDialog.FFields.Find(QString::fromLatin1(pair.Sort));
    TVXACombo *combo = comboOf(sort);
    if (!base || !combo || sort->IsLocked() || !combo->isEnabled())
      continue;
    const QString name = TVXAClassHelper::MakeSortName(base->EditText(), autoSortWords());
    // An equal text is not set again, so the field is not touched needlessly.
    if (combo->EditText() != name)
      combo->SetEditText(name);
  }
}

void TTagEditorFieldTools::RefreshFieldStates()
{
  for (int i = 0; i < FDialog.FFields.Count(); ++i) {
    TAbstractContainer *field = FDialog.FFields.At(i);
    // Until a format is loaded, every field is disabled.
    SetFieldEnabled(field, FDialog.FFormatLoaded && IsFieldEnabledForFormat(field->Code, FDialog.FFormat));
    // The month and day are kept by ID3v2 tags alone.
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->setEnabled(field->Control->isEnabled() && FDialog.FFormat.ID3v2);
  }
}

// Sets or clears the locks of the fields on the current tab only; fields on other tabs keep
// theirs.
void TTagEditorFieldTools::SetFieldsLocked(bool Locked)
{
  QWidget *tab = FDialog.FTabs->currentWidget();
  for (int i = 0; tab && i < FDialog.FFields.Count(); ++i) {
    TAbstractContainer *field = FDialog.FFields.At(i);
    auto *control = qobject_cast<TVXAFieldControl *>(field->Control);
    // Controls without a lock of their own, and those outside the shown tab, are passed over.
    if (!control || !tab->isAncestorOf(control))
      continue;
    control->SetLocked(Locked);
    // Date and track have a second lock. IsLocked reports either one, so both must be cleared
    // before the field counts as unlocked.
    if (auto *date = dynamic_cast<TSpinContainer *>(field); date && date->MonthDayEdit)
      date->MonthDayEdit->SetLocked(Locked);
    if (auto *track = dynamic_cast<TTrackContainer *>(field))
      track->Track()->SetLocked2(Locked);
  }
}

TTagEditorFieldTools::TLockedFields TTagEditorFieldTools::GetLockedFields() const
{
  // A field that the template does not contain counts as unlocked.
  const auto locked = [this](const char *Code) {
    const TAbstractContainer *field = FDialog.FFields.Find(QString::fromLatin1(Code));
    return field && field->IsLocked();
  };
  TLockedFields fields;
  fields.Comments = locked("TCOMM");
  fields.TrackNumber = locked("TRCK");
  fields.RecordingDate = locked("TRECY");
  fields.Title = locked("TITL");
  fields.TitleSortOrder = locked("TTSO");
  fields.Language = locked("TLAN");
  fields.Genre = locked("TGEN");
  fields.BPM = locked("TBPM");
  fields.Lyrics = locked("TLYRI");
  fields.Remixer = locked("TREM");
  fields.Subtitle = locked("TSUB");
  fields.Artist = locked("TMART");
  fields.Album = locked("TALB");
  fields.Publisher = locked("TPUB");
  return fields;
}

// Opens the artists' editor and brings its result back into the artist field. It does nothing
// without an editor, an enabled field or a file, or once the dialog has finished.
void TTagEditorFieldTools::EditMultipleArtists()
{
  auto *field = dynamic_cast<TArtistComboBoxContainer *>(FDialog.FFields.Find(QStringLiteral("TMART")));
  if (!field || !FArtistsEditor || !field->Control->isEnabled() || FDialog.FFiles.GetCount() == 0 || FDialog.FFinished)
    return;
  TVXAComboButton *combo = field->Combo();
  // One artist: the field's text is the one to start from.
  if (!FDialog.FArtists.IsMultiple() || !combo->MultipleArtistsCurrent()) {
    FDialog.FArtists.Clear();
    FDialog.FArtists.AddArtist(QString(), combo->EditText().trimmed());
  }
  if (!FArtistsEditor(FDialog.FArtists))
    return;
  const bool several = FDialog.FArtists.IsMultiple();
  // The flag tells DoCapitalize to leave the joined display text alone, so it must agree with the
  // text set next.
  combo->SetMultipleArtistsCurrent(several);
  // Several artists show their joined text, one shows its name, and an emptied list clears the
  // field.
  combo->SetEditText(several ? FDialog.FArtists.GetDisplayText()
                             : (FDialog.FArtists.GetCount() > 0 ? FDialog.FArtists.GetItem(0).Name : QString()));
  combo->SetcEnabled(!several);
}

// Numbers the file being shown from the number and total that stood on the page before. A lock on
// the number stops everything, the total included.
void TTagEditorFieldTools::AutoTrackNumber(int Index, int ShownNumber, int ShownTotal)
{
  auto *track = dynamic_cast<TTrackContainer *>(FDialog.FFields.Find(QStringLiteral("TRCK")));
  if (!track || !FDialog.FToggles[TTagEditorWizardDialog::tgAutoIncTrack]->isChecked() || track->Track()->Locked1())
    return;
  if (Index == 0) {
    // The first file keeps its own number; without one the numbering starts at 1.
    if (track->GetCurrent() <= 0 && FDialog.FFiles.GetCount() > 1)
      track->Track()->SetCurrentTrack(1);
  } else if (FDialog.FDirection != 0 && ShownNumber > 0) {
    // Number 5 moving forward by 1 gives 6, and moving back by 1 gives 4. From 1 backwards the sum
    // is 0, which is raised to 1.
    track->Track()->SetCurrentTrack(std::max(1, ShownNumber + FDialog.FDirection));
    // The total has a lock of its own and is carried over only when that is open.
    if (!track->Track()->Locked2())
      track->Track()->SetTotalTrack(ShownTotal);
  }
}

// Measures the tempo of the shown file and puts it in the BPM field. Quiet suppresses only the
// message about finding none; a failure is logged either way.
void TTagEditorFieldTools::DetectBPM(bool Quiet)
{
  auto *field = dynamic_cast<TBPMContainerEx *>(FDialog.FFields.Find(QStringLiteral("TBPM")));
  const QString file = FDialog.FFiles.GetCount() > 0 ? FDialog.FFiles.GetFileName(FDialog.FPageIndex) : QString();
  if (!field || file.isEmpty() || !QFileInfo::exists(file))
    return;
  const int range = L2Global() ? L2Global()->Settings().GetMinBPM() : 120;
  // The detection reads the whole file: the busy window says so.
  TVoidProgressForm::ShowVoidProgressForm(27);
  // Qt stacks override cursors, so this needs its matching restore below. Catching the exception
  // in between lets the restore and the closing of the busy window still run.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  double tempo = 0;
  try {
    // The leading :: calls the free function; without it the name would find this member.
    tempo = ::DetectBPM(file, range);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: the BPM of %1 could not be detected: %2")
                   .arg(file, QString::fromUtf8(Error.what())),
               llError);
  }
  QApplication::restoreOverrideCursor();
  TVoidProgressForm::CloseVoidProgressForm();
  // A failed detection leaves the tempo at 0 and ends in the same message as finding none. A tempo
  // of 127.6 is rounded to 128.
  if (tempo > 0)
    field->Spin()->SetValue(int(std::lround(tempo)));
  else if (!Quiet)
    // A click that finds no tempo says so, instead of leaving the field as it was without a word.
    MessageDlg(QStringLiteral("No tempo could be detected in %1.").arg(QFileInfo(file).fileName()), mtInformation,
               mbOK);
}

void TTagEditorFieldTools::EditPeopleList(const QString &Code)
{
  auto *field = dynamic_cast<TIPLContainer *>(FDialog.FFields.Find(Code));
  if (!field || !field->Control->isEnabled())
    return;
  // The editor works on a copy, which reaches the field only when the result is 1. "TIPL" opens
  // the involved people, and any other code opens the musician credits.
  QString text = field->GetText();
  const int result = Code == QLatin1String("TIPL") ? TIPLMCLEditForm::ExecuteInvolvedPeople(text)
                                                   : TIPLMCLEditForm::ExecuteMusicianCredits(text);
  if (result == 1)
    field->People()->SetEditText(text);
}

TTagEditorFieldTools::TFormatFlags TTagEditorFieldTools::FormatFlagsOf(const QString &FileName, bool UseAPE2)
{
  TFormatFlags flags;
  // An empty name or a CD track has no tags to write to, so the database flag is set and the file
  // type is not examined.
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
  // An MPEG file tagged with APEv2 swaps ID3v2 for it but keeps the MPEGOrMusepack and Lyrics3
  // flags, so fields that those formats support stay enabled.
  if (mpeg && UseAPE2) {
    flags.ID3v2 = false;
    flags.APEv2 = true;
  }
  return flags;
}

// One shared format is enough: the field is enabled when any tag type supports it and the file can
// carry that type. A field known only to ID3v2 is enabled for an MPEG file, but not when that file
// uses APEv2.
bool TTagEditorFieldTools::IsFieldEnabledForFormat(const QString &Code, const TFormatFlags &Flags)
{
  // Built on the first call and kept, since this runs for each field at every refresh.
  static const TTEFieldNameTranslator translator;
  const TTEFieldTagSupport s = translator.GetTagSupport(Code);
  return (s.ID3v1 && Flags.MPEGOrMusepack) || (s.ID3v2 && Flags.ID3v2) || (s.Lyrics3v2 && Flags.Lyrics3) ||
         (s.VorbisComments && Flags.VorbisComments) || (s.WAVE && Flags.WAV) || (s.WMA && Flags.WMA) ||
         (s.APEv2 && Flags.APEv2) || (s.MP4 && Flags.MP4) || (s.Database && Flags.Database) ||
         // A FLAC keeps pictures in blocks of its own.
         (Code == QLatin1String("TPIC") && Flags.FLAC);
}

// Switches a field's control together with the buttons that belong to it. Field and its Control
// must not be null.
void TTagEditorFieldTools::SetFieldEnabled(TAbstractContainer *Field, bool Enabled)
{
  Field->Control->setEnabled(Enabled);
  // TIPLContainer derives from TWEBContainer, so it passes the first cast and has to be ruled out
  // by the second.
  if (auto *web = dynamic_cast<TWEBContainer *>(Field); web && !dynamic_cast<TIPLContainer *>(Field))
    // Writable again after a file that kept no addresses.
    web->Edit()->MakeReadOnly(!Enabled);
  // Each BPM button also follows its own action, so it stays off while that action is disabled,
  // even on an enabled field.
  if (auto *bpm = dynamic_cast<TBPMContainerEx *>(Field))
    for (QPushButton *button : {bpm->AutoButton, bpm->ManualButton})
      if (button)
        button->setEnabled(
            Enabled && (button == bpm->AutoButton ? FDialog.FAutoBPMAction : FDialog.FManualBPMAction)->isEnabled());
  // The button arrays differ in length, so a pointer to the first slot and a count let one loop
  // serve them. For other kinds the count stays 0 and the loop is skipped.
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
