/*
 * Runs one modal dialog that either picks a saved template or names a new one, and maps each
 * template kind to its folder. ExecuteLoad and ExecuteSave both go through run, which prefills the
 * description, shows the dialog and copies the results out only on OK. The constructor fills the
 * visible list and FFiles from the same call, so a list row is also an index into FFiles, and
 * ChosenFile relies on that when loading. When saving, the file name is built from the description
 * instead.
 */
#include "tagtools/SaveWizardTemplateDialogUnit.h"

#include "core/L2GlobalUnit.h"
#include "core/TemplateParserUnit.h"
#include "core/VXAClassHelperUnit.h"
#include "ui/VXAHeaderPanelUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace {

int run(int Kind, bool Saving, QString &FileName, const QString &Folder, QString &Description)
{
  TSaveWizardTemplateDialogForm dialog(Kind, Saving, Folder);
  // Set after construction, so the text change reaches the dialog's own handler and OK is enabled
  // at once when saving with a usable description.
  if (!Description.isEmpty())
    dialog.DescriptionEdit()->setText(Description);
  const int result = dialog.exec();
  if (result == QDialog::Accepted) {
    FileName = dialog.ChosenFile();
    Description = dialog.DescriptionEdit()->text();
  } else {
    // After Cancel the caller gets an empty file name, while Description keeps the value it came
    // in with.
    FileName.clear();
  }
  return result;
}

} // namespace

TSaveWizardTemplateDialogForm::TSaveWizardTemplateDialogForm(int Kind, bool Saving, const QString &Folder, QWidget *Parent)
  : TDialogBaseForm(Parent, QStringLiteral("SaveWizardTemplateDialogForm")), FKind(Kind), FSaving(Saving),
    FFolder(Folder.isEmpty() ? GetKindFolder(Kind) : Folder)
{
  setWindowTitle(Saving ? QStringLiteral("Save Template") : QStringLiteral("Load Template"));
  TopHeaderPanel()->SetTitle(windowTitle());
  TopHeaderPanel()->SetInfoCaption(Saving ? QStringLiteral("Enter a description for the template.")
                                          : QStringLiteral("Choose the template to load."));
  setFixedSize(420, 360);
  auto *label = new QLabel(QStringLiteral("Templates:"), this);
  label->setGeometry(12, 64, 200, 16);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("TemplateListBox"));
  FList->setGeometry(12, 82, 396, 170);
  auto *descriptionLabel = new QLabel(QStringLiteral("Description:"), this);
  descriptionLabel->setGeometry(12, 260, 200, 16);
  FDescription = new QLineEdit(this);
  FDescription->setObjectName(QStringLiteral("DescriptionEdit"));
  FDescription->setGeometry(12, 278, 396, 22);
  FDescription->setReadOnly(!Saving);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  FOK->setGeometry(252, 322, 75, 25);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  cancel->setGeometry(333, 322, 75, 25);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  QStringList captions;
  // Captions and paths are appended in pairs, which makes row N of the list belong to FFiles[N].
  // Sorting or filtering the list alone would make ChosenFile return another template's path.
  GetTemplateList(Kind, captions, FFiles, FFolder);
  FList->addItems(captions);
  // Row is -1 when no item is current; the description then stays as it is.
  connect(FList, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (Row >= 0)
      FDescription->setText(FList->item(Row)->text());
  });
  // Saving needs a description that is not just blanks, because the file name is made from it;
  // loading needs a selected row.
  const auto update = [this] {
    FOK->setEnabled(FSaving ? !FDescription->text().trimmed().isEmpty() : FList->currentRow() >= 0);
  };
  connect(FDescription, &QLineEdit::textChanged, this, update);
  connect(FList, &QListWidget::currentRowChanged, this, update);
  // The signals report changes only, so the starting state of OK has to be worked out here.
  update();
  DialogCreated();
}

QString TSaveWizardTemplateDialogForm::GetKindFolder(int Kind)
{
  TL2Global *global = L2Global();
  if (!global)
    return {};
  switch (Kind) {
  case wtkColumns: return global->GetColumnsTemplateFolder();
  case wtkTagEditor: return global->GetTagEditorTemplateFolder();
  case wtkQuery: return global->GetSmartPlaylistsTemplateFolder();
  case wtkAlbumBrowser: return global->GetAlbumBrowserTemplateFolder();
  case wtkAdvancedSearch: return global->GetAdvancedSearchesTemplateFolder();
  default: return {};
  }
}

void TSaveWizardTemplateDialogForm::GetTemplateList(int Kind, QStringList &Captions, QStringList &FileNames,
                                                    const QString &Folder)
{
  const QString folder = Folder.isEmpty() ? GetKindFolder(Kind) : Folder;
  // An empty path would make QDir list the current directory, so an unknown kind ends here with
  // both lists untouched.
  if (folder.isEmpty())
    return;
  const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
  for (const QFileInfo &file : files) {
    // A template without a description is listed under its file name less the last suffix:
    // "rock.v2.xml" shows as "rock.v2".
    QString caption = GetTemplateDescription(file.absoluteFilePath());
    if (caption.isEmpty())
      caption = file.completeBaseName();
    Captions << caption;
    FileNames << file.absoluteFilePath();
  }
}

QString TSaveWizardTemplateDialogForm::GetTemplateDescription(const QString &FileName)
{
  return TTemplateParser::GetTemplateDescription(FileName);
}

QString TSaveWizardTemplateDialogForm::ChosenFile() const
{
  if (FSaving) {
    // A description of "  My list " gives "My list.xml" in FFolder.
    const QString name = TVXAClassHelper::ReplaceInvalidFileNameChars(FDescription->text().trimmed(), QStringLiteral("_"));
    return QDir(FFolder).absoluteFilePath(name + QStringLiteral(".xml"));
  }
  const int row = FList->currentRow();
  return row >= 0 && row < FFiles.size() ? FFiles.at(row) : QString();
}

void TSaveWizardTemplateDialogForm::accept()
{
  // accept can also be reached without a click on the button, so the rule behind OK is enforced
  // here too.
  if (!FOK->isEnabled())
    return;
  TDialogBaseForm::accept();
}

int TSaveWizardTemplateDialogForm::ExecuteLoad(int Kind, QString &FileName, const QString &Folder, QString &Description)
{
  return run(Kind, false, FileName, Folder, Description) == QDialog::Accepted ? 1 : 2;
}

int TSaveWizardTemplateDialogForm::ExecuteSave(int Kind, QString &FileName, const QString &Folder, QString &Description)
{
  return run(Kind, true, FileName, Folder, Description) == QDialog::Accepted ? 1 : 2;
}
