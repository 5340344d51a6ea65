/*
 * Lets the user pick a folder in a tree, or create one, and hands the choice back to the caller.
 * TVXAFolderDialog keeps the options and captions between runs; its Execute builds a
 * TVXAFolderDialogForm, applies them, runs it modally and copies the results back. Inside the form
 * the tree's current item determines the selection, and the status text and buttons follow it.
 * Captions are "code=text" lists, searched with a code derived from the system locale.
 */
#include "ui/dialogs/VXAFolderDialog.h"

#include "core/text/L2TranslationUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace {

// One row of built-in texts per language. A code finds its row by its last two characters, so
// "0407", "0807" and "0C07" share the row "07".
struct TLanguageCaption
{
  const char *Language; // the first two letters of the language codes below
  const char *NewFolder;
  const char *CurrentFolder;
};

// The languages the dialog speaks itself, and the codes that use each.
constexpr TLanguageCaption LanguageCaptions[] = {
    {"09", "New folder", "Current folder:"},        {"06", "Ny mappe", "Aktuel mappe:"},
    {"07", "Neuer Ordner", "Aktueller Ordner:"},    {"0C", "Nouveau dossier", "Dossier actuel :"},
    {"10", "Nuova cartella", "Cartella corrente:"}, {"13", "Nieuwe map", "Huidige map:"},
    {"15", "Nowy folder", "Bieżący folder:"},       {"16", "Nova pasta", "Pasta atual:"},
};
// A code whose ending has no row above would get no entry, and its users would see the Default
// text.
constexpr const char *LanguageCodes[] = {"0009", "0406", "0407", "0409", "040C", "0410", "0413", "0415", "0416", "0807",
                                         "0809", "080C", "0810", "0C07", "0C09", "0C0C", "1007", "1009", "100C", "1407",
                                         "1409", "140C", "1809", "180C", "1C09", "2009", "2809", "2C09"};

// Produces entries such as "040C=Nouveau dossier", with the Default entry first. The texts are
// decoded as UTF-8 because the Polish ones hold letters outside Latin-1.
QStringList defaultCaptions(bool NewFolder)
{
  QStringList list{QStringLiteral("Default=") + (NewFolder ? "New folder" : "Current folder:")};
  for (const char *code : LanguageCodes) {
    const QString language = QString::fromLatin1(code).right(2);
    for (const TLanguageCaption &caption : LanguageCaptions)
      if (language == QLatin1String(caption.Language))
        list << QString::fromLatin1(code) + QLatin1Char('=') +
                    QString::fromUtf8(NewFolder ? caption.NewFolder : caption.CurrentFolder);
  }
  return list;
}

} // namespace

// Tries the language code, then "Default", then the first entry whatever its key. An entry that is
// present but empty, such as "0409=", counts as found and ends the search. Text after the first
// "=" is kept whole, so "0409=A=B" gives "A=B".
QString ChooseFolderDialogCaption(const QStringList &Captions, const QString &LanguageCode)
{
  auto valueOf = [&](const QString &Key) -> std::optional<QString> {
    for (const QString &entry : Captions)
      if (entry.section(QLatin1Char('='), 0, 0).compare(Key, Qt::CaseInsensitive) == 0)
        return entry.section(QLatin1Char('='), 1);
    return std::nullopt;
  };
  if (auto value = valueOf(LanguageCode))
    return *value;
  if (auto value = valueOf(QStringLiteral("Default")))
    return *value;
  return Captions.isEmpty() ? QString() : Captions.first().section(QLatin1Char('='), 1);
}

QString FolderDialogLanguageCode()
{
  static const QHash<QString, QString> codes{
      {"da_DK", "0406"}, {"de_DE", "0407"}, {"en_US", "0409"}, {"fr_FR", "040C"}, {"it_IT", "0410"}, {"nl_NL", "0413"},
      {"pl_PL", "0415"}, {"pt_BR", "0416"}, {"de_CH", "0807"}, {"en_GB", "0809"}, {"fr_BE", "080C"}, {"it_CH", "0810"},
      {"de_AT", "0C07"}, {"en_AU", "0C09"}, {"fr_CA", "0C0C"}, {"de_LU", "1007"}, {"en_CA", "1009"}, {"fr_CH", "100C"},
      {"de_LI", "1407"}, {"en_NZ", "1409"}, {"fr_LU", "140C"}, {"en_IE", "1809"}, {"fr_MC", "180C"}, {"en_ZA", "1C09"},
      {"en_JM", "2009"}, {"en_BZ", "2809"}, {"en_TT", "2C09"}};
  // A locale not listed, such as es_ES, gives "0000", which has no built-in entry and so leads to
  // the Default caption.
  return codes.value(QLocale::system().name(), QStringLiteral("0000"));
}

