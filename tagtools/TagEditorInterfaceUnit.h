#pragma once

#include "core/files/ToolFileListUnit.h"

#include <QString>

// What the tag editor knows of one file of its list once it was shown: filled by the first visit.
struct TInfoCacheItem
{
  int Duration = 0; // seconds
  qint64 FileSize = 0;
  int Bitrate = 0;
  QString TaggingTime;
  quint8 FormatCode = 0;
  // "Format: ..., Tags: ..."
  QString FormatText;
  QString NextFile;
  bool Filled = false;
};

// How the pages and tools the tag editor hosts reach it. The tag editor dialog is the one
// implementation; the pointers it hands out are its own (nothing is owned by the caller).
class ITagEditor
{
public:
  virtual ~ITagEditor() = default;

  virtual TToolFileList &GetFileList() = 0;
  virtual bool GetUseCapitalizer() const = 0;
  virtual bool GetSaveID3v1() const = 0;
  virtual bool GetSaveLyrics3() const = 0;
  // The file after the current one; at the last file "Tag Editor" text 1.
  virtual QString GetNextFileName() const = 0;
  // The current file's index; the file count once the last file was finished.
  virtual int GetPageIndex() const = 0;
  virtual int GetCurrentIndex() const = 0;
  // Empty when the index is not below the file count.
  virtual QString GetCurrentFileName() const = 0;
  virtual bool IsEditPageActive() const = 0;
  // The filename-to-tag panel: collapsed to its caption or open; hidden.
  virtual void SetFN2TCollapsed(bool Collapsed) = 0;
  virtual void HideFN2T() = 0;
  // Shows the current file again: with Revert its own tags, else with what was saved for it.
  virtual void LoadCurrentFile(bool Revert, bool FromFN2T) = 0;
  // Values parsed from a file name. Nothing for an empty value, a field the page lacks or a
  // locked one; the text setters only fill an empty field unless Overwrite.
  virtual void SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite, const QString &Token) = 0;
  virtual void SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite,
                                        const QString &Token) = 0;
  virtual void SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart,
                                  const QString &Token) = 0;
  virtual void SetYearFieldValue(const QString &Value, const QString &Code, const QString &Token) = 0;
  virtual void SetMaskFieldValue(const QString &Value, const QString &Code, const QString &Token) = 0;
  virtual void SetSpinFieldValue(const QString &Value, const QString &Code, const QString &Token) = 0;
  virtual void ShowFN2TSettings() = 0;
  // nullptr for an index outside the list.
  virtual TInfoCacheItem *GetInfoCacheItem(int Index) = 0;
};
