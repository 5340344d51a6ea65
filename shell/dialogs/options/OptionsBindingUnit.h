#pragma once

// What the Options pages share. The tables that tie the controls of a page to their settings: one
// row per control names the control (its objectName), how it shows the value and the accessors of
// the settings store. Loading and saving walk the same table, so a control is never loaded one way
// and saved another. Beside them: radio groups that stand for numbers, and the builders of the
// pages' controls.

#include "core/files/VXAClassHelperUnit.h"
#include "shell/dialogs/options/OptionsPageUnit.h"

#include <QList>
#include <QToolButton>
#include <QVariant>

#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class TRegLumora;
struct TOptionsPrompts;
class TVXAHTMLColorEditEx;
class TVXASpinEditXP;
class TVXAURLLabel;

enum class TOptionKind {
  Check,      // QCheckBox, a Boolean
  ThreeState, // QCheckBox over 0 "not available" (unchecked, disabled), 1 off, 2 on
  Spin,       // TVXASpinEditXP, an integer
  Edit,       // QLineEdit, a text
  ComboIndex, // QComboBox, the item index (a value outside the list selects nothing)
  ComboText,  // editable QComboBox, whatever text it holds
  Color,      // TVXAHTMLColorEditEx, a colour 0x00BBGGRR
  Radio,      // radio buttons with their values, tested in the row's order on save; none checked
              // writes nothing, a value no button has checks none
};

struct TOptionBinding
{
  const char *Control;
  TOptionKind Kind;
  QVariant (*Get)(TRegLumora &);
  void (*Set)(TRegLumora &, const QVariant &);
  std::vector<std::pair<const char *, int>> Buttons; // Radio only
};

