/*
 * Parses a CDDB entry in passes: ParseEntry looks for the signature, turns the comment and key
 * lines into records, then applies those to Info in the order they were read. That order matters,
 * because repeated lines of one text key are joined piece by piece. Text is unescaped as its
 * record is made and cut to its limit as it is applied. Flags note which required parts appeared;
 * the result is 0 only when all did and no offset, disc length or revision was unreadable.
 */
#include "cddb/LocalCDDBUnit.h"

#include <vector>

QString CDDriveCaption(const TCDDrive &Drive) { return QStringLiteral("(%1) %2").arg(Drive.Device, Drive.Name); }

namespace {

enum TRecordKind {
  rkOffset = 1,
  rkDiscLength,
  rkRevision,
  rkDiscId,
  rkTitle,
  rkYear,
  rkGenre,
  rkTrackTitle,
  rkExtd,
  rkExtt,
  rkPlayOrder
};

// Index is the track counted from 0 for offsets, track titles and track extended data, and 0 for
// every other kind.
struct TRecord
{
  TRecordKind Kind;
  int Index;
  QString Value;
};

// backslash-n, backslash-t and two backslashes, left to right in one pass.
QString Unescape(const QString &Value)
{
  QString result;
  result.reserve(Value.size());
  for (qsizetype i = 0; i < Value.size(); ++i) {
    const QChar ch = Value.at(i);
    // A backslash at the very end, or before any other character, stays as it is. Skipping both
    // characters of a pair turns two backslashes and an n into one backslash and an n, not a line
    // break.
    if (ch == QLatin1Char('\\') && i + 1 < Value.size()) {
      const QChar next = Value.at(i + 1);
      if (next == QLatin1Char('n')) {
        result += QStringLiteral("\r\n");
        ++i;
        continue;
      }
      if (next == QLatin1Char('t')) {
        result += QLatin1Char('\t');
        ++i;
        continue;
      }
      if (next == QLatin1Char('\\')) {
        result += QLatin1Char('\\');
        ++i;
        continue;
      }
    }
    result += ch;
  }
  return result;
}

// Positions are 1-based as the format describes them.
QString Mid(const QString &Line, int Position, int Length = -1) { return Line.mid(Position - 1, Length); }

// "TTITLEn=" / "EXTTn=": the index has one or two digits before the "="; -1 otherwise.
int IndexedKey(const QString &Line, int Prefix, QString &Value)
{
  // For "TTITLE12=" with Prefix 6 the "=" is at 8, which leaves two digits and gives index 12.
  // Without a "=" the position is -1, so the digit count is negative and the line is refused.
  // Value is set only on success.
  const qsizetype equals = Line.indexOf(QLatin1Char('='));
  const qsizetype digits = equals - Prefix;
  if (digits < 1 || digits > 2)
    return -1;
  bool ok = false;
  const int index = Line.mid(Prefix, digits).toInt(&ok);
  if (!ok || index < 0)
    return -1;
  Value = Unescape(Line.mid(equals + 1));
  return index;
}

// With Max 1024 and 1000 characters already there, a piece of 100 adds its first 24. The size test
// also keeps a negative count from left(), which would return the whole piece.
void appendBounded(QString &Target, const QString &Value, qsizetype Max)
{
  if (Target.size() < Max)
    Target += Value.left(Max - Target.size());
}

} // namespace

