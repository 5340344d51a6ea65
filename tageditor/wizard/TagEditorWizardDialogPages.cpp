// Going from file to file: a page loaded from its file (or from what was kept for it), kept when
// left, written into pending tag files, and all of them saved by Finish.

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"
#include "tageditor/wizard/TagEditorFieldValuesUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/events/ChangeAnnouncementsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/management/AlbumDetailUpdateDataModuleUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "tageditor/wizard/AutoTrackNumberFormUnit.h"
#include "tageditor/wizard/TagApplyGuardsUnit.h"
#include "tags/TagLibrarySettings.h"
#include "ui/controls/VXABitButtonUnit.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "platform/Paths.h"
#include "ui/dialogs/DSAMsgUnit.h"
#include "ui/progress/JobListUnit.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <utility>
#include <cmath>

using namespace TagEditorDialog;

void TTagEditorWizardDialog::loadPage(int Index)
{
  FPageIndex = Index;
  // The base fields' changes while a file is shown do not make its sort orders.
  FLoading = true;
  const auto *trackField = dynamic_cast<TTrackContainer *>(FFields.Find(QStringLiteral("TRCK")));
  const int shownNumber = trackField ? trackField->GetCurrent() : -1,
            shownTotal = trackField ? trackField->GetTotal() : -1;
  const QString file = FFiles.GetFileName(Index);
  FHeader->setText(text(4).arg(Index + 1).arg(FFiles.GetCount()));
  FInfo->setToolTip(file);
  if (TLumoraSession *session = TLumoraSession::GetSession())
    session->SetLastTagEditorFile(file);
  TVXAAudioFile audio;
  bool loaded = false;
  const bool offline = isOffline(Index);
  if (offline && !FAll && !TVXAClassHelper::IsCDTrackFile(file))
    DSAServiceMessageDlgEx(text(31), mtWarning, mbOK, QString(), QStringLiteral("Tag Editor Offline"), mrOk);
  try {
    if (offline) {
      // What the collection knows of the file stands in for its tags.
      if (FManagement && FFiles.GetDatabaseID(Index) != -1) {
        const QString tagFile =
            LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString() + QStringLiteral(".ID32");
        FManagement->WriteDatabaseTagFile(tagFile, FFiles.GetDatabaseID(Index), true, QString());
        loaded = audio.LoadFromFile(tagFile);
        QFile::remove(tagFile);
      }
    } else {
      loaded = !file.isEmpty() && QFileInfo::exists(file) && audio.LoadFromFile(file);
    }
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: reading %1: %2").arg(file, QString::fromUtf8(Error.what())), llError);
  }
  TInfoCacheItem &info = FInfoCache[size_t(Index)];
  if (!info.Filled) {
    if (loaded) {
      const TVXAAbstractFile &stream = audio.GetStreamInfo();
      info.Duration = stream.SongLength;
      info.FileSize = QFileInfo(file).size();
      info.Bitrate = stream.Bitrate;
      const TTagDateTime tagged = audio.GetTaggingTime();
      info.TaggingTime = tagged.Year > 0 ? TVXAAudioFileHelper::DateToText(tagged, true) : QString();
      info.FormatCode = TVXAAudioFile::FileTypeOfName(file);
      info.FormatText = QStringLiteral("Format: %1, Tags: %2")
                            .arg(stream.GetFormatName(), offline ? tagKindsText(info.FormatCode) : tagKindsText(audio));
    }
    info.NextFile = GetNextFileName();
    info.Filled = true;
  }
  FInfo->setText(text(9).arg(titleOf(Index)) +
                 (info.FormatText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(info.FormatText)));
  const QMap<QString, QString> &pending = FPending[size_t(Index)];
  // What a file that cannot be read shows: empty fields.
  const TVXAAudioFile unreadable;
  const bool pictures = loaded && !offline && keepsPictures(file);
  for (QAction *action : FPictureActions)
    action->setEnabled(pictures);
  TFormatFlags flags = FormatFlagsOf(file, TLumoraSession::GetSession() && TLumoraSession::GetSession()->UseAPE2());
  if (offline) {
    // Edited in the collection alone.
    TFormatFlags database;
    database.Database = true;
    database.FLAC = flags.FLAC;
    database.APEv2 = flags.APEv2;
    flags = database;
  }
  FFormat = flags;
  FFormatLoaded = loaded;
  // Subtracks live in a tag that can hold a text of the program's own.
  if (QAction *subtracks = ToolbarAction(QStringLiteral("actSubtrackEditor")))
    subtracks->setEnabled(loaded && !offline && (flags.ID3v2 || flags.VorbisComments || flags.APEv2 || flags.MP4));
  if (QAction *lyrics3 = ToolbarAction(QStringLiteral("Lyrics3EditorAction")))
    lyrics3->setEnabled(loaded && !offline && flags.Lyrics3);
  // The tempo is detected in MPEG audio only, read from the file itself.
  FAutoBPMAction->setEnabled(loaded && !offline && TVXAClassHelper::IsMPEGFile(file));
  RefreshFieldStates();
  TPictureContainer *pictureField = nullptr;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    if (auto *list = dynamic_cast<TPictureContainer *>(field)) {
      // Read last: reading the pictures merges the file's tags.
      pictureField = list;
      continue;
    }
    if (auto *info = dynamic_cast<TStaticContainer *>(field)) {
      showFileInfo(info, file, loaded ? &audio : nullptr,
                   Index + 1 < FFiles.GetCount() ? FFiles.GetFileName(Index + 1) : QString());
      continue;
    }
    const QString stored = storedValue(loaded ? audio : unreadable, field->Code);
    if (auto *comments = dynamic_cast<TCommentContainer *>(field))
      comments->Comments()->SetAllowAdd(field->Control->isEnabled());
    // A locked field keeps its value for every file.
    if (field->IsLocked())
      continue;
    showStored(field, stored);
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field))
      showArtists(artist, loaded ? &audio : nullptr, FArtists);
    if (pending.contains(field->Code))
      showPending(field, pending.value(field->Code));
    // Artists edited for the file before.
    if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(field); artist && pending.contains(kArtistsCode)) {
      FArtists.LoadFromString(pending.value(field->Code), QString(), pending.value(kArtistsCode));
      artist->Combo()->SetMultipleArtistsCurrent(FArtists.IsMultiple());
      artist->Combo()->SetcEnabled(!FArtists.IsMultiple());
    }
  }
  // A locked list keeps its pictures for every file.
  if (pictureField && !pictureField->IsLocked()) {
    pictureField->Pictures()->SetFileOnly(TVXAAudioFile::FileTypeOfName(file) == aftMP4);
    const QString stored = pictures ? storedPictures(Index, audio) : QString();
    const auto saved = pending.constFind(pictureField->Code);
    showPictures(pictureField, stored, saved == pending.cend() ? std::nullopt : std::optional<QString>(*saved));
  }
  if (!pending.contains(QStringLiteral("TRCK")))
    autoTrackNumber(Index, shownNumber, shownTotal);
  // "Auto Assign Original Filename": a file without one shows its own name, written when the file
  // is written.
  FAutoOriginalName = false;
  // (What was kept for it before is that name again.)
  if (auto *original = dynamic_cast<TComboBoxContainer *>(FFields.Find(QStringLiteral("TOFN")));
      original && FToggles[tgGetOriginalFileName]->isChecked() && !original->IsLocked() &&
      original->Control->isEnabled() && !file.isEmpty() && original->Combo()->Reference().isEmpty()) {
    const QString name = QFileInfo(file).fileName();
    if (original->GetText().isEmpty() || original->GetText() == name) {
      LoadComboFieldValue(original, name, false, name);
      FAutoOriginalName = true;
    }
  }
  FLoading = false;
  applyFN2T();
  updateButtons();
  afterLoad(Index);
}

