#pragma once

#include "tags/id3v2frames/VXAAudioFileID3v2FramesUnit.h"

#include <QIODevice>
#include <QList>
#include <QString>

#include <memory>

// Type codes of an attribute.
enum TWMADataType : qint32 {
  wdtNumber = 0, // 32-bit number
  wdtText = 1,
  wdtBinary = 2,
  wdtBoolean = 3,
  wdtLarge = 4, // 64-bit number
  wdtWord = 5,  // 16-bit number
  wdtGUID = 6,
};

// One ASF content attribute.
struct TWMAAttributeInternal
{
  TWMAAttributeInternal();
  ~TWMAAttributeInternal();

  qint32 DataType = wdtText;
  QString Name;
  QString ValueText;
  bool BoolValue = false;
  qint32 NumberValue = 0;
  qint64 LargeValue = 0;
  std::unique_ptr<TVXAID3v2AttachedPictureField> Picture; // "WM/Picture"
  std::unique_ptr<TVXAID3v2TXXXWXXXField> UserText;       // "WM/Text"
};

// The file's ASF attributes: read from the header object in memory, written through TagLib's ASF
// module. Every operation first asks WMASupport; while it is off it shows the notice and does nothing.
class TDurvanelManaged
{
public:
  TDurvanelManaged();
  ~TDurvanelManaged();
  TDurvanelManaged(const TDurvanelManaged &) = delete;
  TDurvanelManaged &operator=(const TDurvanelManaged &) = delete;

  bool LoadFromFile(const QString &FileName);
  // From a stream open on the file; FileName names it in the journal.
  bool LoadFromStream(QIODevice &Stream, const QString &FileName);
  // From the header object read whole (ASFHeader::Read).
  bool LoadFromHeader(const QByteArray &Header, const QString &FileName);

  // For a reader that walks the header's objects for its own sake (ASFHeader::Walk): each object
  // it meets goes to ReadObject, and EndHeader (with Walk's answer) makes the list of them.
  void BeginHeader();
  void ReadObject(const QByteArray &Header, qint64 At, qint64 Size);
  bool EndHeader(const QByteArray &Header, bool WalkComplete, const QString &FileName);

  // Writes every text attribute and every picture of the list into the file; attributes of the
  // file with other types stay as they are. Raises EVXAAudioFile when the file cannot be written.
  void SaveToFile(const QString &FileName);
  void RemoveAllAttributes(const QString &FileName);

  int AttributeCount() const { return int(FAttributes.size()); }
  bool HasAttributes() const { return !FAttributes.isEmpty(); }
  TWMAAttributeInternal *GetAttribute(int Index) const { return FAttributes.at(Index).get(); }
  TWMAAttributeInternal *FindAttribute(const QString &Name) const;
  bool HasAttribute(const QString &Name) const { return FindAttribute(Name) != nullptr; }
  void SetTextAttribute(const QString &Name, const QString &Text);
  void SetValue(const QString &Name, const QString &Text);
  void DeleteAttributes(const QString &Name);
  void RemovePictures() { DeleteAttributes(QStringLiteral("WM/Picture")); }
  void AddPicture(const TVXAID3v2AttachedPictureField &Picture);
  void Clear();

  int FirstPictureIndex = -1;
  int FirstTextIndex = -1;

private:
  struct THeaderReading;
  QList<std::shared_ptr<TWMAAttributeInternal>> FAttributes;
  std::unique_ptr<THeaderReading> FReading;
};
