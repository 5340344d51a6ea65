#pragma once

#include "ui/DialogBaseFormUnit.h"

class QTreeWidget;

// The tag examiner: every tag field of a file as the audio-file facade reads it, or of two files
// side by side.
class TTagExaminerForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TTagExaminerForm(const QString &FileName, const QString &SecondFileName, QWidget *Parent = nullptr);
  static void Execute(const QString &FileName, const QString &SecondFileName = QString());
  QTreeWidget *TagList() const { return FList; }

private:
  QTreeWidget *FList;
};
