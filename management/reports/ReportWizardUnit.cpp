/*
 * Runs a three-page wizard that turns either a database query or a list of picked files into a
 * report made from a template, which can be previewed or written to disk. The first page decides
 * the source, the second edits the query and keeps it in a temporary XML file, and the third
 * renders. The result page knows the other two only through the dialog, which hands it a WHERE
 * clause. That clause is read from the query file, so the query has to be saved when its page is
 * left, before a report is made.
 */
#include "management/reports/ReportWizardUnit.h"

#include "browser/tracklist/TrackListModelUnit.h"
#include "browser/tracklist/VXAContainerUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "management/reports/ReportDataSetParserUnit.h"
#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "viewkit/QueryBuilderFrameUnit.h"
#include "playlists/SmartPlaylistManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

QString wizardText(int Index) { return TLumoraTranslationEngine::GetInstance().GetReportWizardString(Index); }

// The settings store of the program, or one of the wizard's own when the program has none.
TRegLumora &settings()
{
  // The program's object is looked up on every call, so the fallback store is created only if a
  // call finds none. Later calls without the program object share that same store.
  if (L2Global())
    return L2Global()->Settings();
  static TRegLumora store;
  return store;
}

// Callers append a bare file name to the result, so both sources have to end with a path
// separator.
QString tempFolder() { return L2Global() ? L2Global()->GetTempFolder() : LumoraPaths::PrivateTempFolder(); }

// The preview shows the report's own local files only: nothing is fetched from the network.
class TLocalContentOnly : public QWebEngineUrlRequestInterceptor
{
public:
  using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
  // Allowed schemes are listed, so http, https and whatever else is not named get blocked. "data"
  // has to stay in the list because setHtml(), which shows the start text of the result page,
  // delivers its content as a data: URL. QUrl gives the scheme in lower case, so exact comparison
  // is enough.
  void interceptRequest(QWebEngineUrlRequestInfo &Info) override
  {
    const QString scheme = Info.requestUrl().scheme();
    if (scheme != QLatin1String("file") && scheme != QLatin1String("data") && scheme != QLatin1String("about"))
      Info.block(true);
  }
};

// The file name with the extension; a name that has it already in another letter case keeps it.
QString extensionWith(const QString &FileName, const QString &Extension)
{
  const QFileInfo info(FileName);
  if (info.suffix().compare(Extension, Qt::CaseInsensitive) == 0)
    return FileName;
  // The old suffix is replaced together with its dot: "albums.txt" with "HTML" keeps 10 - 3 - 1 =
  // 6 characters and becomes "albums.HTML". A name without a suffix is kept whole and extended.
  const QString base = info.suffix().isEmpty() ? FileName : FileName.left(FileName.size() - info.suffix().size() - 1);
  return base + QLatin1Char('.') + Extension;
}

} // namespace

// Builds the profile on the first call and returns the same one afterwards. It belongs to the
// application object, which must therefore exist by then, and so it outlives the pages that use
// it, as Qt WebEngine requires.
QWebEngineProfile *ReportPreviewProfile()
{
  static QWebEngineProfile *profile = [] {
    auto *result = new QWebEngineProfile(QStringLiteral(""), qApp);
    // Setting an interceptor does not pass ownership, so the profile is made its parent to keep it
    // alive exactly as long as it is used.
    result->setUrlRequestInterceptor(new TLocalContentOnly(result));
    QWebEngineSettings *web = result->settings();
    // Reports are static pages, so a script carried in by a template or a tag value does not run
    // in the preview.
    web->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    web->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    web->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    web->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    return result;
  }();
  return profile;
}

// ============================================================================ choose page

