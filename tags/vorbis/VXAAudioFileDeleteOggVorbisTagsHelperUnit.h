#pragma once

#include <QString>

// Removes the comments of an Ogg Vorbis file; the vendor string stays.
class TRemoveOggVorbisTagsHelper
{
public:
  static bool RemoveTags(const QString &FileName);

  bool ReadFromFile(const QString &FileName);
  bool RemoveTag(const QString &FileName);
  bool SaveTag(const QString &FileName);
  void Reset() { *this = TRemoveOggVorbisTagsHelper(); }

  qint64 FileSize = 0;
  QString Title, Artist, Album;
  quint8 Track = 0;
  QString Date, Genre, Comment;
  QByteArray Vendor;
};
