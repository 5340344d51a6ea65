/*
 * Connects option pages to the settings and supplies the parts they are built from. A page hands
 * its table of control names and accessors to TBoundOptionsPage, which copies settings into
 * controls on load and back on save, then lets the page handle what the table cannot express.
 * Controls are found by object name, so the names given to the builders and those in the table
 * must agree. Colour edits and their buttons are paired by a shared tag. The builder class
 * arranges controls in groups, while the free functions do the same for pages that manage their
 * own layouts.
 */
#include "shell/dialogs/options/OptionsBindingUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/controls/VXAHTMLColorEditExUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace OptionsBindingUnit_cpp {

// Searches the page's children at any depth for both the name and the type. A misspelt name or a
// control of another type throws, so a wrong table row shows up at the first load instead of
// silently losing a setting.
template <typename T> T &controlOf(QWidget &Page, const char *Name)
{
  T *control = Page.findChild<T *>(QLatin1String(Name));
  if (!control)
    throw std::logic_error(std::string("The options page has no control ") + Name);
  return *control;
}

// The stored colour has red in its lowest byte and blue in the third, the reverse of the usual web
// notation: 0x0080FF becomes red 255, green 128, blue 0. Higher bits are dropped.
QColor qtColor(TColor Color) { return QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF); }

// The inverse of qtColor: red 255, green 128, blue 0 gives 0x0080FF again. Transparency is not
// kept.
TColor windowsColor(const QColor &Color) { return TColor(Color.red() | (Color.green() << 8) | (Color.blue() << 16)); }

// Chooses its radio button when the caption beside it is clicked.
class TCaptionClick : public QObject
{
public:
  // The caption is the parent, so this object is deleted with it and nobody has to hold the
  // pointer.
  TCaptionClick(QLabel *Caption, QRadioButton *Button) : QObject(Caption), FButton(Button)
  {
    Caption->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    // Uses click instead of setChecked so that the button's clicked signal is sent, as for a real
    // click. A disabled button ignores its caption too.
    if (Event->type() == QEvent::MouseButtonRelease && FButton->isEnabled())
      FButton->click();
    // The event is passed on, so the label still handles it as usual.
    return QObject::eventFilter(Watched, Event);
  }

private:
  QRadioButton *FButton;
};

} // namespace OptionsBindingUnit_cpp

using namespace OptionsBindingUnit_cpp;

TRegLumora &OptionsSettings() { return L2Global()->Settings(); }

// Every control named in the table must exist on the page before this runs. Each kind decides how
// the value is shown; a setting that does not fit its control is shown as no choice where the
// control allows it.
void LoadOptionBindings(QWidget &Page, const std::vector<TOptionBinding> &Table, TRegLumora &Settings)
{
  for (const TOptionBinding &row : Table) {
    const QVariant value = row.Get(Settings);
    switch (row.Kind) {
    case TOptionKind::Check: controlOf<QCheckBox>(Page, row.Control).setChecked(value.toBool()); break;
    case TOptionKind::ThreeState: {
      QCheckBox &box = controlOf<QCheckBox>(Page, row.Control);
      // The number packs two things: 0 is unavailable, 1 is available but off, 2 is on. Saving
      // rebuilds the same number from the enabled and checked states.
      box.setChecked(value.toInt() == 2);
      box.setEnabled(value.toInt() != 0);
      break;
    }
    case TOptionKind::Spin: controlOf<TVXASpinEditXP>(Page, row.Control).SetValue(value.toInt()); break;
    case TOptionKind::Edit: controlOf<QLineEdit>(Page, row.Control).setText(value.toString()); break;
    case TOptionKind::ComboIndex: {
      QComboBox &combo = controlOf<QComboBox>(Page, row.Control);
      const int index = value.toInt();
      // An index outside the list selects nothing. Saving skips an empty selection, so the stored
      // number survives: 7 in a list of three entries stays 7.
      combo.setCurrentIndex(index >= 0 && index < combo.count() ? index : -1);
      break;
    }
    case TOptionKind::ComboText: controlOf<QComboBox>(Page, row.Control).setCurrentText(value.toString()); break;
    case TOptionKind::Color: {
      auto &edit = controlOf<TVXAHTMLColorEditEx>(Page, row.Control);
      edit.SetRGBColor(value.toInt());
      // Its button shows the colour the edit now holds.
      const auto buttons = Page.findChildren<TOptionsColorButton *>();
      for (TOptionsColorButton *button : buttons)
        if (button->Tag() == edit.property("colorTag").toInt())
          button->SetColor(edit.RGBColor());
      break;
    }
    case TOptionKind::Radio:
      for (const auto &[button, buttonValue] : row.Buttons)
        controlOf<QRadioButton>(Page, button).setChecked(false);
      for (const auto &[button, buttonValue] : row.Buttons)
        if (buttonValue == value.toInt())
          controlOf<QRadioButton>(Page, button).setChecked(true);
      break;
    }
  }
}

