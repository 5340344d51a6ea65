#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct TMPEGFrame;

// Gives a VBR MP3 file a correct Xing header in front of its first audio frame, built from that
// frame's version, sample rate and channel mode, with the frame count, byte count and table of
// contents of the stream as the checker walked it. An old or misplaced Xing frame is dropped.
class TVBRFix
{
public:
  TVBRFix(const QString &FileName, bool CreateBackup);

  // For files whose Xing header sits at a wrong place.
  static bool ReplaceBrokenHeader(const QString &FileName, bool CreateBackup, QString *Error = nullptr);
  // For all other files.
  static bool WriteNewHeader(const QString &FileName, bool CreateBackup, QString *Error = nullptr);

  // The Xing frame for a stream whose first audio frame has the header Header (4 bytes): the
  // smallest bit rate whose frame holds the header, all four fields present. FramePositions are
  // the audio frames' offsets counted from the end of the new frame.
  static QByteArray BuildXingFrame(const quint8 *Header, qint32 Quality, qint64 AudioSize, qint32 Frames,
                                   const QList<qint64> &FramePositions);

  bool Run(QString *Error);

  QString FileName;
  bool CreateBackup = false;
  qint64 BytesToSkip = 0;
  qint64 AudioStart = 0;
};