void TTagEditorWizardDialog::updateButtons()
{
  const bool last = FPageIndex >= FFiles.GetCount() - 1;
  FBackButton->setEnabled(FPageIndex > 0);
  FNextButton->setText(last ? QStringLiteral("Finish") : QStringLiteral("&Next >"));
  FAllButton->setVisible(FFiles.GetCount() > 1);
  FAllButton->setEnabled(!last);
  updateRevertButton();
}

void TTagEditorWizardDialog::updateRevertButton()
{
  // The fields report each change while a file is read into them: the page is measured once it is shown.
  if (FLoading)
    return;
  const int index = FPageIndex;
  bool changed = false;
  if (index >= 0 && index < FFiles.GetCount()) {
    // Kept edits (the pending tag files) or a field that differs from the file.
    changed = FFiles.GetProcessed(index) || !FPending[size_t(index)].isEmpty();
    for (int i = 0; !changed && i < FFields.Count(); ++i) {
      const TAbstractContainer *field = FFields.At(i);
      changed = field->Control->isEnabled() && !field->IsLocked() && field->IsModified();
    }
  }
  FRevertButton->setEnabled(changed);
}

void TTagEditorWizardDialog::removePendingFiles(int Index)
{
  for (const QString &name :
       {FFiles.GetID3v2BackupFile(Index), FFiles.GetID3v1BackupFile(Index), FFiles.GetLyrics3BackupFile(Index)})
    QFile::remove(name);
}

