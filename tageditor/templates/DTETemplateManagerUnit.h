#pragma once

#include "tageditor/templates/DTETemplateUnit.h"

#include <QString>

#include <memory>

// Makes a layout template file fit for use: a file that cannot be read is kept as "<name>.bak"
// and replaced by the built-in template, and a template of an older version is upgraded step by
// step to the current one and saved.
class TDTETemplateManager
{
public:
  // Errors while upgrading or saving (a read-only folder, say) raise EDTETemplateError; the file
  // then stays as it was.
  static void CheckTemplate(const QString &FileName);

  explicit TDTETemplateManager(const QString &FileName);

  // A field already in the template is not added a second time.
  void AddField(const QString &DisplayName, const QString &Code, bool InUse, int Type);
  void DeleteField(const QString &Code);
  void SetFieldType(const QString &Code, int Type);
  // The highest Order on the tab plus one; -1 when no field is on it.
  int GetNextOrder(int TabID);
  void SaveTemplate();

  TXMLDTETemplateType &Template() { return *FTemplate; }

private:
  void loadOrReplace();
  int indexOfField(const QString &Code);
  // Runs every step of the chain; true when the last one acted.
  bool upgrade();

  QString FFileName;
  std::unique_ptr<TXMLDTETemplateType> FTemplate;
};
