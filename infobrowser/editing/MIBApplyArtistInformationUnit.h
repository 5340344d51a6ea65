#pragma once

#include "core/seams/HookSetUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class TAdoConnection;
class QWidget;

// What is written into the artist's files.
struct TMIBArtistInfoRecord
{
  QString ArtistName;  // finds the stored picture
  QString PictureFile; // a temporary JPEG of the stored picture, '' when none; filled by the manager
  QString ArtistUrl;
  QString Biography; // without bold, italic and underline tags
  QString ArtistSortOrder;
};

// The questions and the row refresh; each defaults to the plain form (message boxes, none).
struct TMIBApplyArtistInformationHooks
{
  std::function<bool(const QString &Text)> Confirm;
  std::function<void(const QString &Text)> Inform;
  // Rereads a written file into its database rows.
  std::function<void(const QString &FileName)> RefreshRow;
  QWidget *Parent = nullptr;
  LUMORA_HOOKS(TMIBApplyArtistInformationHooks, Confirm, Inform, RefreshRow, Parent)
};

// Writes the biography, web page, sort name and picture of one artist into the tags of the files
// whose only artist it is.
class TMIBApplyArtistInformationManager
{
public:
  using THooks = TMIBApplyArtistInformationHooks;

  // TempFolder receives the picture file and the tag files.
  TMIBApplyArtistInformationManager(TAdoConnection &Connection, int ArtistID, const TMIBArtistInfoRecord &Info,
                                    const QString &TempFolder, THooks Hooks = {});
  ~TMIBApplyArtistInformationManager();

  const TMIBArtistInfoRecord &Info() const { return FInfo; }
  void Execute();

  // The biography as written into files: the simple formatting tags removed.
  static QString RemoveSimpleFormatting(const QString &Html);
  // The ID3v2 picture type of the artist's picture: artist/performer.
  static constexpr quint8 kPictureType = 8;
  static constexpr const char *kPictureDescription = "Auto Generated";

private:
  void collectFiles(QStringList &Existing, int &Missing) const;
  void writeFile(const QString &FileName) const;

  TAdoConnection &FConnection;
  int FArtistID;
  TMIBArtistInfoRecord FInfo;
  QString FTempFolder;
  THooks FHooks;
};
