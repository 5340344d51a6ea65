/*
 * Turns outside text into sub-track data in two separate ways. ReadCueSheetTracks decodes a cue
 * sheet and collects its tracks line by line. For a list of file names, SubtrackNameOfLine cuts a
 * line down to a bare name, which MatchSubtrackName then reads through the file-name templates.
 * The functions keep no state between calls.
 */
#include "tagtools/subtracks/SubtrackImportUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "platform/AnsiCodec.h"
#include "tagtools/filename/FilenameToTagUnit.h"

#include <QFile>
#include <QStringConverter>

#include <stdexcept>

namespace SubtrackImportUnit_cpp {

// The whole text has to be a number: "07" gives 7, while "3/12" and an empty text give 0.
int subtrackNumberOf(const QString &Text)
{
  bool ok = false;
  const int value = Text.trimmed().toInt(&ok);
  return ok ? value : 0;
}

QString decodeSheet(const QByteArray &Bytes)
{
  // Stateless makes a sequence cut off at the end of the data count as an error instead of being
  // kept for a next call.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoding happens when the result is turned into a QString, so this line has to come before
  // hasError is asked.
  const QString text = utf8.decode(Bytes);
  return utf8.hasError() ? AnsiCodec::ToUnicode(Bytes) : text;
}

// Matches a whole word, so "TRACK 01" fits TRACK and "TRACKS" does not. The size is compared first
// because a line that is just the word has no character after it.
bool startsWithWord(const QString &Line, QLatin1String Word)
{
  return Line.startsWith(Word, Qt::CaseInsensitive) && (Line.size() == Word.size() || Line.at(Word.size()).isSpace());
}

// The value of a TITLE or PERFORMER line: between its double quotes, or the rest of the line for
// an unquoted value.
QString lineValue(const QString &Line, QLatin1String Word)
{
  QString value = Line.mid(Word.size()).trimmed();
  // Drops every double quote, inner ones included.
  value.remove(QLatin1Char('"'));
  return value.trimmed();
}

// The index number and time of an "INDEX nn mm:ss:ff" line; false for a malformed one.
bool indexOf(const QString &Line, int &Number, QString &Time)
{
  // Runs of blanks and tabs are folded first so that the parts have fixed places: "INDEX 01
  // 03:25:40" gives 1 and "03:25:40". Only the two colons of the time are checked, not its digits.
  const QStringList parts = Line.simplified().split(QLatin1Char(' '));
  if (parts.size() < 3)
    return false;
  bool ok = false;
  Number = parts.at(1).toInt(&ok);
  Time = parts.at(2);
  return ok && Time.count(QLatin1Char(':')) == 2;
}

constexpr const char *kAudioExtensions[] = {"mp3", "mp2", "mp1", "ogg", "oga", "flac", "fla",  "mpc", "mp+", "wma",
                                            "ape", "m4a", "mp4", "aac", "wav", "aif",  "aiff", "wv",  "opus"};

} // namespace SubtrackImportUnit_cpp

using namespace SubtrackImportUnit_cpp;

QList<TCueSheetTrack> ReadCueSheetTracks(const QString &FileName)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error(
        QStringLiteral("%1 could not be read: %2").arg(FileName, file.errorString()).toStdString());
  const QString text = decodeSheet(file.readAll());
  struct TTrack
  {
    TCueSheetTrack Values;
    QString FirstIndex, Index01;
  };
  QList<TTrack> tracks;
  bool inFile = false;
  for (QString line : text.split(QLatin1Char('\n'))) {
    // Trimming also takes off the carriage return that splitting at line feeds leaves behind.
    line = line.trimmed();
    // A byte order mark is no white space, so trimming leaves it and the first keyword would not
    // be recognised.
    if (line.startsWith(QChar(0xFEFF)))
      line = line.mid(1).trimmed();
    if (startsWithWord(line, QLatin1String("FILE"))) {
      if (inFile)
        break; // only the first file's tracks belong to this file
      inFile = true;
    } else if (startsWithWord(line, QLatin1String("TRACK"))) {
      // A TRACK line ahead of any FILE line opens the section too, so a FILE line after it ends
      // the reading.
      inFile = true;
      tracks.append(TTrack());
    } else if (tracks.isEmpty()) {
      continue; // the sheet's own title and performer
    } else if (startsWithWord(line, QLatin1String("INDEX"))) {
      int number = -1;
      QString time;
      if (!indexOf(line, number, time))
        continue;
      // Both times are kept until the end because INDEX 00, the gap before a track, usually comes
      // first. With INDEX 00 at 03:20:00 and INDEX 01 at 03:22:50 the track starts at 03:22:50.
      if (tracks.last().FirstIndex.isEmpty())
        tracks.last().FirstIndex = time;
      if (number == 1 && tracks.last().Index01.isEmpty())
        tracks.last().Index01 = time;
    } else if (startsWithWord(line, QLatin1String("TITLE"))) {
      tracks.last().Values.Title = lineValue(line, QLatin1String("TITLE"));
    } else if (startsWithWord(line, QLatin1String("PERFORMER"))) {
      tracks.last().Values.Performer = lineValue(line, QLatin1String("PERFORMER"));
    }
  }
  QList<TCueSheetTrack> result;
  for (TTrack &track : tracks) {
    track.Values.Start = !track.Index01.isEmpty() ? track.Index01 : track.FirstIndex;
    if (!track.Values.Start.isEmpty())
      result.append(track.Values);
  }
  return result;
}

QString SubtrackNameOfLine(const QString &Line)
{
  QString name = Line.trimmed();
  // Either kind of slash may end the folder part. Without one, both searches give -1 and the name
  // is taken from position 0, which is the whole line.
  name = name.mid(int(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')))) + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only a known extension is cut: "01 - Intro.MP3" becomes "01 - Intro", while "Vol. 2" stays
  // whole. A name that starts with its only full stop is left as it is.
  if (dot > 0) {
    const QString extension = name.mid(dot + 1);
    for (const char *known : kAudioExtensions)
      if (extension.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
        return name.left(dot);
  }
  return name;
}

bool MatchSubtrackName(const QString &Name, TSubtrack &Fields)
{
  // A fresh matcher in file-name mode that never asks the user.
  TFilenameToTag matcher(nullptr, false, L2Global() ? L2Global()->GetFilenameToTagTemplateFolder() : QString());
  // The name comes without its extension already: a full stop in it is part of the name.
  matcher.SetCleanedName(matcher.CleanFileName(Name));
  const QString chosen = matcher.FindTemplate(false);
  // Every way to fail is checked before the first assignment, so Fields is unchanged when the
  // result is false.
  if (chosen.isEmpty() || chosen == TFilenameToTag::kAbort || !matcher.Match(chosen))
    return false;
  Fields.Artist = matcher.Value(u"%art");
  Fields.Title = matcher.Value(u"%tit");
  Fields.Subtitle = matcher.Value(u"%sti");
  Fields.Remix = matcher.Value(u"%rmx");
  Fields.CurrentCD = subtrackNumberOf(matcher.Value(u"%ccd"));
  Fields.TotalCD = subtrackNumberOf(matcher.Value(u"%tcd"));
  Fields.ReleaseYear = subtrackNumberOf(matcher.Value(u"%rly"));
  Fields.BPM = QString::number(subtrackNumberOf(matcher.Value(u"%bpm")));
  return true;
}
