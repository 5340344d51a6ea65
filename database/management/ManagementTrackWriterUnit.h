#pragma once

// The track-row writer of the management data module: one loaded audio file onto one tblDetail row,
// with the rows that hang off the track (comments, lyrics, sub-track rows, artist links). It takes
// the module's lock and reaches the module's artist queue and sub-track rows through it; the module
// derives from this class, so callers reach the writer through the module.

#include "database/management/MultipleArtistsUnit.h"
#include "platform/AdoConnection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

class TAdoDataSet;
class TManagementDataModule;
class TStepLog;
class TVXAAudioFile;

// The column values of one track row, in the order they were first set; setting a column again
// replaces its value. Columns are named as the writer spells them.
class TTrackColumns
{
public:
  void Set(QLatin1String Column, const QVariant &Value);
  void Set(const char *Column, const QVariant &Value) { Set(QLatin1String(Column), Value); }
  // A column not set before.
  void Append(const char *Column, const QVariant &Value)
  {
    FNames.emplace_back(Column);
    FValues.append(Value);
  }
  // Room for this many columns, so that a row's appends do not move the ones before.
  void Reserve(qsizetype Columns)
  {
    FNames.reserve(size_t(Columns));
    FValues.reserve(Columns);
  }
  qsizetype Count() const { return FValues.size(); }
  QLatin1String Column(qsizetype Index) const { return FNames[size_t(Index)]; }
  const QVariant &Value(qsizetype Index) const { return FValues.at(Index); }
  // "INSERT INTO Table (columns) VALUES (?, ...)", and the values in the same order.
  QString InsertStatement(const QString &Table) const;
  // Shared, not copied one by one: a row has some eighty of them.
  const QVariantList &Values() const { return FValues; }
  // The columns are Names, in that order.
  bool HasColumns(const QList<QByteArray> &Names) const;
  QList<QByteArray> Columns() const;

private:
  std::vector<QLatin1String> FNames;
  QVariantList FValues;
};

// A new track row read from its audio file before it is written: its columns and its artists.
struct TPreparedTrackRow
{
  TTrackColumns Columns;
  TMultipleArtists Artists;
  // The columns' values made ready for the writing connection's engine (EncodeFor).
  TAdoBoundValues Bound;
  void EncodeFor(TAdoEngine Engine) { Bound.Encode(Engine, Columns.Values()); }
};

class TManagementTrackWriter
{
public:
  explicit TManagementTrackWriter(TManagementDataModule &Module) : FModule(Module) {}
  TManagementTrackWriter(const TManagementTrackWriter &) = delete;
  TManagementTrackWriter &operator=(const TManagementTrackWriter &) = delete;

  // ---- Track rows from audio files
  // Writes the columns of the current record of DataSet (in edit or insert state; the caller
  // posts it). FileTimestamp 0: the writer finds the date. DetailId -1: nothing happens.
  void SetDatabaseData(TAdoDataSet &DataSet, TVXAAudioFile &AudioFile, qint32 FileTimestamp, bool WriteTagFlags,
                       const QString &FileName, int DetailId);
  // A new track row from a loaded audio file: the columns SetDatabaseData writes, completed by
  // Complete (the row's place and what the caller stores besides), go in with one INSERT, then the
  // rows that hang off the track. Returns the new Detail_ID, also through NewDetailId as soon as the
  // row is in, so that a caller can take it out again when a later step fails. Raises EAdoError.
  int InsertTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                     const std::function<void(TTrackColumns &Columns)> &Complete, int *NewDetailId = nullptr);
  // The same in two steps, so that a reading thread can do the first for the next files while the
  // writing thread does the second: PrepareTrackRow reads the columns and touches no state of the
  // module (Offline: whether the program is offline, read once by the caller); InsertPreparedTrackRow
  // writes them. Only while no step log is kept (TrackStepLogging), whose lines keep their order.
  void PrepareTrackRow(TPreparedTrackRow &Row, TVXAAudioFile &AudioFile, const QString &FileName, bool Offline) const;
  int InsertPreparedTrackRow(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                             TPreparedTrackRow &Row, int *NewDetailId = nullptr);
  bool TrackStepLogging() const { return !StepLogFile("setdbdata-log.txt").isEmpty(); }
  // Deletes a row InsertTrackRow wrote, with the rows that hang off it (comments, lyrics, artist
  // links, subtrack rows). Raises EAdoError.
  void RemoveNewTrackRow(TAdoConnection &Connection, int DetailId);
  // Re-reads the file and rewrites every row with its path and name; ErrorText is empty on success.
  void DBUpdateMP3DetailByFilename(const QString &FileName, QString &ErrorText);
  void HandleMultipleComments(TVXAAudioFile &AudioFile, int DetailId, TAdoConnection *Connection = nullptr);
  // The artists of the file written last.
  const TMultipleArtists &MultipleArtists() const { return FMultipleArtists; }

private:
  // The two halves of writing a track row: its own columns (OldMixmaster: what the row held), then
  // the rows that hang off it. A new row has none of those yet, so nothing is deleted first.
  // Reading the columns needs nothing of the module's state; taking up the row's artist (its
  // totals later, its biography and picture) does.
  void FillTrackColumns(TTrackColumns &Columns, TVXAAudioFile &AudioFile, qint32 FileTimestamp, bool WriteTagFlags,
                        const QString &FileName, int OldMixmaster, TStepLog &Log);
  void ReadTrackColumns(TTrackColumns &Columns, TMultipleArtists &Artists, TVXAAudioFile &AudioFile,
                        qint32 FileTimestamp, bool WriteTagFlags, const QString &FileName, int OldMixmaster,
                        bool Offline, TStepLog &Log) const;
  void TakeUpTrackArtist(const TMultipleArtists &Artists, TVXAAudioFile &AudioFile);
  int InsertTrackColumns(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName,
                         const TTrackColumns &Columns, int *NewDetailId, TStepLog &Log,
                         const TAdoBoundValues *Bound = nullptr);
  void WriteTrackSideRows(TAdoConnection &Connection, TVXAAudioFile &AudioFile, const QString &FileName, int DetailId,
                          int OldMixmaster, bool NewRow, TStepLog &Log);
  QString StepLogFile(const char *Name) const;

  TManagementDataModule &FModule;
  TMultipleArtists FMultipleArtists;
  // The INSERT texts of new track rows by their columns: a few column sets serve a whole job.
  std::vector<std::pair<QList<QByteArray>, QString>> FTrackInserts;
};
