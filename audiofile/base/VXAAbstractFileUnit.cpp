/*
 * Sets the file name and date that format readers share, and turns the stream properties into
 * report text. LoadFromStream packs the modification time into FileAge; GetFileDataXML later reads
 * the fields a descendant has filled and looks at the disk again only to tell whether the file
 * exists.
 */
#include "audiofile/base/VXAAbstractFileUnit.h"

#include "audiofile/base/VXAFileStreamUnit.h"

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <ctime>
#include <sys/stat.h>

void TVXAAbstractFile::LoadFromStream(QIODevice &Stream, const QString &AFileName, qint64 /*Offset*/)
{
  FileName = AFileName;
  // The facade's file stream knows the time already: no second look at the file.
  if (const auto *file = dynamic_cast<const TVXAFileStream *>(&Stream))
    FileAge = DosDateTimeOfSeconds(file->LastModifiedSeconds());
  else
    FileAge = FileDateOf(AFileName);
}

qint32 TVXAAbstractFile::FileDateOf(const QString &AFileName)
{
  struct stat st = {};
  if (AFileName.isEmpty() || ::stat(QFile::encodeName(AFileName).constData(), &st) != 0)
    return -1;
  // The -1 above cannot be mistaken for a date, since no packed time has all bits set: that would
  // need month 15 and hour 31.
  return DosDateTimeOfSeconds(qint64(st.st_mtim.tv_sec));
}

qint32 TVXAAbstractFile::DosDateTimeOfSeconds(qint64 Seconds)
{
  const time_t moment = time_t(Seconds);
  struct tm local = {};
  if (::localtime_r(&moment, &local) == nullptr)
    return DosDateTimeOf(QDateTime::fromSecsSinceEpoch(Seconds));
  // Year since 1980 in the top 7 bits, then 4 bits of month and 5 of day: 15 March 2024 gives 44
  // << 9 | 3 << 5 | 15 = 22639. Years outside 1980 to 2107 are clamped, so they cannot spill out
  // of their bits.
  const quint32 Date = quint32(std::clamp(local.tm_year + 1900 - 1980, 0, 127)) << 9 | quint32(local.tm_mon + 1) << 5 |
                       quint32(local.tm_mday);
  // Five bits hold the seconds, so they are halved and odd ones lost: 13:45:31 gives 13 << 11 | 45
  // << 5 | 15 = 28079.
  const quint32 Time = quint32(local.tm_hour) << 11 | quint32(local.tm_min) << 5 | quint32(local.tm_sec / 2);
  // From 2044 on the year sets the top bit and the result is negative, so a signed comparison puts
  // such dates before earlier ones.
  return qint32(Date << 16 | Time);
}

QDateTime TVXAAbstractFile::CurrentLocalTime()
{
  const QDateTime utc = QDateTime::currentDateTimeUtc();
  const time_t moment = time_t(utc.toSecsSinceEpoch());
  struct tm local = {};
  if (::localtime_r(&moment, &local) == nullptr)
    return QDateTime::currentDateTime();
  // The offset comes from the same clock reading as the time, so both agree even around a daylight
  // saving change.
  return utc.toOffsetFromUtc(int(local.tm_gmtoff));
}

qint32 TVXAAbstractFile::DosDateTimeOf(const QDateTime &Moment)
{
  const QDateTime T = Moment.toLocalTime();
  const QDate D = T.date();
  const QTime H = T.time();
  const quint32 Date = quint32(std::clamp(D.year() - 1980, 0, 127)) << 9 | quint32(D.month()) << 5 | quint32(D.day());
  const quint32 Time = quint32(H.hour()) << 11 | quint32(H.minute()) << 5 | quint32(H.second() / 2);
  return qint32(Date << 16 | Time);
}

QString TVXAAbstractFile::SizeText(qint64 ASize)
{
  QLocale L;
  L.setNumberOptions(QLocale::OmitGroupSeparator);
  // Whole megabytes are compared, so 1024 MB still reads "1024.00 MB" and 1025 MB is the first to
  // read "1.00 GB".
  if ((ASize / 1024) / 1024 > 1024)
    return L.toString(double(ASize) / 1024 / 1024 / 1024, 'f', 2) + QStringLiteral(" GB");
  return L.toString(double(ASize) / 1024 / 1024, 'f', 2) + QStringLiteral(" MB");
}

QString TVXAAbstractFile::DurationText(int ASongLength)
{
  // 3725 seconds give 62 and 5, shown as "62:05".
  return QStringLiteral("%1:%2").arg(TVXAAudioFileHelper::FormatPaddedNumber(ASongLength / 60, 2),
                                     TVXAAudioFileHelper::FormatPaddedNumber(ASongLength % 60, 2));
}

QString TVXAAbstractFile::GetFileDataXML() const
{
  using TagText::XMLEncode;
  const QFileInfo Info(FileName);
  const qsizetype Slash = FileName.lastIndexOf(QLatin1Char('/'));
  QStringList Lines;
  Lines << QStringLiteral("<FileData type=\"%1\" exists=\"%2\">")
               .arg(XMLEncode(GetFormatName()), Info.isFile() ? QStringLiteral("-1") : QStringLiteral("0"));
  auto TextField = [&Lines](const char *Name, const QString &Value) {
    Lines << QStringLiteral("  <FileField name=\"%1\">%2</FileField>")
                 .arg(QLatin1String(Name), TVXAAudioFileHelper::ToXMLCData(Value));
  };
  // Without a slash, Slash is -1: the location is then empty and the file name is the whole
  // string.
  TextField("Location", FileName.left(Slash + 1));
  TextField("Filename", FileName.mid(Slash + 1));
  TextField("FullFilename", FileName);
  auto ValueField = [&Lines](const char *Name, const QString &Value) {
    Lines << QStringLiteral("  <FileField name=\"%1\" value=\"%2\"/>").arg(QLatin1String(Name), XMLEncode(Value));
  };
  ValueField("Format", Format);
  ValueField("VBR", IsVBR() ? QStringLiteral("1") : QStringLiteral("0"));
  ValueField("Channels", QString::number(Channels));
  ValueField("BitsPerSample", QString::number(BitsPerSample));
  ValueField("Size", SizeText(Size));
  ValueField("Bitrate", QString::number(Bitrate));
  ValueField("Song Length", QString::number(SongLength));
  ValueField("DurationString", DurationText(SongLength));
  ValueField("Frequency", QString::number(Frequency));
  ValueField("Encoder", Encoder);
  Lines << QStringLiteral("</FileData>");
  return Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
