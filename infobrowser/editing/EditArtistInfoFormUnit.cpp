/*
 * Shows and edits what is stored about one artist or group: a first tab with the main fields,
 * picture and biography, and five tabs listing related artists one name per line. Execute builds
 * the form, fills it through LoadArtist and runs it modally; OK reaches accept, which stays open
 * unless SaveArtist succeeds. SaveArtist writes the fields and relations in one transaction, while
 * the picture and the AKA and member lists are changed at once by their own buttons, so Cancel
 * does not take those back. The hooks are optional callbacks into the host, tested before use or
 * used to disable their button.
 */
#include "infobrowser/editing/EditArtistInfoFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"
#include "infobrowser/editing/MIBApplyArtistInformationUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "platform/AdoConnection.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "ui/controls/VXASpinEx.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>

namespace EditArtistInfoFormUnit_cpp {

// Ties one relation tab to the relation it edits, so that building, loading and saving can each
// loop over the same table. The index runs from 0 while the tab number is one higher, as tab 0
// holds the main fields.
struct TRelationPage
{
  // Object name of the memo; Caption is the text of its tab.
  const char *Name;
  const char *Caption;
  int Type;
  // The relation as seen from the other artist. Similar Artists and See Also are their own
  // reverse, Influenced By and Followers are each other's, and Performed Songs By passes -1 in
  // place of one.
  int Reverse;
  // A pointer to the data module's getter, which lets LoadArtist fill the five memos in one loop.
  void (TMIBDataModule::*Load)(int, QStringList &);
};

// In the order of the pages 1 to 5 and of the save.
const TRelationPage kRelationPages[5] = {
    {"SimilarArtistsMemo", "Similar Artists", rtSimilar, rtSimilar, &TMIBDataModule::GetSimilarArtists},
    {"InfluencedByMemo", "Influenced By", rtInfluencedBy, rtFollowers, &TMIBDataModule::GetInfluencedBy},
    {"FollowersMemo", "Followers", rtFollowers, rtInfluencedBy, &TMIBDataModule::GetFollowers},
    {"SeeAlsoMemo", "See Also", rtSeeAlso, rtSeeAlso, &TMIBDataModule::GetSeeAlso},
    {"PerformedSongsByMemo", "Performed Songs By", rtPerformedSongsBy, -1, &TMIBDataModule::GetPerformedSongsBy},
};

// A year field of at most four characters, 0 to 9999. Unknown is not a number in that range but an
// empty text: LoadArtist shows -1 as empty and storedYear turns empty back into -1.
TVXASpinEditXP *makeYearBox(QWidget *Parent, const char *Name)
{
  auto *box = new TVXASpinEditXP(Parent);
  box->setObjectName(QString::fromLatin1(Name));
  box->SetMinValue(0);
  box->SetMaxValue(9999);
  box->SetMaxLength(4);
  box->setFixedSize(72, 24);
  return box;
}

QLineEdit *makeDateEdit(QWidget *Parent, const char *Name)
{
  auto *edit = new QLineEdit(Parent);
  edit->setObjectName(QString::fromLatin1(Name));
  // The mask leaves only digits to type around a fixed dash. text() drops the positions left
  // blank, so an untouched field reads "-"; storedMonthDay relies on padding for that.
  edit->setInputMask(QStringLiteral("99-99"));
  edit->setMaximumWidth(60);
  return edit;
}

// A read-only field that shows a list as one line. Its text is for display only: SaveArtist does
// not write it, and the button beside it changes the list itself.
QLineEdit *makeListField(QWidget *Parent, const char *Name)
{
  auto *edit = new QLineEdit(Parent);
  edit->setObjectName(QString::fromLatin1(Name));
  edit->setReadOnly(true);
  return edit;
}

QPushButton *makeSmallButton(QWidget *Parent, const char *Name, const QString &Text)
{
  auto *button = new QPushButton(Text, Parent);
  button->setObjectName(QString::fromLatin1(Name));
  return button;
}

// A list of lines as one line: "A,B" (no trailing comma).
QString joinedLines(const QString &Text)
{
  QString joined = Text;
  // The pair "\r\n" has to go first, otherwise the "\r" would stay in front of the comma.
  // "A\r\nB\r\n" becomes "A,B,", and the last comma is cut below.
  joined.replace(QStringLiteral("\r\n"), QStringLiteral(",")).replace(QLatin1Char('\n'), QLatin1Char(','));
  if (joined.endsWith(QLatin1Char(',')))
    joined.chop(1);
  return joined;
}

// Stored month and day ("MMDD") as shown ("MM-DD"); none as "00-00".
QString shownMonthDay(const QString &Stored)
{
  // "0704" is shown as "07-04". A value of another length, such as an empty one, gives "00-00",
  // which storedMonthDay turns back into an empty string on saving.
  return Stored.size() == 4 ? Stored.left(2) + QLatin1Char('-') + Stored.right(2) : QStringLiteral("00-00");
}

// The shown "MM-DD" as stored; "0000" (nothing typed) as none.
QString storedMonthDay(const QString &Shown)
{
  QString digits = Shown;
  digits.remove(QLatin1Char('-'));
  // Pads on the right, so a month typed without a day, "12-", is stored as "1200". An untouched
  // field gives "0000" and is stored as none.
  digits = digits.leftJustified(4, QLatin1Char('0'));
  digits.replace(QLatin1Char(' '), QLatin1Char('0'));
  return digits == QLatin1String("0000") ? QString() : digits.left(4);
}

// A web page typed without a scheme is an http address.
QString withWebScheme(const QString &Url)
{
  // An empty text stays empty, so that a cleared field is not stored as a bare scheme. Text that
  // already contains "://" is left as it is, whatever its scheme.
  return Url.isEmpty() || Url.contains(QLatin1String("://")) ? Url : QStringLiteral("http://") + Url;
}

// Reads the text of a year box. "1985" gives 1985, while an empty or unreadable text gives -1, the
// value LoadArtist shows as an empty box; a typed 0 stays 0.
int storedYear(const QString &Text)
{
  bool ok = false;
  const int year = Text.trimmed().toInt(&ok);
  return ok ? year : -1;
}

} // namespace EditArtistInfoFormUnit_cpp

