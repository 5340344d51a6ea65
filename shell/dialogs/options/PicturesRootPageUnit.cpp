/*
 * Builds the options page for thumbnail quality and for the words that exclude picture files, and
 * moves those words between the system database and the list on the page. The quality goes through
 * the binding table handed to the base class. The words take their own path: AfterLoad reads them
 * into FExclude, and AfterSave collects its rows and hands them back to FSystem. Nothing here
 * writes the words before AfterSave.
 */
#include "shell/dialogs/options/PicturesRootPageUnit.h"

#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "database/system/StandardDatabaseDataModuleUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"
#include "shell/dialogs/options/OptionsListUnit.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QTreeWidget>

namespace PicturesRootPageUnit_cpp {

const std::vector<TOptionBinding> &picturesRootBindings()
{
  // The widget name has to stay equal to the one given to AddOptionsSpin in the constructor. The
  // table is static because callers get a reference to it.
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Spin, "QualityVXASpinEditXP", ThumbnailQuality),
  };
  return table;
}

} // namespace PicturesRootPageUnit_cpp

TPicturesRootPage::TPicturesRootPage(TOptionsDialogState &State, TRegLumora &Settings,
                                     TStandardDatabaseDataModule &System, QWidget *Parent)
    : TBoundOptionsPage(State, 26, Parent, PicturesRootPageUnit_cpp::picturesRootBindings(), Settings), FSystem(System)
{
  setObjectName(QStringLiteral("PicturesRootTabSheet"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *quality = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Thumbnails ")));
  AddOptionsSpin(quality, "QualityVXASpinEditXP", QStringLiteral("Thumbnail quality (0-100):"), 20, 100, QString());
  AddOptionsNote(quality, QStringLiteral("Sets the quality in which album and artist thumbnails are stored in the "
                                         "database: higher is better and larger."));
  QBoxLayout *exclude = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral(" Album Picture Exclude List ")));
  AddOptionsNote(exclude, QStringLiteral("Any picture filenames containing one of the expressions below will be "
                                         "excluded when locating album pictures."));
  FExclude = new TOptionsList(exclude, "ExcludeListListBox", {QString()}, "actAddExcludeList", "actEditExcludeList",
                              "actRemoveExcludeList", this);
  const auto ask = [this](QStringList &Row) {
    // The prompt works on a copy, so a cancelled prompt or an empty text returns false and leaves
    // Row as it was. Row needs at least one column.
    QString text = Row.at(0);
    if (!Prompts.InputText(this, GetMiscString(47), GetMiscString(48), text) || text.isEmpty())
      return false;
    Row[0] = text;
    return true;
  };
  FExclude->AskNew = ask;
  FExclude->AskChanged = ask;
  FExclude->OnRemoved = [this] {
    // An emptied list has no item 0, so the null check skips the selection.
    if (QTreeWidgetItem *first = FExclude->List()->topLevelItem(0))
      first->setSelected(true);
  };
}

void TPicturesRootPage::AfterLoad()
{
  QStringList words;
  FSystem.GetPictureExcludeWords(words);
  QList<QStringList> rows;
  for (const QString &word : words)
    rows << QStringList{word};
  FExclude->SetRows(rows);
  if (QTreeWidgetItem *first = FExclude->List()->topLevelItem(0))
    first->setSelected(true);
}

void TPicturesRootPage::AfterSave()
{
  QStringList words;
  for (const QStringList &row : FExclude->Rows())
    words << row.at(0);
  // Passes the complete list rather than the changes; with no rows left it passes an empty list.
  FSystem.SetPictureExcludeWords(words);
}
