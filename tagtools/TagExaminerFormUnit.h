#pragma once

// The tag examiner: every frame, field and attribute the tag reader finds in a file, tag by tag,
// for one file or two side by side; and the export of a file's tags as tag files.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QStandardItemModel>
#include <QWidget>

class QAction;
class QLabel;
class QSplitter;
class QTreeView;

// The kinds of a property row, each with its icon; stream properties have none.
enum TTagExaminerKind : quint8 {
  tekOpaque = 0,
  tekText = 1,
  tekValue = 2,
  tekBinary = 3,
  tekStream = 4,
};

class TTagExaminerFrame : public QWidget
{
  Q_OBJECT
public:
  explicit TTagExaminerFrame(QWidget *Parent = nullptr);

  // Raises the reader's error for a file that cannot be read; the rows then stay as they were.
  void LoadFile(const QString &FileName);
  QStandardItem *AddGroup(const QString &Caption);
  void AddProperty(QStandardItem *Group, const QString &Key, const QString &Content, quint8 Kind,
                   const QString &Extended = QString());

  QString FileName() const { return FFileName; }
  QTreeView *VST() const { return FTree; }
  QStandardItemModel *Model() { return &FModel; }
  QLabel *TopVXAGradientPanel() const { return FPanel; }
  // The captions of the groups in order, and the rows of one group as key | content | extended.
  QStringList GroupCaptions() const;
  QStringList GroupRows(const QString &Caption) const;

private:
  void FinishGroups();

  QLabel *FPanel;
  QTreeView *FTree;
  QStandardItemModel FModel;
  QString FFileName;
};

class TTagExaminerForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  TTagExaminerForm(const QString &FileName, const QString &SecondFileName, QWidget *Parent = nullptr);
  static void Execute(const QString &FileName, const QString &SecondFileName = QString());

  // Names of files that do not exist are passed over; without a second file the single layout.
  void LoadFiles(const QString &First, const QString &Second);
  void ShowSingleFile();
  void ShowTwoFiles();
  // Asks for a folder, then writes the tag files there.
  void ExportTags(const QString &FileName);
  // The tag files of the tags the file holds, as stored: ".id32", ".id31", ".l32", ".ape2" after
  // the file's base name. Returns the files written; shows "Misc Strings" 269 when there is none.
  static QStringList ExportTagsTo(const QString &FileName, const QString &Folder);

  TTagExaminerFrame *TagExaminerFrame1() const { return FFrame1; }
  TTagExaminerFrame *TagExaminerFrame2() const { return FFrame2; }
  QAction *ExportFile2Action() const { return FExport2; }
  QSplitter *Splitter() const { return FSplitter; }

protected:
  void resizeEvent(QResizeEvent *Event) override;

private:
  void OpenFile(TTagExaminerFrame *Frame);

  TTagExaminerFrame *FFrame1;
  TTagExaminerFrame *FFrame2;
  QSplitter *FSplitter;
  QAction *FExport1;
  QAction *FExport2;
  QWidget *FToolBar;
  QWidget *FClose;
  bool FSyncing = false;
};
