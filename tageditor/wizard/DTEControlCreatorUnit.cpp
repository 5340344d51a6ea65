/*
 * Builds the rows of a tag editor tab, one creator function for each kind of field. A creator
 * first deletes a widget of the same name, makes the new one hidden on the tab's frame at
 * Tab.NextTop, sizes and fills it, and then hands it to appendField inside a container. That last
 * step shows the control, passes the container to the TFieldList and advances NextTop, so anything
 * placed relative to the row has to be made before it. Helpers shared by the creators make the
 * button rows and supply the drop-down values, which come from fixed code lists, translated texts
 * or the cache of values used before.
 */
#include "tageditor/wizard/DTEControlCreatorUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"
#include "tageditor/wizard/FieldContainersUnit.h"
#include "tageditor/fields/VXAComboButtonUnit.h"
#include "tageditor/fields/VXAIPLEditUnit.h"
#include "tageditor/fields/VXAImageComboUnit.h"
#include "tageditor/fields/VXATXXXListUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "tags/GenreObjectUnit.h"
#include "tageditor/fields/VXAButtonEditUnit.h"
#include "tageditor/fields/VXACombo.h"
#include "tageditor/fields/VXACommentUnit.h"
#include "tageditor/fields/VXAGenre.h"
#include "tageditor/fields/VXAMemoUnit.h"
#include "tageditor/fields/VXAPictureListUnit.h"
#include "tageditor/fields/VXASpeedButtonMaskEdit.h"
#include "tageditor/fields/VXASpeedButtonSpin.h"
#include "tageditor/fields/VXATrack.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXABitButtonUnit.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QScrollArea>
#include <QTreeWidget>

#include <vector>

