/*
 * Turns audio files into track-list records on worker threads. run() takes blocks of rows from the
 * queue it shares with the other readers, has ReadAudioFileRecord fill one TAFEItem per file, and
 * emits the items in batches, each followed by a progress signal; Ended comes last. Each thread
 * loads its files into one audio-file object of its own, so the readers have no parser in common.
 * SubtrackRows adds the child rows, with a table built at compile time telling which text goes to
 * which slot.
 */
#include "browser/tracklist/AFEReadThreadUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "browser/tracklist/DBEFillThreadUnit.h"
#include "browser/tracklist/TrackListRenderUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QElapsedTimer>
#include <QMimeDatabase>

#include <algorithm>
#include <array>
#include <iterator>
#include <string_view>

namespace {

quint8 ItemTypeOfFormat(TAudioFileType Type)
{
  switch (Type) {
  case aftOggVorbis: return 6;
  case aftFLAC: return 1;
  case aftMusepack: return 5;
  case aftWMA: return 7;
  case aftMonkey: return 9;
  case aftMP4: return 2;
  default: return 0;
  }
}

int YearOf(const TTagDateTime &Date) { return Date.Year > 0 ? Date.Year : 0; }

int PictureCountOf(const TVXAAudioFile &File, TAudioFileType Type)
{
  switch (Type) {
  case aftMPEG: return File.GetID3v2Iterator() ? File.GetID3v2Iterator()->GetPictureCount() : 0;
  case aftFLAC: return File.GetVorbisCommentIterator() ? File.GetVorbisCommentIterator()->GetPictureCount() : 0;
  case aftWMA: return File.GetASFIterator() ? File.GetASFIterator()->GetPictureCount() : 0;
  case aftMP4: return File.GetM4AIterator() ? File.GetM4AIterator()->GetPictureCount() : 0;
  default: return 0;
  }
}

// The track-list slot a column shows; itTextCount for none.
constexpr TInfoText SlotOfColumn(std::string_view Id)
{
  // The macro turns the track-list column list into this table, so a column added there is found
  // here too. The match is exact, letter case included, and the first hit wins.
  constexpr struct
  {
    std::string_view Id;
    TInfoText Field;
  } kColumns[] = {
#define LUMORA_COLUMN_SLOT(Code, Id, Field) {Id, Field},
      LUMORA_TRACKLIST_COLUMNS(LUMORA_COLUMN_SLOT)
#undef LUMORA_COLUMN_SLOT
  };
  for (const auto &column : kColumns)
    if (column.Id == Id)
      return column.Field;
  return itTextCount;
}

struct TSubtrackSlot
{
  QString TSubtrack::*Member;
  TInfoText Field;
};

// A sub-track row shows each of the sub-track's texts in the slot of its field's column.
constexpr auto kSubtrackSlots = [] {
  std::array<TSubtrackSlot, std::size(kSubtrackTexts)> result{};
  for (std::size_t i = 0; i < result.size(); ++i)
    result[i] = {kSubtrackTexts[i].Member, SlotOfColumn(kSubtrackTexts[i].Id)};
  return result;
}();

// itTextCount is what SlotOfColumn returns for an id it does not find. SubtrackRows would use it
// as a slot to write to, so the build stops instead.
constexpr bool EverySubtrackTextHasASlot()
{
  for (const TSubtrackSlot &slot : kSubtrackSlots)
    if (slot.Field == itTextCount)
      return false;
  return true;
}
static_assert(EverySubtrackTextHasASlot(), "a sub-track text whose field no track-list column shows");

// Makes one row per sub-track in the order of the XML. The stream values are copied from Parent,
// which must be filled in already; names, years and rating are the sub-track's own.
std::vector<TInfoStruct> SubtrackRows(const TInfoStruct &Parent, const QString &Text)
{
  std::vector<TInfoStruct> rows;
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(Text);
  for (int i = 0; i < manager.GetCount(); ++i) {
    const TSubtrackRecord &sub = manager.GetSubtrack(i);
    TInfoStruct row;
    row.FileDate = Parent.FileDate;
    row.Available = 1;
    row.DetailID = Parent.DetailID;
    row.AudioFormat = Parent.AudioFormat;
    row.ItemType = Parent.ItemType;
    row.Bitrate = Parent.Bitrate;
    row.ChannelMode = Parent.ChannelMode;
    row.FileSize = Parent.FileSize;
    row.Frequency = Parent.Frequency;
    row.EncodingMode = Parent.EncodingMode;
    for (TInfoText field : {itEncoder, itFormatName, itAlbum, itAlbumSortOrder})
      row.SetText(field, Parent.Text(field));
    row.MixMaster = 1;
    row.SubtrackRow = 1;
    row.TrackNumber = i + 1;
    row.TrackCount = manager.GetCount();
    // This runs after the parent's texts are copied, so the sub-track's own text wins where both
    // fill one slot.
    for (const TSubtrackSlot &slot : kSubtrackSlots)
      row.SetText(slot.Field, sub.*slot.Member);
    // A sub-track sorts by its own artist and title.
    row.SetText(itArtistSortOrder, sub.Artist);
    row.SetText(itTitleSortOrder, sub.Title);
    // One known half is enough: CurrentCD 2 with TotalCD -1 gives disc 2 of 0. With neither, the
    // row keeps its defaults.
    if (sub.CurrentCD > 0 || sub.TotalCD > 0) {
      row.DiscNumber = std::max(sub.CurrentCD, 0);
      row.DiscCount = std::max(sub.TotalCD, 0);
    }
    row.RelYear = std::max(sub.ReleaseYear, 0);
    row.SetText(itBPM, sub.BPM);
    row.Length = sub.SongLength;
    row.SetText(itLengthText, FormatLengthWithoutHours(sub.SongLength));
    row.Rating = sub.Rating;
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace

void SetListedLocation(TInfoStruct &Info, const QString &FullName, qint32 FileDate)
{
  // The names come from a folder listing: split where QFileInfo would, without its parsing.
  const qsizetype slash = FullName.lastIndexOf(QLatin1Char('/'));
  Info.FileDate = FileDate;
  Info.Available = 1;
  // For /music/a.mp3 the name is a.mp3 and the folder /music. /a.mp3 gives the root folder, and a
  // bare a.mp3 gives "." because lastIndexOf returns -1 and mid then starts at 0.
  Info.SetText(itFileName, FullName.mid(slash + 1));
  Info.SetText(itPath, slash > 0 ? FullName.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral("."));
}

// The record is built in a local and moved to Info only on success. Subtracks is emptied at the
// start in every case, so old child rows are gone even after a failure.
bool ReadAudioFileRecord(TVXAAudioFile &AudioFile, const QString &FullName, const QHash<QString, qint32> &KnownFiles,
                         TInfoStruct &Info, std::vector<TInfoStruct> &Subtracks)
{
  Subtracks.clear();
  // Other files, such as those found through extra masks, get a row without tags and count as
  // read, with size, type description and -2 as the detail id.
  if (!TVXAClassHelper::IsSupportedAudioFile(FullName)) {
    TInfoStruct info;
    SetListedLocation(info, FullName, TVXAAbstractFile::FileDateOf(FullName));
    info.NotAudio = 1;
    info.DetailID = -2;
    try {
      info.FileSize = TVXAClassHelper::GetFileSize(FullName);
    } catch (const std::exception &) {
      info.FileSize = 0;
    }
    static thread_local QMimeDatabase mimes;
    info.SetText(itFormatName, mimes.mimeTypeForFile(FullName).comment().left(80));
    Info = std::move(info);
    return true;
  }
  bool loaded = false;
  // A failed load, by result or by exception, gets one more try; after two failures the caller
  // keeps its old record.
  for (int attempt = 0; attempt < 2 && !loaded; ++attempt) {
    try {
      loaded = AudioFile.LoadFromFile(FullName);
    } catch (const std::exception &) {
      loaded = false;
    }
  }
  if (!loaded)
    return false;

  const TVXAAbstractFile &stream = AudioFile.GetStreamInfo();
  TInfoStruct info;
  // The reader took the file's date from the file it opened: no second look at the file.
  SetListedLocation(info, FullName,
                    stream.FileName == FullName && stream.FileAge != -1 ? stream.FileAge
                                                                        : TVXAAbstractFile::FileDateOf(FullName));
  info.DetailID = KnownFiles.value(FullName, -1);
  // The type comes from the file name, not from the content, and the item type and picture count
  // below follow it.
  const TAudioFileType type = AudioFile.GetFileTypeFromExtension(FullName);
  info.AudioFormat = type;
  info.ItemType = ItemTypeOfFormat(type);
  info.AlbumID = -1;
  info.MixMaster = 0;
  info.SetText(itTaggingTime, TVXAAudioFileHelper::DateToText(AudioFile.GetTaggingTime(), true));
  info.Quality = AudioFile.GetQuality();

  info.ChannelMode = stream.Channels;
  info.SetText(itEncoder, stream.Encoder);
  info.SetText(itFormatName, stream.Format);
  info.Length = stream.SongLength;
  info.SetText(itLengthText, FormatLengthWithoutHours(stream.SongLength));
  info.FileSize = stream.Size;
  info.EncodingMode = stream.IsVBR() ? 1 : 0;
  info.Bitrate = stream.Bitrate;
  info.Frequency = stream.Frequency;
  info.TagFlags = AudioFile.GetTagFlags();
  info.SubtrackRow = 0;
  info.IsCover = AudioFile.HasOriginalInfo();

  const auto text = [&info](TInfoText Field, const QString &Value) { info.SetText(Field, Value); };
  text(itBandOrch, AudioFile.GetBandOrchestra());
  text(itConductor, AudioFile.GetConductor());
  text(itArtist, AudioFile.GetArtist());
  text(itAlbum, AudioFile.GetAlbum());
  text(itTitle, AudioFile.GetTitle());
  text(itAlbumSortOrder, AudioFile.GetAlbumSortOrderOrAlbum());
  text(itArtistSortOrder, AudioFile.GetArtistSortOrderOrArtist());
  text(itTitleSortOrder, AudioFile.GetTitleSortOrderOrTitle());
  text(itAlbumArtist, AudioFile.GetAlbumArtist());
  const QString albumArtistSort = AudioFile.GetAlbumArtistSortOrder();
  text(itAlbumArtistSortOrder, albumArtistSort.isEmpty() ? AudioFile.GetAlbumArtist() : albumArtistSort);
  info.HasMultipleComments = AudioFile.HasNativeID3v2Comments();
  // With an empty main comment the first native ID3v2 comment is taken, so the column is not blank
  // while the file has comments.
  QString comment = AudioFile.GetComment();
  if (comment.isEmpty() && info.HasMultipleComments)
    comment = AudioFile.GetFirstNativeComment();
  text(itComment, comment);
  text(itGenre, AudioFile.GetGenre());
  info.RecYear = YearOf(AudioFile.GetRecordingYear());
  info.RelYear = YearOf(AudioFile.GetListedReleaseYear());
  info.TrackNumber = std::max(AudioFile.GetTrackNumber(), 0);
  info.TrackCount = std::max(AudioFile.GetTrackCount(), 0);
  info.DiscNumber = std::max(AudioFile.GetDiscNumber(), 0);
  info.DiscCount = std::max(AudioFile.GetDiscCount(), 0);
  text(itSubtitle, AudioFile.GetSubtitle());
  text(itRemix, AudioFile.GetRemixer());
  text(itBPM, AudioFile.GetBPM());
  text(itTempo, AudioFile.GetTempo());
  text(itMood, AudioFile.GetMood());
  text(itPreference, AudioFile.GetPreference());
  text(itSituation, AudioFile.GetSituation());
  text(itComposer, AudioFile.GetComposer());
  text(itCopyright, AudioFile.GetCopyright());
  text(itEncodedBy, AudioFile.GetEncodedBy());
  text(itMedia, AudioFile.GetMedia());
  info.TrackGain = AudioFile.GetTrackReplayGain();
  info.AlbumGain = AudioFile.GetAlbumReplayGain();
  info.OrgYear = YearOf(AudioFile.GetOriginalReleaseYear());
  text(itProduced, AudioFile.GetProducedNotice());
  text(itPublisher, AudioFile.GetPublisher());
  text(itSoftwareSettings, AudioFile.GetEncoderSettings());
  text(itLyricist, AudioFile.GetLyricist());
  text(itAlbumSubtitle, AudioFile.GetSetSubtitle());
  text(itLanguage, AudioFile.GetLanguage());
  text(itOrgArtist, AudioFile.GetOriginalArtist());
  text(itOrgTitle, AudioFile.GetOriginalAlbum());
  text(itOrgLyricist, AudioFile.GetOriginalLyricist());
  text(itGrouping, AudioFile.GetContentGroup());
  text(itCatalogID, AudioFile.GetCatalogNumber());
  text(itFileOwner, AudioFile.GetFileOwner());
  text(itStudio, AudioFile.GetStudio());
  info.PictureCount = PictureCountOf(AudioFile, type);
  // Clamped before the narrowing: 300 becomes 255, where a bare cast to quint8 would give 44.
  info.Rating = quint8(std::clamp(AudioFile.GetRating(), 0, 255));
  info.ReleaseType = AudioFile.GetReleaseType();
  text(itPartOfSeries, AudioFile.GetPartOfSeries());
  text(itISRC, AudioFile.GetISRC());

  // Built last, because SubtrackRows copies format, bitrate, album and more out of info, yet
  // before info is moved away.
  const QString subtracks = AudioFile.GetSubtracks();
  if (!subtracks.isEmpty())
    Subtracks = SubtrackRows(info, subtracks);
  Info = std::move(info);
  return true;
}

TAFEWorkerThread::TAFEWorkerThread(QStringList Files, std::shared_ptr<TAFERowQueue> Rows,
                                   QHash<QString, qint32> KnownFiles, QObject *Parent)
    : QThread(Parent), FFiles(std::move(Files)), FRows(std::move(Rows)), FKnownFiles(std::move(KnownFiles))
{
  // A queued signal can only carry a type that Qt's meta-type system knows, so the type is
  // registered before a worker can be connected; the static makes it happen once.
  static const int registered = qRegisterMetaType<TAFEBatchPtr>();
  (void)registered;
}

TAFEWorkerThread::~TAFEWorkerThread() = default;

void TAFEWorkerThread::run()
{
  TVXAAudioFile audioFile;
  // A row shows how many pictures a file holds, never the pictures: their images stay unread.
  audioFile.SkipPictureData = true;
  auto batch = std::make_shared<TAFEBatch>();
  QElapsedTimer sinceHandOver;
  sinceHandOver.start();
  int count = 0;
  const int total = int(FRows->Size());
  QString last;
  // Emitting gives the batch away, as the receiver moves records out of it, so a fresh one
  // replaces the emptied pointer. The items go before Progress, so the receiver's own count
  // already includes them.
  const auto handOver = [&] {
    if (batch->Items.empty())
      return;
    emit ItemsReady(std::move(batch));
    emit Progress(count, total, last);
    batch = std::make_shared<TAFEBatch>();
    sinceHandOver.restart();
  };
  // Each TakeBlock moves the shared position on by 16: 40 rows give the starts 0, 16 and 32, and
  // the next one, 48, ends the loop. FStop is looked at between files, so a file being read is
  // finished first.
  for (qsizetype from = FRows->TakeBlock(); from < FRows->Size() && !FStop; from = FRows->TakeBlock()) {
    const qsizetype to = std::min(FRows->Size(), from + TAFERowQueue::kBlock);
    for (qsizetype at = from; at < to && !FStop; ++at) {
      // The position in the queue and the row in FFiles differ when only some rows are read again.
      const int row = FRows->At(at);
      if (row < 0 || row >= FFiles.size())
        continue;
      const QString &name = FFiles.at(row);
      TAFEItem item;
      item.Row = row;
      // One bad file must not end the reading: an exception leaving run() would terminate the
      // program.
      try {
        item.Read = ReadAudioFileRecord(audioFile, name, FKnownFiles, item.Info, item.Subtracks);
      } catch (const std::exception &error) {
        LogMessage(QStringLiteral("Reading ") + name + QStringLiteral(" failed: ") + QString::fromUtf8(error.what()), 6,
                   false);
        item.Read = false;
      }
      batch->Items.push_back(std::move(item));
      ++count;
      last = name;
      // A batch leaves at 64 files or once 100 ms have passed, tested after each file, so rows
      // appear steadily on a slow disk without a signal per file.
      if (batch->Items.size() >= 64 || sinceHandOver.elapsed() >= 100)
        handOver();
    }
  }
  // Hands over the remainder, also after a stop. Ended must follow it, because the container
  // deletes the worker in answer.
  handOver();
  emit Ended();
}
