#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"
#include "tags/VXAAudioFileHelperUnit.h"
#include "tags/m4a/VXAM4ATagIteratorUnit.h"
#include "tags/m4a/VXAM4ATypesUnit.h"

#include <QHash>

// The metadata atom of an MP4 file: "meta", its handler and the item list "ilst".
class TM4ATag : public TVXAAbstractTagClass
{
public:
  TM4ATag();

  QString GetVersionText() const override { return QStringLiteral("AAC"); }
  qint64 GetSize() const override { return MetaSize; }
  // Offset: the body of the "meta" atom (its position + 8).
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset,
                      TSeekOrigin Origin = TSeekOrigin::Beginning) override;
  // A whole "meta" atom with 2048 bytes of room to grow behind the item list.
  void SaveToStream(QIODevice &Stream) override;
  QString GetFieldText(const QString &) const override { return QString(); }
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return Fields.isEmpty(); }

  TM4ATagIterator *M4AIterator() const { return static_cast<TM4ATagIterator *>(Iterator.get()); }

  void AddText(const QString &Name, const QString &Value);
  void AddInt16(const QString &Name, int Value);
  void AddBoolean(const QString &Name, bool Value);
  void AddTrackNumber(const QString &Name, const TTagNumberPair &Pair);
  // A picture atom holding one picture; MimeType "image/jpeg" or "image/jpg" gives class 13,
  // "image/png" 14, anything else 0.
  void AddPicture(const QString &Name, const QString &MimeType, const QByteArray &Data);
  int IndexOfAtom(const QString &Name) const;
  void RemoveAtom(const QString &Name);
  void RemoveKnownAtoms();
  void RemoveSubtracks();
  qint64 GetMetaSize() const;
  qint64 GetItemListSize() const;

  qint64 MetaSize = 0;
  static constexpr qint64 FreeSpace = 2048;

private:
  // Deletes the atom at Index, and from the iterator's pictures those it held.
  void DeleteAtomAt(int Index);

  // The further values of the text items RemoveKnownAtoms took away, with the text they came
  // with: AddText gives them back to an item added again with that same text.
  QHash<QString, std::pair<QString, QList<QByteArray>>> FRemovedValues;
};