bool TTagEditorWizardDialog::SaveCurrentPage()
{
  if (FFiles.GetCount() == 0)
    return true;
  // A text typed last is corrected before it is kept.
  CommitActiveCombo();
  const int index = FPageIndex;
  QMap<QString, QString> values = FPending[size_t(index)];
  bool changed = false;
  for (int i = 0; i < FFields.Count(); ++i) {
    TAbstractContainer *field = FFields.At(i);
    if (!field->Control->isEnabled())
      continue;
    if (field->IsModified() || field->IsLocked()) {
      values.insert(field->Code, fieldValue(field));
      changed = true;
    } else if (values.contains(field->Code)) {
      // Changed back to what the file holds.
      values.remove(field->Code);
      changed = true;
    }
  }
  // The artists go with the artist field: several as their stored list, one as none.
  if (auto *artist = dynamic_cast<TArtistComboBoxContainer *>(FFields.Find(QStringLiteral("TMART")));
      artist && values.contains(artist->Code))
    values.insert(kArtistsCode, artist->Combo()->MultipleArtistsCurrent() && FArtists.IsMultiple()
                                    ? FArtists.GetStoredText()
                                    : QString());
  else
    values.remove(kArtistsCode);
  if (FAutoOriginalName && !values.isEmpty() && !values.contains(QStringLiteral("TOFN")))
    if (const TAbstractContainer *original = FFields.Find(QStringLiteral("TOFN"));
        original && !original->GetText().isEmpty())
      values.insert(original->Code, original->GetText());
  if (!changed)
    return true;
  if (values.isEmpty()) {
    // Every change was taken back: the file is left as it is.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    FPending[size_t(index)].clear();
    return true;
  }
  return writePendingTags(index, values);
}

bool TTagEditorWizardDialog::writePendingTags(int Index, const QMap<QString, QString> &Values)
{
  const int index = Index;
  const QMap<QString, QString> &values = Values;
  const QString file = FFiles.GetFileName(index);
  try {
    TVXAAudioFile audio;
    if (isOffline(index)) {
      // The pending tag is built from the collection's row.
      if (!FManagement || FFiles.GetDatabaseID(index) == -1)
        throw std::runtime_error("the file is not available and the collection does not list it");
      QFile::remove(FManagement->LoadDatabaseTagsIntoFile(audio, FFiles.GetDatabaseID(index), true));
    } else if (!audio.LoadFromFile(file)) {
      throw std::runtime_error("the file could not be read");
    }
    // The pending tag holds every property of the file, so that the writer loses nothing.
    audio.CopyAllPropertiesToID3v2();
    audio.MergeTagsIntoID3v2();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
      applyValue(audio, it.key(), it.value());
    if (L2Global() && L2Global()->Settings().GetAutoSetSortOrder())
      deriveMissingSortOrders(audio, FFields, values);
    // A strict version 2.3 tag keeps the tagging time it has; otherwise it is now or none.
    if (!TagLibrarySettings().TrueID3v23()) {
      TTagDateTime tagged;
      if (TagLibrarySettings().SaveTaggingTime()) {
        const QDateTime now = QDateTime::currentDateTime();
        tagged = {now.date().year(), now.date().month(),  now.date().day(),
                  now.time().hour(), now.time().minute(), now.time().second()};
      }
      audio.SetTaggingTime(tagged);
    }
    // A subtrack list edited for the file (a job waiting for its tags) goes into the pending tag.
    if (const int job = GetJobList().IndexOfJob(jkSubtrack, file); job >= 0) {
      TVXAAudioFile subtracks;
      if (!subtracks.LoadFromFile(GetJobList().GetItem(job).Info))
        throw std::runtime_error("the edited subtracks could not be read");
      audio.SetSubtracks(subtracks.GetSubtracks());
    }
    audio.SetID3v2PaddedSize(TagLibrarySettings().PadSize());
    audio.SaveID3v2TagToFile(FFiles.GetID3v2BackupFile(index));
    const TTagPresence tags = audio.GetExistingTags();
    // A tag the file has is kept in step with the others; the toggles add the ones it lacks.
    const TFormatFlags formats = FormatFlagsOf(file, false);
    if (tags.ID3v1 || (GetSaveID3v1() && formats.MPEGOrMusepack))
      audio.SaveID3v1TagToFile(FFiles.GetID3v1BackupFile(index), false, false);
    else
      QFile::remove(FFiles.GetID3v1BackupFile(index));
    if (tags.Lyrics3 || (GetSaveLyrics3() && formats.Lyrics3))
      audio.SaveLyrics3TagToFile(FFiles.GetLyrics3BackupFile(index));
    else
      QFile::remove(FFiles.GetLyrics3BackupFile(index));
  } catch (const std::exception &Error) {
    // Nothing half written is handed on: the item stays unprocessed.
    removePendingFiles(index);
    FFiles.SetProcessed(index, false);
    FPending[size_t(index)].clear();
    const QString message =
        QStringLiteral("The tags of %1 could not be saved: %2").arg(file, QString::fromUtf8(Error.what()));
    LogMessage(message, llError);
    MessageDlg(message, mtError, mbOK);
    return false;
  }
  FPending[size_t(index)] = values;
  // Marked only once the pending tag files are written.
  FFiles.SetProcessed(index, true);
  return true;
}

