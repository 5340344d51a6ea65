#pragma once

#include "tags/id3v1/VXAAudioFileID3v1TypesUnit.h"

// The 128-byte ID3v1/ID3v1.1 tag at the end of a file. Texts are Windows-1252 bytes.
class TVXAID3v1Tag : public TVXAAbstractTagClass
{
public:
  TVXAID3v1Tag();
  ~TVXAID3v1Tag() override;

  QString GetVersionText() const override;
  qint64 GetSize() const override { return Present ? 128 : 0; }
  // Reads the last 128 bytes of the stream; the other arguments are not used.
  void LoadFromStream(QIODevice &Stream, const QString &FileName = QString(), qint64 Offset = 0,
                      TSeekOrigin Origin = TSeekOrigin::End) override;
  // Writes the 128 bytes at the stream's position.
  void SaveToStream(QIODevice &Stream) override;
  QString GetFieldText(const QString &Key) const override;
  int GetFieldValue(const QString &Key) const override;
  bool IsEmpty() const override { return false; }

  void SetFieldText(const QString &Key, const QString &Text);
  void SetFieldValue(const QString &Key, int Value);
  void ClearFields();
  QByteArray ToBytes() const;

  TVXAID3v1TextField Title{QStringLiteral("Title")};
  TVXAID3v1TextField Artist{QStringLiteral("Artist")};
  TVXAID3v1TextField Album{QStringLiteral("Album")};
  TVXAID3v1ValueField Year{QStringLiteral("Year")};
  TVXAID3v1TextField Comment{QStringLiteral("Comment")};
  TVXAID3v1ValueField Track{QStringLiteral("Track")};
  TVXAID3v1GenreField Genre{QStringLiteral("Genre")};
  int MajorVersion = 1;
  int MinorVersion = 0;
};
