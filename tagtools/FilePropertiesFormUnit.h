#pragma once

#include "ui/DialogBaseFormUnit.h"

class QTreeWidget;

// The "Properties" window of one file: where it lies, its size and times, and its audio format.
class TFilePropertiesForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TFilePropertiesForm(const QString &FileName, QWidget *Parent = nullptr);
  static void Execute(const QString &FileName);
  QTreeWidget *PropertyList() const { return FList; }

private:
  QTreeWidget *FList;
};
