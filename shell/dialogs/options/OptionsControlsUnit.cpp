/*
 * Moves values between the settings store and the controls of an Options page by walking a table
 * of rows, and builds those controls. The builders come first: a bound control must exist on the
 * page under its object name before a table is loaded or saved, since rows find controls by that
 * name. New widgets are created without a parent and get one from the layout they are added to,
 * once that layout belongs to a widget. Radio groups stay outside the tables and are set and read
 * through their own two methods.
 */
#include "shell/dialogs/options/OptionsControlsUnit.h"

#include "shell/dialogs/options/OptionsPageUnit.h"
#include "shell/dialogs/options/OptionsPromptsUnit.h"
#include "ui/EllipsLabelUnit.h"
#include "ui/VXAHTMLColorEditExUnit.h"
#include "ui/VXASpinEx.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHash>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

namespace OptionsControlsUnit_cpp {

// Matches the class as well as the name, so a control of another class under the right name counts
// as missing. The search goes through nested children, which reaches controls inside group boxes.
// Throwing here spares the callers a null test.
template <typename T> T *boundControl(QWidget &Page, const char *Name)
{
  T *control = Page.findChild<T *>(QString::fromLatin1(Name));
  if (!control)
    throw std::logic_error(std::string("the Options page has no control ") + Name);
  return control;
}

// Chooses its radio button when the caption beside it is clicked.
class TCaptionClick : public QObject
{
public:
  // The caption is the parent, so the filter is deleted with it and nobody has to keep the
  // pointer.
  TCaptionClick(QLabel *Caption, QRadioButton *Button) : QObject(Caption), FButton(Button)
  {
    Caption->installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override
  {
    // click() makes the button emit clicked as a user's own click does, which setChecked would
    // not. The event is then passed on, so the label still handles it.
    if (Event->type() == QEvent::MouseButtonRelease && FButton->isEnabled())
      FButton->click();
    return QObject::eventFilter(Watched, Event);
  }

private:
  QRadioButton *FButton;
};

} // namespace OptionsControlsUnit_cpp

using namespace OptionsControlsUnit_cpp;

// Kind picks the accessor to call, so it must match the pointers filled in the row; the Bind
// helpers leave the others null. A missing control ends the walk with an exception, with the rows
// before it already shown on the page.
void LoadOptionsBindings(TRegLumora &Settings, QWidget &Page, const TOptionsBindings &Bindings)
{
  for (const TOptionsBinding &b : Bindings) {
    switch (b.Kind) {
    case TOptionsBinding::obCheckBox:
      boundControl<QCheckBox>(Page, b.Control)->setChecked((Settings.*b.GetBool)());
      break;
    case TOptionsBinding::obSpin:
      boundControl<TVXASpinEditXP>(Page, b.Control)->SetValue((Settings.*b.GetInt)());
      break;
    case TOptionsBinding::obColour:
      boundControl<TVXAHTMLColorEditEx>(Page, b.Control)->SetRGBColor((Settings.*b.GetInt)());
      break;
    case TOptionsBinding::obEdit:
      boundControl<QLineEdit>(Page, b.Control)->setText((Settings.*b.GetText)());
      break;
    }
  }
}

// The control is looked up before its setter runs, so a missing one writes nothing for its own
// row, but the rows before it have already been stored.
void SaveOptionsBindings(TRegLumora &Settings, QWidget &Page, const TOptionsBindings &Bindings)
{
  for (const TOptionsBinding &b : Bindings) {
    switch (b.Kind) {
    case TOptionsBinding::obCheckBox:
      (Settings.*b.SetBool)(boundControl<QCheckBox>(Page, b.Control)->isChecked());
      break;
    case TOptionsBinding::obSpin:
      (Settings.*b.SetInt)(boundControl<TVXASpinEditXP>(Page, b.Control)->Value());
      break;
    case TOptionsBinding::obColour:
      (Settings.*b.SetInt)(boundControl<TVXAHTMLColorEditEx>(Page, b.Control)->RGBColor());
      break;
    case TOptionsBinding::obEdit:
      (Settings.*b.SetText)(boundControl<QLineEdit>(Page, b.Control)->text());
      break;
    }
  }
}

// Buttons and Values run in parallel, so Values needs an entry for each button. With values 1, 2,
// 4, Check(2) leaves just the second button checked and Check(3) leaves none. When the new choice
// stands before the old one, both are checked until the loop reaches the old one, which a toggled
// handler can see.
void TOptionsRadioGroup::Check(int Value) const
{
  for (int i = 0; i < Buttons.size(); ++i) {
    QRadioButton *button = Buttons.at(i);
    // Unchecking the checked button of an exclusive set needs the set's rule off for a moment.
    button->setAutoExclusive(false);
    button->setChecked(Values.at(i) == Value);
    button->setAutoExclusive(true);
  }
}

// The empty result keeps "nothing chosen" apart from a button whose value is 0.
std::optional<int> TOptionsRadioGroup::Checked() const
{
  for (int i = 0; i < Buttons.size(); ++i)
    if (Buttons.at(i)->isChecked())
      return Values.at(i);
  return std::nullopt;
}

QGroupBox *AddOptionsGroup(QBoxLayout *Layout, const QString &Caption)
{
  auto *group = new QGroupBox(Caption.trimmed());
  // Passing the group installs the layout on it, which OptionsGroupLayout relies on.
  new QVBoxLayout(group);
  Layout->addWidget(group);
  return group;
}

// The cast holds for groups from AddOptionsGroup, whose layout is a QVBoxLayout; a group with
// another kind of layout must not be passed.
QBoxLayout *OptionsGroupLayout(QGroupBox *Group) { return static_cast<QBoxLayout *>(Group->layout()); }

QCheckBox *AddOptionsCheck(QBoxLayout *Layout, const char *Name, const QString &Caption)
{
  auto *box = new QCheckBox(Caption);
  box->setObjectName(QString::fromLatin1(Name));
  Layout->addWidget(box);
  return box;
}

QRadioButton *AddOptionsRadio(QBoxLayout *Layout, const char *Name, const QString &Caption)
{
  auto *button = new QRadioButton(Caption);
  button->setObjectName(QString::fromLatin1(Name));
  Layout->addWidget(button);
  return button;
}

// A radio button cannot wrap its own text, so the button stays without one and a label carries the
// caption. The accessible name gives screen readers the text the button lacks.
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
  row->addWidget(button, 0, Qt::AlignTop);
  row->addWidget(caption, 1);
  // The row is a layout and not a widget, so the button gets the same parent as plain radio
  // buttons added to Layout and stays mutually exclusive with them.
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
  // The stretch takes the spare width, keeping the texts and the spin edit together at the start
  // of the line.
  row->addStretch(1);
  Layout->addLayout(row);
  return spin;
}