void TTagEditorWizardDialog::adoptPendingTagFiles()
{
  for (int index = 0; index < FFiles.GetCount(); ++index) {
    const QString tagFile = FFiles.GetID3v2BackupFile(index);
    if (!QFileInfo::exists(tagFile))
      continue;
    const QString file = FFiles.GetFileName(index);
    try {
      TVXAAudioFile pending, stored;
      if (!pending.LoadFromFile(tagFile))
        throw std::runtime_error("its pending tag could not be read");
      if (isOffline(index)) {
        if (FManagement && FFiles.GetDatabaseID(index) != -1)
          QFile::remove(FManagement->LoadDatabaseTagsIntoFile(stored, FFiles.GetDatabaseID(index), true));
      } else if (!stored.LoadFromFile(file)) {
        throw std::runtime_error("the file could not be read");
      }
      QMap<QString, QString> &values = FPending[size_t(index)];
      for (int i = 0; i < FFields.Count(); ++i) {
        const TAbstractContainer *field = FFields.At(i);
        if (dynamic_cast<const TPictureContainer *>(field) || dynamic_cast<const TStaticContainer *>(field))
          continue;
        const QString value = storedValue(pending, field->Code);
        if (value != storedValue(stored, field->Code))
          values.insert(field->Code, value);
      }
      // The pending tag file holds the accepted values; the file is written at Finish.
      FFiles.SetProcessed(index, true);
    } catch (const std::exception &Error) {
      LogMessage(
          QStringLiteral("Tag editor: the retrieved tracks of %1: %2").arg(file, QString::fromUtf8(Error.what())),
          llError);
    }
  }
}

void TTagEditorWizardDialog::NumberTracks(int StartNumber, bool WithTotal)
{
  if (!FFields.Find(QStringLiteral("TRCK")))
    return;
  // The page shown keeps what was typed first.
  if (!SaveCurrentPage())
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < FFiles.GetCount(); ++i) {
    QMap<QString, QString> values = FPending[size_t(i)];
    values.insert(QStringLiteral("TRCK"), numberPair(StartNumber + i, WithTotal ? FFiles.GetCount() : -1));
    // A file that cannot be written is named and the others are numbered still.
    writePendingTags(i, values);
  }
  QApplication::restoreOverrideCursor();
  loadPage(FPageIndex);
}

void TTagEditorWizardDialog::AutoTrackNumbering()
{
  int start = 1;
  bool withTotal = false;
  if (TAutoTrackNumberForm::Execute(start, withTotal, L2Global() ? &L2Global()->Settings() : nullptr) == 1)
    NumberTracks(start, withTotal);
}

void TTagEditorWizardDialog::RevertToStored()
{
  if (FFiles.GetCount() == 0)
    return;
  removePendingFiles(FPageIndex);
  FFiles.SetProcessed(FPageIndex, false);
  FPending[size_t(FPageIndex)].clear();
  // Locked values are the user's choice for every file: they stay.
  loadPage(FPageIndex);
}