// The mirror of loading, row by row. Two kinds may write nothing: a combo box without a selection
// and a radio set without a checked button.
void SaveOptionBindings(QWidget &Page, const std::vector<TOptionBinding> &Table, TRegLumora &Settings)
{
  for (const TOptionBinding &row : Table) {
    switch (row.Kind) {
    case TOptionKind::Check: row.Set(Settings, controlOf<QCheckBox>(Page, row.Control).isChecked()); break;
    case TOptionKind::ThreeState: {
      const QCheckBox &box = controlOf<QCheckBox>(Page, row.Control);
      row.Set(Settings, !box.isEnabled() ? 0 : box.isChecked() ? 2 : 1);
      break;
    }
    case TOptionKind::Spin: {
      // An emptied or half-typed field stores the nearest value the setting allows.
      const TVXASpinEditXP &spin = controlOf<TVXASpinEditXP>(Page, row.Control);
      // std::clamp needs its lower bound not to exceed the upper one, and the inner max guarantees
      // that. With a range of 1 to 9, a value of 0 stores 1 and 12 stores 9.
      row.Set(Settings, std::clamp(spin.Value(), spin.MinValue(), std::max(spin.MinValue(), spin.MaxValue())));
      break;
    }
    case TOptionKind::Edit: row.Set(Settings, controlOf<QLineEdit>(Page, row.Control).text()); break;
    case TOptionKind::ComboIndex:
      // An empty combo box (a stored value outside the list) leaves the value as it was.
      if (const int index = controlOf<QComboBox>(Page, row.Control).currentIndex(); index >= 0)
        row.Set(Settings, index);
      break;
    case TOptionKind::ComboText: row.Set(Settings, controlOf<QComboBox>(Page, row.Control).currentText()); break;
    case TOptionKind::Color: row.Set(Settings, controlOf<TVXAHTMLColorEditEx>(Page, row.Control).RGBColor()); break;
    case TOptionKind::Radio:
      // Stores the value of the first checked button and stops; with none checked, the setting is
      // not touched.
      for (const auto &[button, value] : row.Buttons)
        if (controlOf<QRadioButton>(Page, button).isChecked()) {
          row.Set(Settings, value);
          break;
        }
      break;
    }
  }
}

// The names in the table are not checked here, because a derived page creates its controls only
// after this constructor has finished.
TBoundOptionsPage::TBoundOptionsPage(TOptionsDialogState &State, int PageIndex, QWidget *Parent,
                                     std::vector<TOptionBinding> Table, TRegLumora &Settings)
    : TOptionsPage(State, PageIndex, Parent), FStore(Settings), FTable(std::move(Table))
{}

// The order matters: first the bound values, then the followers that depend on them, then the
// page's own AfterLoad, which can rely on both. Followers are set explicitly because toggled is
// sent only on a change; a box that was off and is loaded as off sends nothing, and its follower
// would stay enabled.
void TBoundOptionsPage::LoadSettings()
{
  LoadOptionBindings(*this, FTable, FStore);
  for (const auto &[toggle, follower] : FFollowers)
    follower->setEnabled(toggle->isChecked());
  AfterLoad();
}

