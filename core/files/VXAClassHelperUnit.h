#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Colours in the Windows order 0x00BBGGRR.
using TColor = qint32;

// Stateless helpers used by nearly every subsystem: file kinds and names, file operations, machine
// facts, colours, text and number formatting, ratings and the password scrambler. Paths use "/".
// The drawing members that need Qt Gui are in coregui/VXAClassHelperGuiUnit.h.
class TVXAClassHelper
{
public:
  TVXAClassHelper() = delete;

  // ---- File kinds by extension (the extension of the last path part, compared in upper case)
  static QString ExtractFileExtension(const QString &FileName);
  static bool IsMPEGFile(const QString &FileName);
  static bool IsMPCFile(const QString &FileName);
  static bool IsAPEFile(const QString &FileName);
  static bool IsWMAFile(const QString &FileName);
  static bool IsOggFile(const QString &FileName);
  static bool IsFLACFile(const QString &FileName);
  static bool IsM4AFile(const QString &FileName);
  static bool IsWAVFile(const QString &FileName);
  static bool IsCDTrackFile(const QString &FileName);
  static bool IsCDAudioFile(const QString &FileName);
  static bool IsPlaylistFile(const QString &FileName);
  static bool IsPictureFile(const QString &FileName);
  static bool IsMP3File(const QString &FileName);
  static bool IsSupportedAudioFile(const QString &FileName);
  // The shared format code (0 unknown, 1 MPEG, 2 Ogg, 3 FLAC, 4 Musepack, 5 WMA, 6 APE, 7 raw AAC,
  // 8 ID3v2 tag file, 9 MP4, 10 CD track, 13 WAV).
  static quint8 GetAudioFileType(const QString &FileName);
  static QString GetAudioFormatName(const QString &FileName);
  static quint8 GetImportFormatCode(const QString &FileName);
  // The format code of a custom item added for a file: the import code.
  static quint8 GetFileFormatCode(const QString &FileName) { return GetImportFormatCode(FileName); }

  // The factor of the equalizer's pre-amplification slider (0 top .. 30 bottom): 2.0 at the top,
  // 1.0 at 14 and 15, 0.5 at the bottom.
  static double PreampPositionToFactor(int Position);

  // ---- Paths
  static bool IsAudioCDFolder(const QString &Folder);
  // Whether the disc in the drive (a device path) starts with an audio track.
  static bool IsAudioCD(const QString &Drive);
  // http and https addresses, and mms ones (which no source here can open).
  static bool IsStreamURL(const QString &Text);
  static bool IsUNCPath(const QString &Path);
  static QString ExtractUNCServer(const QString &Path);
  static QString ExtractLastPathPart(const QString &Text);
  static QString ExtractAlbumFolderName(const QString &Path);
  // A missing file reads as read-only.
  static bool IsReadOnlyFile(const QString &FileName);
  static bool IsNetworkDrive(const QString &Path);
  static bool IsRemovableDrive(const QString &Path);

  // ---- Names of new and renamed files
  static QString ReplaceInvalidFileNameChars(const QString &Text, const QString &Replacement);
  // One path component made of a tag value, fit for FAT devices: the characters Windows forbids
  // and control characters become "_", trailing dots and blanks go (so "." and ".." cannot remain); never empty (an
  // empty Text takes Fallback, an empty result is "_").
  static QString MakeFileNameComponent(const QString &Text, const QString &Fallback);
  static QString MakeUniqueFileName(const QString &Folder, const QString &Name, const QString &Prefix,
                                    const QString &Extension);
  // The names a copy takes when its own is taken: Retry 0 the name itself, 1 "Copy of <name>",
  // then "Copy (1) of <name>" and on.
  static QString CopyOfName(const QString &Name, int Retry);
  // Moves an existing file of the wanted name aside (to the first free "Copy of" name) and returns
  // the wanted name; returns the empty text when the file could not be moved aside.
  static QString MakeRoomForFileName(const QString &Folder, const QString &Name, const QString &Extension);
  static QString NewGUIDString();

  // ---- File and folder operations
  // Operation "COPY", "MOVE", "RENAME" or "DELETE" (any case). Never replaces an existing target:
  // a collision fails unless RenameOnCollision asks for a "Copy of" name. A target that is an
  // existing folder receives the source under its own name; "DELETE" moves to the Trash.
  static bool ShellFileOperation(const QString &Operation, bool RenameOnCollision, bool NoConfirmation, bool Silent,
                                 bool SimpleProgress, const QString &Source, const QString &Target);
  static bool MoveFileWithUndo(const QString &Source, const QString &Target);
  static void DeleteFilesToRecycleBin(const QStringList &Files);
  static void CopyFilesByMask(const QString &SourceFolder, const QString &TargetFolder, const QString &Mask,
                              bool SkipExisting);
  // A program and its arguments, never a command line for a shell.
  static void RunAndWait(const QString &Program, const QStringList &Arguments, bool Wait);
  static bool ShellExecuteAndWait(const QString &Program, const QStringList &Arguments);
  // The desktop file manager's properties window for a file or folder; false when none answered.
  static bool ShowShellProperties(const QString &Path);
  // Throws std::runtime_error when the file cannot be opened.
  static qint64 GetFileSize(const QString &FileName);
  static bool IsFileInUse(const QString &FileName);
  static QString GetShortPathName(const QString &Path);
  static QDateTime GetFileWriteTime(const QString &FileName);
  // An invalid date-time when the file is missing.
  static QDateTime GetFileCreationTime(const QString &FileName);
  static bool SetFileWriteTime(const QString &FileName, const QDateTime &Time);
  static void FileDateToText(qint32 FileDate, QString &Result);
  // Packed DOS date-times: the date in the high word, the time in the low word, local time,
  // two-second steps.
  static qint32 DateTimeToFileDate(const QDateTime &Time);
  static QDateTime FileDateToDateTime(qint32 FileDate);
  // Folder lists reduced to their outermost or innermost folders. Containment is a prefix test on
  // cleaned absolute paths ending in "/". RemoveNestedFolders sorts Folders in place.
  static void RemoveNestedFolders(QStringList &Folders, QStringList &Result);
  static void RemoveParentFolders(const QStringList &Folders, QStringList &Result);