TVXAFolderDialogForm::TVXAFolderDialogForm(QWidget *Parent, const QString &Title, const QString &NewFolderCaption)
    : QDialog(Parent), FNewFolderCaption(NewFolderCaption)
{
  setWindowTitle(Title);
  FModel = new QFileSystemModel(this);
  FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  FModel->setRootPath(QStringLiteral("/"));
  FPlaces = new QComboBox(this);
  QStringList roots{QDir::homePath(), QStringLiteral("/")};
  for (const QStorageInfo &volume : QStorageInfo::mountedVolumes())
    if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
      roots << volume.rootPath();
  // Filled before currentTextChanged is connected, so the tree's first root has to be set by hand
  // below.
  FPlaces->addItems(roots);
  FTree = new QTreeView(this);
  FTree->setModel(FModel);
  for (int column = 1; column < FModel->columnCount(); ++column)
    FTree->hideColumn(column);
  FTree->header()->hide();
  FTree->setRootIndex(FModel->index(roots.first()));
  FStatus = new QLabel(this);
  FStatus->setObjectName(QStringLiteral("StatusLabel"));
  FNewFolderButton = new QPushButton(NewFolderCaption, this);
  FNewFolderButton->setMinimumSize(75, 23);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  FOkButton = buttons->button(QDialogButtonBox::Ok);
  auto *row = new QHBoxLayout;
  row->addWidget(FNewFolderButton);
  row->addStretch();
  row->addWidget(buttons);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FPlaces);
  layout->addWidget(FTree, 1);
  layout->addWidget(FStatus);
  layout->addLayout(row);
  resize(360, 420);
  connect(FPlaces, &QComboBox::currentTextChanged, this,
          [this](const QString &Root) { FTree->setRootIndex(FModel->index(Root)); });
  // The selection model exists only once setModel has run, and another setModel would replace it
  // and leave this connection on the old one.
  connect(FTree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TVXAFolderDialogForm::selectionChanged);
  connect(FNewFolderButton, &QPushButton::clicked, this, &TVXAFolderDialogForm::askNewFolder);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  updateButtons();
}

// Returns false and leaves the selection alone when Folder is empty, missing or not a directory,
// which lets Execute try a second candidate.
bool TVXAFolderDialogForm::SelectFolder(const QString &Folder)
{
  if (Folder.isEmpty() || !QFileInfo(Folder).isDir())
    return false;
  const QString path = QDir::cleanPath(QFileInfo(Folder).absoluteFilePath());
  // Show the place that holds the folder, so that it can be seen in the tree.
  for (int i = FPlaces->count() - 1; i >= 0; --i) {
    const QString root = FPlaces->itemText(i);
    // The added slash makes the match end at a folder boundary: root "/data" holds "/data/x" but
    // not "/database". The root "/" already ends in one and is not doubled.
    if (path == root || path.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'))) {
      if (root.size() > 1 || FPlaces->currentText() == QLatin1String("/") || i == FPlaces->count() - 1) {
        FPlaces->setCurrentIndex(i);
        break;
      }
    }
  }
  const QModelIndex index = FModel->index(path);
  if (!index.isValid())
    return false;
  // A change of the current item runs selectionChanged at once, which updates the status text. No
  // signal comes when the item was already current, so the selection and buttons are also set
  // directly below.
  FTree->setCurrentIndex(index);
  FTree->scrollTo(index);
  FSelection = path;
  updateButtons();
  return true;
}

void TVXAFolderDialogForm::selectionChanged()
{
  FSelection = FModel->filePath(FTree->currentIndex());
  QString shown = FSelection;
  // 23 + 3 + 24 = 50, so a shortened path fills the limit exactly; one of 80 characters loses its
  // middle 33. Only the displayed text is cut, FSelection keeps the full path.
  if (shown.size() > 50)
    shown = shown.left(23) + QStringLiteral("...") + shown.right(24);
  FStatus->setText(FLabelCaption.isEmpty() || shown.isEmpty() ? shown : FLabelCaption + QLatin1Char(' ') + shown);
  updateButtons();
}

// Only stores the caption; the label shows it at the next selection change, so Execute sets it
// before selecting the first folder.
void TVXAFolderDialogForm::SetLabelCaption(const QString &Caption) { FLabelCaption = Caption; }

void TVXAFolderDialogForm::updateButtons()
{
  FOkButton->setEnabled(!FSelection.isEmpty());
  FNewFolderButton->setEnabled(FNewFolderEnabled && !FSelection.isEmpty());
}

// An empty name or selection fails silently, the other failures with a warning. The test for ".."
// matches anywhere in the name, so "a..b" is refused too.
bool TVXAFolderDialogForm::CreateNewFolder(const QString &Name)
{
  if (Name.isEmpty() || FSelection.isEmpty())
    return false;
  // A name never climbs out of the selected folder.
  if (Name.contains(QLatin1String("..")) || QDir::isAbsolutePath(Name)) {
    QMessageBox::warning(this, FNewFolderCaption, tr("The directory or file cannot be created."));
    return false;
  }
  const QString path = QDir::cleanPath(FSelection + QLatin1Char('/') + Name);
  // mkpath creates missing levels, so "a/b" makes both, and it succeeds for a folder that already
  // exists, which is then simply selected.
  if (!QDir().mkpath(path)) {
    QMessageBox::warning(this, FNewFolderCaption, tr("The directory or file cannot be created."));
    return false;
  }
  return SelectFolder(path);
}

