#pragma once

#include "tags/id3v2frames/ID3v2TextEncoding.h"

// The user-defined text ("TXXX") and URL ("WXXX") frames: a description and a value, told apart by
// the key.
class TVXAID3v2TXXXWXXXField final : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override;
  void Clear() override
  {
    Description.clear();
    Content.clear();
  }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2TXXXWXXXField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString Description;
  QString Content;
  quint8 Encoding = id3Latin1;
};