qint8 TLocalCDDB::ParseEntry(TCDInfo &Info, const QStringList &Lines)
{
  const QString category = Info.Category;
  Info = TCDInfo();
  Info.Category = category;

  bool signature = false, header = false, length = false, revision = false, discId = false, title = false,
       trackTitle = false, extd = false, extt = false, playOrder = false;
  std::vector<TRecord> records;
  int offsets = 0;
  const int count = int(qMin<qsizetype>(Lines.size(), kMaxLines));
  // This scan does not stop at an empty line, unlike the loop below.
  for (int i = 0; i < count; ++i)
    if (Lines.at(i).contains(QLatin1String("# xmcd")))
      signature = true;

  for (int i = 0; i < count; ++i) {
    const QString line = Lines.at(i).trimmed();
    if (line.isEmpty())
      break;
    if (line.startsWith(QLatin1Char('#'))) {
      if (Mid(line, 3, 20) == QLatin1String("Track frame offsets:")) {
        header = true;
        // Looks one line ahead, so an empty line or the disc length line that ends the list is
        // left for the outer loop to handle.
        while (i + 1 < count) {
          const QString next = Lines.at(i + 1).trimmed();
          if (next.isEmpty() || next == QLatin1String("#") || Mid(next, 3, 12) == QLatin1String("Disc length:"))
            break;
          ++i;
          records.push_back({rkOffset, offsets++, Mid(next, 3).trimmed()});
        }
        if (i + 1 < count && Lines.at(i + 1).trimmed() == QLatin1String("#"))
          ++i;
      } else if (Mid(line, 3, 12) == QLatin1String("Disc length:")) {
        length = true;
        // "# Disc length: 2952 seconds" gives "2952 seconds" here and "2952" once cut at the
        // blank; times 75 frames a second that becomes 221400.
        const QString rest = Mid(line, 16);
        const qsizetype blank = rest.indexOf(QLatin1Char(' '));
        records.push_back({rkDiscLength, 0, blank < 0 ? rest : rest.left(blank)});
      } else if (Mid(line, 3, 9) == QLatin1String("Revision:")) {
        revision = true;
        records.push_back({rkRevision, 0, Mid(line, 13)});
      }
      continue;
    }
    // Year and genre have no flag because an entry is valid without them.
    const struct
    {
      const char *Key;
      TRecordKind Kind;
      bool *Flag;
    } plain[] = {{"DISCID=", rkDiscId, &discId}, {"DTITLE=", rkTitle, &title}, {"DYEAR=", rkYear, nullptr},
                 {"DGENRE=", rkGenre, nullptr},  {"EXTD=", rkExtd, &extd},     {"PLAYORDER=", rkPlayOrder, &playOrder}};
    bool done = false;
    for (const auto &p : plain) {
      const QLatin1String key(p.Key);
      if (line.startsWith(key)) {
        if (p.Flag)
          *p.Flag = true;
        records.push_back({p.Kind, 0, Unescape(line.mid(key.size()))});
        done = true;
        break;
      }
    }
    if (done)
      continue;
    QString value;
    if (line.startsWith(QLatin1String("TTITLE"))) {
      // Set for the key alone: a line with an unusable index is dropped but does not make the
      // entry corrupt.
      trackTitle = true;
      const int index = IndexedKey(line, 6, value);
      if (index >= 0)
        records.push_back({rkTrackTitle, index, value});
    } else if (line.startsWith(QLatin1String("EXTT"))) {
      extt = true;
      const int index = IndexedKey(line, 4, value);
      if (index >= 0)
        records.push_back({rkExtt, index, value});
    }
  }
  // Offsets past kMaxTracks are counted while reading, so the count is capped here to stay within
  // the track arrays.
  Info.TOC.TrackCount = qMin(offsets, TCDInfo::kMaxTracks);

  bool titleSplit = false;
  for (const TRecord &record : records) {
    bool ok = true;
    switch (record.Kind) {
    case rkOffset: {
      // A blank offset still took its index, so later tracks keep their places.
      if (record.Value.isEmpty())
        break;
      const int frames = record.Value.toInt(&ok);
      if (ok && record.Index < TCDInfo::kMaxTracks)
        Info.TOC.Tracks[record.Index] = CDDriveAccess::FramesToEntry(frames, true);
      break;
    }
    case rkDiscLength: {
      // At most a day: the frames of a longer disc would not fit.
      const int seconds = record.Value.toInt(&ok);
      ok = ok && seconds >= 0 && seconds <= 24 * 3600;
      if (ok)
        Info.TOC.LeadOut = CDDriveAccess::FramesToEntry(seconds * 75, false);
      break;
    }
    case rkRevision: Info.Revision = record.Value.toInt(&ok); break;
    case rkDiscId: appendBounded(Info.DiscId, record.Value, kMaxTextChars); break;
    case rkTitle: {
      // "Artist / Album" splits at 6: the first 6 characters go to Artist, those from 9 on to
      // Title. Until a separator turns up, pieces extend Artist; afterwards they all extend Title,
      // even if they hold another " / ".
      const qsizetype split = record.Value.indexOf(QLatin1String(" / "));
      if (titleSplit) {
        appendBounded(Info.Title, record.Value, kMaxTextChars);
      } else if (split >= 0) {
        appendBounded(Info.Artist, record.Value.left(split), kMaxTextChars);
        Info.Title = record.Value.mid(split + 3, kMaxTextChars);
        titleSplit = true;
      } else {
        appendBounded(Info.Artist, record.Value, kMaxTextChars);
      }
      break;
    }
    case rkYear: appendBounded(Info.Year, record.Value, 16); break;
    case rkGenre: appendBounded(Info.Genre, record.Value, kMaxTextChars); break;
    case rkTrackTitle:
      if (record.Index < TCDInfo::kMaxTracks)
        appendBounded(Info.TrackTitles[record.Index], record.Value, kMaxTextChars);
      break;
    case rkExtd: appendBounded(Info.ExtendedData, record.Value, kMaxExtendedChars); break;
    case rkExtt:
      if (record.Index < TCDInfo::kMaxTracks)
        appendBounded(Info.TrackExtendedData[record.Index], record.Value, kMaxTrackExtendedChars);
      break;
    // Only the key's presence counts, through its flag; the value is dropped.
    case rkPlayOrder: break;
    }
    // Info stays partly filled here: the records before the bad number have been applied, the
    // later ones have not.
    if (!ok)
      return -4;
  }
  // A bad year is only cleared; it does not affect the result.
  bool isYear = false;
  const int year = Info.Year.trimmed().toInt(&isYear);
  if (!isYear || year < 1 || year > 9999)
    Info.Year.clear();
  return signature && header && length && revision && discId && title && trackTitle && extd && extt && playOrder ? 0
                                                                                                                 : -4;
}
