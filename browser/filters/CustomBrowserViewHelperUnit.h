#pragma once

// The nodes of the music-library tree: per tree level code the column it stands for, its caption
// and its icon, which codes a user may place, and the drives' icons and labels. What a node
// stands for in SQL is in browser/filters/BrowserFilterSql.h.

#include <QList>
#include <QString>

#include <utility>
#include <vector>

// The node codes the views ask for by name: field codes (a level of a root, below 69) and root
// codes (69 to 93), which are also the kinds of a request to locate a value in the tree.
enum TMusicLibraryNodeCode : quint8 {
  ncLibrary = 45,
  ncVolume = 46,
  ncFoldersRoot = 69,
  ncArtistsRoot = 70,
  ncAlbumsRoot = 71,
  ncTitlesRoot = 72,
  ncGenresRoot = 73,
  ncRecordingYearsRoot = 74,
  ncReleaseYearsRoot = 75,
  ncLibrariesRoot = 86,
  ncPublishersRoot = 91,
};

// The data of one node of the music-library tree.
struct TMusicLibraryNode
{
  QString Caption;
  int SelectedImageIndex = -1;
  int ImageIndex = -1;
  quint8 Code = 0;
  bool Loaded = false;
  int Id = -1;
};

// A node and its ancestors below the root, the node first; each with its level (1 = child of the
// root).
using TNodeChain = std::vector<std::pair<int, const TMusicLibraryNode *>>;

class TCustomBrowserViewHelper
{
public:
  TCustomBrowserViewHelper() = delete;

  static QString GetFieldColumn(int Code);
  static QString GetFieldCaption(int Code);
  static int GetNodeImageIndex(int Code, int Value);

  static bool IsSpecialNodeCode(int Code) { return Code >= 69 && Code <= 93; }
  static bool IsCustomizableNodeCode(int Code);
  static void AddUnusedFieldCodes(const QList<int> &Used, QList<int> &Target);
  static int GetDriveImageIndex(const QString &Path);
  static QString GetVolumeLabel(const QString &Path);
  // The text after the last "(" without its ")"; a text without "(" is returned as it is.
  static QString ExtractParenthesisText(const QString &Text);
};
