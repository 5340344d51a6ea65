/*
 * Builds the field rows of the tag edit page, with one function for each kind of field. A creator
 * makes its control hidden at the tab's next top, sets captions and widths, and hands it with a
 * matching container to appendField, which stores the container, shows the control and moves the
 * next top down. The order of the calls is therefore the order of the fields on the tab. Object
 * names end in the field's code, and building the same code again on a page deletes the widget
 * that has the name.
 */
#include "tageditor/DTEControlCreatorUnit.h"

#include "tageditor/FieldContainersUnit.h"
#include "tags/GenreObjectUnit.h"
#include "tageditor/VXAButtonEditUnit.h"
#include "tageditor/VXACombo.h"
#include "tageditor/VXACommentUnit.h"
#include "tageditor/VXAGenre.h"
#include "tageditor/VXAMemoUnit.h"
#include "tageditor/VXAPictureListUnit.h"
#include "tageditor/VXASpeedButtonMaskEdit.h"
#include "tageditor/VXASpeedButtonSpin.h"
#include "tageditor/VXATrack.h"
#include "ui/LumoraTranslationEngineUnit.h"
#include "ui/VXABitButtonUnit.h"

#include <QAction>
#include <QComboBox>
#include <QLocale>
#include <QScrollArea>
#include <QTreeWidget>

#include <vector>

namespace DTEControlCreator {

// A rebuild replaces the component of the same name.
void deleteNamed(QWidget *Page, const QString &Name)
{
  // findChild searches all descendants, so it also reaches widgets that stand on a tab's frame
  // below Page. Deleting the widget takes it out of its parent and ends its connections.
  if (QWidget *old = Page->findChild<QWidget *>(Name))
    delete old;
}

// Codes whose values come from a list with an order of its own: CreateComboControl gives them the
// drop-down list style and leaves them unsorted.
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
  // The container is filled before this move, which leaves the pointer null.
  Fields.Add(std::move(Container));
  // makeControl left the control hidden, so it appears only with its captions and size in place.
  Control->show();
  // With a step of 24, three rows on a tab that starts at 0 stand at 0, 24 and 48.
  Tab.NextTop += Step;
}

// Steps common to every creator: the control of that name replaces an older one, starts hidden on
// the tab's frame at the tab's next top, and shows no panel caption.
template <typename T> T *makeControl(QWidget *Page, TTabParentControl &Tab, const QString &Name, int Left = 8)
{
  // The old widget goes before the new one takes the name, so that a search by name never meets
  // both.
  deleteNamed(Page, Name);
  // The frame is the Qt parent and so owns the control; the field's container is made apart from
  // it.
  auto *control = new T(Tab.Frame);
  control->hide();
  control->setObjectName(Name);
  control->move(Left, Tab.NextTop);
  control->SetPanelCaption(QString());
  return control;
}

// One button of a list's button row: its name prefix, caption, width and what it runs; an action
// also gives it its enabled state.
struct TButtonSpec
{
  const char *Prefix;
  QString Caption;
  int Width;
  std::function<void()> Run;
  // Null for a button without an action, which then gets no tooltip and stays enabled.
  QAction *Action = nullptr;
};

