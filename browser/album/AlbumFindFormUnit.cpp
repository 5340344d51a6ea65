/*
 * Shows a modal dialog that asks for a search text, a direction and an origin, and returns the
 * answer through reference parameters. Both public entry points go through execute, which differs
 * between them just in the Artist flag. That flag picks the captions and which of two program-wide
 * memories fills the form at the start. The memory is written in TakeResult, which execute calls
 * only after OK, so a cancelled find leaves the earlier text and direction in place.
 */
#include "browser/album/AlbumFindFormUnit.h"

#include "browser/album/AlbumBrowserHelperUnit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace AlbumFindFormUnit_cpp {

struct TRemembered
{
  QString Text;
  bool Backward = false;
};
// Both records are function-local statics that live until the program ends. The caller gets a
// reference to the shared record, so assigning through it changes what the next form shows.
TRemembered &remembered(bool Artist)
{
  static TRemembered albums, artists;
  return Artist ? artists : albums;
}

} // namespace AlbumFindFormUnit_cpp

using namespace AlbumFindFormUnit_cpp;

TAlbumFindForm::TAlbumFindForm(bool Artist, bool HasSelection, QWidget *Parent) : QDialog(Parent), FArtist(Artist)
{
  setObjectName(QStringLiteral("AlbumFindForm"));
  setWindowTitle(Artist ? TAlbumBrowserHelper::AlbumViewText(31, "Find Artist")
                        : TAlbumBrowserHelper::AlbumViewText(30, "Find Album"));
  auto *outer = new QVBoxLayout(this);
  FPrompt = new QLabel(Artist ? TAlbumBrowserHelper::AlbumViewText(20, "Artist:")
                              : TAlbumBrowserHelper::AlbumViewText(21, "Album:"),
                       this);
  FPrompt->setObjectName(QStringLiteral("PromptLabel"));
  FSearch = new QLineEdit(this);
  FSearch->setObjectName(QStringLiteral("SearchEdit"));
  FPrompt->setBuddy(FSearch);
  outer->addWidget(FPrompt);
  outer->addWidget(FSearch);
  auto *groups = new QHBoxLayout;
  auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
  auto *directionLayout = new QVBoxLayout(direction);
  FForward = new QRadioButton(QStringLiteral("Forward"), direction);
  FForward->setObjectName(QStringLiteral("ForwardRadioButton"));
  FBackward = new QRadioButton(QStringLiteral("Backward"), direction);
  FBackward->setObjectName(QStringLiteral("BackwardRadioButton"));
  directionLayout->addWidget(FForward);
  directionLayout->addWidget(FBackward);
  auto *origin = new QGroupBox(QStringLiteral("Origin"), this);
  auto *originLayout = new QVBoxLayout(origin);
  FFromStart = new QRadioButton(QStringLiteral("From start"), origin);
  FFromStart->setObjectName(QStringLiteral("FromStartRadioButton"));
  FFromSelected = new QRadioButton(QStringLiteral("From selected"), origin);
  FFromSelected->setObjectName(QStringLiteral("FromSelectedRadioButton"));
  originLayout->addWidget(FFromStart);
  originLayout->addWidget(FFromSelected);
  groups->addWidget(direction);
  groups->addWidget(origin);
  outer->addLayout(groups);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("CancelButton"));
  buttons->addWidget(FOK);
  buttons->addWidget(cancel);
  outer->addLayout(buttons);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  // Radio buttons exclude each other within one parent, so each group box keeps its own choice.
  // "From start" is checked first and stays the answer when nothing is selected; with a selection,
  // checking "From selected" clears it.
  FFromStart->setChecked(true);
  FFromSelected->setEnabled(HasSelection);
  if (HasSelection)
    FFromSelected->setChecked(true);
  const TRemembered &last = remembered(Artist);
  (last.Backward ? FBackward : FForward)->setChecked(true);
  FSearch->setText(last.Text);
  const auto check = [this] { FOK->setEnabled(!FSearch->text().trimmed().isEmpty()); };
  connect(FSearch, &QLineEdit::textChanged, this, check);
  // The text was set before the signal was connected, so the check has to run once by hand.
  // Without it OK would start enabled on an empty text; a text of blanks alone also keeps it
  // disabled.
  check();
  setFixedSize(sizeHint());
}

// The text is remembered as typed but returned trimmed: " abba " searches for "abba" and shows its
// blanks again next time. The origin is not remembered, as it depends on the selection.
void TAlbumFindForm::TakeResult(QString &SearchText, bool &FromStart, bool &Forward)
{
  TRemembered &last = remembered(FArtist);
  last.Text = FSearch->text();
  last.Backward = FBackward->isChecked();
  SearchText = FSearch->text().trimmed();
  Forward = FForward->isChecked();
  FromStart = FFromStart->isChecked();
}

void TAlbumFindForm::ResetRemembered()
{
  remembered(false) = {};
  remembered(true) = {};
}

// Returns false on Cancel, with SearchText empty and FromStart and Forward left as the caller
// passed them.
bool TAlbumFindForm::execute(bool Artist, QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart,
                             bool &Forward)
{
  SearchText.clear();
  TAlbumFindForm form(Artist, HasSelection, Parent);
  if (form.exec() != QDialog::Accepted)
    return false;
  form.TakeResult(SearchText, FromStart, Forward);
  return true;
}

bool TAlbumFindForm::ExecuteAlbumFind(QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart,
                                      bool &Forward)
{
  return execute(false, Parent, HasSelection, SearchText, FromStart, Forward);
}

bool TAlbumFindForm::ExecuteArtistFind(QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart,
                                       bool &Forward)
{
  return execute(true, Parent, HasSelection, SearchText, FromStart, Forward);
}
