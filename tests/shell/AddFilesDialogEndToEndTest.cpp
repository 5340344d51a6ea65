// The add dialog as a new user first meets it, opened from the program's menu: the folder box
// names the home folder, and the tree beside it shows that folder, open down to it, while the
// folders above it are still read and sorted.

#include "CollectionTestSupport.h"
#include "JobActionsTestSupport.h"

#include "database/FolderSql.h"
#include "management/adding/AddFilesDialogFormUnit.h"
#include "shell/actions/ActionDataModuleUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace lumora::test;

TEST(AddFilesDialogEndToEnd, TheTreeOpensAtTheHomeFolderTheFolderBoxNames)
{
  const QString collection = StartedCollection();
  const TCollectionRemover remover{collection};
  const QString home = QDir::homePath();
  ASSERT_TRUE(QDir().mkpath(home + "/Music/Ona Vale"));

  Start([&](TLumoraMainForm &Form) {
    bool looked = false;
    QString box, current;
    bool open = false, inSight = false;
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto *dialog = qobject_cast<TAddFilesDialogForm *>(QApplication::activeModalWidget());
      if (!dialog || looked)
        return;
      looked = true;
      // The folders above home are read in the background: the tree is looked at once they are.
      QTreeView *tree = dialog->FolderTree();
      const auto settle = [] {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 1500)
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      };
      settle();
      // Folders that come up beside home while the dialog is open are sorted in above it once
      // they are read: the tree follows it down.
      for (int i = 0; i < 150; ++i)
        QDir().mkpath(QStringLiteral("%1/../a%2").arg(home).arg(i, 3, 10, QLatin1Char('0')));
      settle();
      box = QDir::fromNativeSeparators(dialog->PlacesBox()->currentText());
      const QModelIndex at = tree->currentIndex();
      current = dialog->FolderModel()->PathOf(at);
      open = at.isValid();
      for (QModelIndex p = at.parent(); p.isValid(); p = p.parent())
        open = open && tree->isExpanded(p);
      inSight = tree->viewport()->rect().contains(tree->visualRect(at));
      dialog->grab().save(BinaryDir() + "/add-files-dialog-from-the-menu.png");
      dialog->reject();
      for (int i = 0; i < 150; ++i)
        QDir().rmdir(QStringLiteral("%1/../a%2").arg(home).arg(i, 3, 10, QLatin1Char('0')));
    });
    look.start();
    QTimer::singleShot(0, [&] { Form.ActionDataModule()->FindAction("AddFilesWizardAction")->trigger(); });
    ASSERT_TRUE(WaitUntil([&] { return looked && !QApplication::activeModalWidget(); }, 30000))
        << "the add dialog did not open";
    EXPECT_EQ(box, home);
    EXPECT_EQ(current, FolderSql::StoredFolder(home));
    EXPECT_TRUE(open) << "a folder above home is closed";
    EXPECT_TRUE(inSight);
  });
}
