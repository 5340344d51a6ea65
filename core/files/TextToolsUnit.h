#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Texts put together and compared: brackets, naming masks, sort names, list look-ups, and the
// password scrambler.
class TTextTools
{
public:
  TTextTools() = delete;

  static int CountChar(const QString &Text, QChar Ch);
  static QString RemoveTrailingComma(const QString &Text);
  static QString AppendBracketed(const QString &Text, const QString &Extra);
  static QString AppendBracketedAndParenthesized(const QString &Text, const QString &A, const QString &B);
  // Record: a playlist-export record with the text fields Album, Artist, Bitrate, Remix,
  // Subtitle, Title, CurrentTrack and TotalTracks.
  template <typename Record> static QString ApplyNamingMask(const Record &Data, const QString &Mask)
  {
    return ApplyNamingMaskFields(Mask, {Data.Album, Data.Artist, Data.Bitrate, Data.Remix, Data.Subtitle, Data.Title,
                                        Data.CurrentTrack, Data.TotalTracks});
  }
  // The fields in the order of the placeholders %alb %art %bitrate %rmx %sti %tit %ctr %ttr.
  static QString ApplyNamingMaskFields(const QString &Mask, const QStringList &Fields);
  // AutoSortWordList: the session's comma-separated list (entries are not trimmed).
  static bool IsAutoSortWord(const QString &Word, const QString &AutoSortWordList);
  static QString MakeSortName(const QString &Text, const QString &AutoSortWordList);
  static int IndexOfText(const QString &Text, const QStringList &List);

  // XOR of every byte with the key, the key repeated as often as needed; the same call scrambles
  // and unscrambles. An empty key leaves the text unchanged. The key is a setting (TRegLumora).
  static QByteArray ScramblePassword(const QByteArray &Text, const QByteArray &Key);
};
