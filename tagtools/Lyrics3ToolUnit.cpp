/*
 * Edits the Lyrics3 v2.0 tags of a list of MPEG files, one at a time, in a dialog with a lyrics
 * page and a page of track fields and linked pictures. Callers add files, then call PrepareFiles,
 * which loads the first one, and then run the dialog. Leaving a file writes its edits to a
 * temporary backup tag and marks it in FChanged; loading it again prefers that backup. The audio
 * files are written when the dialog closes and the user agrees. Free functions on plain strings do
 * the time stamp and path work, and player and lyrics search are reached through installable
 * hooks.
 */
#include "tagtools/Lyrics3ToolUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "core/seams/HookSetUnit.h"
#include "audiofile/CacheHandlerUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/app/LumoraEventWatchUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/collection/DataModuleLumora.h"
#include "platform/AdoConnection.h"
#include "platform/MessageBoxService.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/progress/ProgressFormsUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace lyrics3toolunit {

const QString kSettingsKey = QStringLiteral("Tag Editors\\Lyrics 3");

// Holds the one set of player callbacks that every open editor shares. Function-local statics are
// built on the first call, so the set exists whichever caller comes first. Callbacks may be unset,
// so test each one before calling it.
TLyrics3PlayerHooks &playerHooks()
{
  static TLyrics3PlayerHooks hooks;
  static THookSetRegistration hooksAnnounced{QStringLiteral("TLyrics3PlayerHooks"), hooks};
  return hooks;
}

// Same pattern as the player hooks: one shared query, empty until InstallLyrics3LyricsQuery
// replaces it.
TLyrics3LyricsQuery &lyricsQuery()
{
  static TLyrics3LyricsQuery query;
  return query;
}

// Without a global object the default is returned, so the form can be built and used before or
// without the application's settings. Each caller passes its own default, which therefore has to
// match wherever the same name is read twice.
bool readSetting(const char *Name, bool Default)
{
  return L2Global() ? L2Global()->Settings().ReadBoolSetting(kSettingsKey, QString::fromLatin1(Name), Default)
                    : Default;
}

void writeSetting(const char *Name, bool Value)
{
  if (L2Global())
    L2Global()->Settings().WriteBoolSetting(kSettingsKey, QString::fromLatin1(Name), Value);
}

// An index without a translated text yields the built-in English one, so a button or message is
// not left blank.
QString miscString(int Index, const char *Fallback)
{
  const QString text = TLumoraTranslationEngine::GetInstance().GetMiscString(Index);
  return text.isEmpty() ? QString::fromLatin1(Fallback) : text;
}

// The line of the caret and the caret's column in it.
QTextBlock caretLine(const QPlainTextEdit *Memo, int *Column)
{
  const QTextCursor cursor = Memo->textCursor();
  *Column = cursor.positionInBlock();
  return cursor.block();
}

// Replaces the text between the start and end of the block and leaves the line break itself alone,
// so neighbouring lines do not merge. Working through a cursor keeps the memo's undo history,
// which setPlainText would drop. The caret ends up behind the inserted text; callers that want it
// elsewhere must move it back.
void replaceLine(QPlainTextEdit *Memo, const QTextBlock &Block, const QString &Text)
{
  QTextCursor cursor(Block);
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  cursor.insertText(Text);
  Memo->setTextCursor(cursor);
}

// The file's own ID3v2 and ID3v1 tags, byte for byte, in tag files of the temporary folder: written
// back with the new Lyrics3v2 block they leave every other byte of the file as it was.
struct TOwnTagBytes
{
  // Copies each tag that is present into its own temporary file. A name that stays empty means
  // there is nothing to pass on for that tag, which is also the outcome when the audio file cannot
  // be opened.
  explicit TOwnTagBytes(const QString &FileName)
  {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
      return;
    const QByteArray head = file.read(10);
    if (head.size() == 10 && head.startsWith("ID3")) {
      // The ID3v2 size is stored in four bytes of seven bits each and leaves out the 10-byte
      // header. Example: the bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, so 267 bytes are copied.
      const qint64 size = (qint64(head[6] & 0x7f) << 21) | (qint64(head[7] & 0x7f) << 14) |
                          (qint64(head[8] & 0x7f) << 7) | qint64(head[9] & 0x7f);
      // Flag 0x10 announces a footer of another 10 bytes that the stored size does not count
      // either.
      const qint64 total = 10 + size + ((head[5] & 0x10) ? 10 : 0);
      // Reading the header moved the position to 10, and the copy has to start with the header.
      file.seek(0);
      ID3v2 = save(file.read(total), QStringLiteral(".ID32"));
    }
    // An ID3v1 tag is the last 128 bytes of the file and begins with "TAG". The size test keeps
    // the seek from going before the start of a shorter file.
    if (file.size() >= 128 && file.seek(file.size() - 128)) {
      const QByteArray tail = file.read(128);
      if (tail.startsWith("TAG"))
        ID3v1 = save(tail, QStringLiteral(".ID31"));
    }
  }
  // The temporary files live as long as this object, so it must stay in scope until the writer has
  // finished with both names.
  ~TOwnTagBytes()
  {
    for (const QString &name : {ID3v2, ID3v1})
      if (!name.isEmpty())
        QFile::remove(name);
  }
  // A copy would hold the same names, and whichever object was destroyed first would delete the
  // files under the other.
  TOwnTagBytes(const TOwnTagBytes &) = delete;
  TOwnTagBytes &operator=(const TOwnTagBytes &) = delete;

  // Returns the name of the new file, or an empty string when it could not be created or written
  // in full. The extension comes with its dot, which is cut off for GetTempFileName.
  static QString save(const QByteArray &Bytes, const QString &Extension)
  {
    const QString name = L2Global()->GetTempFileName(Extension.mid(1), QStringLiteral("lyrics3-"));
    QFile out(name);
    // NewOnly makes the open fail if the name is already taken, so an existing file is not
    // overwritten.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(Bytes) != Bytes.size())
      return QString();
    return name;
  }

  QString ID3v2, ID3v1;
};

} // namespace lyrics3toolunit

using namespace lyrics3toolunit;

// ============================================================================ time stamps