// The connection covers later clicks and the stored pair covers loading. The follower's state is
// not set here, so until the first load or click it remains as created.
void TBoundOptionsPage::FollowSwitch(QCheckBox *Switch, QWidget *Follower)
{
  FFollowers.emplace_back(Switch, Follower);
  connect(Switch, &QCheckBox::toggled, Follower, &QWidget::setEnabled);
}

// The table is written first, so AfterSave can add values that have no row, or pass on what was
// just saved.
void TBoundOptionsPage::SaveSettings()
{
  SaveOptionBindings(*this, FTable, FStore);
  AfterSave();
}

// ============================================================================ radio group

void TOptionsRadioGroup::Check(int Value) const
{
  // Buttons and Values are parallel lists. With values 0, 1, 2 and Value 2, the third button ends
  // up checked. A value that is not listed leaves them all unchecked, and Checked then returns no
  // value.
  for (int i = 0; i < Buttons.size(); ++i) {
    QRadioButton *button = Buttons.at(i);
    // Unchecking the checked button of an exclusive set needs the set's rule off for a moment.
    button->setAutoExclusive(false);
    button->setChecked(Values.at(i) == Value);
    button->setAutoExclusive(true);
  }
}

// An empty result means that no button is checked, which the caller must tell apart from the value
// 0.
std::optional<int> TOptionsRadioGroup::Checked() const
{
  for (int i = 0; i < Buttons.size(); ++i)
    if (Buttons.at(i)->isChecked())
      return Values.at(i);
  return std::nullopt;
}

// ============================================================================ colour button

TOptionsColorButton::TOptionsColorButton(int Tag, QWidget *Parent) : QToolButton(Parent), FTag(Tag)
{
  setText(QStringLiteral("..."));
  setToolTip(QStringLiteral("Choose a color"));
  connect(this, &QToolButton::clicked, this, &TOptionsColorButton::pick);
  // Paints the swatch at once, so the button has an icon before a colour is loaded.
  SetColor(0);
}

// Changes only this button and never writes to the edit. That is why the edit's ColorChanged can
// be connected to it without the two calling each other in a circle.
void TOptionsColorButton::SetColor(TColor Value)
{
  FColor = Value;
  QPixmap swatch(14, 14);
  swatch.fill(qtColor(Value));
  // The outline covers one pixel more than the size given, so 13 by 13 exactly edges the 14 by 14
  // swatch. It keeps a very light colour visible.
  QPainter(&swatch).drawRect(0, 0, 13, 13);
  setIcon(swatch);
}

void TOptionsColorButton::pick()
{
  const QColor chosen = QColorDialog::getColor(qtColor(FColor), this);
  // A cancelled dialog returns an invalid colour, and then nothing changes.
  if (chosen.isValid())
    ChangeColor(windowsColor(chosen));
}

// Pushes the colour to the edit with the same tag, which is where saving reads it from. The search
// covers the whole window and stops at the first match, so tags must be unique across pages. An
// edit without the property counts as tag 0, so 0 is unsuitable as a tag.
void TOptionsColorButton::ChangeColor(TColor Value)
{
  SetColor(Value);
  const auto edits = window()->findChildren<TVXAHTMLColorEditEx *>();
  for (TVXAHTMLColorEditEx *edit : edits)
    if (edit->property("colorTag").toInt() == FTag) {
      edit->SetRGBColor(FColor);
      break;
    }
}

// ============================================================================ page builder

TOptionsPageBuilder::TOptionsPageBuilder(TOptionsPage &Page, TOptionsDialogState &State)
    : FPage(Page), FState(State), FPageLayout(new QVBoxLayout(&Page))
{
  // The page layout was installed on the page when it was created, and a widget holds only one, so
  // a page gets one builder and no other layout of its own.
  FPageLayout->setContentsMargins(4, 4, 4, 4);
}