TMLWChooseDataPageFrame::TMLWChooseDataPageFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("MLWChooseDataPageFrame"))
{
  FLabel1 = new QLabel(QStringLiteral("Creates a report from a stored database search."), this);
  FLabel1->setObjectName(QStringLiteral("Label1"));
  FLabel2 = new QLabel(QStringLiteral("Creates a report of the files listed below."), this);
  FLabel2->setObjectName(QStringLiteral("Label2"));
  FDatabase = new QRadioButton(QStringLiteral("Database"), this);
  FDatabase->setObjectName(QStringLiteral("rdDatabase"));
  FSelection = new QRadioButton(QStringLiteral("Selection"), this);
  FSelection->setObjectName(QStringLiteral("rdSelection"));
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("VST"));
  FList->setHeaderLabels({QStringLiteral("Filename"), QStringLiteral("Path")});
  FList->setRootIsDecorated(false);
  FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FList->setUniformRowHeights(true);
  FRemove = new QPushButton(QStringLiteral("Remove"), this);
  FRemove->setObjectName(QStringLiteral("btnRemove"));
  FRemove->setEnabled(false);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FDatabase);
  layout->addWidget(FLabel1);
  layout->addSpacing(8);
  layout->addWidget(FSelection);
  layout->addWidget(FLabel2);
  layout->addWidget(FList, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(FRemove);
  layout->addLayout(buttons);

  // Listening to one button covers both: sibling radio buttons exclude each other, so choosing the
  // selection also toggles this one.
  connect(FDatabase, &QRadioButton::toggled, this, [this] { updateList(); });
  connect(FList, &QTreeWidget::itemSelectionChanged, this,
          [this] { FRemove->setEnabled(!FList->selectedItems().isEmpty()); });
  connect(FRemove, &QPushButton::clicked, this, &TMLWChooseDataPageFrame::RemoveSelected);
  SetDatabaseChosen(true);
  PageCreated();
}

// The numbers are the positions in which the dialog adds its pages: 1 is the query, 2 the result.
// A file selection needs no query and skips page 1; GetPreviousPageIndex() of the result page
// mirrors this on the way back.
int TMLWChooseDataPageFrame::GetNextPageIndex() { return FDatabase->isChecked() ? 1 : 2; }

void TMLWChooseDataPageFrame::updateList() { FList->setEnabled(!FDatabase->isChecked()); }

void TMLWChooseDataPageFrame::SetDatabaseChosen(bool Database)
{
  (Database ? FDatabase : FSelection)->setChecked(true);
  // Called directly as well, because setChecked() emits no toggled signal when the button already
  // has the wanted state.
  updateList();
}

// Returns false and stores nothing once the limit is reached. Otherwise the entry and its row are
// appended together, which keeps FEntries[i] describing row i of the list; RemoveSelected()
// depends on that.
bool TMLWChooseDataPageFrame::AddEntry(const TMLWEntry &Entry)
{
  if (EntryCount() >= kMaxEntries)
    return false;
  FEntries.push_back(Entry);
  auto *item = new QTreeWidgetItem(FList, {Entry.FileName, Entry.Folder});
  item->setData(0, Qt::UserRole, Entry.DetailId);
  return true;
}

void TMLWChooseDataPageFrame::RemoveSelected()
{
  // The list is taken out and put back whole: removed one by one, every removal had the view and
  // the selection handler walk all the entries again, which took many seconds for a few thousand.
  const QList<QTreeWidgetItem *> selected = FList->selectedItems();
  // A set makes the lookup for every row cheap; searching the selected list each time would grow
  // with the square of the entries.
  const QSet<QTreeWidgetItem *> removed(selected.begin(), selected.end());
  {
    // Holds back the list's signals while rows are moved. The selection handler does not run
    // either, which is why the Remove button is disabled by hand after this block.
    const QSignalBlocker quiet(FList);
    // takeChildren() hands the items over to this code: each must be deleted or given back to the
    // list. They come in row order, so index i still matches FEntries[i].
    const QList<QTreeWidgetItem *> items = FList->invisibleRootItem()->takeChildren();
    QList<QTreeWidgetItem *> keptItems;
    std::vector<TMLWEntry> keptEntries;
    for (qsizetype i = 0; i < items.size(); ++i)
      if (removed.contains(items[i])) {
        delete items[i];
      } else {
        keptItems.append(items[i]);
        keptEntries.push_back(FEntries[size_t(i)]);
      }
    FEntries = std::move(keptEntries);
    FList->addTopLevelItems(keptItems);
  }
  FRemove->setEnabled(false);
  // With nothing left to report on, the wizard falls back to the database source and the selection
  // can no longer be chosen.
  if (FEntries.empty()) {
    SetDatabaseChosen(true);
    FSelection->setEnabled(false);
  }
}

