/*
 * Lets the user edit an album browser template on three pages: sorting and grouping, visual
 * fields, and the active field. LoadTemplate reads a file and hands its record to ShowRecord,
 * which sets the controls; SelectedRecord reads the controls back and SaveTemplate writes the
 * result. FFileName and FDescription name the template that OK will write, so a successful load or
 * save redirects OK to another file. The grouping and sort values are also remembered as loaded,
 * because a caption alone cannot tell a sort-order column from its name column. Files are chosen
 * through a callback that has to be installed with SetTemplateDialog.
 */
#include "browser/album/AlbumBrowserSortFormUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"
#include "viewkit/ColumnTranslatorUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace AlbumBrowserSortFormUnit_cpp {

// Holds the one file chooser shared by all instances of the dialog. It is empty until
// SetTemplateDialog is called, so it has to be tested before each use; calling an empty
// std::function throws.
TAlbumBrowserSortForm::TTemplateDialog &templateDialog()
{
  static TAlbumBrowserSortForm::TTemplateDialog dialog;
  return dialog;
}

// The captions sorted once, with the entry for "no value" on top (named where a blank would leave
// the user guessing what it means).
QComboBox *captionList(QWidget *Parent, const QString &Name, const QString &List,
                       const QString &EmptyCaption = QString())
{
  auto *box = new QComboBox(Parent);
  box->setObjectName(Name);
  QStringList captions = List.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  captions.sort(Qt::CaseInsensitive);
  // Added after the sort and before the captions, so that it is index 0 whatever its text.
  // chosenCaption and selectCaption both rely on that position.
  box->addItem(EmptyCaption);
  box->addItems(captions);
  return box;
}

// The caption chosen in a list; the top entry stands for no value.
QString chosenCaption(const QComboBox *Box) { return Box->currentIndex() <= 0 ? QString() : Box->currentText(); }