// A row for the setting Name of the store (GetName / SetName); Radio rows list their buttons.
#define LUMORA_OPTION(Kind, Control, Name, ...)                                                                        \
  TOptionBinding                                                                                                       \
  {                                                                                                                    \
    Control, TOptionKind::Kind, [](TRegLumora &R) { return QVariant::fromValue(R.Get##Name()); },                      \
        [](TRegLumora &R, const QVariant &V) { R.Set##Name(V.value<std::decay_t<decltype(R.Get##Name())>>()); },       \
    {                                                                                                                  \
      __VA_ARGS__                                                                                                      \
    }                                                                                                                  \
  }

// The settings store the pages read and write: the application object's.
TRegLumora &OptionsSettings();

// Raise std::logic_error when a row names no control of the page.
void LoadOptionBindings(QWidget &Page, const std::vector<TOptionBinding> &Table, TRegLumora &Settings);
void SaveOptionBindings(QWidget &Page, const std::vector<TOptionBinding> &Table, TRegLumora &Settings);

// Radio buttons that stand for numbers, for the pages whose rules pick the button in code. Check:
// the button of Value, or none for a value no button has. Checked: the value of the first checked
// button in list order, or none.
struct TOptionsRadioGroup
{
  QList<QRadioButton *> Buttons;
  QList<int> Values;

  void Check(int Value) const;
  std::optional<int> Checked() const;
};

// A page whose settings are bound through one table, loaded from and saved to Settings; AfterLoad
// applies the page's enabling rules and loads what the table cannot hold, AfterSave stores that.
class TBoundOptionsPage : public TOptionsPage
{
public:
  TBoundOptionsPage(TOptionsDialogState &State, int PageIndex, QWidget *Parent, std::vector<TOptionBinding> Table,
                    TRegLumora &Settings = OptionsSettings());

  const std::vector<TOptionBinding> &Bindings() const { return FTable; }
  void LoadSettings() override;
  void SaveSettings() override;

protected:
  // The store the table is loaded from and saved to; the rules of AfterLoad and AfterSave use it too.
  TRegLumora &Store() const { return FStore; }
  virtual void AfterLoad() {}
  virtual void AfterSave() {}
  // Follower is enabled exactly while Switch is checked, from loading on; it is stored as shown
  // either way.
  void FollowSwitch(QCheckBox *Switch, QWidget *Follower);

private:
  TRegLumora &FStore;
  std::vector<TOptionBinding> FTable;
  std::vector<std::pair<QCheckBox *, QWidget *>> FFollowers;
};

// The colour button beside a colour edit: shows its colour, lets the user pick another, and hands
// it to the first colour edit of the dialog with the same tag number.
class TOptionsColorButton : public QToolButton
{
  Q_OBJECT

public:
  TOptionsColorButton(int Tag, QWidget *Parent);

  int Tag() const { return FTag; }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // The user's choice: the button and the first colour edit of the dialog with its tag take it.
  void ChangeColor(TColor Value);

private:
  void pick();

  int FTag;
  TColor FColor = 0;
};

// Builds a page top to bottom: controls go into the group opened last (or the page).
class TOptionsPageBuilder
{
public:
  TOptionsPageBuilder(TOptionsPage &Page, TOptionsDialogState &State);

  QGroupBox *Group(const QString &Title, const char *Name = nullptr);
  void EndGroup();
  QCheckBox *Check(const char *Name, const QString &Caption);
  TVXASpinEditXP *Spin(const char *Name, const QString &Label, int Min, int Max, const QString &Unit = QString());
  QLineEdit *Edit(const char *Name, const QString &Label);
  QComboBox *Combo(const char *Name, const QString &Label, const QStringList &Items, bool Editable = false);
  QRadioButton *Radio(const char *Name, const QString &Caption);
  // The thumbnail sizes 32 to 128 pixels; ButtonName holds "%1" for the size.
  QGroupBox *PictureSizes(const char *GroupName, const QString &ButtonName);
  QLabel *Note(const QString &Text);
  // A link to another node of the navigation tree through an action of the page named ActionName.
  TVXAURLLabel *Link(const char *ActionName, const QString &Caption, int NodeId);
  TVXAHTMLColorEditEx *Color(const char *EditName, const char *ButtonName, const QString &Label, int Tag);
  // The layout controls are added to now.
  QBoxLayout *Layout() const;
  void Stretch();

private:
  TOptionsPage &FPage;
  TOptionsDialogState &FState;
  QBoxLayout *FPageLayout;
  QBoxLayout *FGroupLayout = nullptr;
};

// Builders of the pages' controls into a given layout (TOptionsPageBuilder adds to the group it
// opened last through them): each control gets its object name and caption.
QGroupBox *AddOptionsGroup(QBoxLayout *Layout, const QString &Caption);
// The group's own vertical layout.
QBoxLayout *OptionsGroupLayout(QGroupBox *Group);
QCheckBox *AddOptionsCheck(QBoxLayout *Layout, const char *Name, const QString &Caption);
QRadioButton *AddOptionsRadio(QBoxLayout *Layout, const char *Name, const QString &Caption);
// A radio button whose long caption wraps beside it; clicking the caption chooses the button.
QRadioButton *AddOptionsWrappedRadio(QBoxLayout *Layout, const char *Name, const QString &Caption);
QLabel *AddOptionsNote(QBoxLayout *Layout, const QString &Text);
QLineEdit *AddOptionsEdit(QBoxLayout *Layout, const char *Name);
// A spin edit between Min and Max with texts before and after it on one line.
TVXASpinEditXP *AddOptionsSpin(QBoxLayout *Layout, const char *Name, const QString &Before, int Min, int Max,
                               const QString &After);
// A link to another node of the navigation tree: an action of Page named ActionName goes there,
// and the underlined navy label (named ActionName + "Label") triggers it.
TVXAURLLabel *AddOptionsLink(QBoxLayout *Layout, QWidget &Page, TOptionsDialogState &State, const char *ActionName,
                             const QString &Caption, int NodeId);
// A folder edit with its "Browse..." button, which asks Prompts.ChooseFolder.
QLineEdit *AddOptionsFolderEdit(QBoxLayout *Layout, QWidget *Page, const TOptionsPrompts &Prompts, const char *EditName,
                                const char *BrowseName);
