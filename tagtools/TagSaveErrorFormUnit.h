#pragma once

#include "core/L2DataTypesUnit.h"
#include "ui/DialogBaseFormUnit.h"

#include <vector>

class QTreeWidget;

// "Error Saving Tags": the files whose tags could not be written, each with the reason.
class TTagSaveErrorForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TTagSaveErrorForm(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent = nullptr);
  static void Execute(const std::vector<TSaveErrorItem> &Errors, QWidget *Parent = nullptr);
  QTreeWidget *ErrorList() const { return FList; }

private:
  QTreeWidget *FList;
};
