/*
 * Splits an MP3 by estimating playing time from byte offsets and frame bitrates, then copying the
 * byte ranges between the chosen frame boundaries without re-encoding. Split builds the track
 * lists, LocateAndExtract walks the frames and writes the pieces, and ApplyTags fills their tags.
 * When the walk ends before every track is placed, LocateAndExtract runs once more on a temporary
 * file with shortened track lists. Both passes share the member state, so Split has to reset it
 * first and a single object must not run two splits at once. Errors gather in Failed and Message.
 */
#include "tagtools/subtracks/MPEGSplitterUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "audiofile/mp3tools/MP3TagLayout.h"
#include "audiofile/mp3tools/VBRFixUnit.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/management/SubtrackManagerUnit.h"
#include "platform/Paths.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

const QString kDashes(60, QLatin1Char('-'));
constexpr qint64 kCopyBlock = 1 << 20;

// Fills in the year alone; the other parts of the date keep their defaults.
TTagDateTime YearDate(int Year)
{
  TTagDateTime date;
  date.Year = Year;
  return date;
}

// The facade setter of each text a sub-track keeps: a piece takes the texts of its sub-track.
struct TPieceText
{
  QString TSubtrack::*Member;
  void (TVXAAudioFile::*Set)(const QString &);
};

// Built from the shared field table, so a text field added there for sub-tracks reaches the pieces
// without a change here. Each entry pairs a TSubtrack member with the TVXAAudioFile setter named
// after the property, and a property without such a setter stops the build.
constexpr TPieceText kPieceTexts[] = {
#define LUMORA_PIECE_TEXT(Property, Member) {&TSubtrack::Member, &TVXAAudioFile::Set##Property},
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,       \
                          QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report,  \
                          Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,       \
                          BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, Sub)                               \
  LUMORA_SUBTRACK_TEXT(LUMORA_PIECE_TEXT, Property, Sub)
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,        \
                           Placeholder, FillAs, Action, Place, Lists, Sort, Select, Query, QueryField, QueryKind,      \
                           QuerySub, Quick, QuickList, Page, PageName, PageCaption, PageKind, SubFile, SubOwn, Report, \
                           Standard, Key, TagFile, TagFileKind, Template, TemplateCaption, TemplateShort, Browse,      \
                           BrowseIcon, BrowseColumn, Export, ExportKind, ExportName, FileProperty, Sub)                \
  LUMORA_SUBTRACK_TEXT(LUMORA_PIECE_TEXT, FileProperty, Sub)
#include "core/TrackFieldTable.def"
#undef LUMORA_PIECE_TEXT
};

// Copies the bytes from Start up to but not including End in blocks of at most 1 MiB, so a long
// mix is never held in memory whole: 2.5 MiB takes two full blocks and a half one. NewOnly makes
// the open fail when Target already exists. A source that ends before End counts as a failure,
// while an empty range gives an empty file and succeeds.
bool CopyBytes(QFile &From, qint64 Start, qint64 End, const QString &Target)
{
  QFile out(Target);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || !From.seek(Start))
    return false;
  for (qint64 left = End - Start; left > 0;) {
    const QByteArray block = From.read(qMin(left, kCopyBlock));
    if (block.isEmpty() || out.write(block) != block.size())
      return false;
    left -= block.size();
  }
  return true;
}

} // namespace

// ExtractPieces appends file names straight to FDestination, so the separator has to be in place
// already.
TMPEGSplitter::TMPEGSplitter(const QString &DestinationFolder) : FDestination(LumoraPaths::WithSlash(DestinationFolder))
{}

// Keeps the first error, which is nearest to the cause; later ones do not replace it.
void TMPEGSplitter::Fail(const QString &Text)
{
  if (!Failed)
    Message = Text;
  Failed = true;
}

void TMPEGSplitter::Progress(int Current, int Total, const QString &Text)
{
  if (FCallback)
    FCallback({Current, Total, Text});
}