namespace DTEControlCreator {

// The caption room of the text rows: the longest built-in captions ("Software Settings",
// "Musician Credits") in the desktop's font.
constexpr int kTextCaptionWidth = 130;

// A rebuild replaces the component of the same name.
void deleteNamed(QWidget *Page, const QString &Name)
{
  // The search covers all descendants of Page, so an old control is found although its parent is
  // the tab's frame. The delete is immediate and takes the children along, so a rebuild must not
  // be started from a signal handler of the widget being replaced.
  if (QWidget *old = Page->findChild<QWidget *>(Name))
    delete old;
}

// Tells the codes whose value is picked from a list in which the position carries the meaning.
// CreateComboControl therefore leaves these lists unsorted and does not offer values used before
// for them.
bool isFixedListCode(const QString &Code)
{
  return Code == QLatin1String("TRAT") || Code == QLatin1String("TOBS") || Code == QLatin1String("TRTY") ||
         Code == QLatin1String("TQUAL");
}

// Wraps the field's control in its container, appends it and moves the tab's next top down.
void appendField(TFieldList &Fields, std::unique_ptr<TAbstractContainer> Container, QWidget *Control,
                 const QString &DisplayName, const QString &Code, TTabParentControl &Tab, int Step)
{
  // The container has to be filled before the std::move below, which leaves Container empty. The
  // control itself stays a child of the tab's frame.
  Container->Control = Control;
  Container->DisplayName = DisplayName;
  Container->Code = Code;
  Fields.Add(std::move(Container));
  Control->show();
  // Two combo rows starting at NextTop 0 stand at 0 and 24 and leave NextTop at 48; a memo after
  // them moves it on by 192 to 240.
  Tab.NextTop += Step;
}

// Steps common to every creator: the control of that name replaces an older one, starts hidden on
// the tab's frame at the tab's next top, and shows no panel caption.
template <typename T> T *makeControl(QWidget *Page, TTabParentControl &Tab, const QString &Name, int Left = 8)
{
  // The old control goes first: once the new one bears the same name, the search could find either
  // of them.
  deleteNamed(Page, Name);
  auto *control = new T(Tab.Frame);
  control->hide();
  control->setObjectName(Name);
  control->move(Left, Tab.NextTop);
  // T may be any control class that has SetPanelCaption; a plain QWidget has none, which is why
  // the file information panel is not made here.
  control->SetPanelCaption(QString());
  return control;
}

// One button of a list's button row: its name prefix, caption, width and what it runs; an action
// also gives it its enabled state.
struct TButtonSpec
{
  // The field code is appended to the prefix to form the object name, so a button's name stays
  // unique among several fields of one tab.
  const char *Prefix;
  QString Caption;
  int Width;
  std::function<void()> Run;
  // Null for buttons that call a method of the list directly; these stay enabled as far as this
  // row is concerned.
  QAction *Action = nullptr;
};

// The row of buttons below a list, on a panel of its own at the field's top + Offset; the buttons
// stand at the slot positions 8, 82, 156, 230 (less the panel's own 8) and fill Slots in order.
template <size_t N>
void makeButtonRow(QWidget *Page, TTabParentControl &Tab, const QString &PanelName, const QString &Code, int Offset,
                   const std::vector<TButtonSpec> &Buttons, QWidget *Receiver, TVXABitBtn *(&Slots)[N])
{
  // The panel is a sibling of the list and not its child, so deleting an old list does not remove
  // its buttons; the panel needs its own name and its own delete.
  deleteNamed(Page, PanelName);
  auto *panel = new QWidget(Tab.Frame);
  panel->setObjectName(PanelName);
  panel->setGeometry(8, Tab.NextTop + Offset, 510, 25);
  const int slotLefts[] = {8, 82, 156, 230};
  // N is the size of the container's button array. Buttons beyond that size or beyond the four
  // positions are dropped, and slots without a button are left untouched.
  for (size_t i = 0; i < Buttons.size() && i < N && i < 4; ++i) {
    auto *button = new TVXABitBtn(panel);
    button->setObjectName(QString::fromLatin1(Buttons[i].Prefix) + Code);
    button->setText(Buttons[i].Caption);
    // The positions are given in the frame's coordinates, while the panel already starts at 8: the
    // second button at 82 gets 74 within the panel. With a width of 73 a button ends one pixel
    // before the next.
    button->setGeometry(slotLefts[i] - 8, 0, Buttons[i].Width, 25);
    // Run is copied into the connection, so the Buttons vector may end with the caller. Receiver
    // is the context object: when the list is destroyed the connection goes too, and a Run that
    // holds a pointer to the list is not called afterwards.
    QObject::connect(button, &QPushButton::clicked, Receiver, Buttons[i].Run);
    // The caption and tooltip are taken once, here; a later change of the action carries over only
    // its enabled state. That connection ends with either the button or the action.
    if (QAction *action = Buttons[i].Action) {
      button->setToolTip(action->toolTip());
      button->setEnabled(action->isEnabled());
      QObject::connect(action, &QAction::changed, button,
                       [button, action] { button->setEnabled(action->isEnabled()); });
    }
    Slots[i] = button;
  }
  // Shown after the buttons are in place, because they appear together with their parent; a child
  // added to a panel already visible would need a show() of its own.
  panel->show();
}

QString translated(const char *Category, int Index)
{
  return TLumoraTranslationEngine::GetInstance().GetCategoryString(QString::fromLatin1(Category), Index);
}

// The drop-down column of a field code ("cn_album" for TALB), empty for a code without one: the
// fields whose values the system database lists, under each of their codes. The genre and the
// comment have controls of their own that list no values used before; the album artist's sort
// order offers the artists' sort orders, having no list of its own.
QString contentColumnOf(const QString &Code)
{
  // The lambda runs on the first call only and the finished table is kept for the rest of the
  // program; later calls are a plain lookup.
  static const QHash<QString, QString> columns = [] {
    QHash<QString, QString> codes;
    QHash<QString, QString> result{{QStringLiteral("TAASO"), QStringLiteral("cn_artistsortorder")}};
    // Enters a field under both of its tag codes. An empty code is skipped, and when two fields
    // share a code the later entry replaces the earlier one.
    const auto addCodes = [&codes](const char *Id, const char *TagCode, const char *TagCode2) {
      for (const char *code : {TagCode, TagCode2})
        if (*code && qstrcmp(Id, "cn_genre") != 0 && qstrcmp(Id, "cn_comment") != 0)
          codes.insert(QLatin1String(code), QLatin1String(Id));
    };
// The table is read by including it with these macros defined. Each row expands to a statement
// inside this lambda, so codes, addCodes and lists must be in scope at the point of the include.
#define LUMORA_TRACK_TEXT(Id, Caption, Column, Property, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2,     \
                          ...)                                                                                         \
  addCodes(Id, TagCode, TagCode2);
#define LUMORA_TRACK_FIELD(Id, Caption, Kind, Column, Lock, Code, Search, SubSearch, Remote, TagCode, TagCode2, ...)   \
  addCodes(Id, TagCode, TagCode2);
#define LUMORA_TRACK_VALUE_LIST(Id, Single, Plural, Table, Sync, Shown, Place) lists.insert(QLatin1String(Id));
    QSet<QString> lists;
#include "core/TrackFieldTable.def"
    // The match is made after the whole table has been read, so value lists and fields may stand
    // in it in any order. A field whose Id has no value list is left out.
    for (auto code = codes.cbegin(); code != codes.cend(); ++code)
      if (lists.contains(code.value()))
        result.insert(code.key(), code.value());
    return result;
  }();
  // An unknown code gives an empty string, which fillFromContentCache takes as "nothing to offer".
  return columns.value(Code);
}

