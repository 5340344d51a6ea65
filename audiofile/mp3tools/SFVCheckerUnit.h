#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One SFV file (simple file verification: a file name and its CRC-32 on each line) with the state
// of every file it lists. The SFV file itself is only read, never rewritten.
struct TSFVList
{
  enum TListState : quint8 { lsUnchecked = 0, lsGood = 1, lsErrors = 2 };
  enum TFileState : quint8 { fsUnchecked = 0, fsGood = 1, fsError = 2, fsNotFound = 3 };

  QString SFVFile;
  quint8 State = lsUnchecked;
  // Full paths, resolved below the SFV file's folder.
  QStringList Files;
  QStringList ExpectedCRCs;
  QList<quint8> States;
  // Per file: the name leads outside the SFV file's folder tree (".." or an absolute path).
  QList<bool> Outside;

  // Reads and parses the SFV file; lines may end in CR LF, LF or CR. False when it cannot be read.
  bool Load(const QString &FileName);
  int OutsideCount() const { return int(Outside.count(true)); }

  // Hashes every listed file and sets its state; files outside the folder tree are checked only
  // with CheckOutside and are otherwise reported as not found. OnFile, when set, is called after
  // each file with its index; it answers false to stop.
  void Verify(bool CheckOutside = false, const std::function<bool(int Index)> &OnFile = {});

  static QString StateText(quint8 FileState);
};

namespace SFVChecker {

// The CRC-32 of ISO 3309 / IEEE 802.3 of the whole file as "%.8X", read as far as it can be read;
// an empty text when the file cannot be opened.
QString FileCRC32(const QString &FileName);
quint32 UpdateCRC32(quint32 CRC, const char *Data, qint64 Size);

} // namespace SFVChecker
