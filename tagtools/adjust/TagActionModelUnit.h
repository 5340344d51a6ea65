#pragma once

// Tag-adjust actions: one action's record, the code tables the tasks read, the translated caption
// lists of the codes, and the ordered list of actions with its script file.

#include "tags/VXAAudioFileAbstractTagTypesUnit.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <stdexcept>
#include <vector>

class TManagementDataModule;
class TVXAAudioFile;

// Raised when a script cannot be written, or holds a value that is not a number.
class EActionScriptError : public std::runtime_error
{
public:
  explicit EActionScriptError(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

enum TTagActionType : quint8 {
  tatNone = 0,
  tatAddModify = 1,
  tatDeleteField = 2,
  tatDeleteTag = 3,
  tatDeleteAllTags = 4,
  tatCapitalize = 5,
  tatSwitch = 6,
  tatCopyID3v2ToID3v1 = 7,
  tatCopyID3v1ToID3v2 = 8,
  tatCopyField = 9,
};
inline constexpr int kTagActionTypeCount = 9;

// The tags of action 3, by DeleteType.
enum TTagActionDeleteType : quint8 {
  tdtNone = 0,
  tdtID3v1 = 1,
  tdtID3v2 = 2,
  tdtLyrics3 = 3,
  tdtAPEv2 = 4,
  tdtVorbis = 5,
  tdtWMA = 6,
};

// One action as it travels between the dialog, the list and the tasks. Values an action type does
// not use are kept as they came (the built-in scripts hold 232, 239 and 255 there).
struct TTagActionObject
{
  quint8 ActionType = 0;
  quint8 TagField1 = 0;
  quint8 TagField2 = 0;
  quint8 DeleteTagField = 0;
  QString Param1;
  QString Param2;
  quint8 DeleteType = 0;
  quint8 ExecToolType = 0;
  bool operator==(const TTagActionObject &) const = default;
};

// ---- Code tables

// A field of actions 1, 6 and 9: a text property of the facade, or one of its dates.
struct TTagFieldEntry
{
  const char *Name;
  QString (TVXAAudioFile::*Get)() const;
  void (TVXAAudioFile::*Set)(const QString &);
  TTagDateTime (TVXAAudioFile::*GetDate)() const;
  void (TVXAAudioFile::*SetDate)(const TTagDateTime &);
  bool IsDate() const { return GetDate != nullptr; }
};
inline constexpr int kTagFieldCount = 44;
// Code N is entry N - 1; nullptr for codes that name no field.
const TTagFieldEntry *TagFieldEntry(int Code);
// The codes whose writes also set a sort order when "Auto Set Sort Order" is on.
inline constexpr int kTagFieldArtist = 1;
inline constexpr int kTagFieldTitle = 2;
inline constexpr int kTagFieldAlbum = 4;
inline constexpr int kTagFieldRecordingYear = 41;
inline constexpr int kTagFieldReleaseYear = 42;

// A field of action 2 and how it is removed from the facade.
struct TDeleteFieldEntry
{
  const char *Name;
  void (*Apply)(TVXAAudioFile &File);
};
inline constexpr int kDeleteFieldCount = 63;
const TDeleteFieldEntry *DeleteFieldEntry(int Code);

// ---- Caption lists

// The translated captions of one code table. The caption of code N is the text N + 1 of the
// category (text 1 is the placeholder of code 0), the native file filling in what the language
// file lacks, so a translation that drops or reorders a text never changes what a code does.
class TTagActionCaptionList
{
public:
  TTagActionCaptionList(const char *Category, int CodeCount);
  virtual ~TTagActionCaptionList() = default;
  // Every caption from code 0, CR LF separated.
  QString GetText() const;
  QString GetCaption(int Code) const;
  // The code of the first caption equal to Caption (case-sensitive); 0 when none is.
  int IndexOfCaption(const QString &Caption) const;
  int GetCount() const { return int(FCaptions.size()); }
  const QStringList &Captions() const { return FCaptions; }

private:
  QStringList FCaptions;
};

class TTagAdjustActionList : public TTagActionCaptionList
{
public:
  TTagAdjustActionList() : TTagActionCaptionList("ActionManagerOptions", kTagActionTypeCount) {}
};

class TTagFieldsActionList : public TTagActionCaptionList
{
public:
  TTagFieldsActionList() : TTagActionCaptionList("ActionManagerTagFields", kTagFieldCount) {}
};

class TTagDeleteFieldsList : public TTagActionCaptionList
{
public:
  TTagDeleteFieldsList() : TTagActionCaptionList("ActionManagerDeleteTagFields", kDeleteFieldCount) {}
};

// ---- The list of actions

class TTagActionClass : public TTagActionObject
{
public:
  explicit TTagActionClass(const TTagActionObject &Action) : TTagActionObject(Action) {}
  // The line of the action in the dialog's list.
  QString GetDescription() const;
  void WriteXML(QStringList &Lines) const;

private:
  TTagFieldsActionList FTagFields;
  TTagDeleteFieldsList FDeleteFields;
};

class TL2ActionManager
{
public:
  // An action of type 0 is not added, nor does it replace one.
  void AddAction(const TTagActionObject &Action);
  void ReplaceAction(const TTagActionObject &Action, int Index);
  TTagActionClass *GetAction(int Index) const { return FActions.at(std::size_t(Index)).get(); }
  int GetCount() const { return int(FActions.size()); }
  void DeleteAction(int Index);
  void Clear() { FActions.clear(); }
  void MoveUp(int Index);
  void MoveDown(int Index);

  // The script text: ASCII in CR LF lines.
  QByteArray ScriptText(const QString &Name) const;
  // Through a temporary file and a rename; EActionScriptError when it cannot be written.
  void SaveToFile(const QString &FileName, const QString &Name) const;
  // Empties the list first. A file that is missing or not well-formed leaves the list empty; a
  // value that is not a number raises EActionScriptError with the actions read before it kept.
  void LoadFromFile(const QString &FileName);
  void LoadFromText(const QByteArray &Text);

  // Runs every action in list order over the files (one full name a line), each through its task
  // (TagAdjustTasksUnit). Without a management module the library rows are left alone. Returns
  // the files some action could not change; they are also shown at the end.
  QStringList Execute(const QString &FileListText, TManagementDataModule *Management) const;

private:
  std::vector<std::unique_ptr<TTagActionClass>> FActions;
};

// The built-in one-action scripts behind the shell's quick actions, by resource name
// ("S_ARTIST_TITLE"); empty for a name that is none of them.
QByteArray BuiltinActionScriptText(const QString &Resource);