// A combo whose items are still empty lists the values used before in Column, when the session
// uses previous data.
void fillFromContentCache(TVXACombo *Combo, const QString &Column)
{
  // Items already present win. This is how the media types that CreateComboControl sets for TMED
  // survive the later call made for every code outside the fixed lists.
  TLumoraSession *session = TLumoraSession::GetSession();
  if (Column.isEmpty() || !session || !session->UsePreviousData() || Combo->Combo()->count() > 0)
    return;
  QStringList values;
  // A failed read must not stop the tab from being built: an exception passing through here would
  // leave a hidden control that never reached the field list. The error is logged and the combo
  // gets whatever was read until then.
  try {
    GetContentCache().GetContent(Column, values);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: the values used before could not be read: ") +
                   QString::fromUtf8(Error.what()),
               llError);
  }
  Combo->SetItems(values);
}

// The captions of a coded field, position = code: ratings, release types, qualities, popularity.
QStringList codedValueNames(const QString &Code)
{
  // Codes other than the four below leave the text empty and yield an empty list, not a list with
  // one empty name.
  QString text;
  if (Code == QLatin1String("TRAT"))
    text = TRatingFields::GetListText();
  else if (Code == QLatin1String("TRTY"))
    text = TReleaseTypeFields::GetListText();
  else if (Code == QLatin1String("TQUAL"))
    text = TQualityTypeFields::GetListText();
  else if (Code == QLatin1String("TOBS"))
    text = TObscureTypeFields::GetListText();
  // Empty parts are kept by the split, and that keeps position and code equal: in "A", "", "B" the
  // last one still has code 2.
  QStringList names = text.isEmpty() ? QStringList() : text.split(QStringLiteral("\r\n"));
  // No quality reads as such.
  if (Code == QLatin1String("TQUAL") && !names.isEmpty())
    names[0] = TQualityTypeFields::GetQualityText(0, false);
  return names;
}

// The geometry of a one-line edit with a button at its right (addresses, people lists).
void placeButtonEdit(TVXAButtonEdit *Edit, int W)
{
  // With W = 500 the control is 482 wide. The edit starts at 148 and is 310 wide, so it ends at
  // 458, exactly where the button begins, and 24 pixels remain for the button.
  Edit->SetChkWidth(kTextCaptionWidth);
  Edit->resize(W - 18, Edit->height());
  Edit->SetEditWidth(W - 190);
  Edit->SetButtonLeft(W - 42);
  Edit->SetEditLeft(kTextCaptionWidth + 18);
}

} // namespace DTEControlCreator

// Takes the first character of the short date format that is neither a letter, a space nor an
// apostrophe, which quotes literal text there. "dd.MM.yyyy" gives ".", "M/d/yy" gives "/". Only
// one character is returned, as the month and day mask has room for a single one.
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
  // The row has a fixed layout: the second spin starts at 305, is 80 wide and so ends at 385
  // within the 392 of the control.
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
    // Codes without texts of their own get captions made from the field's name; "Movement" becomes
    // "Current Movement" and "Total Movements". The plural is a plain "s" and is not translated.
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

