// What the tag editor's page takes from the information plug-ins and from the collection.

#include "tageditor/wizard/TagEditorLookupsUnit.h"
#include "tageditor/wizard/TagEditorWizardDialogUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/grid/TrackInfoPluginResultFormUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace TagEditorLookups {

// The collection writes its pictures as ".jpg" files; the tag names a picture's type by its file
// name, so a picture of another format gets the name of what it holds.
QString pictureNamedByContent(const QString &File)
{
  // The format is found from the file's content and not its name; it is empty when the file cannot
  // be read as a picture.
  const QByteArray format = QImageReader::imageFormat(File);
  const QString suffix = QFileInfo(File).suffix().toLower();
  // JPEG is accepted under whatever name it has, because the reader calls it "jpeg" and a ".jpg"
  // suffix would not match that.
  if (format.isEmpty() || format == "jpeg" || suffix == QString::fromLatin1(format))
    return File;
  // Only the last suffix is replaced: "te_a.b.jpg" holding a PNG becomes "te_a.b.png" in the same
  // folder.
  const QString named = QFileInfo(File).path() + QLatin1Char('/') + QFileInfo(File).completeBaseName() +
                        QLatin1Char('.') + QString::fromLatin1(format);
  // The rename fails when the target name is taken already; the old name is returned then and
  // still leads to the picture.
  return QFile::rename(File, named) ? named : File;
}

} // namespace TagEditorLookups

using namespace TagEditorLookups;

// Two sources feed the page. LoadDatabaseExtras asks the collection and the information database
// without a user's request for a particular item; the download methods call the functions stored
// by SetInformationLookups. A download runs its lookup first, then saves the page, and only then
// puts the result in.
TTagEditorLookups::TTagEditorLookups(TTagEditorWizardDialog &Dialog) : FDialog(Dialog) {}

void TTagEditorLookups::LoadDatabaseExtras()
{
  // Without a collection or a file there is nothing to look up, and the page stays as loaded.
  if (!FCollection || FDialog.FFiles.GetCount() == 0)
    return;
  const QString file = FDialog.FFiles.GetFileName(FDialog.FPageIndex);
  if (file.isEmpty())
    return;
  auto *pictures = dynamic_cast<TPictureContainer *>(FDialog.FFields.Find(QStringLiteral("TPIC")));
  // Decided once for both the artist's and the album's picture: the field must exist, be enabled
  // and be unlocked.
  const bool addPictures = pictures && pictures->Control->isEnabled() && !pictures->IsLocked();
  const TAbstractContainer *artistField = FDialog.FFields.Find(QStringLiteral("TMART"));
  // Without an artist field the name is empty: the artist part is skipped, while the album may
  // still be found by its file.
  const QString artist = artistField ? artistField->GetText().trimmed() : QString();
  try {
    if (!artist.isEmpty()) {
      QString biography, picture;
      FCollection->ExtractArtistPictureAndBiography(artist, biography, QStringLiteral("te_"), picture);
      // The artist's page in the information database gives the address; looking an artist up
      // never adds one.
      if (TMIBDataModule *information = L2Global() ? L2Global()->GetMIBDataModule() : nullptr) {
        if (const int id = information->GetArtistID(artist, false); id > 0) {
          TArtistInfoType info;
          information->GetArtistInfo(id, info);
          // The information database wins over the collection's biography, but a blank text there
          // does not replace it.
          if (!info.Biography.trimmed().isEmpty())
            biography = info.Biography;
          // The address is filled in only when the field is unlocked, enabled and empty, so one
          // from the file's tag stays.
          if (auto *address = dynamic_cast<TWEBContainer *>(FDialog.FFields.Find(QStringLiteral("WOAR")));
              address && !address->IsLocked() && address->Control->isEnabled() && address->GetText().isEmpty() &&
              !info.URL.trimmed().isEmpty())
            address->Edit()->SetEditText(info.URL.trimmed());
        }
      }
      // A biography already in the field is kept; the one found here only fills a gap.
      if (auto *memo = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(QStringLiteral("TBIO")));
          memo && !memo->IsLocked() && memo->Control->isEnabled() && memo->Memo()->EditText().isEmpty() &&
          !biography.isEmpty())
        memo->Memo()->SetEditText(biography);
      if (addPictures && !picture.isEmpty() && QFileInfo::exists(picture))
        pictures->Pictures()->AddPicture(artist, pictureNamedByContent(picture), 8);
    }
    if (const TAbstractContainer *album = FDialog.FFields.Find(QStringLiteral("TALB")); album && addPictures) {
      // The file name identifies the album most directly. Only when that gives -1 is the album
      // searched by title and artist, and only if there is a title.
      int id = FCollection->GetAlbumIdByFileName(file);
      if (id == -1 && !album->GetText().trimmed().isEmpty())
        id = FCollection->GetAlbumIdByNameAndArtist(album->GetText(), artist);
      QString picture;
      if (id != -1)
        FCollection->ExtractAlbumPicture(id, QStringLiteral("te_"), picture);
      // A path alone is not enough: the file must really be there before it is renamed and added.
      if (!picture.isEmpty() && QFileInfo::exists(picture))
        pictures->Pictures()->AddPicture(album->GetText(), pictureNamedByContent(picture), 3);
    }
  } catch (const std::exception &Error) {
    // What the collection could not give is not on the page; the file is shown all the same.
    LogMessage(QStringLiteral("Tag editor: pictures and biography of %1 from the collection: %2")
                   .arg(file, QString::fromUtf8(Error.what())),
               llError);
  }
}