TVXAURLLabel *AddOptionsLink(QBoxLayout *Layout, TOptionsDialogState &State, const QString &Caption, int NodeId)
{
  auto *link = new TVXAURLLabel;
  // The caption is escaped because the label shows rich text: "A & B" goes in as "A &amp; B". It
  // is also filled in last, so a "%1" inside it is not taken for a placeholder.
  link->setText(QStringLiteral("<a href=\"#%1\" style=\"color: navy; text-decoration: underline\">%2</a>")
                  .arg(NodeId)
                  .arg(Caption.toHtmlEscaped()));
  link->setTextFormat(Qt::RichText);
  link->setProperty("NodeId", NodeId);
  // Named after the dialog's action for that node, as the other pages' links are.
  static const QHash<int, QString> actionNames = {{33, QStringLiteral("GotoSortOrderAction")},
                                                  {6, QStringLiteral("actGotoPicture")},
                                                  {35, QStringLiteral("GotoFileBrowserAction")},
                                                  {18, QStringLiteral("GotoMusicLibraryAction")},
                                                  {10, QStringLiteral("actGotoFN2T")},
                                                  {8, QStringLiteral("actGotoWordReplacer")},
                                                  {29, QStringLiteral("GotoPluginsAction")},
                                                  {38, QStringLiteral("GotoARBPicturesAction")},
                                                  {5, QStringLiteral("GotoProxyLastFmAction")}};
  // Node 6 gives the name "actGotoPictureLabel"; a node outside the table leaves the link without
  // an object name.
  if (actionNames.contains(NodeId))
    link->setObjectName(actionNames.value(NodeId) + QStringLiteral("Label"));
  // State is held by reference and must outlive the link. GotoPage is tested on each click, so it
  // may be set after the page is built.
  QObject::connect(link, &QLabel::linkActivated, link, [&State, NodeId](const QString &) {
    if (State.GotoPage)
      State.GotoPage(NodeId);
  });
  Layout->addWidget(link);
  return link;
}

QLineEdit *AddOptionsFolderEdit(QBoxLayout *Layout, QWidget *Page, const TOptionsPrompts &Prompts, const char *EditName,
                                const char *BrowseName)
{
  auto *row = new QHBoxLayout;
  Layout->addLayout(row);
  QLineEdit *edit = AddOptionsEdit(row, EditName);
  auto *browse = new QPushButton(QStringLiteral("Browse..."));
  browse->setObjectName(QString::fromLatin1(BrowseName));
  row->addWidget(browse);
  // Prompts is held by reference and must stay alive while the button can be clicked. An empty
  // answer from ChooseFolder leaves the edit as it was.
  QObject::connect(browse, &QPushButton::clicked, Page, [Page, &Prompts, edit] {
    const QString chosen = Prompts.ChooseFolder(Page, edit->text());
    if (!chosen.isEmpty())
      edit->setText(chosen);
  });
  return edit;
}