// The row of buttons below a list, on a panel of its own at the field's top + Offset; the buttons
// stand at the slot positions 8, 82, 156, 230 (less the panel's own 8) and fill Slots in order.
template <size_t N>
void makeButtonRow(QWidget *Page, TTabParentControl &Tab, const QString &PanelName, const QString &Code, int Offset,
                   const std::vector<TButtonSpec> &Buttons, QWidget *Receiver, TVXABitBtn *(&Slots)[N])
{
  deleteNamed(Page, PanelName);
  auto *panel = new QWidget(Tab.Frame);
  panel->setObjectName(PanelName);
  // Measured from the field's own top, so the row must be made before appendField moves NextTop:
  // with a next top of 192 and an offset of 165 the panel stands at 357.
  panel->setGeometry(8, Tab.NextTop + Offset, 510, 25);
  const int slotLefts[] = {8, 82, 156, 230};
  // The shortest of the three limits counts: the buttons given, the container's slots and the four
  // positions. Slots beyond the last button keep the value they had.
  for (size_t i = 0; i < Buttons.size() && i < N && i < 4; ++i) {
    auto *button = new TVXABitBtn(panel);
    button->setObjectName(QString::fromLatin1(Buttons[i].Prefix) + Code);
    button->setText(Buttons[i].Caption);
    // The positions are those on the frame, while the panel itself begins at 8, so 82 becomes 74
    // inside the panel.
    button->setGeometry(slotLefts[i] - 8, 0, Buttons[i].Width, 25);
    // Receiver is the connection's context: Run may capture that control, and the connection ends
    // when the control is deleted.
    QObject::connect(button, &QPushButton::clicked, Receiver, Buttons[i].Run);
    if (QAction *action = Buttons[i].Action) {
      button->setToolTip(action->toolTip());
      button->setEnabled(action->isEnabled());
      // Keeps the button in step with later changes of the action. The button is the context, so a
      // rebuild that deletes it also ends this connection, although the action lives on.
      QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    }
    Slots[i] = button;
  }
  panel->show();
}

QString translated(const char *Category, int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QString::fromLatin1(Category), Index);
}

} // namespace DTEControlCreator