void TMPEGSplitter::Split(const QString &FileName)
{
  // Results of an earlier run must go before anything can fail, or the caller would read old files
  // and messages beside the new error.
  Log.clear();
  WrittenFiles.clear();
  FWrittenSubtracks.clear();
  Failed = false;
  Message.clear();
  FSource = FileName;
  FSkipped = FSyncErrors = FBase = 0;
  FPostProcessing = false;
  TVXAAudioFile source;
  try {
    source.LoadFromFile(FileName);
  } catch (const std::exception &e) {
    Fail(QString::fromUtf8(e.what()));
    return;
  }
  const QString subtracks = source.GetSubtracks();
  if (subtracks.isEmpty()) {
    Fail(QStringLiteral("No subtracks available"));
    return;
  }
  VBR = source.GetStreamInfo().IsVBR();
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(subtracks);
  if (manager.GetCount() == 0) {
    Fail(QStringLiteral("No CUE points exists for the subtracks"));
    return;
  }
  FTrackCount = manager.GetCount();
  FTrackEnds.clear();
  FTrackLengths.clear();
  FTrackSubtracks.clear();
  // Lengths are in seconds and each end is the running sum: lengths 200, 0 and 180 give the ends
  // 200, 200 and 380. WalkFrames compares its time with these ends.
  int end = 0;
  for (int i = 0; i < FTrackCount; ++i) {
    const int length = manager.GetSubtrack(i).SongLength;
    end += length;
    FTrackEnds << end;
    FTrackLengths << length;
    FTrackSubtracks << i;
    Log << Format("Track: %d, Offset: %d, Length: %d", {i, end, length});
  }
  LocateAndExtract(FileName);
  if (!Failed)
    ApplyTags(FileName);
  // Zero-length tracks get no file, so they count as dealt with: 10 tracks with 1 skipped need 9
  // files.
  if (WrittenFiles.size() + FSkipped < FTrackCount) {
    const QString base = Format("The correct number of tracks could not be extracted.\rExpected number of tracks: "
                                "%d \rExtracted tracks: %d",
                                {FTrackCount, int(WrittenFiles.size())});
    const QString earlier = Message;
    // Fail keeps an earlier message, so the flag is cleared first to let the combined text, which
    // includes that message, take its place.
    Failed = false;
    Fail(earlier.isEmpty() ? base : base + QStringLiteral("\rAdditional Information: ") + earlier);
  }
}

// Runs one pass over a file: finds the audio between the tags, walks its frames for split
// positions and writes the pieces. It is called for the source and, when tracks are missing, by
// itself for the temporary file, where FAudioStart, FAudioEnd and FInfo are set anew because the
// offsets of the source do not apply there.
void TMPEGSplitter::LocateAndExtract(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(file.errorString());
    return;
  }
  const TMP3TagLayout layout = TMP3TagLayout::Read(file);
  FAudioStart = layout.AudioStart();
  FAudioEnd = layout.AudioEnd();
  FInfo.Load(file, layout.ID3v2Size, layout.HasID3v1);
  TVXAAudioFileMPEGFile reader;
  reader.LoadFromStream(file, FileName, layout.ID3v2Size);

  QList<qint64> splits;
  QList<int> missing;
  const int syncs = WalkFrames(file, reader.SongLength, splits, missing);
  // Byte offsets stand for playing time only while the frames follow on without gaps, so one lost
  // sync ends the run before any piece of this pass is written.
  if (FSyncErrors > 0) {
    Fail(QStringLiteral("MPEG Sync errors detected"));
    return;
  }
  Log << kDashes << Format("Bitrate from file: %d kBps", {reader.Bitrate})
      << (VBR ? QStringLiteral("Variable Bitrate") : QStringLiteral("Constant Bitrate")) << Format("Syncs: %d", {syncs})
      << Format("Length: %d", {reader.SongLength}) << Format("MPEGSize: %d", {FAudioEnd - FAudioStart})
      << Format("MPEGStart: %d", {FAudioStart}) << Format("MPEGEnd: %d", {FAudioEnd}) << kDashes;
  for (int i = 0; i < splits.size(); ++i)
    Log << Format("Track: %d, Offset: %d", {i, splits[i]});

  QString postProcess;
  ExtractPieces(FileName, splits, !missing.isEmpty(), postProcess);
  file.close();
  // FPostProcessing limits the recursion to one level: the second pass returns here whatever it
  // has left over.
  if (missing.isEmpty() || FPostProcessing || postProcess.isEmpty() || Failed)
    return;

  Log << kDashes << QStringLiteral("Split missing files from: ") + postProcess;
  QList<int> ends, lengths, subtracks;
  int end = 0;
  // The ends count from zero again, and FTrackSubtracks carries the original positions along, so
  // the pieces still find their own tags.
  for (int index : missing) {
    end += FTrackLengths[index];
    ends << end;
    lengths << FTrackLengths[index];
    subtracks << FTrackSubtracks[index];
  }
  FTrackEnds = ends;
  FTrackLengths = lengths;
  FTrackSubtracks = subtracks;
  // File numbering goes on where the first pass stopped: with 4 files written, the next name
  // starts from track05.
  FBase = int(WrittenFiles.size());
  FPostProcessing = true;
  LocateAndExtract(postProcess);
  QFile::remove(postProcess);
}

