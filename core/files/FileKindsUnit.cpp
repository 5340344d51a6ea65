/*
 * Judges a file by the extension in its name alone; no file is opened. The yes-or-no tests go
 * through extensionIn, while the format code and display name come from one table searched by
 * findFormat. The import code has its own table with different numbers, so the two kinds of code
 * must not be mixed: FLAC is 3 in the first and 1 in the second.
 */
#include "core/files/FileKindsUnit.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The extensions passed in must be upper case and start with the dot, since the branch for
// non-ASCII names compares them exactly.
bool extensionIn(const QString &fileName, std::initializer_list<const char *> extensions)
{
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  // A dot before the last slash belongs to a folder: "/a.b/song" has no extension.
  if (dot < 0 || dot < slash)
    return false;
  const QStringView ext = QStringView(fileName).mid(dot);
  // The usual ASCII extension is compared in place; any other is upper-cased first, as upper-casing
  // turns some letters into ASCII ones.
  if (std::any_of(ext.begin(), ext.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
    const QString upper = ext.toString().toUpper();
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *e) { return upper == QLatin1String(e); });
  }
  return std::any_of(extensions.begin(), extensions.end(),
                     [&](const char *e) { return ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; });
}

// Extension is in upper case with its dot, the form findFormat compares with.
struct ExtensionCode
{
  const char *Extension;
  quint8 Code;
  const char *Name;
};

// One table for the format code and the display name; the order is the order of the tests.
constexpr ExtensionCode kFormats[] = {
    {".MP3", 1, "MPEG Audio"},
    {".MP2", 1, "MPEG Audio"},
    {".MPC", 4, "MPEG Plus"},
    {".MP+", 4, "MPEG Plus"},
    {".APE", 6, "Monkey Audio"},
    {".WMA", 5, "Windows Media Audio"},
    {".AAC", 7, "AAC"},
    {".FLAC", 3, "Flac"},
    {".FLA", 3, "Flac"},
    {".OGG", 2, "Vorbis"},
    {".ID32", 8, ""},
    {".M4A", 9, "AAC Audio File"},
    {".MP4", 9, "AAC Audio File"},
    {".M4P", 9, "Protected AAC Audio File"},
    {".M4B", 9, "AAC Audio Book File"},
    {".CDA", 10, "CD-Audio"},
    {".WAV", 13, "WAVE File"},
    {".WAVE", 13, "WAVE File"},
};

// The result points into the constant table, so it stays valid for the whole run; nullptr means
// the extension is not listed.
const ExtensionCode *findFormat(const QString &fileName)
{
  const QString ext = TFileKinds::ExtractFileExtension(fileName).toUpper();
  for (const ExtensionCode &f : kFormats)
    if (ext == QLatin1String(f.Extension))
      return &f;
  return nullptr;
}

} // namespace

// The result keeps its dot and its case, so callers change the case or remove the dot as their
// comparison needs.
QString TFileKinds::ExtractFileExtension(const QString &FileName)
{
  const qsizetype slash = FileName.lastIndexOf('/');
  const qsizetype dot = FileName.lastIndexOf('.');
  if (dot < 0 || dot < slash)
    return QString();
  return FileName.mid(dot);
}

bool TFileKinds::IsMPEGFile(const QString &FileName) { return extensionIn(FileName, {".MP3", ".MP2"}); }
bool TFileKinds::IsMPCFile(const QString &FileName) { return extensionIn(FileName, {".MPC", ".MP+"}); }
bool TFileKinds::IsAPEFile(const QString &FileName) { return extensionIn(FileName, {".APE"}); }
bool TFileKinds::IsWMAFile(const QString &FileName) { return extensionIn(FileName, {".WMA"}); }
bool TFileKinds::IsOggFile(const QString &FileName) { return extensionIn(FileName, {".OGG"}); }
bool TFileKinds::IsFLACFile(const QString &FileName) { return extensionIn(FileName, {".FLAC", ".FLA"}); }
bool TFileKinds::IsM4AFile(const QString &FileName) { return extensionIn(FileName, {".M4A", ".M4P", ".MP4", ".M4B"}); }
bool TFileKinds::IsWAVFile(const QString &FileName) { return extensionIn(FileName, {".WAV", ".WAVE"}); }
bool TFileKinds::IsCDTrackFile(const QString &FileName) { return extensionIn(FileName, {".CDA"}); }
bool TFileKinds::IsCDAudioFile(const QString &FileName) { return IsCDTrackFile(FileName); }
bool TFileKinds::IsPlaylistFile(const QString &FileName) { return extensionIn(FileName, {".PLS", ".M3U", ".M3U8"}); }
bool TFileKinds::IsPictureFile(const QString &FileName)
{
  return extensionIn(FileName, {".BMP", ".JPG", ".PNG", ".GIF", ".JPEG"});
}
// Narrower than IsMPEGFile, which takes ".mp2" as well.
bool TFileKinds::IsMP3File(const QString &FileName)
{
  return ExtractFileExtension(FileName).toLower() == QLatin1String(".mp3");
}

// Having a format code is not enough to count here: ".aac", ".id32" and ".cda" have one but are
// not accepted.
bool TFileKinds::IsSupportedAudioFile(const QString &FileName)
{
  return IsWAVFile(FileName) || IsMPEGFile(FileName) || IsMPCFile(FileName) || IsOggFile(FileName) ||
         IsWMAFile(FileName) || IsM4AFile(FileName) || IsFLACFile(FileName) || IsAPEFile(FileName);
}

quint8 TFileKinds::GetAudioFileType(const QString &FileName)
{
  const ExtensionCode *format = findFormat(FileName);
  return format ? format->Code : 0;
}

// Files with the same code may differ in name: ".m4a" and ".m4b" are both 9, but only the second
// is an "AAC Audio Book File".
QString TFileKinds::GetAudioFormatName(const QString &FileName)
{
  const ExtensionCode *format = findFormat(FileName);
  return format ? QString::fromLatin1(format->Name) : QString();
}

// 0 is the code of MP3 and also the answer for an extension that is not listed, ".mp2" included,
// so it cannot serve as a test for a known format.
quint8 TFileKinds::GetImportFormatCode(const QString &FileName)
{
  const QString ext = ExtractFileExtension(FileName).remove('.').toUpper();
  static const struct
  {
    const char *Extension;
    quint8 Code;
  } codes[] = {{"MP3", 0}, {"FLAC", 1}, {"M4A", 2}, {"M4P", 2}, {"MP4", 2},  {"M4B", 2},  {"MPC", 5},
               {"MP+", 5}, {"OGG", 6},  {"WMA", 7}, {"APE", 9}, {"WAV", 11}, {"WAVE", 11}};
  for (const auto &c : codes)
    if (ext == QLatin1String(c.Extension))
      return c.Code;
  return 0;
}
