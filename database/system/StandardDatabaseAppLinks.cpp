/*
 * Reads and replaces the list of external applications in tblAppLinks of the system database. The
 * list is read whole, changed by the caller and handed back whole, so there is no method for a
 * single entry.
 */
#include "database/system/StandardDatabaseDataModuleUnit.h"

#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"

QList<TStandardDatabaseDataModule::TAppLink> TStandardDatabaseDataModule::GetAppLinks()
{
  TAdoDataSet data(Connection());
  data.Open(QStringLiteral("SELECT appname, apppath, appparams, app_id, isdefault FROM tblAppLinks"));
  QList<TAppLink> links;
  for (; !data.Eof(); data.Next())
    links.append({data.AsInteger(QStringLiteral("app_id")), data.AsString(QStringLiteral("appname")),
                  data.AsString(QStringLiteral("apppath")), data.AsString(QStringLiteral("appparams")),
                  data.AsInteger(QStringLiteral("isdefault")) == 1});
  return links;
}

// Without a default entry the result is false and both texts stay as the caller set them.
bool TStandardDatabaseDataModule::GetDefaultAppLink(QString &Path, QString &Parameters)
{
  TAdoDataSet data(Connection());
  data.Open(QStringLiteral("SELECT apppath, appparams FROM tblAppLinks WHERE isdefault=1"));
  if (data.Eof())
    return false;
  Path = data.FieldByName(QStringLiteral("apppath")).toString();
  Parameters = data.FieldByName(QStringLiteral("appparams")).toString();
  return true;
}

// The old and the new list change places in one transaction. The ids are not carried over: app_id
// counts on, so ids read before are out of date afterwards.
void TStandardDatabaseDataModule::ReplaceAppLinks(const QList<TAppLink> &Links)
{
  TAdoConnection &connection = Connection();
  TAdoTransaction transaction(connection);
  connection.Execute(QStringLiteral("DELETE FROM tblAppLinks"));
  for (const TAppLink &link : Links)
    connection.Execute(
        QStringLiteral("INSERT INTO tblAppLinks (appname, apppath, appparams, isdefault) VALUES (?, ?, ?, ?)"),
        {link.Name, link.Path, link.Parameters, link.IsDefault ? 1 : 0});
  transaction.Commit();
}
