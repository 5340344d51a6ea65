/*
 * Loads a tag editor layout template, puts the built-in one in place of a file that fails to load,
 * and carries older versions forward by adding, deleting or retyping fields. The constructor
 * either leaves FTemplate loaded or throws, so the other methods use it without a null check.
 * Field edits stay in memory until SaveTemplate runs; CheckTemplate calls it only when the upgrade
 * reports a change.
 */
#include "tageditor/templates/DTETemplateManagerUnit.h"

#include "core/files/BuiltinTemplatesUnit.h"
#include "core/journal/LoggerUnit.h"
#include "platform/FileOps.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

enum class TStepAction : quint8 { Add, AddInUse, Delete, SetType };

// One edit of a step. Adding uses every member, SetType ignores DisplayName, and Delete needs only
// Code.
struct TStepChange
{
  TStepAction Action = TStepAction::Add;
  const char *Code = nullptr; // nullptr ends the changes of a step
  const char *DisplayName = "";
  int Type = 0;
};

struct TUpgradeStep
{
  const char *From;
  const char *To;
  // The first step fills all ten slots and so has no nullptr end mark; its loop stops at the array
  // bound. An eleventh change needs a larger array.
  TStepChange Changes[10];
};

using A = TStepAction;

// The upgrade chain: each step acts on a template at its From version and leaves it at To.
constexpr std::array<TUpgradeStep, 14> kSteps = {{
    {"",
     "1.1",
     {{A::Add, "TOLY", "Org. Lyricist"},
      {A::Add, "TLAN", "Language"},
      {A::Add, "TFDT", "Filedata (read only)", 12},
      {A::Add, "TRTY", "Release Type"},
      {A::Add, "WOAR", "Artist URL", 13},
      {A::Add, "WOAF", "Audio File URL", 13},
      {A::Add, "WCOM", "Buy CD URL", 13},
      {A::Add, "WORS", "Radio URL", 13},
      {A::Add, "WPUB", "Publisher URL", 13},
      {A::Delete, "TENCD"}}},
    {"1.1",
     "1.2",
     {{A::Add, "TQUAL", "Quality"},
      {A::Add, "TIPL", "Involved people list", 14},
      {A::Add, "TMCL", "Musician credits list", 14}}},
    {"1.2", "1.3", {{A::Add, "TPARTOF", "Part Of Series"}}},
    {"1.3", "1.4", {{A::Add, "TIT1", "Grouping"}}},
    {"1.4", "1.5", {{A::Add, "TGENCOM", "Main Comment"}}},
    {"1.5", "1.6", {{A::Add, "TALBART", "Album Artist"}}},
    {"1.6", "1.7", {{A::SetType, "TRTY", "", 16}, {A::SetType, "TRAT", "", 16}, {A::SetType, "TQUAL", "", 16}}},
    {"1.7", "1.8", {{A::Add, "TCAT", "Catalog Number"}}},
    {"1.8", "1.9", {{A::SetType, "TFEA", "", 17}}},
    {"1.9", "2.0", {{A::Add, "TISRC", "ISRC"}}},
    {"2.0", "3.0", {{A::Delete, "TART"}, {A::AddInUse, "TMART", "Multiple Artists", 18}, {A::Delete, "TFEA"}}},
    {"3.0", "3.1", {{A::Add, "TOBS", "Obscure", 16}}},
    {"3.1", "3.2", {{A::Add, "TAASO", "Album Artist Sort Order"}}},
    {"3.2", "3.3", {{A::Add, "TMULTXXX", "Multiple TXXX", 19}}},
}};

constexpr const char *kBuiltinTemplate = "DTE/dtetemplate";

} // namespace

void TDTETemplateManager::CheckTemplate(const QString &FileName)
{
  TDTETemplateManager manager(FileName);
  if (manager.upgrade())
    manager.SaveTemplate();
}

TDTETemplateManager::TDTETemplateManager(const QString &FileName) : FFileName(FileName) { loadOrReplace(); }

