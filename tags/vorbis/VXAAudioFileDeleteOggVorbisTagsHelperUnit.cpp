/*
 * Reads the comments of an Ogg Vorbis file into fields and rewrites its comment packet from those
 * fields. Removal is a save with the fields emptied: RemoveTags reads, then RemoveTag clears and
 * calls SaveTag. SaveTag reads the headers from the file again and takes the vendor string from
 * there, not from the Vendor field, so it works without an earlier ReadFromFile.
 */
#include "tags/vorbis/VXAAudioFileDeleteOggVorbisTagsHelperUnit.h"

#include "core/journal/LoggerUnit.h"
#include "tags/LittleEndianStream.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/vorbis/OggCommentRewriter.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

struct TOggTarget
{
  // File position of the first Ogg page, past a leading ID3v2 tag; the rewrite needs the same
  // offset.
  qint64 Start = 0;
  OggCommentRewriter::THeaderPackets Headers;
};

bool ReadTarget(const QString &FileName, TOggTarget &Target)
{
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  Target.Start = OggCommentRewriter::LeadingID3v2Size(file);
  return OggCommentRewriter::ReadHeaderPackets(file, Target.Start, Target.Headers);
}

} // namespace

bool TRemoveOggVorbisTagsHelper::RemoveTags(const QString &FileName)
{
  TRemoveOggVorbisTagsHelper helper;
  // The result is not needed here: SaveTag reads the headers itself and gives false when that
  // fails.
  helper.ReadFromFile(FileName);
  return helper.RemoveTag(FileName);
}

bool TRemoveOggVorbisTagsHelper::ReadFromFile(const QString &FileName)
{
  Reset();
  TOggTarget target;
  if (!ReadTarget(FileName, target))
    return false;
  FileSize = QFileInfo(FileName).size();
  Vendor = OggCommentRewriter::VendorOf(target.Headers.Comment);
  QHash<QString, QString> values;
  QByteArray packet = target.Headers.Comment;
  QBuffer buffer(&packet);
  buffer.open(QIODevice::ReadOnly);
  // Skips the packet type and "vorbis" (7 bytes), the vendor length (4) and the vendor: with a
  // 10-byte vendor the count lies at 21.
  buffer.seek(7 + 4 + Vendor.size());
  const quint32 count = LittleEndian::ReadU32(buffer);
  // The count comes from the file, so the bytes left bound the loop too; a huge count ends with
  // the data.
  for (quint32 i = 0; i < count && TVXAAudioFileHelper::Remaining(buffer) >= 4; ++i) {
    const quint32 length = LittleEndian::ReadU32(buffer);
    if (qint64(length) > TVXAAudioFileHelper::Remaining(buffer))
      break;
    const QByteArray item = buffer.read(length);
    const qsizetype eq = item.indexOf('=');
    if (eq > 0) {
      const QString name = QString::fromLatin1(item.left(eq)).toUpper();
      // Names compare in upper case and the first of several equal ones wins, even when its value
      // is empty.
      if (!values.contains(name))
        values.insert(name, TVXAAudioFileHelper::UTF8ToWide(item.mid(eq + 1)).trimmed());
    }
  }
  Title = values.value(QStringLiteral("TITLE"));
  // PERFORMER is taken only when there is no ARTIST at all; an empty ARTIST still hides it.
  Artist = values.value(QStringLiteral("ARTIST"), values.value(QStringLiteral("PERFORMER")));
  Album = values.value(QStringLiteral("ALBUM"));
  Track = quint8(TVXAAudioFileHelper::StrToIntDef(values.value(QStringLiteral("TRACKNUMBER")), 0));
  Date = values.value(QStringLiteral("DATE"));
  Genre = values.value(QStringLiteral("GENRE"));
  Comment = values.value(QStringLiteral("COMMENT"), values.value(QStringLiteral("DESCRIPTION")));
  return true;
}

bool TRemoveOggVorbisTagsHelper::RemoveTag(const QString &FileName)
{
  Title.clear();
  Artist.clear();
  Album.clear();
  Track = 0;
  Date.clear();
  Genre.clear();
  Comment.clear();
  return SaveTag(FileName);
}

bool TRemoveOggVorbisTagsHelper::SaveTag(const QString &FileName)
{
  const QFileInfo info(FileName);
  TOggTarget target;
  // Renaming over a file does not ask for write permission on that file, so a read-only one is
  // turned away here.
  if (!info.isWritable() || !ReadTarget(FileName, target))
    return false;
  // The vendor as it stands in the file, whole: it is the one thing a removal keeps.
  const QByteArray vendor = OggCommentRewriter::VendorOf(target.Headers.Comment);
  QByteArray list;
  auto le32 = [&list](quint32 v) {
    for (int i = 0; i < 4; ++i)
      list += char((v >> (8 * i)) & 0xFF);
  };
  const std::pair<const char *, QString> fields[] = {
      {"TITLE", Title},    {"ARTIST", Artist},
      {"ALBUM", Album},    {"TRACKNUMBER", Track > 0 ? QString::number(Track) : QString()},
      {"DATE", Date},      {"GENRE", Genre},
      {"COMMENT", Comment}};
  QList<QByteArray> items;
  // Blank fields and a track of 0 give no item. After RemoveTag the list is thus the vendor
  // length, the vendor and a count of 0.
  for (const auto &[name, value] : fields)
    if (!value.trimmed().isEmpty())
      items.append(QByteArray(name) + '=' + TVXAAudioFileHelper::WideToUTF8(value.trimmed()));
  le32(quint32(vendor.size()));
  list += vendor;
  le32(quint32(items.size()));
  for (const QByteArray &item : items) {
    le32(quint32(item.size()));
    list += item;
  }
  QString error;
  if (!OggCommentRewriter::ReplaceCommentPacket(FileName, target.Start, OggCommentRewriter::MakeCommentPacket(list),
                                                &error)) {
    LogMessage(QStringLiteral("Cannot remove the tags of %1: %2").arg(FileName, error), llError);
    return false;
  }
  return true;
}
