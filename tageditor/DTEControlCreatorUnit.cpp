#include "tageditor/DTEControlCreatorUnit.h"

#include "tageditor/FieldContainersUnit.h"
#include "tags/GenreObjectUnit.h"
#include "tageditor/VXAButtonEditUnit.h"
#include "tageditor/VXACombo.h"
#include "tageditor/VXACommentUnit.h"
#include "tageditor/VXAGenre.h"
#include "tageditor/VXAMemoUnit.h"
#include "tageditor/VXASpeedButtonMaskEdit.h"
#include "tageditor/VXASpeedButtonSpin.h"
#include "tageditor/VXATrack.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/VXABitButtonUnit.h"

#include <QComboBox>
#include <QLocale>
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

// Steps common to every creator: the control of that name replaces an older one, starts hidden on
// the tab's frame at the tab's next top, and shows no panel caption.
template <typename T> T *makeControl(QWidget *Page, TTabParentControl &Tab, const QString &Name, int Left = 8)
{
  deleteNamed(Page, Name);
  auto *control = new T(Tab.Frame);
  control->hide();
  control->setObjectName(Name);
  control->move(Left, Tab.NextTop);
  control->SetPanelCaption(QString());
  return control;
}

QString translated(const char *Category, int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QString::fromLatin1(Category), Index);
}

} // namespace DTEControlCreator

QString LocaleDateSeparator()
{
  const QString format = QLocale().dateFormat(QLocale::ShortFormat);
  for (const QChar c : format)
    if (!c.isLetter() && !c.isSpace() && c != QLatin1Char('\''))
      return QString(c);
  return QStringLiteral(".");
}

void CreateTrackControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code)
{
  using namespace DTEControlCreator;
  Q_UNUSED(W);
  const QString name = QStringLiteral("ctrl_track_zz") + Code;
  auto *track = makeControl<TVXATrack>(Page, Tab, name);
  track->resize(392, track->height());
  if (Code == QLatin1String("TCD")) {
    track->SetCheck1Text(translated("AFEDBEColumns", 76));
    track->SetCheck2Text(translated("AFEDBEColumns", 77));
  } else if (Code == QLatin1String("TRCK")) {
    track->SetCheck1Text(translated("AFEDBEColumns", 74));
    track->SetCheck2Text(translated("AFEDBEColumns", 75));
  } else {
    track->SetCheck1Text(QStringLiteral("Current ") + DisplayName);
    track->SetCheck2Text(QStringLiteral("Total ") + DisplayName + QStringLiteral("s"));
  }
  track->SetCheck1Width(100);
  track->SetCheck2Left(205);
  track->SetCheck2Width(100);
  track->SetSpin1Left(118);
  track->SetSpin1Width(80);
  track->SetSpin2Left(305);
  track->SetSpin2Width(80);
  track->SetcEnabled(true);

  appendField(Fields, std::make_unique<TTrackContainer>(), track, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateDateControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code)
{
  using namespace DTEControlCreator;
  Q_UNUSED(W);
  const QString yearName = QStringLiteral("ctrl_moedityear_zz") + Code;
  const QString monthName = QStringLiteral("ctrl_momonthedit_zz") + Code;
  auto *year = makeControl<TVXASpeedButtonSpin>(Page, Tab, yearName);
  year->SetCheckCaption(DisplayName);
  // Room for the longest built-in caption ("Recording Year") in the desktop's font; the month and
  // day move right by as much.
  year->SetCheckWidth(112);
  year->SetSpinLeft(130);
  year->resize(237, year->height());
  year->SetSpinWidth(80);
  year->SetcEnabled(true);

  auto *monthDay = makeControl<TVXASpeedButtonMaskEdit>(Page, Tab, monthName, 225);
  monthDay->SetChkCaption(translated("Misc Strings", 304));
  monthDay->SetEditLeft(100);
  monthDay->SetChkWidth(100);
  monthDay->resize(192, monthDay->height());
  monthDay->SetEditWidth(76);
  monthDay->SetEditMask(QStringLiteral("99") + LocaleDateSeparator() + QStringLiteral("99;1;0"));
  monthDay->SetcEnabled(true);
  monthDay->LoadValue(QStringLiteral("00000"));
  monthDay->ResetState();

  auto container = std::make_unique<TSpinContainer>();
  container->MonthDayEdit = monthDay;
  monthDay->show();
  appendField(Fields, std::move(container), year, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateGenreControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_genedit_zz") + Code;
  auto *genre = makeControl<TVXASimpleGenre>(Page, Tab, name);
  genre->SetChkCaption(DisplayName);
  genre->resize(W - 18, 24);
  genre->AdjustComboWidth();
  genre->SetcEnabled(true);
  QStringList names;
  TGenreObject::GetNames(names);
  names.removeDuplicates();
  genre->SetComboItems(names);

  appendField(Fields, std::make_unique<TGenreContainer>(), genre, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateCommentListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                              const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_comment_zz") + Code;
  const QString panelName = QStringLiteral("ctrl_memopanel_zz") + Code;
  deleteNamed(Page, panelName);
  auto *comments = makeControl<TVXAComment>(Page, Tab, name);
  comments->SetcEnabled(true);
  comments->SetCheckBoxCaption(DisplayName);
  comments->setGeometry(8, Tab.NextTop, W - 18, 164);

  auto *panel = new QWidget(Tab.Frame);
  panel->setObjectName(panelName);
  panel->setGeometry(8, Tab.NextTop + 165, 510, 25);
  auto container = std::make_unique<TCommentContainer>();
  const struct
  {
    const char *Prefix, *Caption;
    void (TVXAComment::*Run)();
  } buttons[] = {
    {"ctrl_commaddbtn_zz", "Add", &TVXAComment::Add},
    {"ctrl_commeditbtn_zz", "Edit", &TVXAComment::Edit},
    {"ctrl_commdeletebtn_zz", "Remove", &TVXAComment::Remove},
  };
  const int slotLefts[] = {8, 82, 156};
  for (int i = 0; i < 3; ++i) {
    auto *button = new TVXABitBtn(panel);
    button->setObjectName(QString::fromLatin1(buttons[i].Prefix) + Code);
    button->setText(QString::fromLatin1(buttons[i].Caption));
    button->setGeometry(slotLefts[i] - 8, 0, 73, 25);
    QObject::connect(button, &QPushButton::clicked, comments, buttons[i].Run);
    container->Buttons[i] = button;
  }
  panel->show();
  appendField(Fields, std::move(container), comments, DisplayName, Code, Tab, kMemoHeightStep);
}

void CreateComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                        const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_cmb_zz") + Code;
  auto *combo = makeControl<TVXACombo>(Page, Tab, name);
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
  auto *edit = makeControl<TVXAButtonEdit>(Page, Tab, name);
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
  auto *memo = makeControl<TVXAMemo>(Page, Tab, name);
  memo->SetcEnabled(true);
  memo->SetCheckBoxCaption(DisplayName);
  memo->setGeometry(8, Tab.NextTop, W - 18, 159);

  appendField(Fields, std::make_unique<TMemoContainer>(), memo, DisplayName, Code, Tab, kMemoHeightStep);
}
