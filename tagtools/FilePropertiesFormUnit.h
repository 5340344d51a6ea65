#pragma once

// "Properties" of one audio file: where it lies, its file-system data and stream properties, its
// tags, play statistics and the playlists and categories holding it, and the full tag listing.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QTreeWidget>

class QCheckBox;
class QFileInfo;
class QLabel;
class QLineEdit;
class QTabWidget;
class TLumoraDataModule;
class TTagExaminerFrame;

// A list that shows a two-line message in place of rows while it has none.
class TFilePropertiesList : public QTreeWidget
{
  Q_OBJECT
public:
  TFilePropertiesList(const QString &Caption, const QString &Text, QWidget *Parent);

protected:
  void paintEvent(QPaintEvent *Event) override;

private:
  QString FCaption;
  QString FText;
};

class TFilePropertiesFrame : public QWidget
{
  Q_OBJECT
public:
  explicit TFilePropertiesFrame(QWidget *Parent = nullptr);
  // Fills the two lists; false (lists empty, DetailId -1) when the file has no library row.
  bool LoadFile(const QString &FileName, TLumoraDataModule *Collection, int &DetailId);

  TFilePropertiesList *VST() const { return FPlaylists; }
  TFilePropertiesList *VSTCat() const { return FCategories; }

private:
  TFilePropertiesList *FPlaylists;
  TFilePropertiesList *FCategories;
};

class TFilePropertiesForm : public TDialogBaseForm
{
  Q_OBJECT
public:
  // Without a collection the file counts as not in the library.
  explicit TFilePropertiesForm(const QString &FileName, TLumoraDataModule *Collection = nullptr,
                               QWidget *Parent = nullptr);
  static void Execute(const QString &FileName, TLumoraDataModule *Collection = nullptr);

  void LoadFile(const QString &FileName);
  // The text of a value label by its object name ("SongLengthLabel").
  QString LabelText(const QString &Name) const;
  QTabWidget *PageControl1() const { return FPages; }
  TFilePropertiesFrame *PropertiesFrame() const { return FFrame; }
  TTagExaminerFrame *ExaminerFrame() const { return FExaminer; }
  QCheckBox *ROCheckBox() const { return FReadOnly; }
  QCheckBox *HiddenCheckBox() const { return FHidden; }
  QLabel *TagsImage() const { return FTagsImage; }
  QAction *ExplorePathAction() const { return FExplore; }

  void ROCheckBoxClick();
  void ExplorePathActionExecute();

private:
  void loadFolder(const QFileInfo &Info);
  QLabel *Value(const char *Name) const;
  void SetValue(const char *Name, const QString &Text);

  TLumoraDataModule *FCollection;
  QString FFileName;
  bool FFileMissing = false;
  QTabWidget *FPages;
  TFilePropertiesFrame *FFrame;
  TTagExaminerFrame *FExaminer;
  QLineEdit *FPath;
  QLineEdit *FName;
  QCheckBox *FReadOnly;
  QCheckBox *FHidden;
  QLabel *FTagsImage;
  QAction *FExplore;
};