void TDTETemplateManager::loadOrReplace()
{
  try {
    FTemplate = TXMLDTETemplateType::Load(FFileName);
    return;
  } catch (const EDTETemplateError &e) {
    LogMessage(QStringLiteral("Tag editor template replaced by the built-in one: ") + QString::fromStdString(e.what()),
               llWarning);
  }
  // The user's own layout is kept beside it: a read error must not cost a custom template.
  if (QFileInfo::exists(FFileName)) {
    const QString backup = FFileName + QStringLiteral(".bak");
    // Renaming comes before writing, so a failure here throws while the user's file is still
    // untouched under its own name.
    if (std::rename(QFile::encodeName(FFileName).constData(), QFile::encodeName(backup).constData()) != 0)
      throw EDTETemplateError(FFileName + QStringLiteral(": the damaged template could not be kept as ") + backup);
  }
  if (!LumoraFileOps::ReplaceFileContents(FFileName, BuiltinTemplateText(QLatin1String(kBuiltinTemplate))))
    throw EDTETemplateError(FFileName + QStringLiteral(": the built-in template could not be written"));
  // This load is outside the try block: if the built-in template fails too, the error reaches the
  // caller instead of starting another replacement.
  FTemplate = TXMLDTETemplateType::Load(FFileName);
}

bool TDTETemplateManager::upgrade()
{
  bool lastActed = false;
  // One pass is enough because each To equals the From of the next entry, so new steps belong at
  // the end. A "3.1" template skips twelve steps, becomes "3.2", then "3.3".
  for (const TUpgradeStep &step : kSteps) {
    // Cleared for each step, yet the result covers the whole run, since a match anywhere carries
    // on through the last step. A template at "3.3" or at an unlisted version matches nothing and
    // gives false.
    lastActed = false;
    if (FTemplate->Version() != QLatin1String(step.From))
      continue;
    for (const TStepChange &change : step.Changes) {
      if (!change.Code)
        break;
      const QString code = QLatin1String(change.Code);
      switch (change.Action) {
      case A::Add: AddField(QLatin1String(change.DisplayName), code, false, change.Type); break;
      case A::AddInUse: AddField(QLatin1String(change.DisplayName), code, true, change.Type); break;
      case A::Delete: DeleteField(code); break;
      case A::SetType: SetFieldType(code, change.Type); break;
      }
    }
    FTemplate->SetVersion(QLatin1String(step.To));
    lastActed = true;
  }
  return lastActed;
}

int TDTETemplateManager::indexOfField(const QString &Code)
{
  TXMLFieldsType fields = FTemplate->Fields();
  for (int i = 0; i < fields.Count(); ++i)
    if (fields.Field(i).ControlName() == Code)
      return i;
  return -1;
}

void TDTETemplateManager::AddField(const QString &DisplayName, const QString &Code, bool InUse, int Type)
{
  // A second control of one code would leave its edits unsaved.
  if (indexOfField(Code) >= 0)
    return;
  TXMLFieldsType fields = FTemplate->Fields();
  // In the step to 3.0, TART is deleted before TMART is added, so its order no longer counts here.
  // With orders 0 to 4 left on tab 1, TMART gets 5.
  const int order = InUse ? GetNextOrder(1) : -1;
  // The order also serves as the insert position in the field list. When tab 1 has no fields,
  // order is -1 and the field is appended.
  TXMLFieldType field = InUse && order >= 0 ? fields.Insert(order) : fields.Add();
  field.SetDisplayName(DisplayName);
  field.SetControlName(Code);
  field.SetType(Type);
  field.SetOrder(order);
  field.SetInUse(InUse ? 1 : 0);
  // Unused fields get tab -1, which keeps them out of GetNextOrder(1).
  field.SetTab(InUse ? 1 : -1);
}

void TDTETemplateManager::DeleteField(const QString &Code)
{
  const int index = indexOfField(Code);
  if (index >= 0)
    FTemplate->Fields().Delete(index);
}

void TDTETemplateManager::SetFieldType(const QString &Code, int Type)
{
  const int index = indexOfField(Code);
  if (index >= 0)
    FTemplate->Fields().Field(index).SetType(Type);
}

int TDTETemplateManager::GetNextOrder(int TabID)
{
  TXMLFieldsType fields = FTemplate->Fields();
  int highest = -1;
  bool found = false;
  for (int i = 0; i < fields.Count(); ++i) {
    const TXMLFieldType field = fields.Field(i);
    if (field.Tab() != TabID)
      continue;
    // The first match replaces the starting -1 outright. Orders 0, 4 and 2 give 5, and a lone
    // field of order -1 gives 0, unlike a tab without fields.
    highest = found ? std::max(highest, field.Order()) : field.Order();
    found = true;
  }
  return found ? highest + 1 : -1;
}

void TDTETemplateManager::SaveTemplate()
{
  // Keeps the encoding the template declares; the fallback applies only when it declares none.
  const QString encoding = FTemplate->DeclaredEncoding();
  FTemplate->Save(FFileName, encoding.isEmpty() ? QStringLiteral("ISO-8859-1") : encoding);
}