// Steps from frame header to frame header and adds to Splits one byte position for each track end
// it reaches; zero-length tracks add none. Missing receives the indexes of the tracks with a
// length that were not reached. Returns the number of steps taken, which serves the log.
// FTrackEnds must not decrease, since the walk goes forward only.
int TMPEGSplitter::WalkFrames(QIODevice &Stream, int SongLength, QList<qint64> &Splits, QList<int> &Missing)
{
  const int tracks = int(FTrackEnds.size());
  Log << kDashes;
  int track = 0;
  // Has to run before each new target is chosen. A zero-length track has the same end as the one
  // before it and would otherwise get a split of its own.
  auto skipZeroLength = [&] {
    while (track < tracks && FTrackLengths[track] == 0) {
      Log << Format("Skipping zero-length track %d", {track});
      ++FSkipped;
      ++track;
    }
  };
  skipZeroLength();
  // The list may claim more time than the file has: an end of 305 in a song of 300 seconds is
  // looked for at 300.
  double target = track < tracks ? qMin(FTrackEnds[track], SongLength > 0 ? SongLength : FTrackEnds[track]) : 0;
  if (track < tracks)
    Progress(track + 1, tracks, Format("Locating & analyzing track %d/%d.", {track + 1, tracks}));

  int frames = 0;
  qint64 bitrateSum = 0;
  bool resync = false;
  bool afterFrame = false;
  qint64 previousPosition = FAudioStart, position = FAudioStart;
  double previousTime = 0, time = 0;
  Stream.seek(FAudioStart);
  while (Stream.pos() < FAudioEnd && track < tracks) {
    const qint64 at = Stream.pos();
    const QByteArray bytes = Stream.read(4);
    if (bytes.size() < 4)
      break;
    const auto *b = reinterpret_cast<const quint8 *>(bytes.constData());
    if (FInfo.CheckHeader(b) && FInfo.LastFrameSize > 4) {
      Stream.seek(at + FInfo.LastFrameSize);
      resync = false;
      afterFrame = true;
      bitrateSum += FInfo.LastBitrate / 1000;
    } else if (resync || !afterFrame) {
      // Before the first frame, or while looking for sync again, the search moves on a single byte
      // at a time.
      Stream.seek(at + 1);
    } else {
      // An ID3v1 tag starts with TAG, so meeting it right after a frame is the end of the audio
      // and no sync error; four spaces are taken the same way.
      if (bytes.startsWith("TAG") || bytes == "    ")
        break;
      Stream.seek(qMax(FAudioStart, at - 2));
      resync = true;
      ++FSyncErrors;
    }
    ++frames;
    previousPosition = position;
    position = Stream.pos();
    previousTime = time;
    // Offsets count from the start of the audio: a large ID3v2 tag in front is no playing time.
    const double bytesIn = double(position - FAudioStart) * 8;
    // Kilobits divided by the bitrate give seconds. At a constant 128 kbps, 1,600,000 bytes are
    // 12,800,000 bits, which is 100 seconds. A variable file uses the average so far in place of
    // the last frame's rate. A rate of 0 gives time 0 and avoids the division.
    if (VBR) {
      const double average = double(bitrateSum) / frames;
      time = average > 0 ? bytesIn / average / 1000 : 0;
    } else {
      const double kbps = FInfo.LastBitrate / 1000.0;
      time = kbps > 0 ? bytesIn / kbps / 1000 : 0;
    }
    if (time < target)
      continue;
    // The end falls between two frame boundaries and the nearer one wins, the earlier one on a
    // tie. For a target of 200 with boundaries at 199.98 and 200.006, the distances are 0.02 and
    // 0.006, so the later position is used.
    const bool usePrevious = time - target >= target - previousTime;
    Log << Format("Track: %d, Offset: %d, Pos: %g, Sync: %d, VBR: %g",
                  {track, FTrackEnds[track], time, frames, double(VBR)})
        << (usePrevious ? QStringLiteral("Using PreviousPos") : QStringLiteral("Using ActualPos"));
    Splits << (usePrevious ? previousPosition : position);
    ++track;
    if (track >= tracks) {
      Stream.seek(FAudioEnd);
      break;
    }
    skipZeroLength();
    if (track >= tracks)
      break;
    target = SongLength > 0 ? qMin(FTrackEnds[track], SongLength) : FTrackEnds[track];
    Progress(track + 1, tracks, Format("Locating & analyzing track %d/%d.", {track + 1, tracks}));
  }
  // The time is an estimate and may stop just short of the target, so the final track of the
  // second pass simply ends with the audio.
  if (FPostProcessing && tracks - track == 1) {
    Splits << FAudioEnd;
    ++track;
  }
  Log << kDashes;
  // Zero-length tracks stay out of Missing, so the second pass does not skip and count them again.
  for (int i = track; i < tracks; ++i)
    if (FTrackLengths[i] > 0)
      Missing << i;
  if (Missing.isEmpty()) {
    Log << QStringLiteral("Complete Extraction");
  } else {
    Log << Format("Incomplete Extraction. Missing Tracks: %d", {int(Missing.size())});
    for (int i : Missing)
      Log << Format("Missing Track: %d, Length: %d", {i, FTrackLengths[i]});
  }
  return frames;
}

