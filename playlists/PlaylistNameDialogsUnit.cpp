/*
 * Builds the modal dialogs that ask for a playlist's name and comment or for a folder's name, and
 * keeps OK disabled while the name is blank or taken. Both split the known names from one
 * newline-separated text, and both share the helpers for the warning row and the buttons. Edits in
 * the name field run nameChanged(), which sets the warning and the OK button together from the
 * trimmed text. The static Execute() functions wrap this: they build the dialog on the stack, run
 * it and copy the input back to the caller's variables. They differ on cancel: the playlist dialog
 * still writes its fields back, while the folder dialog clears the name.
 */
#include "playlists/PlaylistNameDialogsUnit.h"

#include "viewkit/PLSDataModuleUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStringList NameLines(const QString &Text)
{
  // The pair \r\n stands first in the pattern so that it counts as one break. "Rock\r\nJazz\n"
  // splits into "Rock", "Jazz" and an empty string, which the next line drops; an empty text
  // therefore gives an empty list.
  QStringList names = Text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  names.removeAll(QString());
  return names;
}

// Case is ignored, so "rock" is taken when the list holds "Rock".
bool HoldsName(const QStringList &Names, const QString &Name) { return Names.contains(Name, Qt::CaseInsensitive); }

// The warning sign and its text, hidden until a name is taken.
void MakeWarning(QWidget *Owner, QLabel *&Picture, QLabel *&Text, const QString &Caption)
{
  // Both labels are children of Owner, which deletes them; the caller still has to put them into a
  // layout.
  Picture = new QLabel(Owner);
  Picture->setObjectName(QStringLiteral("WarningImage"));
  Picture->setPixmap(Owner->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16));
  Picture->hide();
  Text = new QLabel(Caption, Owner);
  Text->setObjectName(QStringLiteral("WarningLabel"));
  Text->hide();
}

// OK (the default, disabled until a name is good) and Cancel; the OK button.
QPushButton *AddButtons(QDialog *Dialog, QVBoxLayout *Layout)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  // A disabled default button does not react to Enter either, so a refused name cannot be accepted
  // from the keyboard. The dialogs' nameChanged() enables it.
  ok->setEnabled(false);
  Layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  return ok;
}

} // namespace

// ============================================================================ playlist name