using namespace EditArtistInfoFormUnit_cpp;

// Builds the widgets and connections and fills the choice lists, but does not read the artist:
// LoadArtist has to follow before the form is shown, as Execute does.
TEditArtistInfoForm::TEditArtistInfoForm(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, QWidget *Parent,
                                         TEditArtistInfoHooks Hooks)
    : TDialogBaseForm(Parent, QStringLiteral("EditArtistInfoForm")), FData(Data), FArtistID(ArtistID),
      FArtistName(ArtistName), FHooks(std::move(Hooks))
{
  setWindowTitle(QStringLiteral("Edit Artist/Group Information"));
  // Without this the form would get no drag events, and dragEnterEvent and dropEvent would not
  // run.
  setAcceptDrops(true);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TopHeaderPanel());
  TopHeaderPanel()->SetTitle(windowTitle());
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl"));
  layout->addWidget(FPages, 1);

  auto *info = new QWidget(FPages);
  info->setObjectName(QStringLiteral("ArtistInfoTabSheet"));
  auto *grid = new QGridLayout(info);
  auto *fields = new QFormLayout;
  grid->addLayout(fields, 0, 0);

  auto *kind = new QHBoxLayout;
  // The two radio buttons share a parent, so Qt makes them exclusive: checking one unchecks the
  // other.
  FIsArtist = new QRadioButton(QStringLiteral("Is Artist"), info);
  FIsArtist->setObjectName(QStringLiteral("IsArtistRadioButton"));
  FIsGroup = new QRadioButton(QStringLiteral("Is Group"), info);
  FIsGroup->setObjectName(QStringLiteral("IsGroupRadioButton"));
  kind->addWidget(FIsArtist);
  kind->addWidget(FIsGroup);
  kind->addStretch();
  fields->addRow(kind);

  FCountry = new QComboBox(info);
  FCountry->setObjectName(QStringLiteral("CountryComboBox"));
  FCountry->setEditable(true);
  // A typed country is not added to the drop-down list, but SaveArtist reads the current text, so
  // it is still stored.
  FCountry->setInsertPolicy(QComboBox::NoInsert);
  fields->addRow(QStringLiteral("Home Country:"), FCountry);

  auto withButton = [](QLineEdit *Edit, QPushButton *Button) {
    auto *row = new QHBoxLayout;
    row->addWidget(Edit, 1);
    row->addWidget(Button);
    return row;
  };
  FAka = makeListField(info, "AkaEdit");
  FEditAka = makeSmallButton(info, "EditAkaVXABitBtn", QStringLiteral("..."));
  fields->addRow(QStringLiteral("AKA:"), withButton(FAka, FEditAka));
  FBorn = new QLineEdit(info);
  FBorn->setObjectName(QStringLiteral("BornEdit"));
  fields->addRow(QStringLiteral("Born name:"), FBorn);

  auto yearRow = [info](TVXASpinEditXP *Year, QLineEdit *Date) {
    auto *row = new QHBoxLayout;
    row->addWidget(Year);
    row->addWidget(new QLabel(QStringLiteral("Date"), info));
    row->addWidget(Date);
    row->addWidget(new QLabel(QStringLiteral("(MM/DD)"), info));
    row->addStretch();
    return row;
  };
  // Left without text here, like the second label below, because the wording depends on artist or
  // group; updateArtistGroupCaptions sets both.
  FFormedLabel = new QLabel(info);
  FFormedLabel->setObjectName(QStringLiteral("FormedStaticLabel"));
  FFormed = makeYearBox(info, "FormedVXASpinEditXP");
  FFormedDate = makeDateEdit(info, "FormedMaskEdit");
  fields->addRow(FFormedLabel, yearRow(FFormed, FFormedDate));
  FDisbandedLabel = new QLabel(info);
  FDisbandedLabel->setObjectName(QStringLiteral("DisbandedStaticLabel"));
  FDisbanded = makeYearBox(info, "DisbandedVXASpinEditXP");
  FDisbandedDate = makeDateEdit(info, "DisbandedMaskEdit");
  fields->addRow(FDisbandedLabel, yearRow(FDisbanded, FDisbandedDate));

  FUrl = new QLineEdit(info);
  FUrl->setObjectName(QStringLiteral("ArtistURLEdit"));
  auto *visit = makeSmallButton(info, "ShowWebVXABitBtn", QStringLiteral("Visit"));
  fields->addRow(QStringLiteral("Webpage:"), withButton(FUrl, visit));
  FSortOrder = new QComboBox(info);
  FSortOrder->setObjectName(QStringLiteral("ArtistSortOrderComboBox"));
  FSortOrder->setEditable(true);
  FSortOrder->setInsertPolicy(QComboBox::NoInsert);
  fields->addRow(QStringLiteral("Sort Order:"), FSortOrder);
  FMembers = makeListField(info, "MemberListEdit");
  FEditMembers = makeSmallButton(info, "EditMemberListVXABitBtn", QStringLiteral("..."));
  fields->addRow(QStringLiteral("Group Members:"), withButton(FMembers, FEditMembers));
  FMemberOf = makeListField(info, "MemberOfEdit");
  FEditMemberOf = makeSmallButton(info, "MemberOfVXABitBtn", QStringLiteral("..."));
  fields->addRow(QStringLiteral("Member Of:"), withButton(FMemberOf, FEditMemberOf));

  // The picture with its buttons.
  auto *picture = new QVBoxLayout;
  FImage = new QLabel(info);
  FImage->setObjectName(QStringLiteral("ArtistImage"));
  FImage->setFixedSize(128, 128);
  FImage->setFrameShape(QFrame::StyledPanel);
  FImage->setAlignment(Qt::AlignCenter);
  picture->addWidget(FImage);
  auto *addPicture = makeSmallButton(info, "AddUpdatePictureButton", QStringLiteral("Add/Update"));
  auto *removePicture = makeSmallButton(info, "RemovePictureButton", QStringLiteral("Remove"));
  FPastePicture = makeSmallButton(info, "PastePictureButton", QStringLiteral("Paste"));
  picture->addWidget(addPicture);
  picture->addWidget(removePicture);
  picture->addWidget(FPastePicture);
  picture->addStretch();
  grid->addLayout(picture, 0, 1);

  // The biography in the formatted editor the description editors use; its toolbar above it.
  auto *biographyRow = new QHBoxLayout;
  biographyRow->addWidget(new QLabel(QStringLiteral("Biography:"), info));
  FBiography = new THTMLEditFrame(FData, info);
  biographyRow->addWidget(FBiography->ToolBar(), 1);
  grid->addLayout(biographyRow, 1, 0, 1, 2);
  grid->addWidget(FBiography, 2, 0, 1, 2);
  grid->setRowStretch(2, 1);
  FPages->addTab(info, QStringLiteral("Artist/Group Information"));

  // One action serves the tool buttons of the five relation tabs, so its enabled state and its
  // handler hold for them together. It stays off when the host gave no download hook.
  FDownload = new QAction(QStringLiteral("Download Information"), this);
  FDownload->setObjectName(QStringLiteral("DownloadArtistInfoAction"));
  FDownload->setEnabled(bool(FHooks.DownloadArtistInformation));
  connect(FDownload, &QAction::triggered, this, &TEditArtistInfoForm::DownloadInformation);

  // Memo i goes to tab i + 1, the numbering RelationMemo and the PageIndex of Execute use. The
  // main tab must therefore be added before this loop.
  for (int i = 0; i < 5; ++i) {
    auto *page = new QWidget(FPages);
    auto *pageLayout = new QVBoxLayout(page);
    FMemos[i] = new QPlainTextEdit(page);
    FMemos[i]->setObjectName(QString::fromLatin1(kRelationPages[i].Name));
    pageLayout->addWidget(FMemos[i], 1);
    auto *row = new QHBoxLayout;
    // The object name repeats on each relation tab, so a lookup by name has to start from the
    // tab's own page.
    auto *get = makeSmallButton(page, "GetArtistButton", QStringLiteral("Get Artist..."));
    row->addWidget(get);
    auto *download = new QToolButton(page);
    download->setObjectName(QStringLiteral("DownloadInformationButton"));
    download->setDefaultAction(FDownload);
    row->addWidget(download);
    row->addStretch();
    pageLayout->addLayout(row);
    // A copy of the pointer for the click handler: it runs long after the loop variable is gone
    // and must write to the memo of its own tab.
    QPlainTextEdit *memo = FMemos[i];
    connect(get, &QPushButton::clicked, this, [this, memo] {
      QString items;
      FData.GetValueList(0, items);
      QString chosen;
      // A cancelled or empty choice adds nothing. The name is appended as a line of its own, which
      // is the form SaveArtist splits the memo by.
      if (TLinkSelectForm::SelectLink(items, QString(), chosen, this) && !chosen.isEmpty())
        memo->appendPlainText(chosen);
    });
    FPages->addTab(page, QString::fromLatin1(kRelationPages[i].Caption));
  }

  layout->addWidget(BottomBevel());
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  auto *options = buttons->addButton(QStringLiteral("Options..."), QDialogButtonBox::HelpRole);
  options->setObjectName(QStringLiteral("VXABitBtn1"));
  // The handler below calls the hook without testing it; disabling the button when the hook is
  // unset is what keeps that call valid.
  options->setEnabled(bool(FHooks.ShowOptions));
  connect(options, &QPushButton::clicked, this, [this] { FHooks.ShowOptions(8); });
  // The action role emits neither accepted nor rejected, so applying to the files leaves the
  // dialog open.
  FApply = buttons->addButton(QStringLiteral("Apply..."), QDialogButtonBox::ActionRole);
  FApply->setObjectName(QStringLiteral("ApplyButton"));
  FApply->setToolTip(QStringLiteral("Apply artist data to tags"));
  // accept is virtual, so this connection ends in the form's own accept, which saves before it
  // closes.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);

  connect(FIsArtist, &QRadioButton::toggled, this, [this] { updateArtistGroupCaptions(); });
  connect(FEditAka, &QPushButton::clicked, this, [this] {
    // The sub-dialog works on the data module directly. After its OK the list is read back from
    // there rather than passed on, and nothing in this form undoes it on Cancel. The two member
    // buttons below follow the same pattern.
    if (TRelationEditForm::EditAKAs(FData, FArtistID, this) == QDialog::Accepted) {
      QString text;
      FData.GetAKAList(FArtistID, text);
      FAka->setText(joinedLines(text));
    }
  });
  connect(FEditMembers, &QPushButton::clicked, this, [this] {
    if (TRelationEditForm::EditMembers(FData, FArtistID, this) == QDialog::Accepted) {
      QString text;
      FData.GetMemberList(FArtistID, text);
      FMembers->setText(joinedLines(text));
    }
  });
  connect(FEditMemberOf, &QPushButton::clicked, this, [this] {
    if (TRelationEditForm::EditMemberOf(FData, FArtistID, this) == QDialog::Accepted) {
      QString text;
      FData.GetMemberOfList(FArtistID, text);
      FMemberOf->setText(joinedLines(text));
    }
  });
  connect(visit, &QPushButton::clicked, this, [this] {
    if (!FUrl->text().isEmpty() && FHooks.OpenWebPage)
      FHooks.OpenWebPage(FUrl->text());
  });
  connect(addPicture, &QPushButton::clicked, this, [this] {
    // Goes to the picture store at once, outside the transaction of SaveArtist; the picture is
    // then loaded again to show what is stored.
    FData.Pictures().SetArtistPictureFromFile(FArtistName, QString());
    reloadPicture();
  });
  connect(removePicture, &QPushButton::clicked, this, [this] {
    FData.Pictures().RemoveArtistPicture(FArtistName);
    reloadPicture();
  });
  connect(FPastePicture, &QPushButton::clicked, this, &TEditArtistInfoForm::PastePicture);
  // Keeps the Paste button in step when another program changes the clipboard while the dialog is
  // open. The state at opening is set by the direct call further down.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TEditArtistInfoForm::updatePasteEnabled);
  connect(FApply, &QPushButton::clicked, this, [this] {
    // An exception must not leave a slot, since Qt's event loop does not carry it. A failed apply
    // is therefore reported here and the dialog goes on.
    try {
      ApplyToFiles();
    } catch (const std::exception &error) {
      QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
  });

  // Leaving the born name, the sort name or the country passes the text through the autocorrection.
  const auto autoCorrect = [](QLineEdit *Edit) {
    // lineEdit() is null for a combo box that is not editable, and L2Global() may be null as well;
    // in both cases the text stays as typed.
    if (!Edit || !L2Global())
      return;
    QString result;
    L2Global()->ApplyAutoCorrect(true, Edit->text(), result, false);
    // Setting the text moves the cursor and clears the undo history, so it is done only for a real
    // change. setText does not emit editingFinished, so the correction does not start itself
    // again.
    if (result != Edit->text())
      Edit->setText(result);
  };
  // The combo boxes have a line edit only because they were made editable above.
  for (QLineEdit *edit : {FBorn, FSortOrder->lineEdit(), FCountry->lineEdit()})
    connect(edit, &QLineEdit::editingFinished, this, [edit, autoCorrect] { autoCorrect(edit); });

  if (FHooks.SortOrderValues)
    FSortOrder->addItems(FHooks.SortOrderValues());
  installFieldMenu();
  QString countries;
  FData.GetValueList(5, countries);
  // Takes both kinds of line ending; the empty piece after a final line break is skipped below.
  for (const QString &country : countries.split(QRegularExpression(QStringLiteral("\r?\n"))))
    if (!country.isEmpty())
      FCountry->addItem(country);
  updatePasteEnabled();
  // No radio button is checked yet, so toggled has not fired and the labels are still blank. The
  // unchecked FIsArtist gives the group wording, which also fits if LoadArtist then checks
  // FIsGroup, a change that does not toggle FIsArtist.
  updateArtistGroupCaptions();
  resize(720, 580);
  DialogCreated();
}

