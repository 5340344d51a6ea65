#pragma once

#include "platform/xml/XmlDocument.h"

#include <QString>

#include <memory>
#include <stdexcept>

class QMenu;
class QTreeView;

// Failures of reading or writing a column template: the message names the file and what is wrong.
class EColumnTemplateError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// One "column" element of a column template.
class TXMLColumnType
{
public:
  explicit TXMLColumnType(LumoraXml::TXmlElement Element) : FElement(Element) {}
  QString Name() const { return FElement.Attribute(QStringLiteral("name")); }
  void SetName(const QString &Value) { FElement.SetAttribute(QStringLiteral("name"), Value); }
  QString DisplayName() const { return FElement.Attribute(QStringLiteral("displayname")); }
  void SetDisplayName(const QString &Value) { FElement.SetAttribute(QStringLiteral("displayname"), Value); }
  // Raise EColumnTemplateError when the attribute is missing or not a number.
  int Width() const { return integer(QStringLiteral("width")); }
  void SetWidth(int Value) { FElement.SetAttribute(QStringLiteral("width"), Value); }
  int Visible() const { return integer(QStringLiteral("visible")); }
  void SetVisible(int Value) { FElement.SetAttribute(QStringLiteral("visible"), Value); }
  LumoraXml::TXmlElement Element() const { return FElement; }

private:
  int integer(const QString &Attribute) const;
  LumoraXml::TXmlElement FElement;
};

// A column template file: the root element "ColumnsTemplate" as the list of its columns.
class TXMLColumnsTemplateType
{
public:
  TXMLColumnsTemplateType();
  QString Version() const { return root().Attribute(QStringLiteral("version")); }
  void SetVersion(const QString &Value) { root().SetAttribute(QStringLiteral("version"), Value); }
  QString Id() const { return root().Attribute(QStringLiteral("id")); }
  void SetId(const QString &Value) { root().SetAttribute(QStringLiteral("id"), Value); }
  QString Description() const { return root().Attribute(QStringLiteral("description")); }
  void SetDescription(const QString &Value) { root().SetAttribute(QStringLiteral("description"), Value); }

  int Count() const;
  TXMLColumnType Column(int Index) const;
  // Every column in order, found in one walk over the elements (Column(i) walks them each time).
  QList<TXMLColumnType> Columns() const;
  // The position of the column of that name (letter case aside), or -1.
  int IndexOf(const QString &Name) const;
  TXMLColumnType Add();
  // At min(Index, Count()).
  TXMLColumnType Insert(int Index);
  void Delete(int Index);

  // Replaces the file safely; ISO-8859-1 unless a text needs UTF-8. Raises EColumnTemplateError.
  void Save(const QString &FileName) const;

  LumoraXml::TXmlDocument &Document() { return FDocument; }

private:
  LumoraXml::TXmlElement root() const { return FDocument.Root(); }
  QList<LumoraXml::TXmlElement> columns() const;
  LumoraXml::TXmlDocument FDocument;
};

// Raises EColumnTemplateError when the file is missing or not well-formed.
std::unique_ptr<TXMLColumnsTemplateType> LoadColumnsTemplate(const QString &FileName);
std::unique_ptr<TXMLColumnsTemplateType> NewColumnsTemplate();

// The "id" of a template kind: 1 file browser, 2 database list, 3 drag-enabled list.
QString ColumnsTemplateKindId(int Kind);

// Brings one template file to the current version and completes its standard columns.
class TColumnTemplateManager
{
public:
  static constexpr const char *kCurrentVersion = "3.5";
  static void UpgradeFile(const QString &FileName);

  explicit TColumnTemplateManager(const QString &FileName);
  bool ColumnExists(const QString &Name) const;
  void AddColumn(const QString &Label, const QString &Name, int Width, int Visible);
  void RemoveColumn(const QString &Name);
  void CompleteStandardColumns();
  TXMLColumnsTemplateType &Template() { return *FTemplate; }

private:
  void runSteps();
  QString FFileName;
  std::unique_ptr<TXMLColumnsTemplateType> FTemplate;
  // A column was added or removed since the file was read or last saved.
  bool FChanged = false;
};

// Rebuilds the header of a track list (a QTreeView over a TTrackListModel) from a template file;
// Description receives the template's description. A column menu, when given, gets one checkable
// entry per column. Raises EColumnTemplateError.
void LoadTreeColumnsFromTemplate(QTreeView *Tree, const QString &FileName, QMenu *ColumnMenu, QString &Description,
                                 bool IsDatabaseList);
// Writes the header of any tree whose columns carry their id (kColumnIdRole) as a template.
void SaveTreeColumnsToTemplate(QTreeView *Tree, const QString &FileName, int Kind, const QString &Description);
// The drag-enabled list's form: width, visible and the column's numeric tag (kColumnTagRole,
// else its index).
void SaveDragListColumnsToTemplate(QTreeView *Tree, const QString &FileName, int Kind, const QString &Description);

// Makes SaveDragListColumnsToTemplate the writer of every drag-enabled list's columns; the
// program calls it once at start-up.
void InstallDragListColumnSaver();
