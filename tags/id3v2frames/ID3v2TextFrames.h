#pragma once

#include "tags/id3v2frames/ID3v2TextEncoding.h"

// The text frames ("T..."): zero-separated values in one encoding; and the URL frames ("W..."), an
// ISO-8859-1 address each.
class TVXAID3v2TextField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override;
  void Clear() override { Content.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2TextField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;
  QString WriteKey(TID3v2Options Options) const override;
  void SaveToStream(QIODevice &Stream, TID3v2Options Options) override;
  void SetContent(const QString &Text) { Content = Text; }

  // Values of a multi-value frame are kept separated by zero characters.
  QString Content;
  quint8 Encoding = id3Latin1;
};

class TVXAID3v2WebField : public TVXAID3v2BaseTagField
{
public:
  using TVXAID3v2BaseTagField::TVXAID3v2BaseTagField;
  bool Exists() const override { return !URL.isEmpty(); }
  void Clear() override { URL.clear(); }
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAID3v2WebField"); }
  QByteArray BuildData(TID3v2Options Options) const override;
  void ReadData(const QByteArray &Data) override;

  QString URL;
};