void TTagEditorLookups::SetInformationLookups(TInformationLookups Lookups)
{
  // Stored first, since the tests below read FLookups; the parameter has been moved from and must
  // not be used again.
  FLookups = std::move(Lookups);
  QAction *download = FDialog.ToolbarAction(QStringLiteral("DownloadAction"));
  // The main item is enabled as soon as one lookup exists, and the entries follow their own
  // lookup: with lyrics alone, the main item and the lyrics entry are enabled and the other three
  // are not.
  download->setEnabled(FLookups.Album || FLookups.Artist || FLookups.Lyrics || FLookups.Tracks);
  download->setToolTip(QStringLiteral("Download information"));
  FDialog.ToolbarAction(QStringLiteral("DownloadAlbumAction"))->setEnabled(bool(FLookups.Album));
  FDialog.ToolbarAction(QStringLiteral("DownloadArtistAction"))->setEnabled(bool(FLookups.Artist));
  FDialog.ToolbarAction(QStringLiteral("DownloadLyricsAction"))->setEnabled(bool(FLookups.Lyrics));
  FDialog.ToolbarAction(QStringLiteral("DownloadTracksAction"))->setEnabled(bool(FLookups.Tracks));
}

void TTagEditorLookups::DownloadAlbumInformation()
{
  if (!FLookups.Album || FDialog.FFinished || FDialog.FFiles.GetCount() == 0)
    return;
  const QString file = FDialog.FFiles.GetFileName(FDialog.FPageIndex);
  // The album id is -1 when there is no collection or the entry has no file name; the lookup then
  // has just the artist and album texts to go by.
  const int album = FCollection && !file.isEmpty() ? FCollection->GetAlbumIdByFileName(file) : -1;
  QString picture;
  // The order in the condition matters: a lookup that returns false leaves the page unsaved and
  // untouched, and a failed save drops the result before it reaches a field.
  if (!FLookups.Album(FDialog.GetFieldText(QStringLiteral("TMART")), FDialog.GetFieldText(QStringLiteral("TALB")),
                      album, picture) ||
      !FDialog.SaveCurrentPage())
    return;
  if (QFileInfo::exists(picture))
    AddAlbumPicture(picture);
}

void TTagEditorLookups::DownloadArtistInformation()
{
  if (!FLookups.Artist || FDialog.FFinished || FDialog.FFiles.GetCount() == 0)
    return;
  QString picture, biography;
  // The lookup sees the artist as the field shows it now, including a change not yet saved.
  if (!FLookups.Artist(FDialog.GetFieldText(QStringLiteral("TMART")), picture, biography) || !FDialog.SaveCurrentPage())
    return;
  if (QFileInfo::exists(picture) && FDialog.FFields.Find(QStringLiteral("TPIC")))
    AddArtistPicture(picture);
  // A blank biography would clear the field through SetBiographyText, so it is stopped here.
  if (!biography.trimmed().isEmpty())
    SetBiographyText(biography);
}

void TTagEditorLookups::DownloadLyrics()
{
  if (!FLookups.Lyrics || FDialog.FFinished || FDialog.FFiles.GetCount() == 0)
    return;
  QString lyrics;
  // The database id goes along with the artist and title, so the lookup can tell the file from
  // others of the same name.
  if (!FLookups.Lyrics(FDialog.GetFieldText(QStringLiteral("TMART")), FDialog.GetFieldText(QStringLiteral("TITL")),
                       FDialog.FFiles.GetDatabaseID(FDialog.FPageIndex), lyrics) ||
      !FDialog.SaveCurrentPage())
    return;
  if (!lyrics.trimmed().isEmpty() && FDialog.FFields.Find(QStringLiteral("TLYRI")))
    SetLyricsText(lyrics);
}

