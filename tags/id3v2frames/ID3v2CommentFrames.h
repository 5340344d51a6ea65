#pragma once

#include "tags/id3v2frames/ID3v2TextEncoding.h"

// The comment ("COMM") and unsynchronised lyrics ("USLT") frames: language, description, text.
class TVXAID3v2CommentField final : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Content.isEmpty(); }
  void Clear() override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2CommentField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  bool IsSongsDB() const;
  bool IsMusicMatch() const;
  bool IsCatalogNumber() const;
  // The user's own comment (not one of another program's conventions).
  bool IsNative() const { return !IsSongsDB() && !IsMusicMatch() && !IsCatalogNumber(); }

  quint8 Encoding = id3Latin1;
  QString Language;
  QString Description;
  QString Content;
};

class TVXAID3v2USLTField final : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Content.isEmpty(); }
  void Clear() override { Content.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2USLTField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;
  // Fills in the language and description that writing adds.
  void CompleteForWrite();

  quint8 Encoding = id3Latin1;
  QString Language;
  QString Description;
  QString Content; // line breaks as CR LF
};
