#pragma once

// The report wizard: the tracks (the selected entries of a file list, or a database search made
// with the query builder), a template, a preview, and the report saved as a file with its pictures
// and resources beside it.

#include "ui/dialogs/AbstractWizardDialogUnit.h"
#include "ui/dialogs/AbstractWizardPageFrameUnit.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWebEngineProfile;
class QWebEngineView;
class TAdoConnection;
class TQueryBuilderFrame;
class TVXAContainer;

// The browser profile of report previews (kept in memory): no scripts, no bridge, no remote
// content, so that tag texts in a report cannot act in the program.
QWebEngineProfile *ReportPreviewProfile();

// What the result page asks of its wizard.
class IMLWDialog
{
public:
  virtual ~IMLWDialog() = default;
  virtual bool IsDatabaseChosen() const = 0;
  // Empty, or a whole "WHERE ..." clause; false when the choice selects no track at all.
  virtual bool GetWhereClause(QString &Text) const = 0;
  virtual bool IsDatabaseMode() const = 0;
  virtual bool IsFileListMode() const = 0;
};

// The collection database the report is read from.
class TMLWDataModule
{
public:
  explicit TMLWDataModule(TAdoConnection &Connection) : FConnection(Connection) {}
  TAdoConnection &Connection() const { return FConnection; }

private:
  TAdoConnection &FConnection;
};

struct TMLWEntry
{
  QString FileName;
  QString Folder;
  qint64 DetailId = 0;
};

class TMLWChooseDataPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  static constexpr int kMaxEntries = 5000;

  explicit TMLWChooseDataPageFrame(QWidget *Wizard);
  int GetPreviousPageIndex() override { return -1; }
  int GetNextPageIndex() override;

  // False when the list is full and the entry was left out.
  bool AddEntry(const TMLWEntry &Entry);
  int EntryCount() const { return int(FEntries.size()); }
  const std::vector<TMLWEntry> &Entries() const { return FEntries; }
  // The track ids of every entry in list order, joined by ",".
  QString GetIdList() const;
  void SetDatabaseChosen(bool Database);
  void RemoveSelected();

  QRadioButton *DatabaseRadio() const { return FDatabase; }
  QRadioButton *SelectionRadio() const { return FSelection; }
  QTreeWidget *List() const { return FList; }
  QPushButton *RemoveButton() const { return FRemove; }

private:
  void updateList();

  std::vector<TMLWEntry> FEntries;
  QLabel *FLabel1;
  QLabel *FLabel2;
  QRadioButton *FDatabase;
  QRadioButton *FSelection;
  QTreeWidget *FList;
  QPushButton *FRemove;
};

class TMLWQueryBuilderPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  explicit TMLWQueryBuilderPageFrame(QWidget *Wizard);
  ~TMLWQueryBuilderPageFrame() override;
  int GetPreviousPageIndex() override { return 0; }
  int GetNextPageIndex() override { return 2; }

  TQueryBuilderFrame *QueryBuilderFrame() const { return FFrame; }
  void SaveQuery();
  // Each showing after the first reads the query back from the page's file.
  void PageShown();
  QString GetWhereClause() const;
  const QString &QueryFile() const { return FQueryFile; }

private:
  TQueryBuilderFrame *FFrame;
  QString FQueryFile;
  bool FShownOnce = false;
};

class TMLWResultPageFrame : public TAbstractWizardPageFrame
{
  Q_OBJECT

public:
  enum TTemplateType { ttHTML, ttText, ttOther };

  TMLWResultPageFrame(QWidget *Wizard, IMLWDialog &Dialog, TMLWDataModule &DataModule);
  int GetPreviousPageIndex() override;
  int GetNextPageIndex() override { return TAbstractWizardDialog::kFinishIndex; }