void TMPEGSplitter::ExtractPieces(const QString &FileName, const QList<qint64> &Splits, bool TracksMissing,
                                  QString &PostProcessFile)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Fail(file.errorString());
    return;
  }
  // The tracks the split positions belong to, in order, without the zero-length ones.
  QList<int> subtracks;
  // Splits holds no entry for zero-length tracks, so piece numbers and track numbers drift apart.
  // Lengths 200, 0 and 180 give the list 0, 2, and the second piece takes its tags from sub-track
  // 2.
  for (int i = 0; i < FTrackLengths.size(); ++i)
    if (FTrackLengths[i] > 0)
      subtracks << FTrackSubtracks[i];
  const int n = int(Splits.size());
  for (int k = 0; k < n; ++k) {
    // A piece starts where the one before it ended, so no byte is lost or doubled. The first
    // starts at the audio and the last runs to its end, whatever its own split says. With splits
    // at 1000 and 2000 in audio from 100 to 2100, the pieces are 100 to 1000 and 1000 to 2100.
    const qint64 start = k == 0 ? FAudioStart : Splits[k - 1];
    const qint64 end = k == n - 1 ? FAudioEnd : Splits[k];
    // With tracks missing, the last piece of the first pass goes to a temporary file that is
    // handed back through PostProcessFile and is not listed in WrittenFiles.
    const bool postProcess = TracksMissing && k == n - 1 && !FPostProcessing;
    QString target;
    if (postProcess) {
      // A name of our own, so that no file of the user's is overwritten or deleted.
      target =
          FDestination + QStringLiteral("postprocess-") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".mp3");
    } else {
      const QString name = Format("track%.2d.mp3", {k + 1 + FBase});
      target = TVXAClassHelper::MakeUniqueFileName(FDestination, QFileInfo(name).completeBaseName(), QString(),
                                                   QStringLiteral(".mp3"));
    }
    Progress(k + 1, n, Format("Extracting track %d/%d", {k + 1, n}));
    if (!CopyBytes(file, start, end, target)) {
      Fail(Format("Could not write file %s", {target}));
      return;
    }
    // A Xing header describes the length of a whole file, so a piece cut from a variable bitrate
    // file needs one of its own.
    if (VBR) {
      Progress(k + 1, n, Format("Correcting VBR header on track %d/%d", {k + 1, n}));
      TVBRFix::WriteNewHeader(target, false);
    }
    Log << Format("Extracted: %s. Start: %d, End: %d, Size: %g", {target, start, end, double(end - start) / 1048576});
    if (postProcess) {
      PostProcessFile = target;
    } else {
      WrittenFiles << target;
      // Must grow in step with WrittenFiles, as ApplyTags pairs the two by position; -1 means that
      // no sub-track belongs to the piece.
      FWrittenSubtracks << (k < subtracks.size() ? subtracks[k] : -1);
    }
  }
}

