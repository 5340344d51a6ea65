#pragma once

#include "tags/id3v2frames/VXAAudioFileID3v2HeaderUnit.h"

// A frame kept as the bytes it holds: frames of a layout this library does not parse, and of ids
// it does not know.
class TVXAID3v2UndefinedField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !Data.isEmpty(); }
  void Clear() override { Data.clear(); }
  QString GetDebugText() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2UndefinedField"); }
  QByteArray BuildData(TID3v2Options) const override { return Data; }
  void ReadData(const QByteArray &AData) override { Data = AData; }

  QByteArray Data;
};
