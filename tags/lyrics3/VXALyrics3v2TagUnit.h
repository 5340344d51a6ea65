#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QList>

// Texts of a Lyrics3 v2.00 field, keyed by the field's three-character identifier.
class TVXALyrics3v2TextField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &Stream) override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXALyrics3v2TextField"); }
};

struct TInternalLyrics3ImageItem
{
  QString FileName;
  QString Description;
  QString TimeStamp;

  // The image's file: a relative link is taken relative to the audio file's folder. Outside is
  // set when the result does not lie below that folder (an absolute link, or one climbing out
  // with ".."), so that whoever opens it can ask first.
  QString ResolvedPath(const QString &AudioFileName, bool *Outside = nullptr) const;
};

class TVXALyrics3v2ImageField : public TVXAAbstractTagField
{
public:
  TVXALyrics3v2ImageField() : TVXAAbstractTagField(QStringLiteral("IMG")) {}
  bool Exists() const override { return !Images.isEmpty(); }
  void Clear() override { Images.clear(); }
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override { return {}; }
  QString ClassName() const override { return QStringLiteral("TVXALyrics3v2ImageField"); }

  void ParseImageLinks(const QString &Text);
  // The links as they are written: one line per image that has a file name.
  QString ImageLinkText() const;
  int ImageCount() const { return int(Images.size()); }
  const TInternalLyrics3ImageItem &GetImage(int Index) const { return Images.at(Index); }

  QList<TInternalLyrics3ImageItem> Images;
};

class TVXALyrics3v2Tag : public TVXAAbstractTagClass
{
public:
  TVXALyrics3v2Tag();

  QString GetVersionText() const override { return QStringLiteral("2.0"); }
  qint64 GetSize() const override { return Present ? TotalSize : 0; }
  // Offset and Origin give where the tag ends (the facade passes -128 from the end when an ID3v1
  // tag follows, else 0).
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset, TSeekOrigin Origin) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetFieldText(const QString &Key) const override;
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }

  void SetFieldText(const QString &Key, const QString &Text);
  void ClearFields() { ClearFieldList(); }
  bool HasLyrics() const;
  QByteArray ToBytes() const;

  // The six size digits + 15, or 0.
  qint32 TotalSize = 0;
};