bool TEditArtistInfoForm::Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int PageIndex,
                                  const std::function<void(int ArtistID)> &RefreshArtist, QWidget *Parent)
{
  // Only the refresh callback is set, so in a dialog opened this way the download action and the
  // Options button are disabled.
  TEditArtistInfoHooks hooks;
  hooks.RefreshArtist = RefreshArtist;
  return Execute(Data, ArtistID, ArtistName, PageIndex, std::move(hooks), Parent);
}

bool TEditArtistInfoForm::Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int PageIndex,
                                  TEditArtistInfoHooks Hooks, QWidget *Parent)
{
  // Copied before the hooks are moved into the form; afterwards Hooks may be empty.
  const auto refresh = Hooks.RefreshArtist;
  TEditArtistInfoForm form(Data, ArtistID, ArtistName, Parent, std::move(Hooks));
  form.LoadArtist();
  // Keeps the start tab within 0 to 5: -1 opens the main tab and 9 the last one.
  form.FPages->setCurrentIndex(qBound(0, PageIndex, 5));
  if (form.exec() != QDialog::Accepted)
    return false;
  // Reached only after accept has saved, so the host reads the new values.
  if (refresh)
    refresh(ArtistID);
  return true;
}

QPlainTextEdit *TEditArtistInfoForm::RelationMemo(int Page) const
{
  // Tabs count from 1 here, so page 1 is FMemos[0] and page 5 is FMemos[4]. Page 0, the main tab,
  // has no memo and gives null, as does a number outside the range.
  return Page >= 1 && Page <= 5 ? FMemos[Page - 1] : nullptr;
}

