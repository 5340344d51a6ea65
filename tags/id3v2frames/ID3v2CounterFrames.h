/*
 * Declares the two counting frames, which differ in how they keep the count: one as a decoded
 * number, the other as the raw bytes that followed the rating.
 */
#pragma once

#include "tags/id3v2frames/ID3v2TextEncoding.h"

// The play counter ("PCNT") and the popularimeter ("POPM").
class TVXAID3v2PCNTField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  // A count of zero is the same as no frame, which is why Clear only has to reset the number and
  // why GetXMLLine then gives nothing.
  bool Exists() const override { return Counter != 0; }
  void Clear() override { Counter = 0; }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2PCNTField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  quint64 Counter = 0;
};

class TVXAID3v2POPMField final : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return Rating != 0; }
  void Clear() override {}
  QString GetDebugText() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2POPMField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString EMail;
  quint8 Rating = 0;
  // Big or short counts survive a read and a write, since no code here interprets these bytes.
  QByteArray CounterBytes;
};