void TTagEditorWizardDialog::NextPage()
{
  if (FFiles.GetCount() == 0) {
    reject();
    return;
  }
  if (FPageIndex >= FFiles.GetCount() - 1) {
    if (Finish())
      accept();
    return;
  }
  if (!FAll && !FLockNoticeShown && HasLockedField()) {
    FLockNoticeShown = true;
    DSAServiceMessageDlgEx(text(40), mtInformation, mbOK, QString(), QStringLiteral("Tag Editor Locked Fields"), mrOk);
  }
  if (!SaveCurrentPage())
    return;
  FDirection = 1;
  loadPage(FPageIndex + 1);
  FDirection = 0;
}

void TTagEditorWizardDialog::PreviousPage()
{
  if (FPageIndex == 0 || !SaveCurrentPage())
    return;
  FDirection = -1;
  loadPage(FPageIndex - 1);
  FDirection = 0;
}

void TTagEditorWizardDialog::AllPages()
{
  // The automatic track numbers and totals and the locked values go into every file that is left:
  // asked first.
  if (FToggles[tgAutoIncTrack]->isChecked() &&
      DSAServiceMessageDlgEx(text(32), mtConfirmation, mbYes | mbNo, QString(),
                             QStringLiteral("Tag Editor AutoIncTrack"), mrYes) != mrYes)
    return;
  if (FToggles[tgAutoSetTotalTracks]->isChecked() &&
      DSAServiceMessageDlgEx(text(33), mtConfirmation, mbYes | mbNo, QString(),
                             QStringLiteral("Tag Editor AutoSetTotalTracks"), mrYes) != mrYes)
    return;
  if (HasLockedField() && DSAServiceMessageDlgEx(text(39), mtConfirmation, mbYes | mbNo, QString(),
                                                 QStringLiteral("Tag Editor All Locked Control"), mrYes) != mrYes)
    return;
  FAll = true;
  while (FPageIndex < FFiles.GetCount() - 1) {
    const int before = FPageIndex;
    NextPage();
    if (FPageIndex == before)
      break;
  }
  // At the last file: finished as with its Finish button.
  if (FPageIndex == FFiles.GetCount() - 1)
    NextPage();
  FAll = false;
}

void TTagEditorWizardDialog::updateAlbumPicture(int Index)
{
  const QString file = FFiles.GetFileName(Index);
  const int id = FFiles.GetDatabaseID(Index);
  const TLumoraSession *session = TLumoraSession::GetSession();
  if (!FSetAlbumPicture || !FManagement || (session && session->OfflineMode()) || id == -1 || !QFileInfo::exists(file))
    return;
  int album = -1;
  if (FManagement->HasAlbumPicture(id, album) || album <= 0)
    return;
  // The audio file is written after Finish: its pictures are the ones of the pending tag.
  TVXAAudioFile pending;
  if (!pending.LoadFromFile(FFiles.GetID3v2BackupFile(Index)))
    return;
  const TID3v2TagIterator *tag = pending.GetID3v2Iterator();
  if (!tag || tag->GetPictureCount() == 0)
    return;
  int chosen = -1;
  for (const quint8 type : {quint8(3), quint8(4), quint8(0)}) {
    for (int i = 0; chosen == -1 && i < tag->GetPictureCount(); ++i)
      if (const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(i);
          picture && picture->Exists() && picture->PictureType == type)
        chosen = i;
    if (chosen != -1)
      break;
  }
  if (chosen == -1)
    chosen = 0;
  const TVXAID3v2AttachedPictureField *picture = tag->GetPicture(chosen);
  // Kept with the program's temporary files: the album's picture path names it.
  QString saved;
  if (!picture || !picture->Exists() ||
      !picture->SaveToFile(LumoraPaths::PrivateTempFolder(), chosen, true, QStringLiteral("album_%1_").arg(album),
                           saved)) {
    LogMessage(QStringLiteral("Tag editor: the album picture of %1 could not be saved").arg(file), llWarning);
    return;
  }
  FSetAlbumPicture(FManagement->Connection(), saved, album);
}

