#pragma once

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

// One text sub-chunk of a RIFF "LIST"/"INFO" chunk, keyed by its four-character identifier.
class TVXAWAVCommentField : public TVXAAbstractTextField
{
public:
  using TVXAAbstractTextField::TVXAAbstractTextField;

  bool Exists() const override;
  void Clear() override {}
  // Reads identifier, size and text; the text is cut at Limit (the end of the list) and at the
  // end of the stream.
  void LoadFromStream(QIODevice &Stream) override;
  void LoadFromStream(QIODevice &Stream, qint64 Limit);
  void SaveToStream(QIODevice &Stream) override;
  QString GetXMLLine() const override;
  QString ClassName() const override { return QStringLiteral("TVXAWAVCommentField"); }

  // Bytes of the sub-chunk on disk: header, text, terminator and padding.
  qint64 ChunkSize() const;
  // Carried over when the facade rewrites the tag.
  bool IsForeignChunk() const;
};

class TVXAWavTag : public TVXAAbstractTagClass
{
public:
  TVXAWavTag();

  QString GetVersionText() const override { return QStringLiteral("N/A"); }
  // 4 + the sub-chunks: the size of the LIST chunk that holds them.
  qint64 GetSize() const override;
  // Reads the sub-chunks from the position right after "INFO" (Offset from Origin).
  void LoadFromStream(QIODevice &Stream, const QString &FileName, qint64 Offset, TSeekOrigin Origin) override;
  // The sub-chunks only; the file's writer puts the LIST header in front.
  void SaveToStream(QIODevice &Stream) override;
  QString GetFieldText(const QString &) const override { return {}; }
  int GetFieldValue(const QString &) const override { return -1; }
  bool IsEmpty() const override { return false; }

  void SetListSize(qint64 Size) { FListLength = Size - 4; }
  void SetFieldText(const QString &Key, const QString &Text);
  using TVXAAbstractTagClass::DeleteField;
  void DeleteField(const QString &Key);
  void DeleteNumericFields();
  void ClearFields() { ClearFieldList(); }

private:
  qint64 FListLength = 0;
};
