#pragma once

#include <QWidget>

#include <memory>

class ITagEditor;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TFECaptionPanel;
class TFilenameToTag;

// The menu of field codes and symbols that the template editors insert: each item carries the
// text it inserts as its data (and shows it beside the caption). Full: every code; else the
// shorter list of the template editor.
QMenu *CreateFN2TCodesMenu(QWidget *Parent, bool Full);
// The tag editor's field that filename-to-tag hands the value of a code to ("TCOM" for "%cmp"),
// empty for a code it hands to none.
QString FN2THandOverField(const QString &Code);
// "Codes" with that menu dropping down.
QToolButton *CreateFN2TCodesButton(QWidget *Parent, bool Full);
// Puts Text into the edit at Caret (in front at 0), the caret behind it and nothing selected;
// returns the new caret.
int InsertFN2TCode(QLineEdit &Edit, int Caret, const QString &Text);
// The two labels that show whether a template fits (both hidden).
void CreateFN2TFitImages(QWidget *Parent, QLabel *&GreenImage, QLabel *&RedImage);

// "Filename To Tag" in the tag editor: for the file the tag editor shows it reads the values out
// of the file name by a template (chosen by itself or typed by the user), shows whether the
// template fits, and hands the values to the tag editor's fields.
class TFN2TFrame : public QWidget
{
  Q_OBJECT

public:
  explicit TFN2TFrame(ITagEditor &Editor, QWidget *Parent = nullptr);
  ~TFN2TFrame() override;

  void EmbedInto(QWidget *Panel);
  // A new matcher from the settings; without SettingsChanged the templates of the combo are saved
  // first (the options dialog wrote the lists itself otherwise).
  void Reload(bool SettingsChanged);
  // Reads the current file's name and hands the values over; nothing while disabled or while the
  // tag editor does not show its edit page.
  void Apply();
  // A new file is shown: a fitting typed template joins the list first when asked to.
  void NextFile();
  void SaveSettings();
  void UpdateControls();
  // Set by the tag editor from "Enable Filename To Tag" before every call.
  void SetEnabledFlag(bool Enabled) { FEnabled = Enabled; }
  bool EnabledFlag() const { return FEnabled; }

  void TemplateComboChange();
  void CodeClickHandler(QAction *Item);
  void ManualFilenameReadingActionExecute();
  void OverwriteDataActionExecute();
  void SaveTemplatesActionExecute();
  void SettingsActionExecute();
  void FN2TFECaptionPanelBtnClick();
  void FN2TFECaptionPanelCollapseBtnClick();

  TFECaptionPanel *CaptionPanel() const { return FCaption; }
  QLineEdit *StrippedFilenameEdit() const { return FStripped; }
  QComboBox *TemplateCombo() const { return FCombo; }
  QLabel *GreenImage() const { return FGreen; }
  QLabel *RedImage() const { return FRed; }
  QAction *ManualFilenameReadingAction() const { return FManual; }
  QAction *OverwriteDataAction() const { return FOverwrite; }
  QAction *SaveTemplatesAction() const { return FSaveTemplates; }
  QAction *SettingsAction() const { return FSettings; }
  QToolButton *CodesButton() const { return FCodes; }
  QMenu *CodesPopupMenu() const { return FCodesMenu; }
  TFilenameToTag *Matcher() const { return FMatcher.get(); }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  bool manualMode() const;
  void setComboText(const QString &Text);
  void handOver();
  QStringList comboItems() const;

  ITagEditor &FEditor;
  std::unique_ptr<TFilenameToTag> FMatcher;
  bool FEnabled = false;
  bool FAutoSave = false;
  bool FUseFullPath = false;
  bool FVerbose = false;
  int FCaret = 0;
  TFECaptionPanel *FCaption;
  QLineEdit *FStripped;
  QComboBox *FCombo;
  QLabel *FGreen, *FRed;
  QAction *FManual, *FOverwrite, *FSaveTemplates, *FSettings;
  QToolButton *FCodes;
  QMenu *FCodesMenu;
};
