// Database-to-tag over 200,000 tracks: 5,000 folders of 36 tracks below the volume root and one
// folder of 20,000 tracks in 100 sub-folders. Prints the best of five rounds beside its aim.

#include "bench/BenchCollection.h"
#include "bench/BenchTiming.h"

#include "core/ToolFileListUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "tagtools/DBToTagFormUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

QTreeWidgetItem *child(QTreeWidgetItem *Node, const QString &Name)
{
  for (int i = 0; i < Node->childCount(); ++i)
    if (Node->child(i)->text(0) == Name)
      return Node->child(i);
  return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  benchcollection::TBenchCollection collection(dir.path());
  TAdoConnection c(collection.Info);
  TAdoDataSet volumes(c);
  volumes.Open(QStringLiteral("SELECT Volume_ID FROM tblVolumes"));
  const int volume = volumes.Eof() ? 1 : volumes.Field(0).toInt();
  volumes.Close();
  c.Execute(QStringLiteral("INSERT INTO tblVolumePaths (volume_id, path) VALUES (?, ?)"), {volume, QStringLiteral("/bench")});
  constexpr int kSmall = 5000 * 36, kBig = 20000;
  const QString kHead = QStringLiteral("INSERT INTO tblDetail (Detail_ID, Volume_ID, path, filename, file_timestamp)");
  benchcollection::InsertRows(c, kHead, kSmall, [&](int i) {
    return QStringLiteral("%1, %2, '/bench/folder%3', 'track%4.mp3', 0").arg(i + 1).arg(volume).arg(i / 36, 4, 10, QLatin1Char('0')).arg(i);
  });
  benchcollection::InsertRows(c, kHead, kBig, [&](int i) {
    return QStringLiteral("%1, %2, '/bench/zbig/part%3', 'track%4.mp3', 0").arg(kSmall + i + 1).arg(volume).arg(i / 200).arg(i);
  });
  c.Execute(QStringLiteral("ANALYZE"));
  TManagementHooks hooks;
  hooks.TempFolder = dir.path() + QLatin1Char('/');
  TManagementDataModule management(c, collection.Session, hooks);

  const double expand = benchtiming::Best(5, [&] {
    TDBToTagForm form(management, c);
    form.ExpandNode(form.VST()->topLevelItem(0));
    if (form.VST()->topLevelItem(0)->childCount() != 5001)
      std::abort();
  });
  benchtiming::Report("expand a volume root with 5,001 sub-folders", expand, "ms", "< 200 ms");

  TDBToTagForm form(management, c);
  QTreeWidgetItem *root = form.VST()->topLevelItem(0);
  form.ExpandNode(root);
  child(root, QStringLiteral("zbig"))->setCheckState(0, Qt::Checked);
  form.CheckTimestampCheckBox()->setChecked(false);
  TToolFileList files;
  const double collect = benchtiming::Best(5, [&] {
    form.Apply(files);
    if (files.GetCount() != kBig)
      std::abort();
  });
  benchtiming::Report("collect the 20,000 tracks below a folder (files missing)", collect, "ms", "< 300 ms");
  return 0;
}