TNewPlaylistDialogBaseForm::TNewPlaylistDialogBaseForm(const QString &Names, const QString &Name,
                                                       const QString &Comment, bool IsEdit, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("NewPlaylistDialogBaseForm")), FStartingName(Name), FEditing(IsEdit)
{
  setWindowTitle(QStringLiteral("Create new Playlist"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Create new Playlist"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Enter a name and an optional comment for the new Playlist"));
  TopHeaderPanel()->SetResName(QStringLiteral("playlist"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 8);
  auto *grid = new QGridLayout;
  auto *nameLabel = new QLabel(QStringLiteral("Playlist Name:"), this);
  nameLabel->setObjectName(QStringLiteral("PlaylistNameLabel"));
  FName = new QComboBox(this);
  FName->setObjectName(QStringLiteral("PlaylistNameComboBox"));
  FName->setEditable(true);
  // Without NoInsert, pressing Enter would add the typed text to the list, and nameChanged() would
  // then find it there as a duplicate.
  FName->setInsertPolicy(QComboBox::NoInsert);
  FName->addItems(NameLines(Names));
  nameLabel->setBuddy(FName);
  auto *commentLabel = new QLabel(QStringLiteral("Comment:"), this);
  commentLabel->setObjectName(QStringLiteral("CommentLabel"));
  FComment = new QLineEdit(this);
  FComment->setObjectName(QStringLiteral("PlaylistCommentEdit"));
  commentLabel->setBuddy(FComment);
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(FName, 0, 1);
  grid->addWidget(commentLabel, 1, 0);
  grid->addWidget(FComment, 1, 1);
  grid->setColumnStretch(1, 1);
  layout->addLayout(grid);
  auto *warning = new QHBoxLayout;
  MakeWarning(this, FWarningPicture, FWarning, QStringLiteral("A Playlist with that name already exists."));
  warning->addWidget(FWarningPicture);
  warning->addWidget(FWarning, 1);
  layout->addLayout(warning);
  layout->addStretch(1);
  FOk = AddButtons(this, layout);

  // Filling an empty combo box selects its first item, so the starting name has to be set after
  // addItems().
  FName->setEditText(Name);
  FComment->setText(Comment);
  connect(FName, &QComboBox::editTextChanged, this, [this] { nameChanged(); });
  connect(FComment, &QLineEdit::textChanged, this, [this] { nameChanged(); });
  // The texts were set before the signals were connected, so the first check has to be run by
  // hand.
  nameChanged();
  resize(440, 230);
  DialogCreated();
}

QString TNewPlaylistDialogBaseForm::NameText() const { return FName->currentText(); }

void TNewPlaylistDialogBaseForm::nameChanged()
{
  // A name of blanks is no name.
  const QString name = NameText().trimmed();
  // The taken names are read back from the combo box's items, so whatever is added to that list
  // also counts as taken.
  QStringList names;
  for (int i = 0; i < FName->count(); ++i)
    names << FName->itemText(i);
  // When editing, the playlist may keep its own name, compared with exact case. Starting from
  // "Rock" with "Rock" and "Jazz" listed, "Rock" passes and "jazz" is a duplicate; when creating,
  // "Rock" is refused too.
  const bool duplicate = FEditing ? name != FStartingName && HoldsName(names, name) : HoldsName(names, name);
  FOk->setEnabled(!duplicate && !name.isEmpty());
  FWarningPicture->setVisible(duplicate);
  FWarning->setVisible(duplicate);
}

void TNewPlaylistDialogBaseForm::showEvent(QShowEvent *Event)
{
  // The base class goes first, so the captions for editing set below are the last ones written;
  // when creating, those from the constructor stay.
  TDialogBaseForm::showEvent(Event);
  if (!FEditing)
    return;
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  setWindowTitle(texts.GetPlaylistDetailsString(1));
  TopHeaderPanel()->SetTitle(texts.GetPlaylistDetailsString(1));
  TopHeaderPanel()->SetInfoCaption(texts.GetPlaylistDetailsString(2));
}

int TNewPlaylistDialogBaseForm::Execute(QString &Name, QString &Comment, bool IsEdit, QWidget *Parent)
{
  TPLSDataModule *playlists = GetPLSDataModule();
  // With no data module the list of names is empty, and no name counts as a duplicate.
  TNewPlaylistDialogBaseForm dialog(playlists ? playlists->GetPlaylistNames() : QString(), Name, Comment, IsEdit,
                                    Parent);
  const int result = dialog.exec();
  // Both values are written back whatever the result, so a caller must check for QDialog::Accepted
  // before using them.
  Name = dialog.NameText();
  Comment = dialog.CommentEdit()->text();
  return result;
}

// ============================================================================ folder name

TQueryFolderForm::TQueryFolderForm(QWidget *Parent) : QDialog(Parent)
{
  setObjectName(QStringLiteral("QueryFolderForm"));
  setWindowTitle(QStringLiteral("QueryFolderForm"));
  auto *layout = new QVBoxLayout(this);
  FText = new QLabel(this);
  FText->setObjectName(QStringLiteral("TextLabel"));
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("NameEdit"));
  FText->setBuddy(FName);
  layout->addWidget(FText);
  layout->addWidget(FName);
  auto *warning = new QHBoxLayout;
  MakeWarning(this, FWarningPicture, FWarning, QStringLiteral("A folder with that name already exists."));
  warning->addWidget(FWarningPicture);
  warning->addWidget(FWarning, 1);
  layout->addLayout(warning);
  FOk = AddButtons(this, layout);
  connect(FName, &QLineEdit::textChanged, this, [this] { nameChanged(); });
  resize(360, 140);
}

void TQueryFolderForm::Setup(const QString &Caption, const QString &LabelText, const QString &Name,
                             const QString &WarningText, const QString &ExistingNames)
{
  // The names must be in place before setText(), whose textChanged signal already runs the check
  // against them.
  FNames = NameLines(ExistingNames);
  setWindowTitle(Caption);
  FText->setText(LabelText);
  FName->setText(Name);
  // setText() sends no signal when the text stays the same, as with an empty Name in a new form,
  // so the check is run here as well.
  nameChanged();
  FWarning->setText(WarningText);
}

void TQueryFolderForm::nameChanged()
{
  const QString name = FName->text().trimmed();
  // No exception is made for the starting name: if ExistingNames holds it, the form opens with the
  // warning shown and OK disabled.
  const bool duplicate = HoldsName(FNames, name);
  FWarningPicture->setVisible(duplicate);
  FWarning->setVisible(duplicate);
  FOk->setEnabled(!name.isEmpty() && !duplicate);
}

bool TQueryFolderForm::Execute(const QString &Caption, const QString &LabelText, QString &Name,
                               const QString &WarningText, const QString &ExistingNames, QWidget *Parent)
{
  TQueryFolderForm form(Parent);
  form.Setup(Caption, LabelText, Name, WarningText, ExistingNames);
  if (form.exec() == QDialog::Accepted) {
    Name = form.NameEdit()->text();
    return true;
  }
  // On cancel the caller's starting name is lost, so one that still needs it must keep a copy.
  Name.clear();
  return false;
}