bool FindTimeStampAtCaret(const QString &Line, int Column, int *Open, int *Close, QString *Stamp)
{
  // The results are reset first, so after a false return the caller reads 0, 0 and an empty stamp.
  // Example: "[01:23]la" with the caret at column 3 gives Open 1, Close 7 and the stamp "01:23".
  if (Open)
    *Open = 0;
  if (Close)
    *Close = 0;
  if (Stamp)
    Stamp->clear();
  const int length = int(Line.size());
  if (length == 0)
    return false;
  // 1-based positions: "[" at most six places before the caret, "]" at most six after it.
  int open = 0;
  // Searching from right to left finds the bracket nearest to the caret. Starting at Column + 1
  // includes a "[" directly behind the caret, so standing just before a stamp counts as being on
  // it.
  for (int p = Column + 1; p >= Column - 5; --p)
    if (p >= 1 && p < length && Line.at(p - 1) == QLatin1Char('[')) {
      open = p;
      break;
    }
  if (open == 0)
    return false;
  int close = 0;
  // The search starts with the character left of the caret, so a caret directly behind "]" still
  // belongs to that stamp. At column 0 there is no such character, hence the lower limit of 1.
  for (int p = std::max(Column, 1); p <= Column + 6 && p <= length; ++p)
    if (Line.at(p - 1) == QLatin1Char(']')) {
      close = p;
      break;
    }
  if (close == 0)
    return false;
  if (Open)
    *Open = open;
  if (Close)
    *Close = close;
  // Open counts from 1 while mid() counts from 0, so the same number already points at the first
  // character after the bracket.
  if (Stamp)
    *Stamp = Line.mid(open, 5);
  return true;
}

// Tests only that both characters occur, not their order or what stands between them.
bool LineHasBrackets(const QString &Line) { return Line.contains(QLatin1Char('[')) && Line.contains(QLatin1Char(']')); }

// Puts the new stamp behind the last "]" that the loop reaches, so stamps keep the order in which
// they were added. Example: "[00:10][00:20]la" with "[00:30]" becomes "[00:10][00:20][00:30]la".
QString InsertTimeStamp(const QString &Line, const QString &Stamp)
{
  QString prefix, rest = Line;
  while (LineHasBrackets(rest)) {
    // Each pass moves the text up to and including the first "]" into the prefix. The rest gets
    // shorter every time, so the loop ends.
    const qsizetype close = rest.indexOf(QLatin1Char(']'));
    prefix += rest.left(close + 1);
    rest = rest.mid(close + 1);
  }
  return prefix + Stamp + rest;
}

// An empty line, or an index outside the list, gets the stamp as a new last line rather than in
// place. A line with brackets gets it behind the existing ones, and a plain line gets it in front.
QStringList AddTimeStampToLines(QStringList Lines, int Index, const QString &Stamp)
{
  if (Index < 0 || Index >= Lines.size() || Lines.at(Index).isEmpty())
    Lines << Stamp;
  else if (LineHasBrackets(Lines.at(Index)))
    Lines[Index] = InsertTimeStamp(Lines.at(Index), Stamp);
  else
    Lines[Index] = Stamp + Lines.at(Index);
  return Lines;
}

// Overwrites the text inside the brackets and keeps the brackets. Example: "[01:23]la" with the
// caret on the stamp and "[02:05]" becomes "[02:05]la". The line comes back unchanged when there
// is no stamp at the caret or the new one is too short to have brackets, and callers compare the
// two to see whether anything happened.
QString ReplaceTimeStampAtCaret(const QString &Line, int Column, const QString &Stamp)
{
  int open = 0;
  QString found;
  if (!FindTimeStampAtCaret(Line, Column, &open, nullptr, &found) || found.isEmpty() || Stamp.size() < 2)
    return Line;
  const QString inner = Stamp.mid(1, Stamp.size() - 2);
  QString result = Line;
  // Open, counted from 1, serves here as the index just after the bracket. The count is limited to
  // what is left of the line.
  result.replace(open, std::min<qsizetype>(inner.size(), result.size() - open), inner);
  return result;
}

QString RemoveTimeStampAtCaret(const QString &Line, int Column)
{
  int open = 0, close = 0;
  if (!FindTimeStampAtCaret(Line, Column, &open, &close))
    return Line;
  // Both positions count from 1 and both brackets go. For 1 and 7 this removes seven characters
  // from index 0.
  return QString(Line).remove(open - 1, close - open + 1);
}

// Turns the dialog's mask text into the list's notation: "01:30" becomes "[01:30]". An untouched
// "00:00" means that the picture has no time stamp, so a picture cannot be tied to the very start
// of the track.
QString LinkedImageStamp(const QString &MaskText)
{
  return MaskText.isEmpty() || MaskText == QLatin1String("00:00") ? QString()
                                                                  : QLatin1Char('[') + MaskText + QLatin1Char(']');
}

// Paths are relative to the folder of the audio file, not to the working directory. Example: for
// "/music/a.mp3" the picture "/music/art/b.jpg" becomes "art/b.jpg".
QString RelativePicturePath(const QString &BaseFile, const QString &Picture)
{
  return QDir(QFileInfo(BaseFile).absolutePath()).relativeFilePath(Picture);
}

// A path that is already absolute passes through apart from the clean-up, so this can be applied
// to either form. Example: "../art/b.jpg" beside "/music/x/a.mp3" becomes "/music/art/b.jpg".
QString AbsolutePicturePath(const QString &BaseFile, const QString &Picture)
{
  return QDir::cleanPath(QDir(QFileInfo(BaseFile).absolutePath()).absoluteFilePath(Picture));
}

void InstallLyrics3PlayerHooks(const TLyrics3PlayerHooks &Hooks) { playerHooks() = Hooks; }

// A dialog asks for availability once, while it is being built, so install the query before
// opening the editor if the download command is to be enabled.
void InstallLyrics3LyricsQuery(const TLyrics3LyricsQuery &Query) { lyricsQuery() = Query; }

// ============================================================================ the locked edit