QString TEditArtistInfoForm::InfoLine() const { return TopHeaderPanel()->InfoCaption(); }

// Fills the whole form from the store. It also runs after a download, and then replaces whatever
// was typed and not yet saved.
void TEditArtistInfoForm::LoadArtist()
{
  reloadPicture();
  TArtistInfoType info;
  FData.GetArtistInfo(FArtistID, info);
  (info.IsArtist ? FIsArtist : FIsGroup)->setChecked(true);
  updateArtistGroupCaptions();
  // -1 stands for an unknown year and is shown as an empty box, which storedYear reads back as -1.
  FFormed->SetSpinEditText(info.Formed == -1 ? QString() : QString::number(info.Formed));
  FDisbanded->SetSpinEditText(info.Disbanded == -1 ? QString() : QString::number(info.Disbanded));
  FFormedDate->setText(shownMonthDay(info.FormedDate));
  FDisbandedDate->setText(shownMonthDay(info.DisbandedDate));
  FSortOrder->setCurrentText(info.SortOrder);
  // Kept for comparison, so that SaveArtist touches the sort order of the files only when it was
  // changed here.
  FLoadedSortOrder = info.SortOrder;
  FAka->setText(joinedLines(info.Akas));
  QString text;
  FData.GetMemberList(FArtistID, text);
  FMembers->setText(joinedLines(text));
  FData.GetMemberOfList(FArtistID, text);
  FMemberOf->setText(joinedLines(text));
  for (int i = 0; i < 5; ++i) {
    // Filled through the getter of the table row, then shown one name per line, as SaveArtist
    // expects it.
    QStringList names;
    (FData.*kRelationPages[i].Load)(FArtistID, names);
    FMemos[i]->setPlainText(names.join(QLatin1Char('\n')));
  }
  FBorn->setText(info.BornName);
  FCountry->setCurrentText(info.Country);
  FUrl->setText(info.URL);
  SetBiographyHTML(info.Biography);
}