// Takes the first character of the short date format that is no letter, space or quote:
// "dd.MM.yyyy" gives "." and "M/d/yy" gives "/". A format without such a character gives ".".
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
  // The row has a fixed width and ignores W. Its parts have to fit into these 392 pixels: the
  // second spin box set below ends at 305 + 80 = 385.
  track->resize(392, track->height());
  if (Code == QLatin1String("TCD")) {
    track->SetCheck1Text(translated("AFEDBEColumns", 76));
    track->SetCheck2Text(translated("AFEDBEColumns", 77));
  } else if (Code == QLatin1String("TRCK")) {
    track->SetCheck1Text(translated("AFEDBEColumns", 74));
    track->SetCheck2Text(translated("AFEDBEColumns", 75));
  } else {
    // Codes without captions of their own build them from the display name: "Reel" gives "Current
    // Reel" and "Total Reels".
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
  // A date field is two controls at one top, the year at the left and the month with the day at
  // 225. Each has a name of its own, so a rebuild replaces both.
  const QString yearName = QStringLiteral("ctrl_moedityear_zz") + Code;
  const QString monthName = QStringLiteral("ctrl_momonthedit_zz") + Code;
  auto *year = makeControl<TVXASpeedButtonSpin>(Page, Tab, yearName);
  year->SetCheckCaption(DisplayName);
  // Room for the longest built-in caption ("Recording Year") in the desktop's font; the month and
  // day move right by as much.
  year->SetCheckWidth(112);
  // The spin box ends at 8 + 130 + 80 = 218 on the frame, just short of the month and day at 225.
  // A change to one of these widths has to keep that gap.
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
  // With "/" as the separator the mask reads "99/99;1;0".
  monthDay->SetEditMask(QStringLiteral("99") + LocaleDateSeparator() + QStringLiteral("99;1;0"));
  monthDay->SetcEnabled(true);
  monthDay->LoadValue(QStringLiteral("00000"));
  monthDay->ResetState();

  auto container = std::make_unique<TSpinContainer>();
  container->MonthDayEdit = monthDay;
  // appendField shows only the control it is given, which is the year, so this one is shown here.
  // Both share a row and take a single step.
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
  // A name that the genre list holds twice is offered once; the order of the rest is kept.
  names.removeDuplicates();
  genre->SetComboItems(names);

  appendField(Fields, std::make_unique<TGenreContainer>(), genre, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateCommentListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                              const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_comment_zz") + Code;
  auto *comments = makeControl<TVXAComment>(Page, Tab, name);
  comments->SetcEnabled(true);
  comments->SetCheckBoxCaption(DisplayName);
  // The list is 164 high and its buttons stand from 165 to 190, which just fits the 192 of
  // kMemoHeightStep. A taller list needs a larger offset and step.
  comments->setGeometry(8, Tab.NextTop, W - 18, 164);

  auto container = std::make_unique<TCommentContainer>();
  const std::vector<TButtonSpec> buttons = {
    {"ctrl_commaddbtn_zz", QStringLiteral("Add"), 73, [comments] { comments->Add(); }},
    {"ctrl_commeditbtn_zz", QStringLiteral("Edit"), 73, [comments] { comments->Edit(); }},
    {"ctrl_commdeletebtn_zz", QStringLiteral("Remove"), 73, [comments] { comments->Remove(); }},
  };
  // Fills the container's Buttons, so it has to come before the container is moved into
  // appendField.
  makeButtonRow(Page, Tab, QStringLiteral("ctrl_memopanel_zz") + Code, Code, 165, buttons, comments, container->Buttons);
  appendField(Fields, std::move(container), comments, DisplayName, Code, Tab, kMemoHeightStep);
}

void CreatePictureListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                              const QString &Code, const QList<QAction *> &Actions, const QList<QAction *> &PopupActions)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_picctrl_zz") + Code;
  auto *pictures = makeControl<TVXAPictureList>(Page, Tab, name);
  pictures->SetcEnabled(true);
  pictures->SetCheckBoxCaption(DisplayName);
  pictures->setGeometry(8, Tab.NextTop, W - 18, 159);
  // With this policy Qt builds the context menu from the tree's own actions, so adding them is
  // enough.
  pictures->Tree()->setContextMenuPolicy(Qt::ActionsContextMenu);
  pictures->Tree()->addActions(PopupActions);

  auto container = std::make_unique<TPictureContainer>();
  const char *prefixes[] = {"ctrl_apicaddbtn_zz", "ctrl_apiceditbtn_zz", "ctrl_apicdeletebtn_zz", "ctrl_apicextractbtn_zz"};
  std::vector<TButtonSpec> buttons;
  // Actions are matched to the prefixes by position: add, edit, delete, extract. A shorter list
  // gives fewer buttons, and entries after the fourth are not used.
  for (int i = 0; i < 4 && i < Actions.size(); ++i) {
    QAction *action = Actions.at(i);
    // The caption is copied once, while the enabled state goes on following the action through the
    // last member.
    buttons.push_back({prefixes[i], action->text(), i == 3 ? 93 : 73, [action] { action->trigger(); }, action});
  }
  makeButtonRow(Page, Tab, QStringLiteral("ctrl_picctrlpanel_zz") + Code, Code, 160, buttons, pictures, container->Buttons);
  appendField(Fields, std::move(container), pictures, DisplayName, Code, Tab, kMemoHeightStep);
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
  // For a W of 600 the control is 582 wide, the edit 464 and the check box 105.
  combo->SetEditWidth(W - 136);
  combo->SetCheckWidth(105);
  combo->SetCheckCaption(DisplayName);
  combo->SetSorted(!isFixedListCode(Code));
  // Input for this code ends at 12 characters; the other codes keep the control's own limit.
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
  // The edit begins at 130 and ends where the button begins: for a W of 600 it is 428 wide and
  // ends at 558, which is W - 42. The button then has 24 pixels up to the control's right edge.
  // These numbers have to change together.
  edit->SetEditWidth(W - 172);
  edit->SetButtonLeft(W - 42);
  edit->SetEditLeft(130);
  // The program's picture list is not here: the button says what it does.
  if (edit->Button())
    edit->Button()->setText(QStringLiteral("Go"));
  edit->SetChkCaption(DisplayName);
  edit->SetButtonHint(TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Misc Strings"), 291));
  // The callback is copied into the connection, so it may outlive the caller's object. The text is
  // read at the click and not when the row is made; an empty callback makes the click do nothing.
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
  // As high as the picture list but without a row of buttons, so 33 of the 192 pixels of its step
  // stay free below it.
  memo->setGeometry(8, Tab.NextTop, W - 18, 159);

  appendField(Fields, std::make_unique<TMemoContainer>(), memo, DisplayName, Code, Tab, kMemoHeightStep);
}
