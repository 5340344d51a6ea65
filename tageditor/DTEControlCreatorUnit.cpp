#include "tageditor/DTEControlCreatorUnit.h"

#include "tageditor/FieldContainersUnit.h"
#include "tageditor/VXACombo.h"

#include <QComboBox>
#include <QScrollArea>

namespace DTEControlCreator {

// A rebuild replaces the component of the same name.
void deleteNamed(QWidget *Page, const QString &Name)
{
  if (QWidget *old = Page->findChild<QWidget *>(Name))
    delete old;
}

bool isFixedListCode(const QString &Code)
{
  return Code == QLatin1String("TRAT") || Code == QLatin1String("TOBS") || Code == QLatin1String("TRTY") ||
         Code == QLatin1String("TQUAL");
}

} // namespace DTEControlCreator

void CreateComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_cmb_zz") + Code;
  deleteNamed(Page, name);
  auto *combo = new TVXACombo(Tab.Frame);
  combo->hide();
  combo->setObjectName(name);
  combo->move(8, Tab.NextTop);
  combo->SetPanelCaption(QString());
  if (isFixedListCode(Code))
    combo->SetDropDownListStyle();
  combo->resize(W - 18, combo->height());
  combo->SetEditWidth(W - 136);
  combo->SetCheckWidth(105);
  combo->SetCheckCaption(DisplayName);
  combo->SetSorted(!isFixedListCode(Code));
  if (Code == QLatin1String("TISRC"))
    combo->SetMaxLength(12);

  auto container = std::make_unique<TComboBoxContainer>();
  container->Control = combo;
  container->DisplayName = DisplayName;
  container->Code = Code;
  Fields.Add(std::move(container));

  combo->show();
  Tab.NextTop += kComboHeightStep;
}