QString TEditArtistInfoForm::GetBiographyHTML() { return FBiography->BodyHTML(); }

void TEditArtistInfoForm::SetBiographyHTML(const QString &Html) { FBiography->SetStoredText(Html); }

// Writes the form to the store. The order matters: first the adding of files is paused or the
// artist tables are updated, then the fields are read, then one transaction writes them.
// Exceptions pass through to accept.
void TEditArtistInfoForm::SaveArtist()
{
  // Decides between two ways: with a suspend hook the adding of files is paused for the save,
  // without one UpdateArtistTables is called instead.
  const bool suspend = bool(FHooks.SuspendAddFiles);
  if (suspend)
    FHooks.SuspendAddFiles();
  // Resumes the adding of files from its destructor, so it happens after a normal end and also
  // when the transaction throws. Active stops a resume that had no suspend before it.
  struct TResume
  {
    // A reference to the form's member, which outlives this local object.
    const TEditArtistInfoHooks &Hooks;
    bool Active;
    ~TResume()
    {
      if (Active && Hooks.ResumeAddFiles)
        Hooks.ResumeAddFiles();
    }
  } resume{FHooks, suspend};
  // Before the save, not after it: the update takes biographies from the files' rows, and what the
  // user typed here must win over the text that "Apply..." just wrote into the files.
  if (!suspend && FHooks.UpdateArtistTables)
    FHooks.UpdateArtistTables();

  TArtistInfoType info;
  // Trimmed, so that a stray blank does not make a second spelling of the same country.
  info.Country = FCountry->currentText().trimmed();
  info.BornName = FBorn->text();
  info.Formed = storedYear(FFormed->SpinEditText());
  info.Disbanded = storedYear(FDisbanded->SpinEditText());
  info.FormedDate = storedMonthDay(FFormedDate->text());
  info.DisbandedDate = storedMonthDay(FDisbandedDate->text());
  info.URL = withWebScheme(FUrl->text());
  info.Biography = GetBiographyHTML();
  info.IsArtist = FIsArtist->isChecked();
  info.SortOrder = FSortOrder->currentText();

  // The relations are deleted and added again: one transaction, so that a failure half way keeps
  // them as they were.
  RunMIBEditTransaction(FData.MainConnection(), [&] {
    FData.SetArtistInfo(FArtistID, info);
    // The deletes for the five types come before the first add. Influenced By and Followers name
    // each other as reverse, so deleting for one after adding for the other could remove rows just
    // written.
    for (const TRelationPage &page : kRelationPages)
      FData.DeleteRelations(FArtistID, page.Type, page.Reverse);
    // Unchanged text skips the files altogether; changing it writes the new sort order to the
    // artist's files within the same transaction.
    if (info.SortOrder != FLoadedSortOrder)
      FData.SetFilesArtistSortOrder(FArtistID, info.SortOrder);
    // Each line that is not empty becomes one relation, passed on as typed: blanks around a name
    // are not trimmed and repeated names are not filtered here.
    for (int i = 0; i < 5; ++i)
      for (const QString &line : FMemos[i]->toPlainText().split(QLatin1Char('\n')))
        if (!line.isEmpty())
          FData.AddRelation(FArtistID, line, kRelationPages[i].Type, kRelationPages[i].Reverse);
  });
  // Only after the transaction: if it throws, the old value stays, and a second OK still sees the
  // sort order as changed.
  FLoadedSortOrder = info.SortOrder;
}