  // ---- Special folders (ending with "/")
  static QString GetDesktopFolder();
  static QString GetMyDocumentsFolder();
  static QString GetMyMusicFolder();
  static QString GetDefaultMusicFolder();
  static QString GetLumoraMusicFolder() { return GetDefaultMusicFolder(); }
  // The default backup folder of the machine's SQL Server ("defaultbackupdir" of the section
  // "filelocation" in its "/var/opt/mssql/mssql.conf"); empty when none is set.
  static QString GetSQLServerBackupFolder();
  // The same from the SQL Server settings file ConfigFile.
  static QString GetSQLServerBackupFolder(const QString &ConfigFile);
  static QString GetDesktopDisplayName();
  static QString GetMyDocumentsDisplayName();
  static QString GetMyComputerDisplayName();

  // ---- Machine and outside components
  static QString GetWindowsVersionText();
  static bool IsWindowsVista();
  static bool IsWindowBlindsInstalled();
  static bool IsMessengerRunning();
  static bool ThemesEnabled();
  static bool ThemesActive();
  static bool FindDotNet2Folder(QString &Folder, QStringList &RuntimeFolders);
  static bool RegisterDurvanel(const QString &ProgramFolder);
  static bool IsComponentClassRegistered();
  static void RegisterLyrelink();
  static void RegisterJetComponents();
  static void RegisterADOComponents();

  // ---- Colours
  static TColor RGBColor(int Red, int Green, int Blue);
  static int RedOf(TColor Color);
  static int GreenOf(TColor Color);
  static int BlueOf(TColor Color);
  static TColor LightenColor(TColor Color, int Percent);
  static TColor DarkenColor(TColor Color, int Amount);
  static TColor ScaleColor(TColor Color, double Factor);
  static QString ColorToHTML(TColor Color, bool WithAlpha);

  // ---- XML, UTF-8 and URLs
  static QString XMLEncode(const QString &Text, bool DoubleBackslashes = false, bool DecodeUTF8First = false);
  static QString XMLEncodeMultiline(const QString &Text);
  static QString XMLEncodeKeepSpaces(const QString &Text);
  static QString EscapeXMLText(const QString &Text) { return XMLEncodeKeepSpaces(Text); }
  // HalveBackslashes undoes the doubling that XMLEncode did when asked to.
  static QString XMLDecode(const QString &Text, bool HalveBackslashes = false);
  static QString GetXMLHeader(const QString &CharSet = QStringLiteral("ISO-8859-1"));
  // Invalid bytes become U+FFFD; four-byte sequences are decoded.
  static QString UTF8Decode(const QByteArray &Bytes);
  // Percent-encodes the UTF-8 bytes of the text.
  static QString URLEncode(const QString &Text, bool FormEncoding);
  static void SaveListAsHTML(QStringList &List, const QString &FileName);
  static void StripFormatTags(QStringList &List);

  // ---- Numbers, sizes and durations
  static QString FormatSize(qint64 Bytes, bool WithDecimals);
  static QString FormatMegabytes(qint64 Megabytes);
  static QString FormatDuration(bool WithHours, qint64 Seconds);
  static qint64 ParseDuration(const QString &Text);
  static void ParseTimeText(const QString &Text, int &Hours, int &Minutes, int &Seconds);
  static quint8 ByteToRating(quint8 Value);
  static int ByteToRatingValue(quint8 Value);
  static quint8 RatingToByte(int Rating);
  static int RatingToByteValue(int Rating);
  static int CompareIntegers(qint64 A, qint64 B);
  static int CompareFloats(double A, double B);
  static int MinInteger(int A, int B);
  static int CountChar(const QString &Text, QChar Ch);
  static QString RemoveTrailingComma(const QString &Text);
  // A single-quoted JavaScript string literal; never use it for SQL, which takes bound values.
  static QString QuoteText(const QString &Text);
  // The argument of a stored page link ("JavaScript: window.external.ShowArtist(%s);").
  static QString QuoteJavaScriptString(const QString &Text) { return QuoteText(Text); }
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
  static QString GetLAMEArguments(int QualityIndex);
  static double GetPreampFactor(int Position);

  // XOR of every byte with the key, the key repeated as often as needed; the same call scrambles
  // and unscrambles. An empty key leaves the text unchanged. The key is a setting (TRegLumora).
  static QByteArray ScramblePassword(const QByteArray &Text, const QByteArray &Key);
};

// Splits an artist text such as "A feat. B & C" into the artists and the words that join them.
class TExtractArtistsClass
{
public:
  explicit TExtractArtistsClass(const QString &ArtistText);

  bool HasSeveralArtists() const;
  QString GetEncodedText() const;
  QString GetNormalizedText() const;
  const QString &ArtistText() const { return FArtistText; }
  const QStringList &Artists() const { return FArtists; }
  // The joining word at index i stands before the artist at index i; the first one is empty.
  const QStringList &Joiners() const { return FJoiners; }

  static bool IsJoiner(const QString &Word);
  static QString NormalizeJoiner(const QString &Word);

private:
  void Split();

  QString FArtistText;
  QStringList FArtists;
  QStringList FJoiners;
};