TLyrics3LockedEdit::TLyrics3LockedEdit(const QString &Caption, QWidget *Parent) : QWidget(Parent)
{
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FLock = new QCheckBox(Caption, this);
  FLock->setToolTip(QStringLiteral("Locked: the value stays for the next file"));
  FLock->setFixedWidth(80);
  FEdit = new QLineEdit(this);
  layout->addWidget(FLock);
  layout->addWidget(FEdit, 1);
}

// FLoaded takes the file's value even when the lock keeps the old text on screen. A locked "A" on
// a file that says "B" therefore counts as changed, and that is how the locked value gets saved
// into each file the user passes through.
void TLyrics3LockedEdit::LoadValue(const QString &Value)
{
  FLoaded = Value;
  if (!FLock->isChecked())
    FEdit->setText(Value);
}

QString TLyrics3LockedEdit::Value() const { return FEdit->text(); }

bool TLyrics3LockedEdit::Changed() const { return FEdit->text() != FLoaded; }

// ============================================================================ linked picture

TLinkedImageToolBaseForm::TLinkedImageToolBaseForm(const QString &BaseFile, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("LinkedImageToolBaseForm")), FBaseFile(BaseFile)
{
  setWindowTitle(QStringLiteral("Linked Picture"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Linked Picture"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Select the picture that you would like to link to"));
  resize(460, 250);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 72, 12, 12);
  auto *form = new QFormLayout;
  ComboDescription = new QLineEdit(this);
  ComboDescription->setObjectName(QStringLiteral("ComboDescription"));
  maskeditTimeStamp = new QLineEdit(this);
  maskeditTimeStamp->setObjectName(QStringLiteral("maskeditTimeStamp"));
  // Five characters with the colon kept and "0" for the blanks, so an empty stamp reads "00:00".
  maskeditTimeStamp->setInputMask(QStringLiteral("99:99;0"));
  maskeditTimeStamp->setFixedWidth(70);
  editPicture = new QLineEdit(this);
  editPicture->setObjectName(QStringLiteral("editPicture"));
  auto *browse = new QToolButton(this);
  browse->setObjectName(QStringLiteral("SpeedButton1"));
  browse->setText(QStringLiteral("..."));
  auto *picture = new QHBoxLayout;
  picture->addWidget(editPicture, 1);
  picture->addWidget(browse);
  form->addRow(QStringLiteral("&Description:"), ComboDescription);
  form->addRow(QStringLiteral("&Time Stamp:"), maskeditTimeStamp);
  auto *pictureLabel = new QLabel(QStringLiteral("&Picture:"), this);
  pictureLabel->setBuddy(editPicture);
  form->addRow(pictureLabel, picture);
  layout->addLayout(form);
  RelativePathCheckBox = new QCheckBox(QStringLiteral("&Use Relative Paths"), this);
  RelativePathCheckBox->setObjectName(QStringLiteral("RelativePathCheckBox"));
  layout->addWidget(RelativePathCheckBox);
  layout->addStretch(1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  // ChangeHandler enables the button once both the description and the picture have text.
  OKButton->setEnabled(false);
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(OKButton);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ComboDescription, &QLineEdit::textChanged, this, &TLinkedImageToolBaseForm::ChangeHandler);
  connect(editPicture, &QLineEdit::textChanged, this, &TLinkedImageToolBaseForm::ChangeHandler);
  // Ticking or clearing the box rewrites the path already entered, so the text and the box agree
  // when the dialog is accepted.
  connect(RelativePathCheckBox, &QCheckBox::toggled, this, &TLinkedImageToolBaseForm::SetRelative);
  connect(browse, &QToolButton::clicked, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Add Lyrics3v2 attached picture"), QFileInfo(FBaseFile).absolutePath(),
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.gif *.bmp);;All files (*)"));
    if (!file.isEmpty())
      TakePicture(file);
  });
  DialogCreated();
}

void TLinkedImageToolBaseForm::ChangeHandler()
{
  OKButton->setEnabled(!ComboDescription->text().isEmpty() && !editPicture->text().isEmpty());
}

void TLinkedImageToolBaseForm::SetRelative(bool Relative)
{
  // An empty path has to stay empty; resolving it would produce the folder of the audio file, and
  // OK would accept that as a picture.
  const QString text = editPicture->text();
  if (text.isEmpty())
    return;
  // The text may be in either form when the box changes, so it is made absolute first and only
  // then relative again.
  editPicture->setText(Relative ? RelativePicturePath(FBaseFile, AbsolutePicturePath(FBaseFile, text))
                                : AbsolutePicturePath(FBaseFile, text));
}

void TLinkedImageToolBaseForm::TakePicture(const QString &FileName)
{
  editPicture->setText(RelativePathCheckBox->isChecked() ? RelativePicturePath(FBaseFile, FileName) : FileName);
}

// ============================================================================ the editor