  static TTemplateType TemplateType(const QString &FileName);
  void FillTemplateList(TTemplateType Type, const QString &Select = QString());
  QString SelectedTemplate() const;
  // Makes the report into FileName (WriteFile) or as a preview; false when nothing was made.
  bool MakeReport(QString FileName, bool WriteFile);
  void Preview() { MakeReport(QString(), false); }
  void Browse();
  void Save();
  void EditTemplate();
  bool Saved() const { return FSaved; }
  bool SaveCancelled() const { return FSaveCancelled; }
  void ShowBrowserPanel();
  // The file of the last HTML preview.
  const QString &PreviewFile() const { return FPreviewFile; }

  QRadioButton *HTMLRadio() const { return FTypeHTML; }
  QRadioButton *TextRadio() const { return FTypeText; }
  QRadioButton *OtherRadio() const { return FTypeOther; }
  QListWidget *Templates() const { return FTemplates; }
  QLineEdit *DestinationEdit() const { return FDestination; }
  QPushButton *PreviewButton() const { return FPreview; }
  QPushButton *SaveButton() const { return FSave; }
  // Says where the last save wrote the report; empty before one and after a failed one.
  QLabel *SavedNote() const { return FSavedNote; }
  QWebEngineView *Browser() const { return FBrowser; }
  QPlainTextEdit *Memo() const { return FMemo; }
  QWidget *HTMLResultPanel() const { return FHTMLPanel; }

  // Where the save dialog's choice comes from; empty: the file dialog. Returns an empty text when
  // the user cancelled.
  std::function<QString(const QString &Proposed, const QString &Filter)> ChooseFileName;

private:
  void showHTML(const QString &FileName);
  void showText(const QString &Text);
  QString filterText() const;

  IMLWDialog &FDialog;
  TMLWDataModule &FDataModule;
  QStringList FTemplateFiles;
  QString FTemplatesFolder;
  QString FPreviewFile;
  bool FSaved = false;
  bool FSaveCancelled = false;
  QRadioButton *FTypeHTML;
  QRadioButton *FTypeText;
  QRadioButton *FTypeOther;
  QListWidget *FTemplates;
  QLineEdit *FDestination;
  QPushButton *FBrowse;
  QPushButton *FPreview;
  QPushButton *FSave;
  QPushButton *FEdit;
  QLabel *FPreviewNote;
  QLabel *FSavedNote;
  QWidget *FHTMLPanel;
  QWebEngineView *FBrowser;
  QPlainTextEdit *FMemo;
};

class TMLWDialog : public TAbstractWizardDialog, public IMLWDialog
{
  Q_OBJECT

public:
  TMLWDialog(QWidget *Owner, TAdoConnection &Connection, bool DatabaseMode, bool FileListMode);
  // The wizard for the selected entries of a file list.
  static TMLWDialog *CreateWithSelection(QWidget *Owner, TAdoConnection &Connection, bool DatabaseMode,
                                         bool FileListMode, TVXAContainer *Container);
  ~TMLWDialog() override;

  // Adds the entries in order; past the list's limit the user is told once and the rest left out.
  void AddEntries(const std::vector<TMLWEntry> &Entries);

  bool IsDatabaseChosen() const override;
  bool GetWhereClause(QString &Text) const override;
  bool IsDatabaseMode() const override { return FDatabaseMode; }
  bool IsFileListMode() const override { return FFileListMode; }

  TMLWChooseDataPageFrame *ChoosePage() const { return FChoosePage; }
  TMLWQueryBuilderPageFrame *QueryPage() const { return FQueryPage; }
  TMLWResultPageFrame *ResultPage() const { return FResultPage; }

  void StartWizard() override;

protected:
  void Finish() override;

private:
  bool FDatabaseMode;
  bool FFileListMode;
  TMLWDataModule FDataModule;
  TMLWChooseDataPageFrame *FChoosePage;
  TMLWQueryBuilderPageFrame *FQueryPage;
  TMLWResultPageFrame *FResultPage;
};