// Joins the ids in list order, so entries 12 and 7 give "12,7". An empty list gives an empty
// string, which the dialog's GetWhereClause() takes as "nothing to report".
QString TMLWChooseDataPageFrame::GetIdList() const
{
  QStringList ids;
  for (const TMLWEntry &entry : FEntries)
    ids << QString::number(entry.DetailId);
  return ids.join(QLatin1Char(','));
}

// ============================================================================ query page

TMLWQueryBuilderPageFrame::TMLWQueryBuilderPageFrame(QWidget *Wizard)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("MLWQueryBuilderPageFrame"))
{
  FFrame = new TQueryBuilderFrame(this);
  FFrame->setObjectName(QStringLiteral("QueryBuilderFrame"));
  TLumoraTranslationEngine::GetInstance().TranslateFrame(FFrame, QStringLiteral("QueryBuilderFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FFrame);
  // The name is fixed for the life of the page: SaveQuery() writes this file, PageShown() and
  // GetWhereClause() read it, and the destructor deletes it.
  FQueryFile = L2Global() ? L2Global()->GetTempFileName(QStringLiteral("xml"), QString())
                          : tempFolder() + TL2Global::NewGUIDString() + QStringLiteral(".xml");
  PageCreated();
}

TMLWQueryBuilderPageFrame::~TMLWQueryBuilderPageFrame() { QFile::remove(FQueryFile); }

void TMLWQueryBuilderPageFrame::SaveQuery()
{
  // A failure is logged and goes no further, because this runs inside the page change, which
  // should still complete.
  try {
    FFrame->SaveQuery(FQueryFile);
  } catch (const std::exception &error) {
    LogMessage(QString::fromUtf8(error.what()), llError);
  }
}

void TMLWQueryBuilderPageFrame::PageShown()
{
  // The first showing only sets the flag and leaves the frame as it was built. Later showings
  // reload the query that was saved when the page was left.
  if (FShownOnce && QFileInfo::exists(FQueryFile)) {
    try {
      FFrame->LoadQuery(FQueryFile);
    } catch (const std::exception &error) {
      LogMessage(QString::fromUtf8(error.what()), llError);
    }
  }
  FShownOnce = true;
}

// Works from the saved file, not from the controls, so edits made since the last SaveQuery() do
// not count. No file or a blank condition yields an empty string, meaning a report without a
// filter; otherwise the condition gets "WHERE " in front.
QString TMLWQueryBuilderPageFrame::GetWhereClause() const
{
  if (!QFileInfo::exists(FQueryFile))
    return QString();
  QString subtracks, condition;
  TQueryLimiter limiter;
  TSmartPlaylistManager::GetWhereClauses(FQueryFile, subtracks, condition, limiter);
  return condition.trimmed().isEmpty() ? QString() : QStringLiteral("WHERE ") + condition;
}

// ============================================================================ result page

TMLWResultPageFrame::TMLWResultPageFrame(QWidget *Wizard, IMLWDialog &Dialog, TMLWDataModule &DataModule)
    : TAbstractWizardPageFrame(Wizard, QStringLiteral("MLWResultPageFrame")), FDialog(Dialog), FDataModule(DataModule)
{
  auto *typeLabel = new QLabel(QStringLiteral("Report type:"), this);
  typeLabel->setObjectName(QStringLiteral("Label3"));
  FTypeHTML = new QRadioButton(QStringLiteral("HTML"), this);
  FTypeHTML->setObjectName(QStringLiteral("rdTypeHTML"));
  FTypeText = new QRadioButton(QStringLiteral("Text"), this);
  FTypeText->setObjectName(QStringLiteral("rdTypeText"));
  FTypeOther = new QRadioButton(QStringLiteral("Other"), this);
  FTypeOther->setObjectName(QStringLiteral("rdTypeOther"));
  auto *templatesLabel = new QLabel(QStringLiteral("Templates:"), this);
  templatesLabel->setObjectName(QStringLiteral("Label4"));
  FTemplates = new QListWidget(this);
  FTemplates->setObjectName(QStringLiteral("lbTemplates"));
  auto *destinationLabel = new QLabel(QStringLiteral("&Destination filename:"), this);
  destinationLabel->setObjectName(QStringLiteral("Label1"));
  FDestination = new QLineEdit(this);
  FDestination->setObjectName(QStringLiteral("DestinationDirectoryEdit"));
  destinationLabel->setBuddy(FDestination);
  FBrowse = new QPushButton(QStringLiteral("Browse"), this);
  FBrowse->setObjectName(QStringLiteral("VXABitBtn2"));
  FPreview = new QPushButton(QStringLiteral("Preview"), this);
  FPreview->setObjectName(QStringLiteral("VXABitBtn1"));
  FSave = new QPushButton(QStringLiteral("Save"), this);
  FSave->setObjectName(QStringLiteral("VXABitBtn3"));
  FEdit = new QPushButton(QStringLiteral("Edit Template"), this);
  FEdit->setObjectName(QStringLiteral("VXABitBtn4"));
  FPreviewNote = new QLabel(QStringLiteral("Only the first 500 files are used in the preview"), this);
  FPreviewNote->setObjectName(QStringLiteral("Label2"));
  FPreviewNote->setWordWrap(true);
  FSavedNote = new QLabel(this);
  FSavedNote->setObjectName(QStringLiteral("SavedNoteLabel"));
  FSavedNote->setWordWrap(true);
  FSavedNote->setTextFormat(Qt::PlainText);
  FHTMLPanel = new QWidget(this);
  FHTMLPanel->setObjectName(QStringLiteral("HTMLResultPanel"));
  FBrowser = new QWebEngineView(FHTMLPanel);
  FBrowser->setObjectName(QStringLiteral("ResultWebBrowser"));
  // The page is created with the preview profile explicitly, as the view's default page would lack
  // the request filter and the settings made there.
  FBrowser->setPage(new QWebEnginePage(ReportPreviewProfile(), FBrowser));
  auto *panelLayout = new QVBoxLayout(FHTMLPanel);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(FBrowser);
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("ResultMemo"));
  FMemo->setReadOnly(true);
  FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  FMemo->hide();

  auto *left = new QVBoxLayout;
  left->addWidget(typeLabel);
  auto *types = new QHBoxLayout;
  types->addWidget(FTypeHTML);
  types->addWidget(FTypeText);
  types->addWidget(FTypeOther);
  left->addLayout(types);
  left->addWidget(templatesLabel);
  left->addWidget(FTemplates, 1);
  left->addWidget(destinationLabel);
  auto *destination = new QHBoxLayout;
  destination->addWidget(FDestination, 1);
  destination->addWidget(FBrowse);
  left->addLayout(destination);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(FPreview);
  buttons->addWidget(FSave);
  buttons->addWidget(FEdit);
  left->addLayout(buttons);
  left->addWidget(FPreviewNote);
  left->addWidget(FSavedNote);
  auto *layout = new QHBoxLayout(this);
  layout->addLayout(left, 2);
  layout->addWidget(FHTMLPanel, 3);
  layout->addWidget(FMemo, 3);

  // clicked, not toggled: FillTemplateList() checks the radio button itself, and setChecked()
  // emits toggled but not clicked, so filling the list does not start another fill.
  connect(FTypeHTML, &QRadioButton::clicked, this, [this] { FillTemplateList(ttHTML); });
  connect(FTypeText, &QRadioButton::clicked, this, [this] { FillTemplateList(ttText); });
  connect(FTypeOther, &QRadioButton::clicked, this, [this] { FillTemplateList(ttOther); });
  connect(FBrowse, &QPushButton::clicked, this, &TMLWResultPageFrame::Browse);
  connect(FPreview, &QPushButton::clicked, this, &TMLWResultPageFrame::Preview);
  connect(FSave, &QPushButton::clicked, this, &TMLWResultPageFrame::Save);
  connect(FEdit, &QPushButton::clicked, this, &TMLWResultPageFrame::EditTemplate);
  // The three commands act on the chosen template: greyed while none is.
  connect(FTemplates, &QListWidget::currentItemChanged, this, [this] {
    for (QPushButton *button : {FPreview, FSave, FEdit})
      button->setEnabled(FTemplates->currentItem() != nullptr);
  });

  FTemplatesFolder = L2Global() ? L2Global()->GetReportWizardTemplateFolder() : QString();
  const QString recent = settings().GetRecentTemplate();
  FTypeHTML->setChecked(true);
  // The recent template, when there is one, overrides the HTML type passed here, so a remembered
  // "list.csv" opens the page with the text templates.
  FillTemplateList(ttHTML, recent);
  // Set once by hand because an empty list never changes its current item, and the handler above
  // would then not run.
  for (QPushButton *button : {FPreview, FSave, FEdit})
    button->setEnabled(FTemplates->currentItem() != nullptr);
  FDestination->setText(settings().GetRecentSavedFilepath());
  FBrowser->setHtml(QStringLiteral("<html><body><h3><font face=\"tahoma, arial\">%1</font></h3></body></html>")
                        .arg(TLumoraTranslationEngine::GetInstance().GetMiscString(139).toHtmlEscaped()));
  PageCreated();
}

int TMLWResultPageFrame::GetPreviousPageIndex() { return FDialog.IsDatabaseChosen() ? 1 : 0; }

// Sorts by extension in any letter case. XML counts as HTML, so such reports are shown in the
// browser panel; "txt" and "csv" go to the text memo, and so does everything under ttOther.
TMLWResultPageFrame::TTemplateType TMLWResultPageFrame::TemplateType(const QString &FileName)
{
  const QString extension = QFileInfo(FileName).suffix().toLower();
  if (extension == QLatin1String("html") || extension == QLatin1String("htm") || extension == QLatin1String("xml"))
    return ttHTML;
  if (extension == QLatin1String("txt") || extension == QLatin1String("csv"))
    return ttText;
  return ttOther;
}

void TMLWResultPageFrame::FillTemplateList(TTemplateType Type, const QString &Select)
{
  // A template to select decides the type itself, since it could not be found in a list filtered
  // for another type.
  if (!Select.isEmpty())
    Type = TemplateType(Select);
  QRadioButton *radio = Type == ttHTML ? FTypeHTML : (Type == ttText ? FTypeText : FTypeOther);
  radio->setChecked(true);
  FTemplates->clear();
  // Runs parallel to the list widget: entry i is the full path of row i. Both are cleared and
  // filled together, and SelectedTemplate() turns the current row into a path through it.
  FTemplateFiles.clear();
  const QString folder = LumoraPaths::WithSlash(FTemplatesFolder);
  if (!FTemplatesFolder.isEmpty()) {
    for (const QString &name : QDir(folder).entryList(QDir::Files, QDir::Unsorted)) {
      if (TemplateType(name) != Type)
        continue;
      FTemplates->addItem(name);
      FTemplateFiles << folder + name;
    }
  }
  // The match is by full path. A template that is gone or lies in another folder gives -1, and the
  // first row is chosen instead; an empty list leaves no current row.
  const int selected = Select.isEmpty() ? -1 : int(FTemplateFiles.indexOf(QDir::cleanPath(Select)));
  if (selected >= 0)
    FTemplates->setCurrentRow(selected);
  else if (FTemplates->count() > 0)
    FTemplates->setCurrentRow(0);
}

QString TMLWResultPageFrame::SelectedTemplate() const
{
  const int row = FTemplates->currentRow();
  return row >= 0 && row < FTemplateFiles.size() ? FTemplateFiles.at(row) : QString();
}

void TMLWResultPageFrame::ShowBrowserPanel()
{
  FHTMLPanel->show();
  FMemo->hide();
}

void TMLWResultPageFrame::showHTML(const QString &FileName)
{
  FBrowser->load(QUrl::fromLocalFile(FileName));
  ShowBrowserPanel();
}

void TMLWResultPageFrame::showText(const QString &Text)
{
  FMemo->setPlainText(Text);
  FMemo->show();
  FHTMLPanel->hide();
}

// Renders the selected template, to FileName or just for display, and shows the result. All
// preconditions are tested before the progress form opens. True means that the report was made and
// shown; only a written one updates the remembered file and template.
bool TMLWResultPageFrame::MakeReport(QString FileName, bool WriteFile)
{
  const QString templateFile = SelectedTemplate();
  if (templateFile.isEmpty())
    return false;
  if (WriteFile && QFileInfo(FileName).fileName().isEmpty()) {
    MessageDlg(wizardText(9), mtWarning, mbOK);
    return false;
  }
  QString where;
  if (!FDialog.GetWhereClause(where)) {
    MessageDlg(QStringLiteral("There are no tracks to report: the list of files is empty."), mtInformation, mbOK);
    return false;
  }
  const bool html = TemplateType(templateFile) == ttHTML;
  // Every way out after this has to close the form again. The error path closes it before its
  // message box, so that the box is not shown together with the progress form.
  TVoidProgressForm::ShowVoidProgressForm(11);
  QString text;
  bool written = false;
  try {
    // Constructed inside the try block because the constructor already reads the template and
    // raises EReportTemplateError when it cannot.
    TMLWDBTemplateParser parser(templateFile, FDataModule.Connection(), this);
    if (WriteFile) {
      written = parser.WriteReport(where, text, FileName);
    } else {
      parser.RenderReport(where, text);
    }
  } catch (const std::exception &error) {
    TVoidProgressForm::CloseVoidProgressForm();
    const QString message = QString::fromUtf8(error.what());
    LogMessage(QStringLiteral("Report from \"%1\": %2").arg(templateFile, message), llError);
    MessageDlg(QStringLiteral("The report could not be made from \"%1\".\n\n%2").arg(templateFile, message), mtError,
               mbOK);
    return false;
  }
  TVoidProgressForm::CloseVoidProgressForm();
  // Writing can also end without an exception and without a file; then nothing is displayed or
  // remembered, and Save() sees a failure.
  if (WriteFile && !written)
    return false;
  if (html) {
    if (WriteFile) {
      showHTML(FileName);
    } else {
      // A file, not setHtml: large previews pass the page size the engine takes in memory.
      FPreviewFile = tempFolder() + QStringLiteral("report-preview.html");
      // The preview name is fixed, so each preview replaces the last one instead of piling up
      // files.
      if (!LumoraFileOps::ReplaceFileContents(FPreviewFile, text.toUtf8())) {
        MessageDlg(QStringLiteral("The preview could not be written to \"%1\".").arg(FPreviewFile), mtError, mbOK);
        return false;
      }
      showHTML(FPreviewFile);
    }
  } else if (WriteFile) {
    QFile file(FileName);
    // The memo shows what is on disk, read back as UTF-8. A file that cannot be opened leaves the
    // memo empty but does not turn the written report into a failure.
    showText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString());
  } else {
    showText(text);
  }
  if (WriteFile) {
    settings().SetRecentSavedFilepath(FileName);
    settings().SetRecentTemplate(templateFile);
  }
  return true;
}