// Puts two controls on one row. Both are made while NextTop is unchanged, and the single
// appendField at the end moves the tab down once for the pair.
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
  // Two digits, the locale's separator and two digits, five characters in all. The value loaded
  // below has the same five places, so the mask is set before it.
  monthDay->SetEditMask(QStringLiteral("99") + LocaleDateSeparator() + QStringLiteral("99;1;0"));
  monthDay->SetcEnabled(true);
  monthDay->LoadValue(QStringLiteral("00000"));
  // Has to follow LoadValue, so that the initial zeros do not count as an edit by the user.
  monthDay->ResetState();

  auto container = std::make_unique<TSpinContainer>();
  // The container's Control is the year alone; the month and day are reached through this extra
  // pointer.
  container->MonthDayEdit = monthDay;
  // appendField shows only the control it is given, the year, so the second one is shown here.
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
  // The first occurrence of a name stays and the order is kept. After a removed duplicate the
  // positions move up, so an index in this list is not a genre number.
  names.removeDuplicates();
  genre->SetComboItems(names);

  appendField(Fields, std::make_unique<TGenreContainer>(), genre, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateCommentListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_comment_zz") + Code;
  auto *comments = makeControl<TVXAComment>(Page, Tab, name);
  comments->SetcEnabled(true);
  comments->SetCheckBoxCaption(DisplayName);
  comments->setGeometry(8, Tab.NextTop, W - 18, 164);

  auto container = std::make_unique<TCommentContainer>();
  // These buttons work on the list itself and need no QAction; the captured pointer is valid
  // because the list is also the receiver of the connections.
  const std::vector<TButtonSpec> buttons = {
      {"ctrl_commaddbtn_zz", QStringLiteral("Add"), 73, [comments] { comments->Add(); }},
      {"ctrl_commeditbtn_zz", QStringLiteral("Edit"), 73, [comments] { comments->Edit(); }},
      {"ctrl_commdeletebtn_zz", QStringLiteral("Remove"), 73, [comments] { comments->Remove(); }},
  };
  // The list ends at 164 and the buttons stand from 165 to 190, within the 192 that the row takes.
  // The call must come before appendField, which moves the NextTop it measures from.
  makeButtonRow(Page, Tab, QStringLiteral("ctrl_memopanel_zz") + Code, Code, 165, buttons, comments,
                container->Buttons);
  appendField(Fields, std::move(container), comments, DisplayName, Code, Tab, kMemoHeightStep);
}

void CreatePictureListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code, const QList<QAction *> &Actions,
                              const QList<QAction *> &PopupActions)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_picctrl_zz") + Code;
  auto *pictures = makeControl<TVXAPictureList>(Page, Tab, name);
  pictures->SetcEnabled(true);
  pictures->SetCheckBoxCaption(DisplayName);
  pictures->setGeometry(8, Tab.NextTop, W - 18, 159);
  // With this policy Qt builds the context menu from the actions added to the widget, so no menu
  // has to be made or owned here.
  pictures->Tree()->setContextMenuPolicy(Qt::ActionsContextMenu);
  pictures->Tree()->addActions(PopupActions);

  auto container = std::make_unique<TPictureContainer>();
  const char *prefixes[] = {"ctrl_apicaddbtn_zz", "ctrl_apiceditbtn_zz", "ctrl_apicdeletebtn_zz",
                            "ctrl_apicextractbtn_zz"};
  std::vector<TButtonSpec> buttons;
  // Names and places go by position, so Actions must come in the order of the prefixes; a shorter
  // list gives fewer buttons. The entries are used without a null test. The actions are not owned
  // here and have to outlive the list, whose buttons trigger them.
  for (int i = 0; i < 4 && i < Actions.size(); ++i) {
    QAction *action = Actions.at(i);
    buttons.push_back({prefixes[i], action->text(), i == 3 ? 93 : 73, [action] { action->trigger(); }, action});
  }
  makeButtonRow(Page, Tab, QStringLiteral("ctrl_picctrlpanel_zz") + Code, Code, 160, buttons, pictures,
                container->Buttons);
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
  combo->SetEditWidth(W - 160);
  combo->SetCheckWidth(kTextCaptionWidth);
  combo->SetCheckCaption(DisplayName);
  // Sorting a fixed list would break the link between an item's position and its code.
  combo->SetSorted(!isFixedListCode(Code));
  // Limits and fixed lists, the first that applies.
  if (Code == QLatin1String("TISRC")) {
    // An ISRC has twelve characters when written without hyphens.
    combo->SetMaxLength(12);
  } else if (Code == QLatin1String("TMED")) {
    QStringList media;
    TMediaObject::GetNames(media);
    // Sorted before the empty entry is put in front, which lets the user choose no medium.
    media.sort(Qt::CaseInsensitive);
    media.prepend(QString());
    combo->SetItems(media);
  } else if (isFixedListCode(Code) && Code != QLatin1String("TOBS")) {
    // TOBS is left out because its levels come from the translated texts further down.
    combo->SetItems(codedValueNames(Code));
  }
  if (Code == QLatin1String("TRTY") || Code == QLatin1String("TOBS"))
    combo->SetDropDownCount(10);
  if (!isFixedListCode(Code)) {
    if (Code == QLatin1String("TLAN")) {
      // The languages whatever the session says.
      QStringList languages;
      TLANObject::GetLanguageNames(languages);
      if (combo->Combo()->count() == 0)
        combo->SetItems(languages);
    } else {
      // Does nothing for TMED when its media types are already listed, and nothing for a code
      // without a column.
      fillFromContentCache(combo, contentColumnOf(Code));
    }
  }
  if (Code == QLatin1String("TOBS")) {
    const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
    QStringList levels;
    // The texts are numbered from 1 and the items from 0, so item 0 shows text 1 and a category of
    // three texts gives items 0 to 2.
    for (int i = 1; i <= texts.GetCategoryCount(QStringLiteral("Obscure")); ++i)
      levels << texts.GetObscureString(i);
    combo->SetItems(levels);
  }

  appendField(Fields, std::make_unique<TComboBoxContainer>(), combo, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateURLControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, const std::function<void(const QString &)> &OnButtonClick)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_btnedit_zz") + Code;
  auto *edit = makeControl<TVXAButtonEdit>(Page, Tab, name);
  placeButtonEdit(edit, W);
  // The program's picture list is not here: the button says what it does.
  if (edit->Button())
    edit->Button()->setText(QStringLiteral("Go"));
  edit->SetChkCaption(DisplayName);
  edit->SetButtonHint(TLumoraTranslationEngine::GetInstance().GetCategoryString(QStringLiteral("Misc Strings"), 291));
  // The callback is copied into the connection, so the caller's object may go. The text is read at
  // the moment of the click, not when the row is built, and an empty callback makes the click do
  // nothing.
  QObject::connect(edit, &TVXAButtonEdit::OnButtonClick, edit, [edit, OnButtonClick] {
    if (OnButtonClick)
      OnButtonClick(edit->EditText());
  });

  appendField(Fields, std::make_unique<TWEBContainer>(), edit, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateMemoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                       const QString &Code, const QList<QAction *> &Actions)
{
  using namespace DTEControlCreator;
  const QString name = QStringLiteral("ctrl_memo_zz") + Code;
  auto *memo = makeControl<TVXAMemo>(Page, Tab, name);
  memo->SetcEnabled(true);
  memo->SetCheckBoxCaption(DisplayName);
  memo->setGeometry(8, Tab.NextTop, W - 18, 159);

  auto container = std::make_unique<TMemoContainer>();
  const char *prefixes[] = {"ctrl_memoloadbtn_zz", "ctrl_memosavebtn_zz", "ctrl_memoaddtsbtn_zz",
                            "ctrl_memodeltsbtn_zz"};
  std::vector<TButtonSpec> buttons;
  // The number of actions decides the number of buttons: two actions give the first two prefixes
  // at 8 and 82, four fill the row. As with the pictures, the order matters and the entries must
  // not be null.
  for (int i = 0; i < 4 && i < Actions.size(); ++i) {
    QAction *action = Actions.at(i);
    buttons.push_back({prefixes[i], action->text(), 73, [action] { action->trigger(); }, action});
  }
  // Without actions no panel is made, but the field still takes the full memo height.
  if (!buttons.empty())
    makeButtonRow(Page, Tab, QStringLiteral("ctrl_memopanel_zz") + Code, Code, 160, buttons, memo, container->Buttons);
  appendField(Fields, std::move(container), memo, DisplayName, Code, Tab, kMemoHeightStep);
}

