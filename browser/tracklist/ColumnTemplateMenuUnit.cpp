/*
 * Lists the saved column templates of one kind as menu items that hand their file name back to the
 * caller.
 */
#include "browser/tracklist/ColumnTemplateMenuUnit.h"

#include "viewkit/SaveWizardTemplateDialogUnit.h"

#include <QAction>
#include <QMenu>

void AddColumnTemplateItems(QMenu *Menu, int Kind, const QString &Current,
                            const std::function<void(const QString &File)> &Choose)
{
  QStringList captions, files;
  TSaveWizardTemplateDialogForm::GetTemplateList(Kind, captions, files);
  for (int i = 0; i < captions.size(); ++i) {
    QAction *item = Menu->addAction(captions.at(i));
    item->setToolTip(files.at(i));
    QFont font = item->font();
    font.setBold(files.at(i).compare(Current, Qt::CaseInsensitive) == 0);
    item->setFont(font);
    // A copy per item, since the lambda outlives the lists here; Menu as the context ends the
    // connection with the menu.
    const QString file = files.at(i);
    QObject::connect(item, &QAction::triggered, Menu, [Choose, file] { Choose(file); });
  }
}
