#pragma once

#include <QByteArray>
#include <QString>

class TVXAAudioFile;

// The frame-level edits of a facade's tags in memory: the find-or-create steps its setters are
// made of, counters and pictures, deletions, and the copies between its tags. Nothing reaches a
// file until a writer runs.
class TVXAAudioFileFrameEditor
{
public:
  explicit TVXAAudioFileFrameEditor(TVXAAudioFile &File) : FFile(File) {}
  TVXAAudioFileFrameEditor(const TVXAAudioFileFrameEditor &) = delete;
  TVXAAudioFileFrameEditor &operator=(const TVXAAudioFileFrameEditor &) = delete;

  // ---- Find-or-create steps (the in-memory ID3v2 tag)
  void SetTextFrame(const QString &Value, const QString &FrameId);
  void SetURLFrame(const QString &Value, const QString &FrameId);
  void SetUserText(const QString &Description, const QString &Value);
  void SetUserNumber(const QString &Description, int Number);
  void SetCommentByDescription(const QString &Description, const QString &Value);
  // The number or (Count) the count of a "TRCK" or "TPOS" pair; -1: no number.
  void SetNumberPairPart(const QString &FrameId, int Value, bool Count);

  // ---- Counters and pictures
  // -1 adds one play; any other value sets the counter.
  void SetPlayCounter(qint64 Count);
  void ResetPlayCounter();
  // The picture with that type and description, or a new one, takes the file's picture.
  void SetID3v2PictureFromFile(quint8 PictureType, const QString &Description, const QString &FileName);
  void SetID3v2Picture(quint8 PictureType, const QString &Description, const QString &MIMEType, const QByteArray &Data);

  // ---- Deletions
  void DeleteComments(bool OnlyNative);
  void DeleteID3v2Pictures();
  void DeleteAllUserTextFrames();
  // Every user-defined text frame of that description.
  void DeleteUserText(const QString &Description);
  void DeletePrivateFrames();
  void ClearTags(bool ID3v1, bool Lyrics3, bool APEv2, bool VorbisComment, bool ID3v2);
  void ClearID3v1Comment();
  void ClearID3v1Track();
  void DeleteNumericRIFFFields();
  void ClearRIFFInfoTag();

  // ---- Copies between the tags of the facade
  void CopyAllPropertiesToID3v2();
  void CopyID3v1ToID3v2(bool Overwrite);
  void FillID3v1FromProperties(bool Overwrite);
  void MergeID3v1FromFile(const QString &FileName);
  void CopyVorbisPicturesToID3v2();
  void CopyASFPicturesToID3v2();

  // ---- The picture links of the Lyrics3v2 tag ("IMG")
  QString GetLyrics3ImageText() const;
  void SetLyrics3ImageText(const QString &Text);

private:
  TVXAAudioFile &FFile;
};