namespace DTEControlCreator {

// A plain button on the field's row that runs Action and shows its caption and enabled state.
QPushButton *makeActionButton(QWidget *Page, TTabParentControl &Tab, const QString &Name, int Left, QAction *Action)
{
  deleteNamed(Page, Name);
  auto *button = new QPushButton(Tab.Frame);
  button->setObjectName(Name);
  button->setGeometry(Left, Tab.NextTop, 80, 22);
  // A null Action still yields a button, without caption or effect, so the container gets a valid
  // pointer in either case.
  if (Action) {
    button->setText(Action->text());
    button->setEnabled(Action->isEnabled());
    button->setToolTip(Action->toolTip());
    QObject::connect(button, &QPushButton::clicked, Action, &QAction::trigger);
    QObject::connect(Action, &QAction::changed, button, [button, Action] { button->setEnabled(Action->isEnabled()); });
  }
  button->show();
  return button;
}

} // namespace DTEControlCreator

void CreateBPMControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                      const QString &Code, QAction *ManualAction, QAction *AutoAction)
{
  using namespace DTEControlCreator;
  Q_UNUSED(W);
  auto *spin = makeControl<TVXASpeedButtonSpin>(Page, Tab, QStringLiteral("ctrl_bpm_zz") + Code);
  spin->SetCheckCaption(DisplayName);
  // The caption and number line up with the years above.
  spin->SetCheckWidth(112);
  spin->SetSpinLeft(130);
  spin->resize(212, spin->height());
  spin->SetSpinWidth(80);
  spin->SetMaxValue(999);
  spin->SetcEnabled(true);
  auto container = std::make_unique<TBPMContainerEx>();
  // The parameters come as manual, then automatic, while the row shows the automatic one first.
  // Both have the same type, so the compiler does not notice a swap. The spin ends at 8 + 212 =
  // 220, where this button starts; it is 80 wide, and the next one follows at 304.
  container->AutoButton = makeActionButton(Page, Tab, QStringLiteral("ctrl_bpmautobtn_zz") + Code, 220, AutoAction);
  container->ManualButton =
      makeActionButton(Page, Tab, QStringLiteral("ctrl_bpmmanualbtn_zz") + Code, 304, ManualAction);
  appendField(Fields, std::move(container), spin, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateArtistComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                              const QString &DisplayName, const QString &Code, QAction *EditMultipleArtistsAction)
{
  using namespace DTEControlCreator;
  auto *combo = makeControl<TVXAComboButton>(Page, Tab, QStringLiteral("ctrl_cmbma_zz") + Code);
  combo->resize(W - 18, combo->height());
  combo->SetEditWidth(W - 180);
  // Computed from the control's width, so the resize must come first: W = 500 gives a width of 482
  // and a button at 457.
  combo->SetButtonLeft(combo->width() - 25);
  combo->SetCheckWidth(kTextCaptionWidth);
  combo->SetCheckCaption(DisplayName);
  combo->SetSorted(true);
  combo->SetAction(EditMultipleArtistsAction);
  // Only the look and the enabled state are set here; the click is not connected, since the action
  // itself was given to the combo by SetAction.
  if (QAbstractButton *button = combo->Button(); button && EditMultipleArtistsAction) {
    button->setText(QStringLiteral("..."));
    button->setToolTip(EditMultipleArtistsAction->toolTip());
    button->setEnabled(EditMultipleArtistsAction->isEnabled());
    QObject::connect(EditMultipleArtistsAction, &QAction::changed, button, [button, EditMultipleArtistsAction] {
      button->setEnabled(EditMultipleArtistsAction->isEnabled());
    });
  }
  // The column is fixed and not looked up by Code, so each row made by this function offers the
  // same artists. The values load only when the session uses previous data.
  fillFromContentCache(combo, QStringLiteral("cn_artist"));
  appendField(Fields, std::make_unique<TArtistComboBoxContainer>(), combo, DisplayName, Code, Tab, kComboHeightStep);
}

void CreatePeopleListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                             const QString &DisplayName, const QString &Code,
                             const std::function<void()> &OnButtonClick)
{
  using namespace DTEControlCreator;
  auto *edit = makeControl<TVXAIPLEdit>(Page, Tab, QStringLiteral("ctrl_ipledityear_zz") + Code);
  placeButtonEdit(edit, W);
  // The text cannot be typed over; changes go through the button and its callback.
  edit->MakeReadOnly();
  if (edit->Button())
    edit->Button()->setText(QStringLiteral("..."));
  edit->SetChkCaption(DisplayName);
  // "IPL" is part of both ID3v2 codes for involved people, IPLS and TIPL; any other code, such as
  // TMCL, gets the hint for musicians.
  edit->SetButtonHint(Code.contains(QLatin1String("IPL")) ? QStringLiteral("Click to edit the involved people")
                                                          : QStringLiteral("Click to edit the musicians"));
  QObject::connect(edit, &TVXAButtonEdit::OnButtonClick, edit, [OnButtonClick] {
    if (OnButtonClick)
      OnButtonClick();
  });
  appendField(Fields, std::make_unique<TIPLContainer>(), edit, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateImageComboControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                             const QString &DisplayName, const QString &Code, const QList<QPixmap> *Images)
{
  using namespace DTEControlCreator;
  auto *combo = makeControl<TVXAImageCombo>(Page, Tab, QStringLiteral("ctrl_piccmb_zz") + Code);
  combo->SetImages(Images);
  combo->UseDropDownList();
  combo->resize(W - 18, combo->height());
  combo->SetEditWidth(W - 160);
  combo->SetCheckWidth(kTextCaptionWidth);
  combo->SetCheckCaption(DisplayName);
  combo->SetcEnabled(true);
  const QStringList names = codedValueNames(Code);
  // Each item carries its code as data because its position may change: after the sort below, the
  // caption with code 5 still has 5 wherever it lands. Read the code from the item data, not from
  // the index.
  for (int i = 0; i < names.size(); ++i)
    combo->AddCodeItem(names.at(i), i);
  if (Code == QLatin1String("TRTY")) {
    // The empty caption of "none" sorts first; it is then named so that the item reads as a choice.
    combo->SortItemsByText();
    // The name is given after the sort, as it would otherwise be sorted by its own text. The test
    // of the data makes sure that the first item really is code 0 before it is renamed.
    if (combo->Count() > 0 && combo->Combo()->itemData(0).toInt() == 0)
      combo->Combo()->setItemText(0, TReleaseTypeFields::GetNoneText());
    combo->SetDropDownCount(10);
  } else if (Code == QLatin1String("TRAT") || Code == QLatin1String("TOBS"))
    combo->SetDropDownCount(11);
  combo->LoadIndex(0, 0);
  appendField(Fields, std::make_unique<TImageComboBoxContainer>(), combo, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateMaskEditControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                           const QString &Code)
{
  using namespace DTEControlCreator;
  auto *edit = makeControl<TVXASpeedButtonMaskEdit>(Page, Tab, QStringLiteral("ctrl_mask_zz") + Code);
  edit->resize(W, edit->height());
  // Leaves 118 for the caption, which is 100 wide, and the gap after it; W = 500 gives an edit of
  // 382.
  edit->SetEditWidth(W - 118);
  edit->SetChkWidth(100);
  edit->SetChkCaption(DisplayName);
  edit->SetcEnabled(true);
  appendField(Fields, std::make_unique<TMaskEditContainer>(), edit, DisplayName, Code, Tab, kComboHeightStep);
}

void CreateUserTextListControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W,
                               const QString &DisplayName, const QString &Code)
{
  using namespace DTEControlCreator;
  auto *texts = makeControl<TVXATXXXList>(Page, Tab, QStringLiteral("ctrl_txxxctrl_zz") + Code);
  texts->SetcEnabled(true);
  texts->SetCheckBoxCaption(DisplayName);
  texts->setGeometry(8, Tab.NextTop, W - 18, 159);
  auto container = std::make_unique<TTXXXMultiContainer>();
  // Works like the comment list: the buttons call the control directly, and their row starts at
  // 160, one pixel below the list's height of 159.
  const std::vector<TButtonSpec> buttons = {
      {"ctrl_txxxaddbtn_zz", QStringLiteral("Add..."), 73, [texts] { texts->Add(); }},
      {"ctrl_txxxeditbtn_zz", QStringLiteral("Edit..."), 73, [texts] { texts->Edit(); }},
      {"ctrl_txxxdeletebtn_zz", QStringLiteral("Remove"), 73, [texts] { texts->Remove(); }},
  };
  makeButtonRow(Page, Tab, QStringLiteral("ctrl_txxxctrlpanel_zz") + Code, Code, 160, buttons, texts,
                container->Buttons);
  appendField(Fields, std::move(container), texts, DisplayName, Code, Tab, kMemoHeightStep);
}

void CreateFileInfoControl(TFieldList &Fields, QWidget *Page, TTabParentControl &Tab, int W, const QString &DisplayName,
                           const QString &Code)
{
  using namespace DTEControlCreator;
  Q_UNUSED(W);
  const QString panelName = QStringLiteral("ctrl_staticpanel_zz") + Code;
  deleteNamed(Page, panelName);
  auto *panel = new QWidget(Tab.Frame);
  // The labels and edits made below have no show() of their own; they appear with the panel when
  // appendField shows it.
  panel->hide();
  panel->setObjectName(panelName);
  // The width follows the frame and not W, and is fixed when the panel is built: a frame of 800
  // gives 651, one of 400 would give 251 and gets the minimum of 300. The height equals
  // kFileInfoHeightStep, so the next field follows without a gap.
  panel->setGeometry(125, Tab.NextTop, std::max(300, Tab.Frame->width() - 149), 148);
  auto *header = new QLabel(translated("Tag Editor", 10), panel);
  header->setObjectName(QStringLiteral("ctrl_staticheader_zz") + Code);
  QFont bold = header->font();
  bold.setBold(true);
  header->setFont(bold);
  header->setGeometry(0, 0, panel->width(), 18);
  auto container = std::make_unique<TStaticContainer>();
  const struct
  {
    // The text numbers are listed because they are not consecutive: 28 is followed by 30. Rows
    // with an edit are 24 apart instead of 16, since the edit is 21 high.
    int Top, Text;
    bool Edit;
  } rows[] = {{20, 23, false}, {36, 24, false},  {52, 25, false}, {68, 26, true},
              {92, 27, true},  {116, 28, false}, {132, 30, false}};
  int label = 0;
  for (int i = 0; i < 7; ++i) {
    const QString name = QStringLiteral("ctrl_staticlabel%1_zz").arg(i + 1) + Code;
    auto *caption = new QLabel(translated("Tag Editor", rows[i].Text), panel);
    caption->setObjectName(name);
    caption->setTextFormat(Qt::PlainText);
    caption->setGeometry(8, rows[i].Top, 125, 16);
    QWidget *value;
    if (rows[i].Edit) {
      // A read-only edit still lets the user select and copy the text. Row 3 is the folder and any
      // other edit row goes to FileNameEdit, so a further edit row would need a branch of its own.
      auto *edit = new QLineEdit(panel);
      edit->setReadOnly(true);
      edit->setGeometry(138, rows[i].Top, panel->width() - 146, 21);
      (i == 3 ? container->FolderEdit : container->FileNameEdit) = edit;
      value = edit;
    } else {
      auto *text = new TEllipsLabel(panel);
      text->SetEllipsType(etEndEllips);
      // A file name can contain characters that look like markup; as plain text it is shown
      // literally and not interpreted as rich text.
      text->setTextFormat(Qt::PlainText);
      text->setGeometry(138, rows[i].Top, panel->width() - 146, 16);
      // Counts the label rows only: rows 0, 1, 2, 5 and 6 fill positions 0 to 4. Moving a row in
      // the table changes which value a position stands for.
      container->ValueLabels[label++] = text;
      value = text;
    }
    // The value is named after its caption with "EL" added, so the two can be looked up
    // separately.
    value->setObjectName(name + QStringLiteral("EL"));
  }
  appendField(Fields, std::move(container), panel, DisplayName, Code, Tab, kFileInfoHeightStep);
}