// The sort-order columns are not offered in the lists: they show under the field they order by
// (the album or artist name), which is what the user picked when "Use Sort Order" mapped them.
QString sortOrderFieldOf(const QString &Value)
{
  if (Value.compare(QLatin1String("tblAlbums.AlbumSortOrder"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.AlbumName");
  if (Value.compare(QLatin1String("tblAlbums.ArtistSortOrder"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("tblAlbums.AlbumArtist");
  return Value;
}

// The value's own caption wins; the name column is tried only when there is none.
// "tblAlbums.AlbumSortOrder" without a caption is therefore shown with the caption of
// "tblAlbums.AlbumName".
template <typename TTranslator> QString sortCaptionOf(const TTranslator &Translator, const QString &Value)
{
  const QString caption = Translator.GetCaption(Value);
  return caption.isEmpty() ? Translator.GetCaption(sortOrderFieldOf(Value)) : caption;
}

// The value of a list: the value shown when the dialog opened while its caption is still chosen
// (so that OK keeps a sort-order column), else the chosen caption's value.
template <typename TTranslator>
QString chosenValue(const TTranslator &Translator, const QComboBox *Box, const QString &Shown)
{
  const QString caption = chosenCaption(Box);
  // If "tblAlbums.AlbumSortOrder" was loaded and its list still shows the album name's caption,
  // the sort-order column is returned. Going by the caption alone would give the plain name column
  // and change the template on OK. The top entry has no caption and goes to the translator as an
  // empty string.
  if (!caption.isEmpty() && caption == sortCaptionOf(Translator, Shown))
    return Shown;
  return Translator.GetField(caption);
}

void selectCaption(QComboBox *Box, const QString &Caption)
{
  // MatchFixedString compares without regard to case. A caption that is not in the list gives -1
  // and falls back to the top entry, so an unknown field shows as no value.
  const int index = Caption.isEmpty() ? 0 : Box->findText(Caption, Qt::MatchFixedString);
  Box->setCurrentIndex(index < 0 ? 0 : index);
}

// Null while there is no global object; the callers check for that and carry on without settings.
TRegLumora *sortSettings() { return L2Global() ? &L2Global()->Settings() : nullptr; }

} // namespace AlbumBrowserSortFormUnit_cpp

using namespace AlbumBrowserSortFormUnit_cpp;

void TAlbumBrowserSortForm::SetTemplateDialog(TTemplateDialog Dialog) { templateDialog() = std::move(Dialog); }

// Builds the pages and buttons first and loads the active template last, since LoadTemplate sets
// controls that must exist by then.
TAlbumBrowserSortForm::TAlbumBrowserSortForm(QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("AlbumBrowserSortForm"))
{
  setWindowTitle(QStringLiteral("Album Sorting and Grouping"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Album Sorting and Grouping"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("How the album browser groups, sorts and labels its albums."));
  resize(520, 470);
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 72, 8, 8);
  FPages = new QTabWidget(this);
  outer->addWidget(FPages, 1);

  // Makes the pair of direction buttons for one slot: slot 0 belongs to the grouping, slots 1 to 3
  // to the three sort fields. ShowRecord and SelectedRecord use the same numbering.
  const auto direction = [this](QGroupBox *Box, QGridLayout *Grid, int Row, int Slot) {
    FAscending[Slot] = new QRadioButton(QStringLiteral("Ascending"), Box);
    FDescending[Slot] = new QRadioButton(QStringLiteral("Descending"), Box);
    FAscending[Slot]->setObjectName(QStringLiteral("Ascending%1RadioButton").arg(Slot));
    FDescending[Slot]->setObjectName(QStringLiteral("Descending%1RadioButton").arg(Slot));
    // Radio buttons exclude each other among the children of one parent, and adding them to this
    // layout moves them into the pair widget. Left directly in the sort box, the six buttons of
    // the three rows would form one group with a single choice.
    auto *pair = new QWidget(Box);
    auto *pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->addWidget(FAscending[Slot]);
    pairLayout->addWidget(FDescending[Slot]);
    Grid->addWidget(pair, Row, 2);
  };

  auto *sorting = new QWidget(FPages);
  auto *sortingLayout = new QVBoxLayout(sorting);
  auto *groupBox = new QGroupBox(QStringLiteral(" Grouping "), sorting);
  auto *groupGrid = new QGridLayout(groupBox);
  FGrouping = captionList(groupBox, QStringLiteral("GroupingComboBox"), TAlbumTableTranslator::GetFieldList(),
                          QStringLiteral("(No Grouping)"));
  groupGrid->addWidget(new QLabel(QStringLiteral("Group By:"), groupBox), 0, 0);
  groupGrid->addWidget(FGrouping, 0, 1);
  direction(groupBox, groupGrid, 0, 0);
  groupGrid->setColumnStretch(1, 1);
  sortingLayout->addWidget(groupBox);
  auto *sortBox = new QGroupBox(QStringLiteral(" Sort "), sorting);
  auto *sortGrid = new QGridLayout(sortBox);
  const char *labels[] = {"Sort By:", "Then By:", "Then By:"};
  for (int i = 0; i < 3; ++i) {
    FSorts[i] = captionList(sortBox, QStringLiteral("Sort%1ComboBox").arg(i + 1),
                            TAlbumColumnTranslator::GetFieldList(), QStringLiteral("(None)"));
    sortGrid->addWidget(new QLabel(QLatin1String(labels[i]), sortBox), i, 0);
    sortGrid->addWidget(FSorts[i], i, 1);
    // The row counts from 0 but the slot from 1, as slot 0 is taken by the grouping.
    direction(sortBox, sortGrid, i, i + 1);
  }
  sortGrid->setColumnStretch(1, 1);
  sortingLayout->addWidget(sortBox);
  sortingLayout->addStretch(1);
  // The doubled ampersand shows as one; a single one would mark a shortcut key.
  FPages->addTab(sorting, QStringLiteral("Sorting && Grouping"));

  auto *visual = new QWidget(FPages);
  auto *visualLayout = new QGridLayout(visual);
  const char *notes[] = {"32*32, 64*64, 96*96 and 128*128 pixels", "64*64, 96*96 and 128*128 pixels",
                         "96*96 and 128*128 pixels", "128*128 pixels"};
  // Index into the notes for each field. It mirrors the lines that LayoutAlbumTile creates: field
  // 6, for example, is index 5 with note 2, and its line appears from size 96 on.
  const int noteOfField[] = {0, 0, 1, 1, 1, 2, 3, 3};
  for (int i = 0; i < 8; ++i) {
    FFields[i] =
        captionList(visual, QStringLiteral("Field%1ComboBox").arg(i + 1), TAlbumVisualFieldTranslator::GetFieldList());
    visualLayout->addWidget(
        new QLabel(i == 0 ? QStringLiteral("Field 1 (bold)") : QStringLiteral("Field %1").arg(i + 1), visual), i, 0);
    visualLayout->addWidget(FFields[i], i, 1);
    auto *note = new QLabel(QLatin1String(notes[noteOfField[i]]), visual);
    // Disabled only to show the note in the greyed text colour.
    note->setEnabled(false);
    visualLayout->addWidget(note, i, 2);
  }
  visualLayout->setColumnStretch(1, 1);
  // The empty row below the eight fields takes the spare height, which keeps the fields together
  // at the top.
  visualLayout->setRowStretch(8, 1);
  FPages->addTab(visual, QStringLiteral("Visual Fields"));

  auto *activePage = new QWidget(FPages);
  auto *activeLayout = new QFormLayout(activePage);
  FActive = captionList(activePage, QStringLiteral("ActiveFieldComboBox"), TAlbumActiveFieldTranslator::GetFieldList());
  activeLayout->addRow(QStringLiteral("Active Field:"), FActive);
  auto *explanation = new QLabel(
      QStringLiteral(
          "The active field is used to match results when an incremental search is performed in the Album Browser."),
      activePage);
  explanation->setWordWrap(true);
  activeLayout->addRow(explanation);
  FPages->addTab(activePage, QStringLiteral("Active Field"));

  auto *buttons = new QHBoxLayout;
  auto *load = new QPushButton(QStringLiteral("Load..."), this);
  load->setObjectName(QStringLiteral("LoadButton"));
  load->setToolTip(QStringLiteral("Load a template"));
  auto *save = new QPushButton(QStringLiteral("Save..."), this);
  save->setObjectName(QStringLiteral("SaveButton"));
  save->setToolTip(QStringLiteral("Save the current template"));
  auto *ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(load);
  buttons->addWidget(save);
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  connect(load, &QPushButton::clicked, this, &TAlbumBrowserSortForm::LoadTemplateActionExecute);
  connect(save, &QPushButton::clicked, this, &TAlbumBrowserSortForm::SaveTemplateActionExecute);
  connect(ok, &QPushButton::clicked, this, &TAlbumBrowserSortForm::Confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  DialogCreated();

  TRegLumora *settings = sortSettings();
  // Without settings, or without an active template, the name is empty and LoadTemplate falls back
  // to its default file name.
  LoadTemplate(settings ? settings->GetActiveAlbumBrowserTemplate() : QString());
}

// Makes the file the current template: the controls, the header caption and the name that OK
// writes to all follow it. The active template in the settings stays as it is until Confirm.
void TAlbumBrowserSortForm::LoadTemplate(const QString &File)
{
  TAlbumBrowserTemplate file;
  file.LoadFromFile(File, true);
  // Without an active template the dialog's template lives in the template folder, never in
  // whatever the current folder is.
  const QString folder = L2Global() ? L2Global()->GetAlbumBrowserTemplateFolder() : QString();
  // The folder and the file name are joined as they are, so the folder has to end in a separator.
  FFileName = File.isEmpty() ? folder + QStringLiteral("default.xml") : File;
  FDescription = file.Description.isEmpty() ? QStringLiteral("Default") : file.Description;
  // The caption is put together as, for example, "Template: Default".
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("%1: %2").arg(TAlbumBrowserHelper::AlbumViewText(25, "Template"), FDescription));
  ShowRecord(file.GetTemplateRecord());
}

// Sets every control from the record and remembers the raw grouping and sort values for
// chosenValue. Both must be set together: a remembered value from another template could be
// returned for a caption that happens to match.
void TAlbumBrowserSortForm::ShowRecord(const TAlbumBrowserTemplateRecord &Record)
{
  FShownGrouping = Record.Grouping;
  selectCaption(FGrouping, sortCaptionOf(TAlbumTableTranslator(), Record.Grouping));
  const QString *sorts[] = {&Record.Sort1, &Record.Sort2, &Record.Sort3};
  // Ordered by slot, with the grouping first, to match the radio button arrays.
  const bool directions[] = {Record.GroupingAscending, Record.Sort1Ascending, Record.Sort2Ascending,
                             Record.Sort3Ascending};
  const TAlbumColumnTranslator columns;
  for (int i = 0; i < 3; ++i) {
    FShownSorts[i] = *sorts[i];
    selectCaption(FSorts[i], sortCaptionOf(columns, *sorts[i]));
  }
  // Only the wanted button is checked; its partner in the same pair is cleared by the exclusion
  // between them.
  for (int i = 0; i < 4; ++i)
    (directions[i] ? FAscending[i] : FDescending[i])->setChecked(true);
  const TAlbumVisualFieldTranslator visual;
  for (int i = 0; i < 8; ++i) {
    // Declared inside the loop so that it starts empty for each field and cannot carry over the
    // previous caption. An empty one selects the top entry.
    QString caption;
    visual.GetCaption(Record.VisualFields[size_t(i)], caption);
    selectCaption(FFields[i], caption);
  }
  selectCaption(FActive, TAlbumActiveFieldTranslator().GetCaption(Record.ActiveField));
}

// The reverse of ShowRecord. Grouping and sorts go through chosenValue, because their top entries
// show a text such as "(None)" that is no field caption and because sort-order columns have to
// survive.
TAlbumBrowserTemplateRecord TAlbumBrowserSortForm::SelectedRecord() const
{
  TAlbumBrowserTemplateRecord record;
  record.Grouping = chosenValue(TAlbumTableTranslator(), FGrouping, FShownGrouping);
  record.GroupingAscending = FAscending[0]->isChecked();
  const TAlbumColumnTranslator columns;
  QString *sorts[] = {&record.Sort1, &record.Sort2, &record.Sort3};
  bool *directions[] = {&record.Sort1Ascending, &record.Sort2Ascending, &record.Sort3Ascending};
  for (int i = 0; i < 3; ++i) {
    *sorts[i] = chosenValue(columns, FSorts[i], FShownSorts[i]);
    *directions[i] = FAscending[i + 1]->isChecked();
  }
  const TAlbumVisualFieldTranslator visual;
  // The top entry of these lists is blank, so the current text can be used directly and is empty
  // when no field is chosen. The same holds for the active field below.
  for (int i = 0; i < 8; ++i)
    record.VisualFields[size_t(i)] = quint8(visual.GetCode(FFields[i]->currentText()));
  record.ActiveField = TAlbumActiveFieldTranslator().GetField(FActive->currentText());
  return record;
}

// Writes what the controls show at this moment, not the record that was loaded. It catches nothing
// itself; both callers handle a std::exception from the write.
void TAlbumBrowserSortForm::SaveTemplate(const QString &File, const QString &Description)
{
  TAlbumBrowserTemplate::SaveToFile(File, Description, SelectedRecord());
}

void TAlbumBrowserSortForm::LoadTemplateActionExecute()
{
  QString file, description;
  // The first argument tells the chooser whether to load (false) or save (true). If it is not
  // installed or returns false, the controls and the current template stay untouched.
  if (templateDialog() && templateDialog()(false, file, description))
    LoadTemplate(file);
}

void TAlbumBrowserSortForm::SaveTemplateActionExecute()
{
  // Works on copies, which the chooser receives as its starting values and may change. The members
  // are replaced only after the write has succeeded, so a cancelled or failed save leaves OK
  // pointing at the earlier file.
  QString file = FFileName, description = FDescription;
  if (!templateDialog() || !templateDialog()(true, file, description))
    return;
  try {
    SaveTemplate(file, description);
  } catch (const std::exception &Error) {
    MessageDlg(QString::fromLocal8Bit(Error.what()), mtError, mbOK);
    return;
  }
  FFileName = file;
  FDescription = description;
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("%1: %2").arg(TAlbumBrowserHelper::AlbumViewText(25, "Template"), FDescription));
}

// Runs for OK. The file is written first; if that fails, the message appears, the dialog stays
// open with the user's choices, and the settings keep the former active template.
void TAlbumBrowserSortForm::Confirm()
{
  try {
    SaveTemplate(FFileName, FDescription);
  } catch (const std::exception &Error) {
    MessageDlg(QString::fromLocal8Bit(Error.what()), mtError, mbOK);
    return;
  }
  // Also needed when only the file's content has changed hands through Load or Save: this is the
  // step that makes the current file the active template.
  if (TRegLumora *settings = sortSettings())
    settings->SetActiveAlbumBrowserTemplate(FFileName);
  accept();
}

// Blocks until the dialog closes. True means that the template was written and, where settings
// exist, made active, so the caller knows when to read it again. After Cancel it is false, though
// a file written with Save remains.
bool TAlbumBrowserSortForm::Execute(QWidget *Parent)
{
  TAlbumBrowserSortForm form(Parent);
  return form.exec() == QDialog::Accepted;
}