TLyrics3ToolBaseForm::TLyrics3ToolBaseForm(TAdoConnection *Command, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("Lyrics3ToolBaseForm")), FCommand(Command)
{
  setWindowTitle(QStringLiteral("Lyrics3 v2.0 Tag Editor"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Lyrics3 v2.0 Tag Editor"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Add/Edit the Lyrics3 v2.0 tags for your files."));
  resize(940, 560);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  // Builds one command: object name, optional hint and handler. Adding the action to the form as
  // well as to a toolbar lets its shortcut work anywhere in the dialog. The actions have to exist
  // before the toolbars and the event filters below use them.
  const auto action = [this](QAction *&Target, const char *Name, const QString &Caption, const QString &Hint,
                             std::function<void()> Run) {
    Target = new QAction(Caption, this);
    Target->setObjectName(QString::fromLatin1(Name));
    if (!Hint.isEmpty())
      Target->setToolTip(Hint);
    connect(Target, &QAction::triggered, this, std::move(Run));
    addAction(Target);
  };
  action(actAddTS, "actAddTS", QStringLiteral("Add Timestamp"), QStringLiteral("Add a timestamp to the current line"),
         [this] { AddTimeStamp(); });
  // The keypad modifier limits the shortcut to the plus key of the numeric pad.
  actAddTS->setShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus)));
  action(actReplaceTS, "actReplaceTS", QStringLiteral("Replace Timestamp"),
         QStringLiteral("Replace the selected timestamp"), [this] { ReplaceTimeStamp(); });
  action(actDeleteTS, "actDeleteTS", QStringLiteral("Remove Timestamp"),
         QStringLiteral("Delete the selected timestamp"), [this] { RemoveTimeStamp(); });
  action(DownloadLyricsAction, "DownloadLyricsAction", QStringLiteral("Download Lyrics"), {},
         [this] { DownloadLyrics(); });
  // Evaluated just here, while the form is being built. Both callbacks are tested before Available
  // is called, as either may be unset.
  DownloadLyricsAction->setEnabled(lyricsQuery().Ask && lyricsQuery().Available && lyricsQuery().Available());
  action(actAddPicture, "actAddPicture", QStringLiteral("Add"), QStringLiteral("Add a linked picture"),
         [this] { AddPicture(); });
  action(actEditPicture, "actEditPicture", QStringLiteral("Edit"), QStringLiteral("Edit the linked picture"),
         [this] { EditPicture(); });
  action(actDeletePicture, "actDeletePicture", QStringLiteral("Remove"), QStringLiteral("Remove the linked pictures"),
         [this] { DeletePictures(); });
  action(actUp, "actUp", QStringLiteral("Up"), QStringLiteral("Move up"), [this] { MovePicture(-1); });
  action(actDown, "actDown", QStringLiteral("Down"), QStringLiteral("Move down"), [this] { MovePicture(1); });
  action(actUndo, "actUndo", QStringLiteral("Undo"), {}, [this] { Undo(); });
  action(actPlay, "actPlay", QStringLiteral("Play"), QStringLiteral("Play"), [this] {
    if (playerHooks().Play)
      playerHooks().Play(FCurrentFile);
  });
  action(actPause, "actPause", QStringLiteral("Pause"), QStringLiteral("Pause"), [] {
    if (playerHooks().Pause)
      playerHooks().Pause();
  });
  action(actStop, "actStop", QStringLiteral("Stop"), QStringLiteral("Stop"), [] {
    if (playerHooks().Stop)
      playerHooks().Stop();
  });
  // A stamp is the playing position, and Pause and Stop act on a track: greyed while no track
  // plays or stands paused.
  const auto followPlayer = [this] {
    const bool active = playerHooks().HasPosition && playerHooks().HasPosition();
    for (QAction *command : {actAddTS, actPause, actStop})
      command->setEnabled(active);
  };
  // The watcher covers later changes of the player; the direct call after it sets the right state
  // for the moment of opening.
  WatchPlayer(this, followPlayer);
  followPlayer();
  // The three toggles save their state from triggered, which Qt emits for the user's click but not
  // for setChecked. PrepareFiles can therefore set them from the settings without writing the
  // settings back.
  action(actUseCapitalizer, "actUseCapitalizer", QStringLiteral("Use Auto Correction"), {},
         [this] { writeSetting("Use Capitalizer", actUseCapitalizer->isChecked()); });
  action(actAutoPlay, "actAutoPlay", QStringLiteral("Auto Play"), {},
         [this] { writeSetting("Auto Play", actAutoPlay->isChecked()); });
  action(actAutoCopy, "actAutoCopy", QStringLiteral("Auto Copy ID3 Tag Data"), {},
         [this] { writeSetting("Auto Copy ID3", actAutoCopy->isChecked()); });
  for (QAction *toggle : {actUseCapitalizer, actAutoPlay, actAutoCopy})
    toggle->setCheckable(true);

  auto *bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addActions({actPlay, actPause, actStop});
  bar->addSeparator();
  bar->addActions({actAddTS, actReplaceTS, actDeleteTS, DownloadLyricsAction});
  layout->addWidget(bar);
  auto *settingsBar = new QToolBar(this);
  settingsBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  settingsBar->addWidget(new QLabel(QStringLiteral(" Active Settings "), settingsBar));
  settingsBar->addActions({actUseCapitalizer, actAutoPlay, actAutoCopy});
  layout->addWidget(settingsBar);

  Pages = new QTabWidget(this);
  LyricsMemo = new QPlainTextEdit;
  LyricsMemo->setObjectName(QStringLiteral("LyricsMemo"));
  LyricsMemo->installEventFilter(this);
  // Mouse events of a text editor arrive at its viewport, key events at the editor itself, so both
  // need the filter.
  LyricsMemo->viewport()->installEventFilter(this);
  connect(LyricsMemo, &QPlainTextEdit::cursorPositionChanged, this, &TLyrics3ToolBaseForm::UpdateTimeStampActions);
  Pages->addTab(LyricsMemo, QStringLiteral("Lyrics / Artist Info"));
  auto *second = new QWidget;
  auto *secondLayout = new QVBoxLayout(second);
  TitleVXAEdit = new TLyrics3LockedEdit(QStringLiteral("Title"), second);
  ArtistVXAEdit = new TLyrics3LockedEdit(QStringLiteral("Artist"), second);
  AlbumVXAEdit = new TLyrics3LockedEdit(QStringLiteral("Album"), second);
  AuthorVXAEdit = new TLyrics3LockedEdit(QStringLiteral("Author"), second);
  for (TLyrics3LockedEdit *edit : {TitleVXAEdit, ArtistVXAEdit, AlbumVXAEdit, AuthorVXAEdit}) {
    secondLayout->addWidget(edit);
    // The filter sees the FocusOut of these fields and runs the auto correction on it.
    edit->Edit()->installEventFilter(this);
  }
  secondLayout->addWidget(new QLabel(QStringLiteral("Additional Information "), second));
  AddInfoMemo = new QPlainTextEdit(second);
  AddInfoMemo->setObjectName(QStringLiteral("AddInfoMemo"));
  AddInfoMemo->setMaximumHeight(90);
  secondLayout->addWidget(AddInfoMemo);
  secondLayout->addWidget(new QLabel(QStringLiteral(" Linked Pictures "), second));
  auto *pictureBar = new QToolBar(second);
  pictureBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  pictureBar->addActions({actAddPicture, actEditPicture, actDeletePicture, actUp, actDown});
  secondLayout->addWidget(pictureBar);
  ImagesListView = new QTreeWidget(second);
  ImagesListView->setObjectName(QStringLiteral("ImagesListView"));
  ImagesListView->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Description"), QStringLiteral("Timestamp")});
  ImagesListView->setRootIsDecorated(false);
  // Several rows can be removed together, while editing and moving need exactly one;
  // updatePictureActions enables the commands accordingly.
  ImagesListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ImagesListView->header()->resizeSection(0, 300);
  connect(ImagesListView, &QTreeWidget::itemSelectionChanged, this, &TLyrics3ToolBaseForm::updatePictureActions);
  connect(ImagesListView, &QTreeWidget::itemDoubleClicked, this, [this] { EditPicture(); });
  secondLayout->addWidget(ImagesListView, 1);
  Pages->addTab(second, QStringLiteral("Ext. Track Info / Linked Pictures"));
  layout->addWidget(Pages, 1);

  auto *buttons = new QHBoxLayout;
  auto *undo = new QPushButton(QStringLiteral("Undo"), this);
  undo->setObjectName(QStringLiteral("UndoButton"));
  // Without this the button would take over the Enter key while it has the focus. Next is meant to
  // stay the default button.
  undo->setAutoDefault(false);
  connect(undo, &QPushButton::clicked, actUndo, &QAction::trigger);
  buttons->addWidget(undo);
  buttons->addStretch(1);
  BackButton = new QPushButton(QStringLiteral("< Back"), this);
  BackButton->setObjectName(QStringLiteral("BackButton"));
  BackButton->setEnabled(false);
  BackButton->setAutoDefault(false);
  NextButton = new QPushButton(miscString(33, "&Next >"), this);
  NextButton->setObjectName(QStringLiteral("NextButton"));
  NextButton->setDefault(true);
  ExitButton = new QPushButton(QStringLiteral("Exit"), this);
  ExitButton->setObjectName(QStringLiteral("ExitButton"));
  ExitButton->setAutoDefault(false);
  buttons->addWidget(BackButton);
  buttons->addWidget(NextButton);
  buttons->addWidget(ExitButton);
  layout->addLayout(buttons);
  connect(BackButton, &QPushButton::clicked, this, &TLyrics3ToolBaseForm::Back);
  connect(NextButton, &QPushButton::clicked, this, &TLyrics3ToolBaseForm::Next);
  connect(ExitButton, &QPushButton::clicked, this, &QDialog::reject);
  actReplaceTS->setEnabled(false);
  actDeleteTS->setEnabled(false);
  updatePictureActions();
  DialogCreated();
}

