#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QByteArray>
#include <QList>

#include <memory>

// The item atoms of an MP4 metadata list ("ilst"), one class per kind of value. Each field keeps
// the atom's name as its key; loading reads at most the item's AtomSize bytes.

class TVXAM4ATextField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;
  qint64 GetSize() const override;
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAM4ATextField"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  qint64 AtomSize = 0;
  // An item with several values holds one "data" atom each: the text is the first, the others
  // are kept as they were read and written back after it while the text stays as loaded (an
  // edited text replaces all of them).
  QList<QByteArray> MoreValues;
  QString LoadedText;

private:
  bool KeepsMoreValues() const { return !MoreValues.isEmpty() && Text == LoadedText; }
};

class TVXAM4AInt16Field : public TVXAAbstractValueField
{
public:
  using TVXAAbstractValueField::TVXAAbstractValueField;
  // A 0 is a value of the file's (a tempo of 0), written back as it was.
  bool Exists() const override { return Value >= 0; }
  qint64 GetSize() const override { return 24 + Width(); }
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString ClassName() const override { return QStringLiteral("TVXAM4AInt16Field"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  qint64 AtomSize = 0;
  // The bytes the number took in the file (1, 2, 4 or 8; 2 for a new one): a number is written
  // back as wide as it was, and wider when it no longer fits (a tempo of 99999 takes 4 bytes).
  int LoadedWidth = 2;

private:
  int Width() const;
};

class TVXAM4AUnkownField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return !RawData.isEmpty(); }
  void Clear() override {}
  qint64 GetSize() const override { return RawData.size() + 8; }
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override { return QStringLiteral("VXAM4AUnknownAtom"); }
  QString GetXMLLine() const override { return QString(); }
  QString ClassName() const override { return QStringLiteral("TVXAM4AUnkownField"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  qint64 AtomSize = 0;
  QByteArray RawData;
};

class TVXAM4ATrackNumberField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return Number > 0 || Count > 0; }
  void Clear() override {}
  qint64 GetSize() const override { return Key == QLatin1String("trkn") ? 32 : 30; }
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override { return QStringLiteral("VXAM4ATrackNumber"); }
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAM4ATrackNumberField"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  qint64 AtomSize = 0;
  qint16 Number = 0;
  qint16 Count = 0;
};

class TVXAM4ABooleanField : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return true; }
  void Clear() override {}
  qint64 GetSize() const override { return 25; }
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override { return QStringLiteral("VXAM4ABoolean"); }
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAM4ABooleanField"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  qint64 AtomSize = 0;
  bool Value = false;
};

class TPictureDataAtom : public TVXAAbstractTagField
{
public:
  TPictureDataAtom() : TVXAAbstractTagField(QStringLiteral("data")) {}
  bool Exists() const override { return !PictureData.isEmpty(); }
  void Clear() override {}
  qint64 GetSize() const override { return PictureData.size() + 16; }
  // Reads one "data" atom at the stream's position, at most Limit bytes.
  void LoadFromStream(QIODevice &Stream) override { LoadBounded(Stream, -1); }
  void LoadBounded(QIODevice &Stream, qint64 Limit);
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TPictureDataAtom"); }
  void AssignFromStream(QIODevice &Stream);
  qint64 GetDataLength() const { return PictureData.size(); }
  QString GetFormatText() const;
  QString MakeFileName(const QString &Folder, const QString &Prefix) const;
  bool SaveToFile(const QString &Folder, bool SafeName, QString &FileName, const QString &Prefix) const;

  quint8 DataClass = 0; // 13 JPEG, 14 PNG
  QByteArray PictureData;
};

class TVXAM4APictureContainerAtom : public TVXAAbstractTagField
{
public:
  using TVXAAbstractTagField::TVXAAbstractTagField;
  bool Exists() const override { return !PictureAtoms.empty(); }
  void Clear() override {}
  qint64 GetSize() const override;
  void LoadFromStream(QIODevice &Stream) override;
  void SaveToStream(QIODevice &Stream) override;
  QString GetDebugText() const override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAM4APictureContainerAtom"); }
  void SetAtomSize(qint64 Value) { AtomSize = Value; }
  void ReadPicture(QIODevice &Stream, qint64 Limit);
  qint64 AtomSize = 0;
  std::vector<std::unique_ptr<TPictureDataAtom>> PictureAtoms;
};
