/*
 * Reads and replaces the lyrics row of one track through the connection passed in. Writing is a
 * delete followed by an insert, with trace steps noted between them.
 */
#include "database/LyricsRowsUnit.h"

#include "database/StepLogUnit.h"
#include "platform/AdoDataSet.h"

QString GetLyricsOn(TAdoConnection &Connection, int DetailId)
{
  TAdoDataSet data(Connection);
  data.Open(QStringLiteral("SELECT detail_id, lyrics FROM tblLyrics WHERE detail_id=?"), {DetailId});
  // Fields count from 0, so 1 is the lyrics column. A track without a row gives a null string.
  return data.Eof() ? QString() : data.Field(1).toString();
}

void UpdateLyricsOn(TAdoConnection &Connection, int DetailId, const QString &Lyrics, const QString &TraceFile,
                    bool NewRow)
{
  TStepLog trace(TraceFile, !TraceFile.isEmpty());
  trace.Add(QStringLiteral("C2"));
  TAdoCommand command(Connection);
  // The delete comes before the test for empty text, so blank lyrics still remove an old row.
  if (!NewRow)
    command.Execute(QStringLiteral("DELETE FROM tblLyrics WHERE detail_id=?"), {DetailId});
  trace.Add(QStringLiteral("C3"));
  const QString text = Lyrics.trimmed();
  if (!text.isEmpty()) {
    trace.Add(QStringLiteral("Has lyrics"));
    command.Execute(QStringLiteral("INSERT INTO tblLyrics (detail_id, lyrics) VALUES (?, ?)"), {DetailId, text});
    trace.Add(QStringLiteral("C4"));
  } else {
    trace.Add(QStringLiteral("No new lyrics"));
  }
}