TLyrics3ToolBaseForm::~TLyrics3ToolBaseForm() = default;

// Takes one file name per line and skips names that do not exist. No database connection and an ID
// of -1 are passed, so writing the tags here updates no track records.
bool TLyrics3ToolBaseForm::Execute(const QString &FileNames, QWidget *Parent)
{
  TLyrics3ToolBaseForm form(nullptr, Parent);
  for (const QString &name : FileNames.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
    if (QFileInfo::exists(name))
      form.AddFile(name, -1);
  if (!form.PrepareFiles())
    return false;
  form.exec();
  return form.HasChanges();
}

void TLyrics3ToolBaseForm::DownloadLyrics()
{
  if (!lyricsQuery().Ask || FCurrentFile.isEmpty())
    return;
  // The ID stays -1 for a file that does not come from the database.
  const int id = FIndex >= 0 && FIndex < FFiles.GetCount() ? FFiles.GetItem(FIndex).DatabaseID : -1;
  const QString lyrics =
      lyricsQuery().Ask(ArtistVXAEdit->Value(), TitleVXAEdit->Value(), AlbumVXAEdit->Value(), FCurrentFile, id, this);
  // An empty answer leaves the present text alone. A found text counts as an edit, because
  // FLoadedLyrics still holds what was loaded.
  if (!lyrics.isEmpty())
    LyricsMemo->setPlainText(lyrics);
}

bool TLyrics3ToolBaseForm::AddFile(const QString &FileName, int DatabaseID)
{
  if (!TVXAClassHelper::IsMPEGFile(FileName))
    return false;
  FFiles.AddFile(FileName, DatabaseID, true);
  return true;
}

// Call this once after the last AddFile and before showing the dialog. FChanged gets one entry per
// file here and the other methods index it with FIndex, so a file added later would have no entry.
// Returns false when the list is empty.
bool TLyrics3ToolBaseForm::PrepareFiles()
{
  const bool several = FFiles.GetCount() > 1;
  BackButton->setVisible(several);
  NextButton->setVisible(several);
  FChanged.assign(size_t(FFiles.GetCount()), false);
  // The toggles must be set before loadFile, which looks at Auto Play.
  actAutoPlay->setChecked(readSetting("Auto Play", false));
  actUseCapitalizer->setChecked(readSetting("Use Capitalizer", false));
  actAutoCopy->setChecked(readSetting("Auto Copy ID3", true));
  FIndex = 0;
  if (FFiles.GetCount() == 0)
    return false;
  if (FFiles.GetCount() == 1)
    NextButton->setText(miscString(34, "&Finish"));
  loadFile();
  return true;
}

bool TLyrics3ToolBaseForm::HasChanges() const
{
  return std::find(FChanged.begin(), FChanged.end(), true) != FChanged.end();
}

void TLyrics3ToolBaseForm::updateHeader()
{
  // FIndex counts from 0 and the user's numbering from 1, so index 2 of five files reads "File 3
  // of 5".
  TopHeaderPanel()->SetInfoCaption(Format(miscString(115, "File %d of %d"), {FIndex + 1, FFiles.GetCount()}));
  TopHeaderPanel()->update();
}

// The four lockable fields are left out on purpose: LoadValue decides for each whether the old
// text stays.
void TLyrics3ToolBaseForm::clearEditors()
{
  LyricsMemo->clear();
  AddInfoMemo->clear();
  ImagesListView->clear();
}

// The column order file, description, stamp is also the order of the stored text that loadFile
// splits and storeEditors joins. A negative At appends the row. The tree takes ownership of the
// item.
void TLyrics3ToolBaseForm::addImageRow(const QString &File, const QString &Description, const QString &Stamp, int At)
{
  auto *item = new QTreeWidgetItem(QStringList{File, Description, Stamp});
  if (At < 0)
    ImagesListView->addTopLevelItem(item);
  else
    ImagesListView->insertTopLevelItem(At, item);
}

void TLyrics3ToolBaseForm::loadFile()
{
  FCurrentFile = FFiles.GetFileName(FIndex);
  updateHeader();
  TVXAAudioFile file;
  const QString backup = FFiles.GetLyrics3BackupFile(FIndex);
  file.LoadFromFile(FCurrentFile);
  // A backup exists once edits of this file were saved on leaving it. Its tag then takes the place
  // of the file's own, so going back shows those edits although the audio file is still unwritten.
  if (QFileInfo::exists(backup)) {
    file.FrameEditor().ClearTags(true, true, true, true, true);
    file.LoadFromFile(backup, TLoadMode::Overlay);
  }
  LyricsMemo->setPlainText(file.GetLyrics());
  AddInfoMemo->setPlainText(file.GetComment());
  ArtistVXAEdit->LoadValue(file.GetArtist());
  AlbumVXAEdit->LoadValue(file.GetAlbum());
  TitleVXAEdit->LoadValue(file.GetTitle());
  AuthorVXAEdit->LoadValue(file.GetLyricist());
  ImagesListView->clear();
  for (const QString &line : file.FrameEditor().GetLyrics3ImageText().split(
           QRegularExpression(QStringLiteral("\r\n|\n")), Qt::SkipEmptyParts)) {
    const QStringList parts = line.split(QStringLiteral("||"));
    // value() gives an empty string for a missing part, so "b.jpg||Front" becomes a row without a
    // stamp.
    addImageRow(parts.value(0), parts.value(1), parts.value(2));
  }
  updatePictureActions();
  if (actAutoPlay->isChecked())
    actPlay->trigger();
  // The comparison texts are read back from the memos, not taken from the tag. The memo returns
  // line ends as "\n", so a tag text with "\r\n" would otherwise differ at once and every such
  // file would look edited.
  FLoadedLyrics = LyricsMemo->toPlainText();
  FLoadedInfo = AddInfoMemo->toPlainText();
}

// Picture changes are not compared here; the picture commands set FChanged themselves. Once that
// flag is set the answer stays true, so later edits to the same file are saved again each time it
// is left.
bool TLyrics3ToolBaseForm::isModified() const
{
  if (FChanged.empty())
    return false;
  if (FChanged.at(size_t(FIndex)))
    return true;
  for (const TLyrics3LockedEdit *edit : {TitleVXAEdit, ArtistVXAEdit, AlbumVXAEdit, AuthorVXAEdit})
    if (edit->Changed())
      return true;
  return LyricsMemo->toPlainText() != FLoadedLyrics || AddInfoMemo->toPlainText() != FLoadedInfo;
}

void TLyrics3ToolBaseForm::storeEditors(TVXAAudioFile &File)
{
  File.SetArtist(ArtistVXAEdit->Value());
  File.SetAlbum(AlbumVXAEdit->Value());
  File.SetTitle(TitleVXAEdit->Value());
  File.SetLyricist(AuthorVXAEdit->Value());
  File.SetLyrics(LyricsMemo->toPlainText());
  File.SetComment(AddInfoMemo->toPlainText());
  QString images;
  for (int i = 0; i < ImagesListView->topLevelItemCount(); ++i) {
    const QTreeWidgetItem *row = ImagesListView->topLevelItem(i);
    // One row becomes a line such as "art/b.jpg||Front||[01:30]". The stamp part is empty for a
    // picture without one, but its separator stays.
    images += row->text(0) + QStringLiteral("||") + row->text(1) + QStringLiteral("||") + row->text(2) +
              QStringLiteral("\r\n");
  }
  // trimmed() removes the line break after the last row, and gives an empty text when there are no
  // rows.
  File.FrameEditor().SetLyrics3ImageText(images.trimmed());
  File.GetID3v2Iterator()->RebuildFrameLists();
}

// Must run while FIndex, FCurrentFile and the editors still belong to the same file, so callers
// use it before they change the index or clear anything. It writes the temporary backup only; the
// audio file is just read.
void TLyrics3ToolBaseForm::saveToBackup()
{
  TVXAAudioFile file;
  const QString backup = FFiles.GetLyrics3BackupFile(FIndex);
  // The tag is built up again from the file and any earlier backup, so that fields the editor does
  // not show are carried along into the new backup.
  file.LoadFromFile(FCurrentFile);
  if (QFileInfo::exists(backup)) {
    file.FrameEditor().ClearTags(true, true, true, true, true);
    file.LoadFromFile(backup, TLoadMode::Overlay);
  }
  // The file's other Lyrics3v2 fields stay in the tag: only these seven are the editor's.
  file.FrameEditor().ClearTags(true, false, false, false, false);
  storeEditors(file);
  file.TagImages().SaveLyrics3TagToFile(backup);
  FChanged[size_t(FIndex)] = true;
}

void TLyrics3ToolBaseForm::Next()
{
  QWidget *active = focusWidget();
  // Taking the focus away from the current field triggers its FocusOut, and with it the auto
  // correction, before the texts are compared and saved. The focus goes back to that field at the
  // end.
  NextButton->setFocus();
  if (isModified())
    saveToBackup();
  // On the last file the button finishes the dialog. accept() leads through done() to CloseQuery,
  // which asks about writing.
  if (FIndex >= FFiles.GetCount() - 1) {
    accept();
    return;
  }
  ++FIndex;
  clearEditors();
  loadFile();
  BackButton->setEnabled(true);
  if (FIndex == FFiles.GetCount() - 1)
    NextButton->setText(miscString(34, "&Finish"));
  updateHeader();
  if (active && active->isEnabled())
    active->setFocus();
}

void TLyrics3ToolBaseForm::Back()
{
  if (FIndex == 0)
    return;
  QWidget *active = focusWidget();
  // Saving comes before clearing and before the index changes; otherwise emptied fields would be
  // stored or the wrong file's backup would be used.
  if (isModified())
    saveToBackup();
  clearEditors();
  --FIndex;
  loadFile();
  BackButton->setEnabled(FIndex > 0);
  NextButton->setEnabled(true);
  // Leaving the last file makes the button move on again, so "Finish" has to go.
  if (NextButton->text() != miscString(33, "&Next >"))
    NextButton->setText(miscString(33, "&Next >"));
  updateHeader();
  if (active && active->isEnabled())
    active->setFocus();
}

// Returns to what loadFile reads, which is the backup if one exists and the file's own tags
// otherwise. Locked fields keep their text, and FChanged is not reset.
void TLyrics3ToolBaseForm::Undo()
{
  clearEditors();
  loadFile();
}

void TLyrics3ToolBaseForm::UpdateTimeStampActions()
{
  int column = 0;
  const QTextBlock line = caretLine(LyricsMemo, &column);
  const bool found = FindTimeStampAtCaret(line.text(), column);
  actReplaceTS->setEnabled(found);
  actDeleteTS->setEnabled(found);
}

void TLyrics3ToolBaseForm::AddTimeStamp()
{
  // Without a player the stamp is "[00:00]", so one can still be placed and then edited by hand.
  const QString stamp = playerHooks().PositionTimeStamp ? playerHooks().PositionTimeStamp() : QStringLiteral("[00:00]");
  int column = 0;
  const QTextBlock line = caretLine(LyricsMemo, &column);
  // On an empty line the stamp goes to the end of the text, not to the caret. Example: "la", an
  // empty line and "lo" with the caret in the middle become four lines, the last one holding the
  // stamp. Only an entirely empty memo does without the line break.
  if (line.text().isEmpty()) {
    QTextCursor end(LyricsMemo->document());
    end.movePosition(QTextCursor::End);
    end.insertText(LyricsMemo->document()->isEmpty() ? stamp : QStringLiteral("\n") + stamp);
    LyricsMemo->setTextCursor(end);
    return;
  }
  // The line is not empty here, so the one-element list keeps its length and first() is the
  // stamped line.
  replaceLine(LyricsMemo, line, AddTimeStampToLines({line.text()}, 0, stamp).first());
}

void TLyrics3ToolBaseForm::ReplaceTimeStamp()
{
  if (!playerHooks().PositionTimeStamp)
    return;
  int column = 0;
  const QTextBlock line = caretLine(LyricsMemo, &column);
  const QString changed = ReplaceTimeStampAtCaret(line.text(), column, playerHooks().PositionTimeStamp());
  if (changed != line.text()) {
    replaceLine(LyricsMemo, line, changed);
    // replaceLine left the caret at the end of the line. Putting it back into the stamp lets the
    // user replace the same stamp again straight away.
    QTextCursor cursor(line);
    cursor.setPosition(line.position() + column);
    LyricsMemo->setTextCursor(cursor);
  }
}

void TLyrics3ToolBaseForm::RemoveTimeStamp()
{
  int column = 0;
  const QTextBlock line = caretLine(LyricsMemo, &column);
  const QString changed = RemoveTimeStampAtCaret(line.text(), column);
  // An unchanged line means there was no stamp to remove, so the text and the caret are not
  // touched.
  if (changed != line.text())
    replaceLine(LyricsMemo, line, changed);
}

void TLyrics3ToolBaseForm::updatePictureActions()
{
  const int selected = int(ImagesListView->selectedItems().size());
  // The row is -1 unless exactly one is selected, which disables both Up and Down. With three rows
  // and the first selected, Up is off and Down is on.
  const int row = selected == 1 ? ImagesListView->indexOfTopLevelItem(ImagesListView->selectedItems().first()) : -1;
  actEditPicture->setEnabled(selected == 1);
  actDeletePicture->setEnabled(selected > 0);
  actUp->setEnabled(row > 0);
  actDown->setEnabled(row >= 0 && row < ImagesListView->topLevelItemCount() - 1);
}

// If the RunImageDialog callback is set, it decides in place of the modal dialog, for instance to
// fill in the fields without a user.
bool TLyrics3ToolBaseForm::runImageDialog(TLinkedImageToolBaseForm &Dialog)
{
  if (RunImageDialog)
    return RunImageDialog(Dialog);
  return Dialog.exec() == QDialog::Accepted;
}

void TLyrics3ToolBaseForm::AddPicture()
{
  TLinkedImageToolBaseForm dialog(FCurrentFile, this);
  dialog.RelativePathCheckBox->setChecked(readSetting("Use Relative Paths", true));
  if (!runImageDialog(dialog))
    return;
  // isModified does not look at the picture list, so without this flag the new row would be lost
  // on leaving the file.
  FChanged[size_t(FIndex)] = true;
  addImageRow(dialog.editPicture->text(), dialog.ComboDescription->text(),
              LinkedImageStamp(dialog.maskeditTimeStamp->displayText()));
  writeSetting("Use Relative Paths", dialog.RelativePathCheckBox->isChecked());
}

void TLyrics3ToolBaseForm::EditPicture()
{
  const QList<QTreeWidgetItem *> selected = ImagesListView->selectedItems();
  if (selected.size() != 1)
    return;
  QTreeWidgetItem *row = selected.first();
  TLinkedImageToolBaseForm dialog(FCurrentFile, this);
  {
    const QSignalBlocker quiet(dialog.RelativePathCheckBox);
    // The box is set before the path is filled in, so the path appears exactly as the row holds it
    // and is converted only when the user toggles the box.
    dialog.RelativePathCheckBox->setChecked(readSetting("Use Relative Paths", true));
  }
  dialog.ComboDescription->setText(row->text(1));
  dialog.editPicture->setText(row->text(0));
  const QString stamp = row->text(2);
  // Takes the brackets off, "[01:30]" becoming "01:30". A row without a stamp leaves the mask at
  // "00:00", which LinkedImageStamp turns back into no stamp.
  dialog.maskeditTimeStamp->setText(stamp.size() >= 2 ? stamp.mid(1, stamp.size() - 2) : QString());
  if (!runImageDialog(dialog))
    return;
  FChanged[size_t(FIndex)] = true;
  row->setText(0, dialog.editPicture->text());
  row->setText(1, dialog.ComboDescription->text());
  row->setText(2, LinkedImageStamp(dialog.maskeditTimeStamp->displayText()));
  writeSetting("Use Relative Paths", dialog.RelativePathCheckBox->isChecked());
}

void TLyrics3ToolBaseForm::DeletePictures()
{
  const QList<QTreeWidgetItem *> selected = ImagesListView->selectedItems();
  if (selected.isEmpty())
    return;
  FChanged[size_t(FIndex)] = true;
  // Deleting an item also takes it out of the tree. The list is a copy of the pointers, so it is
  // not disturbed by that.
  qDeleteAll(selected);
  updatePictureActions();
}

void TLyrics3ToolBaseForm::MovePicture(int Delta)
{
  const QList<QTreeWidgetItem *> selected = ImagesListView->selectedItems();
  if (selected.size() != 1)
    return;
  const int row = ImagesListView->indexOfTopLevelItem(selected.first()), target = row + Delta;
  if (target < 0 || target >= ImagesListView->topLevelItemCount())
    return;
  // takeTopLevelItem hands the item over without deleting it. The target index applies to the
  // shortened list: moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  QTreeWidgetItem *item = ImagesListView->takeTopLevelItem(row);
  ImagesListView->insertTopLevelItem(target, item);
  // The moved row ends up as the only selected one, so the command can be repeated on it.
  ImagesListView->clearSelection();
  item->setSelected(true);
  ImagesListView->setCurrentItem(item);
  FChanged[size_t(FIndex)] = true;
  updatePictureActions();
}

// Does its extra work beside the normal handling and passes each event on. It reads LyricsMemo and
// actUseCapitalizer, so both must exist before the filter is installed on anything.
bool TLyrics3ToolBaseForm::eventFilter(QObject *Watched, QEvent *Event)
{
  // A key can change the line without moving the caret, for example Delete in front of a bracket,
  // so the stamp commands are checked again on release.
  if ((Watched == LyricsMemo || Watched == LyricsMemo->viewport()) &&
      (Event->type() == QEvent::KeyRelease || Event->type() == QEvent::MouseButtonRelease))
    UpdateTimeStampActions();
  if (Event->type() == QEvent::FocusOut && actUseCapitalizer->isChecked() && L2Global())
    for (TLyrics3LockedEdit *edit : {TitleVXAEdit, ArtistVXAEdit, AlbumVXAEdit, AuthorVXAEdit})
      if (Watched == edit->Edit() && !edit->Value().isEmpty()) {
        QString corrected;
        L2Global()->ApplyAutoCorrect(true, edit->Value(), corrected, false);
        // A corrected text that differs from the loaded value makes Changed() true, so merely
        // leaving a field can mark the file as edited.
        edit->Edit()->setText(corrected);
      }
  return TDialogBaseForm::eventFilter(Watched, Event);
}

// OK, Exit and Finish all pass through here, as accept() and reject() both end in done(). If
// CloseQuery refuses, the dialog stays open. FClosing keeps the question from being asked a second
// time once it has been answered.
void TLyrics3ToolBaseForm::done(int Result)
{
  if (FClosing || CloseQuery())
    TDialogBaseForm::done(Result);
}

bool TLyrics3ToolBaseForm::CloseQuery()
{
  if (FChanged.empty())
    return true;
  // The file on screen may hold edits that no Next or Back has saved yet, so they go into its
  // backup before HasChanges is asked.
  if (isModified())
    saveToBackup();
  if (!HasChanges())
    return true;
  const int answer = MessageDlg(miscString(263, "Write the changed Lyrics3 tags into the files?"), mtConfirmation,
                                mbYes | mbNo | mbCancel, mrYes);
  // Cancel keeps the backups and the flags, so editing can go on with nothing lost.
  if (answer == mrCancel)
    return false;
  FClosing = true;
  if (answer == mrYes)
    writeFiles();
  else
    deleteOwnBackups();
  // Only writeFiles fills this list. The failures are reported, but the dialog still closes.
  if (!FFailed.isEmpty())
    MessageDlg(QStringLiteral("The Lyrics3 tags of these files could not be written:\r\n") +
                   FFailed.join(QStringLiteral("\r\n")),
               mtWarning, mbOK);
  return true;
}

void TLyrics3ToolBaseForm::writeFiles()
{
  const int count = FFiles.GetCount();
  TNewProgressForm::ShowProgressForm(count, 2, false, {});
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (int i = 0; i < count; ++i) {
    const QString name = FFiles.GetFileName(i), backup = FFiles.GetLyrics3BackupFile(i);
    // Files that were only looked at are skipped.
    if (FChanged.at(size_t(i)) && QFileInfo::exists(backup)) {
      try {
        // The guard must outlive both the writing and the reading back, so it is the first object
        // in the block and the last to be destroyed.
        TCacheHandler guard;
        if (!guard.PrepareFile(name, true)) {
          FFailed << name;
        } else {
          TVXAAudioFile file;
          file.LoadFromFile(name);
          // The file's own tags have to be copied before the write changes the file, and their
          // temporary files must still exist during the call that follows.
          const TOwnTagBytes own(name);
          file.Writer().WriteTagFilesIntoFile(name, own.ID3v2, own.ID3v1, backup);
          const int id = FFiles.GetItem(i).DatabaseID;
          // Size, date and tag flags have just changed through the write, so they are read from
          // the file again. This needs both a track ID and a connection.
          if (id >= 0 && FCommand) {
            TVXAAudioFile written;
            written.LoadFromFile(name);
            const QFileInfo info(name);
            TLumoraDataModule::SetTrackFileState(*FCommand, id, TVXAClassHelper::GetFileSize(name),
                                                 TVXAClassHelper::DateTimeToFileDate(info.lastModified()),
                                                 int(written.GetTagFlags()));
          }
        }
      } catch (const std::exception &error) {
        LogMessage(QStringLiteral("Lyrics3 tag not written: %1: %2").arg(name, QString::fromUtf8(error.what())),
                   llError);
        FFailed << name;
      }
    }
    if (count > 1)
      TNewProgressForm::StepProgressForm(name);
  }
  QApplication::restoreOverrideCursor();
  TNewProgressForm::CloseProgressForm();
}

void TLyrics3ToolBaseForm::deleteOwnBackups()
{
  // Only what this dialog wrote: other editors' backups share the temporary folder.
  for (int i = 0; i < FFiles.GetCount(); ++i)
    QFile::remove(FFiles.GetLyrics3BackupFile(i));
}