// Builds two lists of equal length joined by "|", one entry per file in list order; a length
// belongs to the name at the same position. A file with no known length must still give an entry,
// or the later ones would shift: 215 seconds, unreadable and 180 become "215|0|180".
TTrackInputInformation TTagEditorLookups::TrackInput() const
{
  QStringList lengths, names;
  for (int i = 0; i < FDialog.FFiles.GetCount(); ++i) {
    const QString file = FDialog.FFiles.GetFileName(i);
    names << file;
    QString length;
    // The cache is indexed like the file list and needs an entry for every file. A filled entry
    // without a positive duration does not count, and the file itself is read.
    if (const TInfoCacheItem &info = FDialog.FInfoCache[size_t(i)]; info.Filled && info.Duration > 0) {
      length = QString::number(info.Duration);
    } else if (QFileInfo::exists(file)) {
      TVXAAudioFile audio;
      length = QString::number(audio.LoadFromFile(file) ? audio.GetStreamInfo().SongLength : 0);
    } else {
      // For a file that is not there now, the collection's length is used if the entry has a
      // database id.
      length = FCollection && FDialog.FFiles.GetDatabaseID(i) != -1
                   ? FCollection->GetSongLength(FDialog.FFiles.GetDatabaseID(i))
                   : QStringLiteral("0");
    }
    lengths << length;
  }
  return {lengths.join(QLatin1Char('|')), names.join(QLatin1Char('|'))};
}

void TTagEditorLookups::DownloadTrackInformation()
{
  if (!FLookups.Tracks || FDialog.FFinished || FDialog.FFiles.GetCount() == 0)
    return;
  QString result;
  if (!FLookups.Tracks(FDialog.GetFieldText(QStringLiteral("TMART")), FDialog.GetFieldText(QStringLiteral("TALB")),
                       TrackInput(), result) ||
      !FDialog.SaveCurrentPage())
    return;
  // Saved before the result form opens; the settings are read back once it is accepted.
  FDialog.SaveSettings();
  const TTagEditorFieldTools::TLockedFields locked = FDialog.FFieldTools.GetLockedFields();
  // The two structures share a name but are different types, and the values are matched by
  // position alone. The order here must follow the members of the global one, or a lock ends up on
  // the wrong field.
  const ::TLockedFields kept{locked.Comments,       locked.TrackNumber, locked.RecordingDate, locked.Title,
                             locked.TitleSortOrder, locked.Language,    locked.Genre,         locked.BPM,
                             locked.Lyrics,         locked.Remixer,     locked.Subtitle,      locked.Artist,
                             locked.Album,          locked.Publisher};
  // The form works on the dialog's own file list. If it is cancelled, the method ends without
  // taking over files or reloading the page.
  if (!TTrackInfoPluginResultForm::Execute(result, &FDialog.FFiles, kept, &FDialog))
    return;
  // The reload comes last, so the page is filled after the form's files and the settings have been
  // taken over.
  FDialog.adoptPendingTagFiles();
  FDialog.LoadSettings();
  FDialog.LoadCurrentFile(false, false);
}

// A layout without the picture field, or a disabled one, ignores the picture. The caption is a
// translated text, unlike LoadDatabaseExtras, which uses the album's title.
void TTagEditorLookups::AddAlbumPicture(const QString &FileName)
{
  if (auto *pictures = dynamic_cast<TPictureContainer *>(FDialog.FFields.Find(QStringLiteral("TPIC")));
      pictures && pictures->Control->isEnabled())
    pictures->Pictures()->AddPicture(
        TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), 35), FileName, 3);
}

// Works like AddAlbumPicture with its own caption and picture type.
void TTagEditorLookups::AddArtistPicture(const QString &FileName)
{
  if (auto *pictures = dynamic_cast<TPictureContainer *>(FDialog.FFields.Find(QStringLiteral("TPIC")));
      pictures && pictures->Control->isEnabled())
    pictures->Pictures()->AddPicture(
        TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Tag Editor"), 34), FileName, 7);
}

// Replaces whatever the field shows, and an empty text clears it; LoadDatabaseExtras instead
// writes to the memo itself, after checking that it is empty.
void TTagEditorLookups::SetBiographyText(const QString &Text)
{
  if (auto *memo = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(QStringLiteral("TBIO"))))
    memo->Memo()->SetEditText(Text);
}

// Unlike the biography, an empty text is ignored here, so existing lyrics are not cleared by it.
void TTagEditorLookups::SetLyricsText(const QString &Text)
{
  if (auto *memo = dynamic_cast<TMemoContainer *>(FDialog.FFields.Find(QStringLiteral("TLYRI")));
      memo && !Text.isEmpty())
    memo->Memo()->SetEditText(Text);
}