QString TMLWResultPageFrame::filterText() const
{
  if (FTypeHTML->isChecked())
    return QStringLiteral("HTML Files (*.html);;All files (*)");
  if (FTypeText->isChecked())
    return QStringLiteral("Text Files (*.txt);;All files (*)");
  return QStringLiteral("All files (*)");
}

namespace {

// Returns an empty string when the dialog is cancelled. Filter holds entries separated by ";;", so
// "HTML Files (*.html);;All files (*)" becomes two choices.
QString askFileName(QWidget *Parent, const QString &Proposed, const QString &Filter)
{
  QFileDialog dialog(Parent, QStringLiteral("Select a filename"), Proposed);
  dialog.setObjectName(QStringLiteral("SaveDialog"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The wizard asks about an existing file itself, once the extension is settled.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setNameFilters(Filter.split(QStringLiteral(";;")));
  if (!Proposed.isEmpty())
    dialog.selectFile(Proposed);
  return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                 : QString();
}

} // namespace

void TMLWResultPageFrame::Browse()
{
  // ChooseFileName, when set, takes the place of the dialog, here and in Save(); an empty answer
  // counts as a cancel in both.
  const QString chosen = ChooseFileName ? ChooseFileName(FDestination->text(), filterText())
                                        : askFileName(this, FDestination->text(), filterText());
  if (!chosen.isEmpty())
    FDestination->setText(chosen);
}

void TMLWResultPageFrame::Save()
{
  // Both flags are reset before the first return, since Finish() reads them after calling this:
  // cancelled, failed and saved must describe this run and not an earlier one.
  FSaved = false;
  FSaveCancelled = false;
  FSavedNote->clear();
  const QString templateFile = SelectedTemplate();
  if (templateFile.isEmpty())
    return;
  // The report takes its extension from the template. For "list.html" a destination "mine.txt"
  // becomes "mine.HTML", while "mine.html" stays, as the comparison ignores case.
  const QString extension = QFileInfo(templateFile).suffix().toUpper();
  if (!FDestination->text().isEmpty())
    FDestination->setText(extensionWith(FDestination->text(), extension));
  // A name typed or browsed into the destination is the user's answer already; the save dialog
  // asks only when there is none, or when its folder does not exist.
  const QFileInfo typed(FDestination->text().trimmed());
  // The typed name is taken as it is only when it is absolute, is no folder and has an existing
  // parent folder. A bare "list.HTML" is relative and therefore opens the dialog.
  QString chosen = !typed.filePath().isEmpty() && typed.isAbsolute() && !typed.isDir() && typed.absoluteDir().exists()
                       ? typed.filePath()
                   : ChooseFileName ? ChooseFileName(FDestination->text(), filterText())
                                    : askFileName(this, FDestination->text(), filterText());
  if (chosen.isEmpty()) {
    FSaveCancelled = true;
    return;
  }
  // A name from the dialog may lack the extension. It is settled before the test for an existing
  // file, so that the overwrite question concerns the file really written.
  chosen = extensionWith(chosen, extension);
  FDestination->setText(chosen);
  if (QFileInfo::exists(chosen) && MessageDlg(wizardText(7), mtConfirmation, mbYes | mbNo) != mrYes) {
    FSaveCancelled = true;
    return;
  }
  FSaved = MakeReport(chosen, true);
  // The button writes the file without closing the wizard: the page says that it did, and where.
  if (FSaved)
    FSavedNote->setText(QStringLiteral("The report was saved as \"%1\".").arg(QDir::toNativeSeparators(chosen)));
}

void TMLWResultPageFrame::EditTemplate()
{
  const QString templateFile = SelectedTemplate();
  if (templateFile.isEmpty())
    return;
  // VISUAL is tried before EDITOR. The value may carry arguments: "myeditor -n" starts "myeditor"
  // with "-n" and the template path as separate arguments, so spaces in the path need no quoting.
  // If neither is set or starts, the system's handler opens the file.
  for (const char *variable : {"VISUAL", "EDITOR"}) {
    QStringList command = QProcess::splitCommand(qEnvironmentVariable(variable));
    if (command.isEmpty())
      continue;
    const QString program = command.takeFirst();
    if (QProcess::startDetached(program, command << templateFile))
      return;
  }
  LumoraFileOps::OpenDocument(templateFile);
}

// ============================================================================ dialog

TMLWDialog::TMLWDialog(QWidget *Owner, TAdoConnection &Connection, bool DatabaseMode, bool FileListMode)
    : TAbstractWizardDialog(Owner, false, QStringLiteral("MLWDialog")), FDatabaseMode(DatabaseMode),
      FFileListMode(FileListMode), FDataModule(Connection)
{
  setWindowTitle(QStringLiteral("Report Wizard"));
  GetHeaderPanel()->SetTitle(QStringLiteral("Report Wizard"));
  GetHeaderPanel()->SetInfoCaption(
      QStringLiteral("This wizard will help you to create reports using information from your database and tags"));
  FChoosePage = new TMLWChooseDataPageFrame(this);
  FQueryPage = new TMLWQueryBuilderPageFrame(this);
  FResultPage = new TMLWResultPageFrame(this, *this, FDataModule);
  // The order fixes the indexes 0, 1 and 2, which are written as plain numbers in the page frames
  // and throughout this class. Inserting or moving a page means changing all of them.
  AddPage(FChoosePage, wizardText(1), wizardText(2));
  AddPage(FQueryPage, wizardText(3), wizardText(4));
  AddPage(FResultPage, wizardText(5), wizardText(6));
  FChoosePage->SetDatabaseChosen(!FileListMode);
  // The handler takes the page index as the page being entered and CurrentFrame() as the one being
  // left. Going from the query to the result thus saves the query, just before the result page can
  // ask for it.
  OnNextPage = [this](TAbstractWizardDialog *) {
    if (GetPageIndex() == 2 && CurrentFrame() == FQueryPage)
      FQueryPage->SaveQuery();
    if (GetPageIndex() == 1)
      FQueryPage->PageShown();
  };
  // Leaving the result page backwards brings the browser panel back in place of a text report.
  // Entering the query page from there reloads the saved query.
  OnPreviousPage = [this](TAbstractWizardDialog *) {
    if (CurrentFrame() == FResultPage)
      FResultPage->ShowBrowserPanel();
    if (GetPageIndex() == 1)
      FQueryPage->PageShown();
  };
  resize(820, 600);
}

TMLWDialog::~TMLWDialog() = default;

TMLWDialog *TMLWDialog::CreateWithSelection(QWidget *Owner, TAdoConnection &Connection, bool DatabaseMode,
                                            bool FileListMode, TVXAContainer *Container)
{
  auto *dialog = new TMLWDialog(Owner, Connection, DatabaseMode, FileListMode);
  // Without a container the dialog simply starts with an empty file list, and StartWizard() then
  // opens on the query page.
  if (Container) {
    std::vector<TMLWEntry> entries;
    for (const TTrackNode *node : Container->SelectedNodes()) {
      const QString file = TVXAContainer::GetNodeFileName(node);
      const QFileInfo info(file);
      entries.push_back({info.fileName(), info.path(), node->Info.DetailID});
    }
    dialog->AddEntries(entries);
  }
  // Replaces the choice that the constructor made from FileListMode: from here on DatabaseMode
  // alone decides which source is checked.
  dialog->FChoosePage->SetDatabaseChosen(DatabaseMode);
  return dialog;
}

void TMLWDialog::AddEntries(const std::vector<TMLWEntry> &Entries)
{
  for (const TMLWEntry &entry : Entries)
    if (!FChoosePage->AddEntry(entry)) {
      MessageDlg(QStringLiteral("You can not create reports based on the filelist with more then 5000 files. The "
                                "report will contain the first 5000 files."),
                 mtInformation, mbOK);
      // Entries already added stay. Stopping here also keeps the message to a single showing
      // instead of one for each further file.
      break;
    }
}

bool TMLWDialog::IsDatabaseChosen() const { return FChoosePage->DatabaseRadio()->isChecked(); }

// False means that there is nothing to report: the selection is the source and its list is empty.
// True with an empty Text is a valid answer and stands for the whole database, so callers must
// test the result and not the text.
bool TMLWDialog::GetWhereClause(QString &Text) const
{
  if (IsDatabaseChosen()) {
    Text = FQueryPage->GetWhereClause();
    return true;
  }
  const QString ids = FChoosePage->GetIdList();
  if (ids.isEmpty())
    return false;
  // Ids 12 and 7 give "WHERE tblDetail.Detail_ID IN (12,7)". The list is never empty here, as "IN
  // ()" would not be valid SQL in common databases.
  Text = QStringLiteral("WHERE tblDetail.Detail_ID IN (%1)").arg(ids);
  return true;
}

void TMLWDialog::StartWizard()
{
  // An empty list or database mode goes straight to the query; a given file list goes straight to
  // the result. The source page is opened first only when neither mode is set and there are
  // entries.
  if (FChoosePage->EntryCount() == 0 || FDatabaseMode)
    SetPageIndex(1);
  else if (FFileListMode)
    SetPageIndex(2);
  else
    SetPageIndex(0);
  TAbstractWizardDialog::StartWizard();
  // Marks the query page as shown, so that coming back to it later reloads the saved query.
  if (GetPageIndex() == 1)
    FQueryPage->PageShown();
}

// Closes the dialog only when a report was saved or the user declines to save one. A cancelled or
// failed save, or any answer other than yes or no, returns to the result page with the wizard
// still open.
void TMLWDialog::Finish()
{
  if (!FResultPage->Saved()) {
    const int answer = MessageDlg(QStringLiteral("You haven't saved your report, do you want to do it now?"),
                                  mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
      FResultPage->Save();
      if (FResultPage->SaveCancelled() || !FResultPage->Saved()) {
        GotoPage(2);
        return;
      }
    } else if (answer != mrNo) {
      GotoPage(2);
      return;
    }
  }
  done(QDialog::Accepted);
}
