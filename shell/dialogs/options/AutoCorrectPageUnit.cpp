#include "shell/dialogs/options/AutoCorrectPageUnit.h"

#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace AutoCorrectPageUnit_cpp {

const std::vector<TOptionBinding> &autoCorrectBindings()
{
  static const std::vector<TOptionBinding> table = {
      LUMORA_OPTION(Check, "UseCapitalizerCheckBox", UseCapitalizer),
  };
  return table;
}

} // namespace AutoCorrectPageUnit_cpp

TAutoCorrectPage::TAutoCorrectPage(TOptionsDialogState &State, TRegLumora &Settings, QWidget *Parent)
    : TBoundOptionsPage(State, 19, Parent, AutoCorrectPageUnit_cpp::autoCorrectBindings(), Settings)
{
  setObjectName(QStringLiteral("AutoCorrectTS"));
  auto *page = new QVBoxLayout(this);
  QBoxLayout *group = OptionsGroupLayout(AddOptionsGroup(page, QStringLiteral("AutoCorrection")));
  AddOptionsNote(group,
                 QStringLiteral("Auto Correction applies your capitalization and replacement rules while you type "
                                "in the tag editors: if you type dj, then Auto Correction can capitalize it to DJ."));
  AddOptionsCheck(group, "UseCapitalizerCheckBox", QStringLiteral("Enable Auto Correction in the tag editors"));
  page->addStretch(1);
}
