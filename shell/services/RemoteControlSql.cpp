/*
 * Runs the query for one track's remote control fields; its text is built from the slot table
 * once, on the first call, and the track id goes in as a bound parameter.
 */
#include "shell/services/RemoteControlSql.h"

#include "platform/AdoDataSet.h"

#include <QString>
#include <QStringList>

namespace RemoteControlSql {

void OpenTrackInformation(TAdoDataSet &Row, int DetailId)
{
  static const QString select = [] {
    QStringList columns;
    for (const auto &column : kTextSlots)
      if (column.Slot >= 0)
        columns << QLatin1String(column.Column);
    return QStringLiteral("SELECT %1, relyear, current_track, rating, Album_ID FROM tblDetail WHERE Detail_ID = ?")
        .arg(columns.join(QStringLiteral(", ")));
  }();
  Row.Open(select, {DetailId});
}

} // namespace RemoteControlSql