// Closes the dialog only after a successful save. A failure is shown and the method returns before
// QDialog::accept, so exec does not end.
void TEditArtistInfoForm::accept()
{
  try {
    SaveArtist();
  } catch (const std::exception &error) {
    // The dialog stays open with what was typed.
    QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    return;
  }
  QDialog::accept();
}

QAction *TEditArtistInfoForm::LinkAction(const QString &Name) const { return FBiography->FindEditAction(Name); }

QString TEditArtistInfoForm::GetSelectedText()
{
  QString text;
  FBiography->GetSelectedText(text);
  return text.trimmed();
}

void TEditArtistInfoForm::InsertLink(const QString &Value, const QString &ScriptFormat)
{
  FBiography->InsertLink(Value, ScriptFormat);
}

void TEditArtistInfoForm::DownloadInformation()
{
  // The action is already off without the hook, but the method can also be called directly.
  if (!FHooks.DownloadArtistInformation)
    return;
  // Remembered before the reload, because LoadArtist sets the kind from the store. A choice of
  // group survives the download; if artist was chosen, the loaded kind counts.
  const bool wasGroup = FIsGroup->isChecked();
  // A false result means there is nothing to reload, so unsaved typing stays untouched.
  if (!FHooks.DownloadArtistInformation(FArtistName))
    return;
  LoadArtist();
  if (wasGroup)
    FIsGroup->setChecked(true);
}