// Decides where the next control goes: into the open group, or straight onto the page when none is
// open.
QBoxLayout *TOptionsPageBuilder::Layout() const { return FGroupLayout ? FGroupLayout : FPageLayout; }

// Groups are always added to the page layout, so they never nest. Starting a group while another
// is open simply ends the earlier one.
QGroupBox *TOptionsPageBuilder::Group(const QString &Title, const char *Name)
{
  auto *group = new QGroupBox(Title, &FPage);
  if (Name)
    group->setObjectName(QLatin1String(Name));
  FPageLayout->addWidget(group);
  FGroupLayout = new QVBoxLayout(group);
  return group;
}

void TOptionsPageBuilder::EndGroup() { FGroupLayout = nullptr; }

QCheckBox *TOptionsPageBuilder::Check(const char *Name, const QString &Caption)
{
  return AddOptionsCheck(Layout(), Name, Caption);
}

namespace OptionsBindingUnit_cpp {

// A label in front of Control on one row of Layout.
void addLabelled(QWidget &Page, QBoxLayout *Layout, const QString &Label, QWidget *Control, const QString &Unit)
{
  // A long caption goes above its edit, which then has the whole width.
  if (Label.size() > 40 && qobject_cast<QLineEdit *>(Control)) {
    auto *label = new QLabel(Label, &Page);
    label->setWordWrap(true);
    // The buddy makes the caption's "&" shortcut work: with "Addr&ess:", Alt+E moves the focus to
    // the field.
    label->setBuddy(Control);
    Layout->addWidget(label);
    Layout->addWidget(Control);
    return;
  }
  auto *row = new QHBoxLayout;
  if (!Label.isEmpty()) {
    auto *label = new QLabel(Label, &Page);
    label->setBuddy(Control);
    row->addWidget(label);
  }
  // A text field without a unit takes the rest of the row. Other controls keep their size, and the
  // stretch added below pushes them to the left.
  row->addWidget(Control, Unit.isEmpty() && qobject_cast<QLineEdit *>(Control) ? 1 : 0);
  if (!Unit.isEmpty())
    row->addWidget(new QLabel(Unit, &Page));
  if (!qobject_cast<QLineEdit *>(Control))
    row->addStretch(1);
  Layout->addLayout(row);
}

} // namespace OptionsBindingUnit_cpp

// The range set here is used again by the save code to clamp the value, so it has to cover
// everything the setting may hold.
TVXASpinEditXP *TOptionsPageBuilder::Spin(const char *Name, const QString &Label, int Min, int Max, const QString &Unit)
{
  auto *spin = new TVXASpinEditXP(&FPage);
  spin->setObjectName(QLatin1String(Name));
  spin->SetMinValue(Min);
  spin->SetMaxValue(Max);
  spin->setMinimumSize(90, 24);
  addLabelled(FPage, Layout(), Label, spin, Unit);
  return spin;
}

QLineEdit *TOptionsPageBuilder::Edit(const char *Name, const QString &Label)
{
  auto *edit = new QLineEdit(&FPage);
  edit->setObjectName(QLatin1String(Name));
  addLabelled(FPage, Layout(), Label, edit, QString());
  return edit;
}

// For a control bound by index, the position in Items is the stored number. Reordering the items
// would give values already saved a different meaning.
QComboBox *TOptionsPageBuilder::Combo(const char *Name, const QString &Label, const QStringList &Items, bool Editable)
{
  auto *combo = new QComboBox(&FPage);
  combo->setObjectName(QLatin1String(Name));
  combo->setEditable(Editable);
  combo->addItems(Items);
  combo->setMinimumWidth(160);
  addLabelled(FPage, Layout(), Label, combo, QString());
  return combo;
}

QRadioButton *TOptionsPageBuilder::Radio(const char *Name, const QString &Caption)
{
  return AddOptionsRadio(Layout(), Name, Caption);
}

