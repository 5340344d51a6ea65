#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"

#include <memory>
#include <vector>

class TVXAASFTextField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return QStringLiteral("TVXAASFTextField"); }
};

class TVXAASFValueField : public TVXAAbstractValueField
{
public:
  using TVXAAbstractValueField::TVXAAbstractValueField;
  bool Exists() const override { return Value >= 0; }
  void LoadFromStream(QIODevice &) override {}
  void SaveToStream(QIODevice &) override {}
  QString ClassName() const override { return QStringLiteral("TVXAASFValueField"); }
};

// Walks the attribute fields; also holds the tag's pictures and user texts.
class TWMATagIterator : public TAbstractTagIterator
{
public:
  using TAbstractTagIterator::TAbstractTagIterator;

  int GetPictureCount() const { return int(Pictures.size()); }
  TVXAID3v2AttachedPictureField *GetPicture(int Index) const { return Pictures.at(size_t(Index)).get(); }
  int IndexOfPictureType(int PictureType) const;
  void AddPicture(std::unique_ptr<TVXAID3v2AttachedPictureField> Picture) { Pictures.push_back(std::move(Picture)); }
  void AddUserText(std::unique_ptr<TVXAID3v2TXXXWXXXField> Text) { UserTexts.push_back(std::move(Text)); }
  void ClearLists()
  {
    Pictures.clear();
    UserTexts.clear();
  }

  std::vector<std::unique_ptr<TVXAID3v2AttachedPictureField>> Pictures;
  std::vector<std::unique_ptr<TVXAID3v2TXXXWXXXField>> UserTexts;
};

class TDurvanelManaged;

// The ASF content attributes of a WMA file: from the stream when it is open, else by file name.
class TVXAAudioFileASFTag : public TVXAAbstractTagClass
{
public:
  TVXAAudioFileASFTag();

  QString GetVersionText() const override { return QStringLiteral("N/A"); }
  qint64 GetSize() const override { return -1; }
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset, TSeekOrigin Origin) override;
  void SaveToStream(QIODevice &) override {}
  QString GetFieldText(const QString &) const override { return {}; }
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }

  // The fields of attributes already read (by the WMA reader, in the same pass over the header).
  void LoadFromAttributes(const TDurvanelManaged &Attributes);

  bool IsProtected() const { return FProtected; }
  TWMATagIterator *WMAIterator() const { return static_cast<TWMATagIterator *>(Iterator.get()); }

private:
  bool FProtected = false;
};