// Builds one Cut, Copy and Paste menu shared by seven fields. PopupFieldMenu records which field
// it was opened for, and the handlers ask for that field when they run.
void TEditArtistInfoForm::installFieldMenu()
{
  FFieldMenu = new QMenu(this);
  FFieldMenu->setObjectName(QStringLiteral("FieldPopupMenu"));
  // Gives null when the recorded field is unset or is no line edit; the handlers then do nothing.
  const auto edit = [this]() -> QLineEdit * { return qobject_cast<QLineEdit *>(FFieldMenuTarget.data()); };
  // PopupFieldMenu addresses the actions by position, 0 for Cut, 1 for Copy and 2 for Paste, so a
  // new entry must go after these or the indexes there must change. Cut takes the whole text, not
  // the selection, and skips read-only fields.
  QAction *cut = FFieldMenu->addAction(QStringLiteral("Cut"), this, [edit] {
    if (QLineEdit *field = edit(); field && !field->isReadOnly()) {
      QApplication::clipboard()->setText(field->text());
      field->clear();
    }
  });
  cut->setObjectName(QStringLiteral("CtxCutAction"));
  QAction *copy = FFieldMenu->addAction(QStringLiteral("Copy"), this, [edit] {
    if (QLineEdit *field = edit())
      QApplication::clipboard()->setText(field->text());
  });
  copy->setObjectName(QStringLiteral("CtxCopyAction"));
  QAction *paste = FFieldMenu->addAction(QStringLiteral("Paste"), this, [edit] {
    if (QLineEdit *field = edit(); field && !field->isReadOnly())
      field->setText(QApplication::clipboard()->text());
  });
  paste->setObjectName(QStringLiteral("CtxPasteAction"));
  // The whole text of an edit or a combo box; the memos and the biography keep their own menus.
  for (QLineEdit *field : {FAka, FBorn, FUrl, FMembers, FMemberOf, FCountry->lineEdit(), FSortOrder->lineEdit()}) {
    // Turns off the line edit's built-in menu and makes Qt emit the signal connected below.
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this,
            [this, field](const QPoint &Point) { PopupFieldMenu(field, Point); });
  }
}

