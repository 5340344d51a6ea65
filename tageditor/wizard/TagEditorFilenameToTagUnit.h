#pragma once

#include <QString>

class QWidget;
class TFN2TFrame;
class TTagEditorWizardDialog;

// The filename-to-tag panel below the tag editor's page: its frame, shown or hidden by the
// toolbar's "FN2T" item, and the values it parses from a file name, written into the page's
// fields in the colour of a parsed value.
class TTagEditorFilenameToTag
{
public:
  explicit TTagEditorFilenameToTag(TTagEditorWizardDialog &Dialog);

  // The host panel, made once by the dialog's layout; the frame goes into it with Create.
  QWidget *CreatePanel();
  // The frame in the panel, shown and collapsed as the settings say.
  void Create();
  TFN2TFrame *Frame() const { return FFrame; }
  QWidget *Panel() const { return FPanel; }
  // Hands the file name's values to the fields of the file just loaded.
  void Apply();
  // "Enable Filename To Tag": the panel shown or hidden, the frame rebuilt after keeping its list.
  void Toggle();
  // The panel collapsed to its caption or open; hidden.
  void SetCollapsed(bool Collapsed);
  void Hide();

  // Values parsed from a file name. Nothing for an empty value, a field the page lacks or a
  // locked one; the text setters only fill an empty field unless Overwrite.
  void SetComboFieldValue(const QString &Value, const QString &Code, bool Overwrite);
  void SetComboButtonFieldValue(const QString &Value, const QString &Code, bool Overwrite);
  void SetTrackFieldValue(const QString &Value, const QString &Code, bool CurrentPart);
  void SetYearFieldValue(const QString &Value, const QString &Code);
  void SetMaskFieldValue(const QString &Value, const QString &Code);
  void SetSpinFieldValue(const QString &Value, const QString &Code);

private:
  TTagEditorWizardDialog &FDialog;
  QWidget *FPanel = nullptr;
  TFN2TFrame *FFrame = nullptr;
};
