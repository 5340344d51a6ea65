#pragma once

// A collection for reports: the management fixture's database (a SQLite file, or a database of its
// own on the scratch MariaDB server) with albums, artists and tracks added by the tests, the
// shipped report resources copied into a resources folder of the test, and templates written into
// the test's folder.

#include "ManagementFixture.h"

#include "management/reports/ReportDataSetParserUnit.h"

#include <QDirIterator>
#include <QFile>

class ReportFixture : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    if (IsSkipped())
      return;
    Folders.Resources = Folder + QStringLiteral("/resources/");
    Folders.Temp = Folder + QStringLiteral("/temp/");
    QDir().mkpath(Folders.Temp);
    const QString shipped = lumora::test::SourceDir() + QStringLiteral("/resources/reports/resources");
    QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString source = it.next();
      const QString target = Folders.Resources + source.mid(shipped.size() + 1);
      QDir().mkpath(QFileInfo(target).absolutePath());
      QFile::copy(source, target);
    }
  }

  // A template file of the test with the text (lines joined by LF).
  QString Template(const QString &Name, const QByteArray &Text)
  {
    const QString file = Folder + QStringLiteral("/templates/") + Name;
    QDir().mkpath(QFileInfo(file).absolutePath());
    lumora::test::WriteFile(file, Text);
    return file;
  }

  std::unique_ptr<TMLWDBTemplateParser> Parser(const QString &TemplateFile)
  {
    return std::make_unique<TMLWDBTemplateParser>(TemplateFile, *Main, nullptr, Folders);
  }

  // The preview of a template text.
  QString Preview(const QByteArray &Text, const QString &Where = QString())
  {
    QString report;
    Parser(Template(QStringLiteral("preview.txt"), Text))->RenderReport(Where, report);
    return report;
  }

  int AddArtist(const QString &Name)
  {
    return static_cast<int>(Main->InsertAndGetKey(QStringLiteral("INSERT INTO tblArtists (ArtistName) VALUES (?)"),
                                                  {Name}, QStringLiteral("tblArtists")));
  }

  // A track of the album with its first artist; Fields name further columns of tblDetail.
  int AddListedTrack(int AlbumId, const QString &Artist, const QString &Title, QVariantMap Fields = {})
  {
    Fields.insert(QStringLiteral("artist"), Artist);
    Fields.insert(QStringLiteral("title"), Title);
    Fields.insert(QStringLiteral("album"),
                  Value(QStringLiteral("SELECT AlbumName FROM tblAlbums WHERE Album_ID = ?"), {AlbumId}));
    const int detail = AddTrack(QStringLiteral("/music/") + Artist, Title + QStringLiteral(".mp3"), AlbumId, Fields);
    int artist = Value(QStringLiteral("SELECT Artist_ID FROM tblArtists WHERE ArtistName = ?"), {Artist}).toInt();
    if (artist == 0)
      artist = AddArtist(Artist);
    Main->Execute(QStringLiteral(
                      "INSERT INTO tblArtist_x_Detail (Artist_ID, Detail_ID, artist, OrderNumber) VALUES (?, ?, ?, 1)"),
                  {artist, detail, Artist});
    return detail;
  }

  TReportFolders Folders;
};

class ReportEngineFixture : public ReportFixture, public ::testing::WithParamInterface<TAdoEngine>
{
protected:
  TAdoEngine Engine() const override { return GetParam(); }
};