void TEditArtistInfoForm::PopupFieldMenu(QWidget *Field, const QPoint &Point)
{
  // Stored in the form because popup returns at once and the chosen action runs later, when the
  // arguments of this call are gone.
  FFieldMenuTarget = Field;
  const auto *edit = qobject_cast<QLineEdit *>(Field);
  const bool writable = edit && !edit->isReadOnly();
  const QList<QAction *> actions = FFieldMenu->actions();
  // writable is true only for a line edit, so edit is not null where it is used. Copy needs no
  // writable field and so also works on the read-only lists.
  actions[0]->setEnabled(writable && !edit->text().isEmpty());
  actions[1]->setEnabled(edit && !edit->text().isEmpty());
  actions[2]->setEnabled(writable && QApplication::clipboard()->mimeData() &&
                         QApplication::clipboard()->mimeData()->hasText());
  // The signal gives the point relative to the field, while popup wants screen coordinates.
  FFieldMenu->popup(Field->mapToGlobal(Point));
}

// Hands the name, web page, biography and sort order to the manager that writes them to the
// artist's files. The values come from the fields as they stand, saved or not; country, years and
// relations are not part of it. Exceptions reach the handler of the Apply button.
void TEditArtistInfoForm::ApplyToFiles()
{
  TMIBArtistInfoRecord record;
  record.ArtistName = FArtistName;
  // The same completion as in SaveArtist, so files and store get the same address.
  record.ArtistUrl = withWebScheme(FUrl->text());
  record.Biography = TMIBApplyArtistInformationManager::RemoveSimpleFormatting(GetBiographyHTML());
  record.ArtistSortOrder = FSortOrder->currentText();
  TMIBApplyArtistInformationManager::THooks hooks;
  hooks.Confirm = FHooks.ConfirmApply;
  hooks.Inform = FHooks.InformApply;
  hooks.RefreshRow = FHooks.RefreshFileRow;
  hooks.Parent = this;
  TMIBApplyArtistInformationManager manager(FData.MainConnection(), FArtistID, record, FData.TempFolder(),
                                            std::move(hooks));
  manager.Execute();
}

// Brings the wording into line with the chosen kind: the two date labels and the header line,
// where "%s" is replaced by the artist's name. It only reads FIsArtist, so with no button checked
// it takes the group texts.
void TEditArtistInfoForm::updateArtistGroupCaptions()
{
  const bool person = FIsArtist->isChecked();
  FFormedLabel->setText(GetMiscString(person ? 275 : 277));
  FDisbandedLabel->setText(GetMiscString(person ? 276 : 278));
  TopHeaderPanel()->SetInfoCaption(GetMiscString(person ? 273 : 274).replace(QStringLiteral("%s"), FArtistName));
  // Only a group has members to edit; Member Of stays available for both kinds.
  FEditMembers->setEnabled(!person);
}

void TEditArtistInfoForm::updatePasteEnabled()
{
  // The clipboard may hand out no data object at all, hence the null test here and in
  // PastePicture.
  const QMimeData *data = QApplication::clipboard()->mimeData();
  FPastePicture->setEnabled(data && data->hasImage());
}

void TEditArtistInfoForm::reloadPicture()
{
  // Cleared first, so that the previous picture does not stay if the load brings none, as after
  // Remove.
  FImage->clear();
  FData.Pictures().LoadArtistPicture(FImage, FArtistName);
}

// The way for both pasted and dropped pictures. The picture store takes a file, so the image is
// written to a temporary PNG, handed over by path and deleted again. A null image or a failed
// write returns early and leaves the stored picture as it was.
void TEditArtistInfoForm::storePictureImage(const QImage &Image)
{
  if (Image.isNull())
    return;
  // The folder and the name are joined without a separator, so TempFolder has to end in one. The
  // random name keeps two pictures from meeting in the same file.
  const QString file = FData.TempFolder() + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".png");
  if (!Image.save(file, "PNG"))
    return;
  FData.Pictures().SetArtistPictureFromFile(FArtistName, file);
  QFile::remove(file);
  reloadPicture();
}

void TEditArtistInfoForm::PastePicture()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (data && data->hasImage())
    storePictureImage(qvariant_cast<QImage>(data->imageData()));
}

void TEditArtistInfoForm::dragEnterEvent(QDragEnterEvent *Event)
{
  // Only an accepted drag leads to a drop. Data without an image is not accepted, so dropEvent is
  // not reached for it.
  if (Event->mimeData()->hasImage())
    Event->acceptProposedAction();
}

void TEditArtistInfoForm::dropEvent(QDropEvent *Event)
{
  if (Event->mimeData()->hasImage()) {
    // Stored at once like a pasted picture, without waiting for OK.
    storePictureImage(qvariant_cast<QImage>(Event->mimeData()->imageData()));
    Event->acceptProposedAction();
  }
}