// ButtonName must contain %1, which is replaced by the size: "Size%1" would name the buttons
// Size32, Size64, Size96 and Size128. The method opens and closes its own group, so controls added
// afterwards go onto the page, even if another group was open before.
QGroupBox *TOptionsPageBuilder::PictureSizes(const char *GroupName, const QString &ButtonName)
{
  QGroupBox *group = Group(QStringLiteral(" Picture Size "), GroupName);
  for (int size : {32, 64, 96, 128})
    Radio(ButtonName.arg(size).toLatin1().constData(), QStringLiteral("%1*%1 pixels").arg(size));
  EndGroup();
  return group;
}

QLabel *TOptionsPageBuilder::Note(const QString &Text)
{
  QLabel *note = AddOptionsNote(Layout(), Text);
  // The placeholder colour sets the note apart from the captions and follows the active palette.
  note->setForegroundRole(QPalette::PlaceholderText);
  return note;
}

TVXAURLLabel *TOptionsPageBuilder::Link(const char *ActionName, const QString &Caption, int NodeId)
{
  return AddOptionsLink(Layout(), FPage, FState, ActionName, Caption, NodeId);
}

TVXAHTMLColorEditEx *TOptionsPageBuilder::Color(const char *EditName, const char *ButtonName, const QString &Label,
                                                int Tag)
{
  auto *edit = new TVXAHTMLColorEditEx(&FPage);
  edit->setObjectName(QLatin1String(EditName));
  // The shared tag is the only link from the button to the edit. Loading and ChangeColor both use
  // it, while typing in the edit reaches the button through the signal connected below.
  edit->setProperty("colorTag", Tag);
  edit->setMaximumWidth(90);
  auto *button = new TOptionsColorButton(Tag, &FPage);
  button->setObjectName(QLatin1String(ButtonName));
  // The button shows what the edit holds, typed or loaded.
  QObject::connect(edit, &TVXAHTMLColorEditEx::ColorChanged, button, &TOptionsColorButton::SetColor);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(Label, &FPage));
  row->addStretch(1);
  row->addWidget(edit);
  row->addWidget(button);
  Layout()->addLayout(row);
  return edit;
}

// Goes to the page layout even if a group is open. Called last, it takes the spare height, so the
// groups stay together at the top.
void TOptionsPageBuilder::Stretch() { FPageLayout->addStretch(1); }

// ============================================================================ control builders

QGroupBox *AddOptionsGroup(QBoxLayout *Layout, const QString &Caption)
{
  // Captions may come with spaces at both ends, which are removed here: " Internal Player Options
  // " loses them. The builder's Group keeps them.
  auto *group = new QGroupBox(Caption.trimmed());
  new QVBoxLayout(group);
  Layout->addWidget(group);
  return group;
}

// The cast is valid only for a group whose layout is a box layout, as AddOptionsGroup creates it.
QBoxLayout *OptionsGroupLayout(QGroupBox *Group) { return static_cast<QBoxLayout *>(Group->layout()); }

QCheckBox *AddOptionsCheck(QBoxLayout *Layout, const char *Name, const QString &Caption)
{
  auto *box = new QCheckBox(Caption);
  box->setObjectName(QString::fromLatin1(Name));
  Layout->addWidget(box);
  return box;
}

// Radio buttons with the same parent widget exclude one another, so independent choices need
// separate group boxes.
QRadioButton *AddOptionsRadio(QBoxLayout *Layout, const char *Name, const QString &Caption)
{
  auto *button = new QRadioButton(Caption);
  button->setObjectName(QString::fromLatin1(Name));
  Layout->addWidget(button);
  return button;
}

// A radio button cannot wrap its own text, so the caption is a separate label beside an empty
// button. The accessible name gives screen readers the text the button lacks, and the click filter
// makes the label behave as part of it.
QRadioButton *AddOptionsWrappedRadio(QBoxLayout *Layout, const char *Name, const QString &Caption)
{
  auto *row = new QHBoxLayout;
  auto *button = new QRadioButton;
  button->setObjectName(QString::fromLatin1(Name));
  button->setAccessibleName(Caption);
  auto *caption = new QLabel(Caption);
  caption->setWordWrap(true);
  caption->setBuddy(button);
  new TCaptionClick(caption, button);
  // Aligned to the top, the button stays beside the first line when the caption wraps.
  row->addWidget(button, 0, Qt::AlignTop);
  row->addWidget(caption, 1);
  Layout->addLayout(row);
  return button;
}