// Gives each piece its own values from its sub-track and the album's values from the source, which
// is loaded again here. A piece without a sub-track still gets the album's values. The first
// failed save stops the loop, and the files stay listed in WrittenFiles.
void TMPEGSplitter::ApplyTags(const QString &SourceFile)
{
  TVXAAudioFile source;
  source.LoadFromFile(SourceFile);
  const TSubtrackManager manager = TSubtrackManager::CreateFromXML(source.GetSubtracks());
  const int count = int(WrittenFiles.size());
  for (int k = 0; k < count; ++k) {
    Progress(k + 1, count, Format("Applying tags to track %d/%d", {k + 1, count}));
    TVXAAudioFile piece;
    piece.FrameEditor().ClearTags(true, true, true, true, true);
    piece.LoadFromFile(WrittenFiles[k]);
    const int index = FWrittenSubtracks.value(k, -1);
    if (index >= 0 && index < manager.GetCount()) {
      const TSubtrack &s = manager.GetSubtrack(index);
      // The rating goes first: a rating of 0 clears the preference's comment, which the texts set.
      piece.SetRating(s.Rating);
      piece.SetObscure(s.Obscure);
      // A piece keeps the studio of the whole file, set below with the album's texts.
      for (const TPieceText &text : kPieceTexts)
        if (text.Member != &TSubtrack::Studio)
          (piece.*text.Set)(s.*text.Member);
      piece.SetBPM(s.BPM);
      if (s.ReleaseYear > 0)
        piece.SetReleaseYear(YearDate(s.ReleaseYear));
      // A disc number or count of 0 in the sub-track means none and is passed on as -1.
      piece.SetDiscNumber(s.CurrentCD > 0 ? s.CurrentCD : -1);
      piece.SetDiscCount(s.TotalCD > 0 ? s.TotalCD : -1);
    }
    piece.SetAlbum(source.GetAlbum());
    piece.SetAlbumArtist(source.GetAlbumArtist());
    piece.SetAlbumSortOrder(source.GetAlbumSortOrder());
    piece.SetReleaseType(source.GetReleaseType());
    piece.SetQuality(source.GetQuality());
    piece.SetISRC(source.GetISRC());
    piece.SetComment(source.GetComment());
    piece.SetRecordingYear(source.GetRecordingYear());
    piece.SetOriginalReleaseYear(source.GetOriginalReleaseYear());
    piece.SetCopyright(source.GetCopyright());
    piece.SetEncodedBy(source.GetEncodedBy());
    piece.SetPublisher(source.GetPublisher());
    piece.SetStudio(source.GetStudio());
    piece.SetMedia(source.GetMedia());
    piece.SetEncoderSettings(source.GetEncoderSettings());
    piece.SetOriginalAlbum(source.GetOriginalAlbum());
    piece.SetOriginalArtist(source.GetOriginalArtist());
    piece.SetOriginalLyricist(source.GetOriginalLyricist());
    piece.SetPartOfSeries(source.GetPartOfSeries());
    piece.SetLanguage(source.GetLanguage());
    piece.SetSetSubtitle(source.GetSetSubtitle());
    piece.SetCatalogNumber(source.GetCatalogNumber());
    piece.SetContentGroup(source.GetContentGroup());
    // Numbers follow the written files and not the list: with one of 10 tracks skipped, the pieces
    // run from 1 to 9 of 9.
    piece.SetTrackNumber(k + 1);
    piece.SetTrackCount(count);
    QString error;
    if (!piece.SaveToFile(&error)) {
      Fail(error);
      return;
    }
  }
}