void TVXAFolderDialogForm::askNewFolder()
{
  bool ok = false;
  const QString name =
      QInputDialog::getText(this, FNewFolderCaption, FNewFolderCaption, QLineEdit::Normal, QString(), &ok);
  if (ok && !name.isEmpty())
    CreateNewFolder(name);
}

void TVXAFolderDialogForm::ShowFilterCombo(const QStringList &Filters, int Index)
{
  FNewFolderButton->hide();
  auto *label = new QLabel(GetMiscString(70), this);
  FFilterCombo = new QComboBox(this);
  FFilterCombo->addItems(Filters);
  FFilterCombo->setCurrentIndex(Index);
  FFilterCombo->setMinimumWidth(115);
  auto *row = new QHBoxLayout;
  row->addWidget(label);
  row->addWidget(FFilterCombo, 1);
  // Inserts before the last item, the button row: with the constructor's four items the new row
  // gets index 3, below the status label. The cast relies on the constructor having installed a
  // QVBoxLayout.
  static_cast<QVBoxLayout *>(layout())->insertLayout(layout()->count() - 1, row);
}

void TVXAFolderDialogForm::ShowRecurseBox(bool Checked)
{
  FRecurseBox = new QCheckBox(GetMiscString(69), this);
  FRecurseBox->setChecked(Checked);
  // Going in at the top shifts the other items by one; ShowFilterCombo counts from the end, so the
  // two can be called in either order.
  static_cast<QVBoxLayout *>(layout())->insertWidget(0, FRecurseBox);
}

void TVXAFolderDialogForm::SetNewFolderVisible(bool Visible) { FNewFolderButton->setVisible(Visible); }

TVXAFolderDialog::TVXAFolderDialog(QObject *Owner)
    : QObject(Owner), FLabelCaptions(defaultCaptions(false)), FNewFolderCaptions(defaultCaptions(true))
{}

// FFilterIndex is the position in the combo filled from FFilters, so FFiltersExt must keep the
// same order. An index out of range, including the -1 of an empty combo, gives an empty string.
QString TVXAFolderDialog::Filter() const
{
  return FFilterIndex >= 0 && FFilterIndex < FFiltersExt.size() ? FFiltersExt.at(FFilterIndex) : QString();
}

bool TVXAFolderDialog::Execute(QWidget *Parent)
{
  // An owner that is not a widget leaves Parent null, and the form then opens without a parent.
  if (!Parent)
    Parent = qobject_cast<QWidget *>(parent());
  const QString code = FolderDialogLanguageCode();
  const QString caption = ChooseFolderDialogCaption(FLabelCaptions, code);
  // The built-in caption ("Current folder:") names the chosen folder below the tree; a caption of
  // the caller's own is the window's title.
  const bool label = caption == ChooseFolderDialogCaption(defaultCaptions(false), code);
  TVXAFolderDialogForm form(Parent, label ? QStringLiteral("Browse for Folder") : caption,
                            ChooseFolderDialogCaption(FNewFolderCaptions, code));
  if (label)
    form.SetLabelCaption(caption);
  if (FExtendedControlType == ectFilterCombo)
    form.ShowFilterCombo(FFilters, FFilterIndex);
  else
    form.SetNewFolderVisible(FNewFolderVisible);
  form.SetNewFolderEnabled(FNewFolderEnabled);
  if (FRecurseVisible)
    form.ShowRecurseBox(FRecurse);
  if (!form.SelectFolder(FFolder))
    form.SelectFolder(FLastSelected);
  // Connected after the initial values are set, so only later changes are written back. They are
  // stored as they happen and therefore survive a cancelled dialog, unlike FFolder.
  if (form.FilterCombo())
    connect(form.FilterCombo(), &QComboBox::currentIndexChanged, this, [this](int Index) { FFilterIndex = Index; });
  if (form.RecurseBox())
    connect(form.RecurseBox(), &QCheckBox::toggled, this, [this](bool Checked) { FRecurse = Checked; });
  // Handlers receive the form fully set up, with its starting folder already selected, before it
  // is run.
  emit Initialized(&form);
  // The current item changes on the mouse press, before clicked arrives, so CurrentSelection is
  // already up to date here. Moving by keyboard does not emit this signal.
  connect(form.findChild<QTreeView *>(), &QTreeView::clicked, this,
          [this, &form] { emit SelectionChanged(&form, form.CurrentSelection()); });
  const bool chosen = form.exec() == QDialog::Accepted && !form.CurrentSelection().isEmpty();
  // Remembered even after Cancel, so the next run can start there if FFolder is not an existing
  // folder.
  if (!form.CurrentSelection().isEmpty())
    FLastSelected = form.CurrentSelection();
  if (chosen)
    FFolder = form.CurrentSelection();
  return chosen;
}