bool TTagEditorWizardDialog::Finish()
{
  if (!SaveCurrentPage())
    return false;
  QStringList processed;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      processed << FFiles.GetFileName(i);
  if (FManagement && !processed.isEmpty()) {
    // A subtrack change set left for an edited file would be written over the tags edited here.
    TJobList &jobs = GetJobList();
    for (const QString &file : std::as_const(processed))
      while (jobs.IndexOfJob(jkSubtrack, file) >= 0)
        jobs.RemoveJob(jkSubtrack, file);
    // No idle or timer job starts database work inside the transaction, and no file is written
    // while its rows are rewritten: the writer waits between two files.
    TLumoraSession *session = TLumoraSession::GetSession();
    TTagApplySession applying;
    TTagWriterPause pause(FSuspendWriter, FResumeWriter, session && session->ApplyingTags());
    TAdoConnection &connection = FManagement->Connection();
    TTagApplyProgress progress(this, int(processed.size()));
    // The rows rewritten here and the albums regrouped after them reach the views once, when the
    // pictures have followed their albums too.
    TChangeBatch announced;
    try {
      connection.BeginTrans();
      for (int i = 0; i < FFiles.GetCount(); ++i) {
        if (!FFiles.GetProcessed(i))
          continue;
        const QString file = FFiles.GetFileName(i);
        TNewProgressForm::StepProgressForm(file);
        if (!isOffline(i)) {
          // The pending tag holds the whole tag: the writer replaces the file's fields with it
          // rather than laying it over them.
          FFiles.SetKeepExistingFields(i, false);
          // Every row of the file, wherever the collection lists it; a row that fails is logged
          // and the others are updated.
          QString error;
          FManagement->UpdateFileDetailsFromTagFile(file, FFiles.GetID3v2BackupFile(i), true, false, error);
        } else if (FFiles.GetDatabaseID(i) != -1) {
          FManagement->UpdateDetailFromTagFile(FFiles.GetDatabaseID(i), FFiles.GetID3v2BackupFile(i),
                                               TVXAClassHelper::DateTimeToFileDate(QFileInfo(file).lastModified()));
        }
      }
      connection.CommitTrans();
      // This dialog's own transaction holds the rows: they are announced after its commit.
      ChangeAnnouncements::TracksChanged();
      pause.End();
    } catch (const std::exception &Error) {
      if (connection.InTransaction())
        connection.RollbackTrans();
      pause.End();
      progress.Close();
      applying.End();
      const QString message =
          QStringLiteral("The collection could not be updated: %1").arg(QString::fromUtf8(Error.what()));
      LogMessage(message, llError);
      MessageDlg(message, mtError, mbOK);
      return false;
    }
    try {
      FManagement->UpdateArtistsAndGenres(false);
      // Every file of the list, so that the album views show the regrouped albums.
      QStringList names;
      for (int i = 0; i < FFiles.GetCount(); ++i)
        names << FFiles.GetFileName(i);
      if (FAlbumUpdate)
        FRegroupResult = FAlbumUpdate->RegroupAlbums(names, true);
    } catch (const std::exception &Error) {
      LogMessage(QStringLiteral("Tag editor: regrouping albums: ") + QString::fromUtf8(Error.what()), llError);
    }
    // After the regrouping: a track whose album was changed gives its picture to its new album.
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        try {
          updateAlbumPicture(i);
        } catch (const std::exception &Error) {
          LogMessage(QStringLiteral("Tag editor: the album picture of %1: %2")
                         .arg(FFiles.GetFileName(i), QString::fromUtf8(Error.what())),
                     llError);
        }
      }
    applying.End();
  }
  FFinished = true;
  return true;
}

bool TTagEditorWizardDialog::HasChanges() const
{
  for (int i = 0; i < FFiles.GetCount(); ++i)
    if (FFiles.GetProcessed(i))
      return true;
  return false;
}

void TTagEditorWizardDialog::reject()
{
  bool anyProcessed = false;
  for (int i = 0; i < FFiles.GetCount(); ++i)
    anyProcessed = anyProcessed || FFiles.GetProcessed(i);
  if (!FFinished && anyProcessed &&
      DSAServiceMessageDlgEx(text(29), mtConfirmation, mbYes | mbNo, QString(), QStringLiteral("Tag Editor Close"),
                             mrYes) != mrYes)
    return;
  if (!FFinished)
    for (int i = 0; i < FFiles.GetCount(); ++i)
      if (FFiles.GetProcessed(i)) {
        removePendingFiles(i);
        FFiles.SetProcessed(i, false);
      }
  QDialog::reject();
}
