/*
 * Checks an MP3 file and reports on it as XML lines plus public result fields. The analysis first
 * gets the tag layout and the first frame, then judges what lies before that frame, walks the
 * frame headers up to the end of the audio and finally counts bit rates. Each stage adds penalty
 * points to one score, from which the grade is taken at the end. The walk fills the bit rate list
 * that the distribution needs, so their order is fixed. A separate operation cuts out the data
 * before the first frame.
 */
#include "audiofile/mp3tools/MPEGCheckerUnit.h"

#include "audiofile/mp3tools/MP3FileRewrite.h"
#include "audiofile/mp3tools/MP3TagLayout.h"
#include "audiofile/base/ReaderRounding.h"
#include "audiofile/mpeg/VXAAudioFileMPEGFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// Limit in bytes between near and far leading data; the two are scored differently.
constexpr qint64 kFarLeadingData = 16384;

// Minutes are not carried into hours: 3725 seconds give 62:05.
QString TwoDigitTime(qint64 Seconds) { return Format("%.2d:%.2d", {qint64(Seconds / 60), qint64(Seconds % 60)}); }

QString Flag(bool Value) { return Value ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace

TMPEGCheckerObject::TMPEGCheckerObject() { StartXML(); }

QString TMPEGCheckerObject::QualityText(int Code)
{
  // Grades 1 to 4 use the entries 2 to 5 of the category; another code gives an empty text.
  return Code >= 1 && Code <= 4 ? L2TranslationEngine().GetCategoryString(QStringLiteral("MPEGA"), Code + 1)
                                : QString();
}

void TMPEGCheckerObject::StartXML()
{
  FLines.clear();
  // The report travels as Unicode text and is parsed as UTF-8.
  FLines << TVXAClassHelper::GetXMLHeader(QStringLiteral("UTF-8")) << QStringLiteral("<Analysis>");
}

QString TMPEGCheckerObject::GetXML() const
{
  // The closing tag goes onto a temporary copy, so the report can be fetched repeatedly without
  // changing FLines.
  return (FLines + QStringList{QStringLiteral("</Analysis>")}).join(QStringLiteral("\r\n"));
}

void TMPEGCheckerObject::Analyze(const QString &FileName, TBitrateItem *Distribution, QString &Quality, bool BadAPIC)
{
  // One checker can analyse several files in turn, so results of the previous file are cleared
  // first. The bit rate list and the frame positions are cleared later, in WalkFrames.
  NullFile = false;
  Score = 0;
  SyncErrors = 0;
  FNumberOfSyncs = 0;
  BadVBRHeader = BadVBR = BrokenXing = BadLeadingData = RIFFWrapped = DamagedAPEv2 = false;
  LeadingBytes = 0;
  CalculatedBitrate = 0;
  FQualityCode = 0;
  FirstFrame = TMPEGFrame();
  XingEnd = 0;
  SideInfoSize = 0;
  StartXML();
  WithDetails = Distribution != nullptr;

  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVXAAudioFile(Format("File not found (%s)", {FileName}));
  const TMP3TagLayout layout = TMP3TagLayout::Read(file);
  TVXAAudioFileMPEGFile reader;
  reader.LoadFromStream(file, FileName, layout.ID3v2Size);
  VBR = reader.IsVBR();
  DamagedAPEv2 = layout.APEv2HeaderMissing;

  FileSize = file.size();
  AudioStart = layout.AudioStart();
  AudioEnd = layout.AudioEnd();
  // Taken before AudioStart is moved below, so it covers everything between the tags, including a
  // wrapper or padding.
  FAudioSize = AudioEnd - AudioStart;

  FFirstFramePosition = Info.Load(file, layout.ID3v2Size, layout.HasID3v1);
  // Info derives the duration and frame count of a file without a VBR header from this size, so it
  // must be set before they are asked for.
  Info.FileSize = reader.Size;

  // A first frame exactly 72 bytes in may follow a WAVE header. It is accepted as a wrapper by its
  // signatures at offsets 0 and 8 and is then not counted as bad leading data.
  if (FFirstFramePosition == AudioStart + 72 && file.seek(AudioStart)) {
    const QByteArray riff = file.read(16);
    if (riff.startsWith("RIFF") && riff.mid(8, 7) == "WAVEfmt") {
      AudioStart += 72;
      RIFFWrapped = true;
    }
  }
  if (FFirstFramePosition > AudioStart && file.seek(AudioStart)) {
    const QByteArray between = file.read(FFirstFramePosition - AudioStart);
    // Pure zero bytes are harmless padding and just move the start. With other data AudioStart
    // stays, so the walk begins inside that data.
    if (between.count('\0') == between.size()) {
      AudioStart = FFirstFramePosition;
    } else {
      BadLeadingData = true;
      LeadingBytes = FFirstFramePosition - AudioStart;
      // Near junk costs far more than distant junk: 2952 bytes add 100 points and lead to the
      // worst grade, while 20000 bytes add 1.
      Score += LeadingBytes < kFarLeadingData ? 100 : 1;
    }
  }

  VersionName = Info.VersionName();
  if (Info.VBRFound()) {
    const qint64 bytes = Info.FileSize - layout.ID3v2Size - (layout.HasID3v1 ? 128 : 0) - layout.Lyrics3Size;
    // The fallback of 80 keeps the division below from a zero bit rate.
    const int bitrate = Info.Bitrate() > 0 ? Info.Bitrate() : 80;
    const double estimate = double(bytes) * 8 / bitrate / 1000;
    // Compares the playing time estimated from the size with the one from the header, allowing 20
    // seconds. For example 4800000 bytes at 192 kbit/s give 200 seconds; a header that claims 230
    // is bad.
    BadVBRHeader = std::fabs(estimate - Info.Duration()) > 20;
  }

  if (WithDetails) {
    const QFileInfo info(FileName);
    FLines << "<Overview>" << Format("  <Path value=\"%s\"/>", {TVXAClassHelper::XMLEncode(info.path() + '/')})
           << Format("  <Filename value=\"%s\"/>", {TVXAClassHelper::XMLEncode(info.fileName())})
           << Format("  <FullFilename value=\"%s\"/>", {TVXAClassHelper::XMLEncode(info.absoluteFilePath())})
           << Format("  <Filesize value=\"%d\"/>", {FileSize});
    const std::pair<const char *, qint64> tags[] = {{"ID3v1", layout.HasID3v1 ? 128 : 0},
                                                    {"ID3v2", layout.ID3v2Size},
                                                    {"L3v2", layout.Lyrics3Size},
                                                    {"APE2", layout.APEv2Size}};
    for (const auto &[name, size] : tags)
      FLines << Format("  <%s value=\"%s\" size=\"%d\"/>", {name, Flag(size > 0), size});
    FLines << "</Overview>";

    static const char *const emphasis[] = {"None", "50/15 ms", "Unknown", "CCIT J.17"};
    // The mask keeps the emphasis index inside the four names of the table.
    FLines << "<MPEGOverview>" << Format("  <Start value=\"%d\"/>", {AudioStart})
           << Format("  <End value=\"%d\"/>", {AudioEnd}) << Format("  <Size value=\"%d\"/>", {FAudioSize})
           << Format("  <Length value=\"%s\"/>", {TwoDigitTime(RoundHalfEven(Info.Duration()))})
           << Format("  <Bitrate value=\"%d\"/>", {Info.Bitrate()})
           << Format("  <VBR value=\"%s\"/>", {Flag(Info.VBRFound())})
           << Format("  <Encoder value=\"%s\"/>", {TVXAClassHelper::XMLEncode(Info.EncoderText())})
           << Format("  <Channels value=\"%s\"/>", {Info.ChannelModeName()})
           << Format("  <Emphasis value=\"%s\"/>", {emphasis[Info.EmphasisID() & 3]})
           << Format("  <TotalFrames value=\"%d\"/>", {Info.TotalFrames()})
           << Format("  <Version value=\"%s\"/>", {Info.VersionName()})
           << Format("  <Layer value=\"%s\"/>", {Info.LayerName()}) << "</MPEGOverview>";
  }

  // SongLength limits the time stated for a sync error.
  WalkFrames(file, reader.SongLength);

  FLines << "<MPEGHeader>" << Format("  <FirstSync value=\"%d\"/>", {FFirstFramePosition})
         << Format("  <NumberOfSyncs value=\"%d\"/>", {FNumberOfSyncs})
         << Format("  <CompleteFile value=\"%s\"/>", {Flag(FCompleteFile)})
         << Format("  <BadLeadingData value=\"%d\"/>", {BadLeadingData ? LeadingBytes : 0}) << "</MPEGHeader>";

  // Without details Quality is left untouched and the quality code stays 0.
  if (!WithDetails)
    return;
  // Must come before the scoring, since it sets BadVBR and fills the items that NullFile is judged
  // by.
  WriteDistribution(Distribution);
  NullFile = Distribution->Items.isEmpty();
  // Few different rates are reported in the summary but not scored; it takes at least four.
  if (BadVBR && Distribution->Items.size() > 3)
    Score += 100;
  for (bool fault : {BadAPIC, BadVBRHeader, NullFile, BrokenXing})
    if (fault)
      Score += 100;

  // 0 points give grade 1, 1 point grade 2, 2 to 7 points grade 3 and more grade 4. A single sync
  // error thus means grade 2, and one fault worth 100 points means grade 4.
  FQualityCode = Score == 0 ? 1 : Score == 1 ? 2 : Score < 8 ? 3 : 4;
  Quality = QualityText(FQualityCode);

  FLines << "<Summary>" << Format("  <MPEGErrors value=\"%d\"/>", {SyncErrors})
         << Format("  <BadVBR value=\"%s\"/>", {Flag(BadVBR)})
         << Format("  <BadVBRHeader value=\"%s\"/>", {Flag(BadVBRHeader)})
         << Format("  <LeadingBytes value=\"%d\"/>", {BadLeadingData ? LeadingBytes : 0})
         << Format("  <BadAPIC value=\"%s\"/>", {Flag(BadAPIC)})
         << Format("  <NullFile value=\"%s\"/>", {Flag(NullFile)})
         << Format("  <BrokenXING value=\"%s\"/>", {Flag(BrokenXing)}) << "</Summary>";
}

// Steps from header to header. A valid header leads to a jump over its frame, an invalid one to a
// search byte by byte until a header fits again.
void TMPEGCheckerObject::WalkFrames(QIODevice &Stream, int SongLength)
{
  FLines << "<MPEGSyncErrors>";
  FBitrates.Clear();
  FramePositions.clear();
  bool first = true;
  bool seenAudio = false;
  // True while searching after a lost sync, so that one damaged stretch counts as one error
  // however many bytes it has.
  bool resync = false;
  qint64 lastFrameEnd = -1;
  const qint64 streamSize = Stream.size();
  Stream.seek(AudioStart);
  qint64 position = Stream.pos();
  TMPEGFrame frame;
  while (position < AudioEnd) {
    frame.ReadMPEGFrameHeader(Stream);
    if (frame.Valid) {
      // The VBR and LAME headers are looked for in the first valid frame alone. ReadLAMETag
      // continues where ReadXingHeader left the stream, so these calls must keep their order.
      if (first) {
        frame.ReadVBRIHeader(Stream);
        frame.ReadXingHeader(Stream);
        frame.ReadLAMETag(Stream);
        BrokenXing = frame.XingFound && frame.XingMisplaced;
        XingEnd = frame.XingEnd;
        SideInfoSize = frame.SideInfoSize;
        // Copied after the header reads so that the XML written at the end includes their results.
        FirstFrame = frame;
      }
      // A frame that carries the Xing header is skipped whole as well: bytes of its LAME tag must
      // not be taken for a frame of their own.
      const qint64 length = qint64(frame.FrameLength);
      // The fraction is cut off, so 417.96 becomes 417. A frame with bit rate 0 has no length
      // here, and the search goes on behind what was read.
      if (length > 0) {
        Stream.seek(frame.FilePosition + length);
        lastFrameEnd = frame.FilePosition + length;
      }
      // The Xing frame carries no sound, so it must not enter the positions or the bit rate
      // average.
      if (!frame.XingFound) {
        FramePositions.append(frame.FilePosition);
        if (frame.Bitrate > 0)
          FBitrates.Add(qint32(frame.Bitrate) * 1000);
        seenAudio = true;
      }
      first = resync = false;
      ++FNumberOfSyncs;
    } else {
      const qint64 after = Stream.pos();
      // Counted only at the first failed header after sound has been seen. Zero padding and the
      // last bytes of the stream are not errors.
      if (!resync && !frame.AllZero && seenAudio && after < streamSize - 4) {
        ++SyncErrors;
        ++Score;
        // Rates the error by its running number: the first is low, the second to seventh medium,
        // later ones high.
        const char *score = SyncErrors == 1 ? "low" : SyncErrors < 8 ? "medium" : "high";
        qint64 sum = 0;
        for (int i = 0; i < FBitrates.GetCount(); ++i)
          sum += FBitrates.Get(i) / 1000;
        const int average = FBitrates.GetCount() > 0 ? RoundHalfEven(double(sum) / FBitrates.GetCount()) : 0;
        // Estimates the time from the average bit rate so far: position 1600000 at 128 kbit/s is
        // 100 seconds, shown as 01:40. Before a bit rate is known it is 0.
        double seconds = average > 0 ? double(after) * 8 / average / 1000 : 0;
        seconds = qMin(seconds, double(SongLength));
        const qint64 whole = qint64(seconds);
        // TimeInSeconds starts two seconds early, 98 for an error at 100, and is 0 for errors in
        // the first three seconds.
        FLines << Format("  <MPEGSyncError score=\"%s\">", {score}) << Format("    <Position>%d</Position>", {after})
               << Format("    <SyncNo>%d</SyncNo>", {FNumberOfSyncs})
               << Format("    <Time>%s</Time>", {TwoDigitTime(whole)})
               << Format("    <TimeInSeconds>%d</TimeInSeconds>", {whole < 3 ? 0 : whole - 2}) << "  </MPEGSyncError>";
      }
      // Goes back three of the four bytes read, so a failed try at 1000 is followed by one at
      // 1001.
      if (!Stream.atEnd() && after - frame.FilePosition == 4)
        Stream.seek(after - 3);
      resync = true;
    }
    const qint64 next = Stream.pos();
    // Without progress the loop would never end.
    if (next == position)
      break;
    position = next;
  }
  // Complete means that the last frame ends exactly at the end of the audio. A cut frame ends
  // beyond it and trailing data leaves a gap; with no frame the value is still -1.
  FCompleteFile = lastFrameEnd == AudioEnd;
  FLines << "</MPEGSyncErrors>";
  FirstFrame.WriteLAMETagXML(FLines);
  FirstFrame.WriteXingTagXML(FLines);
  FirstFrame.WriteVBRITagXML(FLines);
}

// Counts the frames per bit rate, decides whether the rate really varies and writes both to the
// report.
void TMPEGCheckerObject::WriteDistribution(TBitrateItem *Distribution)
{
  QList<TNumberItem> items;
  const int frames = FBitrates.GetCount();
  qint64 sum = 0;
  for (int i = 0; i < frames; ++i) {
    const qint32 kbps = FBitrates.Get(i) / 1000;
    sum += kbps;
    auto it = std::find_if(items.begin(), items.end(), [&](const TNumberItem &n) { return n.Number == kbps; });
    if (it == items.end())
      items.append({kbps, 1});
    else
      ++it->Count;
  }
  CalculatedBitrate = frames > 0 ? RoundHalfEven(double(sum) / frames) : 0;
  // Most frequent rate first, as the next test needs.
  std::stable_sort(items.begin(), items.end(),
                   [](const TNumberItem &a, const TNumberItem &b) { return a.Count > b.Count; });
  // The rate counts as variable if the commonest one covers at most 99 percent of the frames: 900
  // of 1000 is variable, 995 is not. A variable file is bad when it has no VBR header. Otherwise
  // BadVBR keeps the false set by Analyze.
  if (items.size() >= 2 && items.first().Count <= 0.99 * frames)
    BadVBR = !Info.VBRFound();
  else if (items.isEmpty())
    BadVBR = false;
  // The second sort gives the order by bit rate that the result and the XML use.
  std::sort(items.begin(), items.end(), [](const TNumberItem &a, const TNumberItem &b) { return a.Number < b.Number; });
  Distribution->Items = items;

  QStringList block;
  block << Format("<BitrateDistribution CalculatedBitrate=\"%d\">", {CalculatedBitrate}) << "  <Items>";
  for (const TNumberItem &item : items) {
    const QString percent =
        frames > 0 ? QString::number(double(item.Count) / frames * 100, 'f', 2) : QStringLiteral("0");
    block << "    <Item>" << Format("      <Bitrate value=\"%d\"/>", {item.Number})
          << Format("      <Count value=\"%d\"/>", {item.Count}) << Format("      <Percent value=\"%s\"/>", {percent})
          << "    </Item>";
  }
  block << "  </Items>"
        << "</BitrateDistribution>";
  FLines << block.join(QStringLiteral("\r\n"));
}

void TMPEGCheckerObject::RemoveLeadingBytes(const QString &FileName, bool CreateBackup)
{
  Score = 0;
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EVXAAudioFile(Format("File not found (%s)", {FileName}));
  const TMP3TagLayout layout = TMP3TagLayout::Read(file);
  TMPEGInfoClass info;
  const qint64 firstFrame = info.Load(file, layout.ID3v2Size, layout.HasID3v1);
  // Closed before the rewrite, which replaces this very file.
  file.close();
  // Without a frame, or with the first one directly behind the tag, there is nothing to cut, and
  // no backup is made either.
  if (!info.FrameInfo.Found || firstFrame <= layout.ID3v2Size)
    return;
  if (CreateBackup)
    MP3FileRewrite::CreateBackup(FileName);
  QString error;
  // With a tag of 2048 bytes and the first frame at 5000, the 2952 bytes between them are left
  // out.
  if (!MP3FileRewrite::Rewrite(FileName, layout.ID3v2Size, QByteArray(), firstFrame, &error))
    throw EVXAAudioFile(error);
}
