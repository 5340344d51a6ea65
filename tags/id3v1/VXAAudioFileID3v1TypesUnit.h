/*
 * Defines the text, number and genre fields of an ID3v1 tag. Their stream methods are empty
 * because the tag is one fixed block that TVXAID3v1Tag packs and unpacks itself.
 */
#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

// The fields of an ID3v1 tag; the tag itself reads and writes their bytes.
class TVXAID3v1TextField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return QStringLiteral("TVXAID3v1TextField"); }
};

class TVXAID3v1ValueField : public TVXAAbstractValueField
{
public:
  using TVXAAbstractValueField::TVXAAbstractValueField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return QStringLiteral("TVXAID3v1ValueField"); }
};

// Holds a genre as text and as byte. Change it through the two setters, since assigning either
// member directly breaks the pair.
class TVXAID3v1GenreField : public TVXAID3v1TextField
{
public:
  using TVXAID3v1TextField::TVXAID3v1TextField;
  // The byte decides, not the text: 255 means no genre.
  bool Exists() const override { return GenreByte != 255; }
  void Clear() override { SetText(QString()); }
  void SetText(const QString &AText) override;
  void SetGenreByte(quint8 AByte);
  QString ClassName() const override { return QStringLiteral("TVXAID3v1GenreField"); }

  quint8 GenreByte = 255;
};