QLabel *AddOptionsNote(QBoxLayout *Layout, const QString &Text)
{
  auto *label = new QLabel(Text);
  label->setWordWrap(true);
  Layout->addWidget(label);
  return label;
}

QLineEdit *AddOptionsEdit(QBoxLayout *Layout, const char *Name)
{
  auto *edit = new QLineEdit;
  edit->setObjectName(QString::fromLatin1(Name));
  Layout->addWidget(edit);
  return edit;
}

TVXASpinEditXP *AddOptionsSpin(QBoxLayout *Layout, const char *Name, const QString &Before, int Min, int Max,
                               const QString &After)
{
  auto *row = new QHBoxLayout;
  if (!Before.isEmpty())
    row->addWidget(new QLabel(Before));
  auto *spin = new TVXASpinEditXP;
  spin->setObjectName(QString::fromLatin1(Name));
  spin->SetMinValue(Min);
  spin->SetMaxValue(Max);
  spin->SetControlWidth(70);
  spin->setFixedSize(70, 22);
  row->addWidget(spin);
  if (!After.isEmpty())
    row->addWidget(new QLabel(After));
  row->addStretch(1);
  Layout->addLayout(row);
  return spin;
}

TVXAURLLabel *AddOptionsLink(QBoxLayout *Layout, QWidget &Page, TOptionsDialogState &State, const char *ActionName,
                             const QString &Caption, int NodeId)
{
  auto *action = new QAction(Caption, &Page);
  action->setObjectName(QLatin1String(ActionName));
  // GotoPage is tested on each click, so it may be set after the page was built, and the link does
  // nothing until then. State is held by reference and must still exist when the link is used.
  QObject::connect(action, &QAction::triggered, &Page, [&State, NodeId] {
    if (State.GotoPage)
      State.GotoPage(NodeId);
  });
  // Adding the action to the page makes it available in the page's list of actions, so it can be
  // found and triggered there without the label.
  Page.addAction(action);
  auto *link = new TVXAURLLabel(&Page);
  link->setObjectName(QLatin1String(ActionName) + QStringLiteral("Label"));
  // The address is a dummy that only makes the label report a click. Escaping keeps a caption with
  // "&" or "<" from being read as markup.
  link->setText(QStringLiteral("<a href=\"#\" style=\"color: navy; text-decoration: underline;\">%1</a>")
                    .arg(Caption.toHtmlEscaped()));
  link->setTextFormat(Qt::RichText);
  link->setCursor(Qt::PointingHandCursor);
  link->setProperty("NodeId", NodeId);
  QObject::connect(link, &QLabel::linkActivated, action, &QAction::trigger);
  Layout->addWidget(link);
  return link;
}

QLineEdit *AddOptionsFolderEdit(QBoxLayout *Layout, QWidget *Page, const TOptionsPrompts &Prompts, const char *EditName,
                                const char *BrowseName)
{
  auto *row = new QHBoxLayout;
  // The row joins the outer layout before it is filled, so the controls added to it get their
  // parent immediately if that layout is already installed.
  Layout->addLayout(row);
  QLineEdit *edit = AddOptionsEdit(row, EditName);
  auto *browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QString::fromLatin1(BrowseName));
  row->addWidget(browse);
  // Prompts is captured by reference and must outlive the page. The current text is passed as the
  // starting folder, and an empty answer leaves the field as it was.
  QObject::connect(browse, &QPushButton::clicked, Page, [Page, &Prompts, edit] {
    const QString chosen = Prompts.ChooseFolder(Page, edit->text());
    if (!chosen.isEmpty())
      edit->setText(chosen);
  });
  return edit;
}
