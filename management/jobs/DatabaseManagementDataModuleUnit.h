#pragma once

// The heavy database jobs: new collection databases, the information data file (export and
// import), the conversion of databases of the previous version, and the find-or-add and merge
// routines both of those use. Every job makes its own module over a connection of its own thread.
// The conversion copies the tables through CopyConversionSource (ConversionCopyUnit).

#include "management/jobs/AccessFileReaderUnit.h"
#include "management/jobs/MIBExportDataUnit.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TAdoConnection;
class TManagementDataModule;
struct TAdoConnectionInfo;

class TDatabaseManagementDataModule
{
public:
  using TProgressHandler = std::function<void(const QString &Text, int Position, int Max)>;

  // Main: the collection database the jobs read or write (null for CreateNewDatabase alone).
  // Management: recomputes album summaries and writes artist links, on Main.
  explicit TDatabaseManagementDataModule(TAdoConnection *Main = nullptr, TManagementDataModule *Management = nullptr);
  ~TDatabaseManagementDataModule();

  void SetProgressHandler(TProgressHandler Handler) { FProgress = std::move(Handler); }

  // ---- New databases
  // Builds an empty collection database at FileName (an existing file is replaced). When that
  // fails, the database shipped with the program is copied there instead; when that copy fails
  // too, FileName comes back naming a "{GUID}.sqlite" copy in the user's data folder. Returns
  // whether FileName now names a database.
  bool CreateNewDatabase(QString &FileName);
  static bool CreateNewDatabaseFile(QString &FileName, const QString &UserDataFolder = QString());
  // The steps CreateNewDatabase takes, replaceable where a test must make one fail.
  std::function<void(const QString &FileName)> BuildSchema;
  QString DefaultDatabaseFile; // the shipped "defaultdb.dat" (LumoraPaths::ShippedFile)
  QString UserDataFolder;      // where the GUID-named copy goes
  // Told once that the copy of the shipped database stands in for the new one.
  std::function<void(const QString &Text)> TellUser;

  // ---- Information data
  // Writes the file and its picture folders; raises std::exception naming what failed.
  void ExportMIBData(const QString &FileName);
  // Merges the chosen kinds into the collection. Every entry that failed and a file that is no
  // information data file add a line to Log; returns the number of entries merged.
  int ImportMIBData(const QString &FileName, const TMIBImportOptions &Options, bool Overwrite, QStringList &Log);

  // ---- Conversion of a database of the previous version into the collection
  struct TSource
  {
    int SourceType = 1; // 1 file (".sqlite", or ".mdb" read through mdbtools), 2 SQL Server, 3 MySQL
    QString ServerOrFile;
    QString DatabaseName;
    int Port = 0;
    QString UserName, Password;
  };
  // Everything is copied in one transaction: on any failure the collection is left as it was and
  // Log holds a line. The two version errors are also shown to the user.
  void ImportLumoraDB(const TSource &Source, QStringList &Log);
  // Shows the version errors; a worker hands this to the main thread.
  std::function<void(const QString &Text)> ShowError;
  // Where a test injects a failure: called before each copy step with the step's table.
  std::function<void(const QString &Table)> BeforeCopyStep;

  // ---- Find or add, add or merge (matching by name; Overwrite false = fill only empty columns)
  int FindOrAddCountry(const QString &CountryName);
  int AddOrMergeStyle(const TMIBExportStyleItem &Item, bool Overwrite, int ParentId);
  int AddOrMergeGenre(const TMIBExportGenreItem &Item, bool Overwrite, int StyleId);
  int AddOrMergeArtist(const TMIBExportArtistItem &Item, const std::optional<QByteArray> &Picture, int CountryId,
                       bool Overwrite);
  int AddOrMergePublisher(const TMIBExportPublisherItem &Item, const std::optional<QByteArray> &Picture, int CountryId,
                          bool Overwrite);
  int AddOrMergeAlbum(const TMIBExportAlbumItem &Item, const std::optional<QByteArray> &Picture, bool Overwrite);
  int AddRelation(const TMIBExportRelationItem &Item, int ArtistId, int RelatedArtistId);
  int FindOrAddLibrary(const TMIBExportLibraryItem &Item);
  int FindOrAddVolume(const TMIBExportVolumeItem &Item, int LibraryId);
  int AddDetailItem(const TMIBExportDetailItem &Item, int VolumeId);
  int GetImportVolume();

  const QList<int> &TouchedAlbums() const { return FTouchedAlbums; }

private:
  TAdoConnection &Main();
  void Progress(const QString &Text, int Position, int Max);
  bool CopyShippedDatabase(const QString &Target);
  // SourceTableRead hears of each large table of the items once the copy is done with it.
  void CopySource(TAdoConnection &Source, QStringList &Log,
                  const std::function<void(const QString &Table)> &SourceTableRead = {});

  TAdoConnection *FMain;
  TManagementDataModule *FManagement;
  TProgressHandler FProgress;
  QList<int> FTouchedAlbums;
  // The album rows the items of this import made, by name, release type and publisher.
  QHash<QString, int> FItemAlbums;
};

// The connection of a conversion's source; ".mdb" files are read through mdbtools into a
// temporary SQLite file in Folder, which the caller deletes (TempFile).
TAdoConnectionInfo ConversionSourceInfo(const TDatabaseManagementDataModule::TSource &Source, const QString &Folder,
                                        QString &TempFile);
