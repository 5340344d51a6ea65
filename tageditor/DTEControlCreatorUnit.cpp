#include "tageditor/DTEControlCreatorUnit.h"

#include "tageditor/FieldContainersUnit.h"
#include "tageditor/VXAButtonEditUnit.h"
#include "tageditor/VXACombo.h"
#include "tageditor/VXAMemoUnit.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/VXABitButtonUnit.h"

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

// Wraps the field's control in its container, appends it and moves the tab's next top down.
void appendField(TFieldList &Fields, std::unique_ptr<TAbstractContainer> Container, QWidget *Control,
                 const QString &DisplayName, const QString &Code, TTabParentControl &Tab, int Step)
{
  Container->Control = Control;
  Container->DisplayName = DisplayName;
  Container->Code = Code;
  Fields.Add(std::move(Container));
  Control->show();
  Tab.NextTop += Step;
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

  appendField(Fields, std::make_unique<TComboBoxContainer>(), combo, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateURLControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, const std::function<void(const QString &)> &OnButtonClick)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_btnedit_zz") + Code;
  deleteNamed(Page, name);
  auto *edit = new TVXAButtonEdit(Tab.Frame);
  edit->hide();
  edit->setObjectName(name);
  edit->move(8, Tab.NextTop);
  edit->SetPanelCaption(QString());
  // Room for the longest built-in caption ("Audio File URL") in the desktop's font.
  edit->SetChkWidth(112);
  edit->resize(W - 18, edit->height());
  edit->SetEditWidth(W - 172);
  edit->SetButtonLeft(W - 42);
  edit->SetEditLeft(130);
  // The program's picture list is not here: the button says what it does.
  if (edit->Button())
    edit->Button()->setText(QStringLiteral("Go"));
  edit->SetChkCaption(DisplayName);
  edit->SetButtonHint(TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Misc Strings"), 291));
  QObject::connect(edit, &TVXAButtonEdit::OnButtonClick, edit, [edit, OnButtonClick] {
    if (OnButtonClick)
      OnButtonClick(edit->EditText());
  });

  appendField(Fields, std::make_unique<TWEBContainer>(), edit, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateMemoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_memo_zz") + Code;
  deleteNamed(Page, name);
  auto *memo = new TVXAMemo(Tab.Frame);
  memo->hide();
  memo->setObjectName(name);
  memo->SetPanelCaption(QString());
  memo->SetcEnabled(true);
  memo->SetCheckBoxCaption(DisplayName);
  memo->setGeometry(8, Tab.NextTop, W - 18, 159);

  appendField(Fields, std::make_unique<TMemoContainer>(), memo, DisplayName, Code, Tab, kMemoHeightStep);
}
