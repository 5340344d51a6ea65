// The Lyrics3 v2.0 tag editor: the time stamps of lyrics lines as a table, the linked picture
// dialog, and the editor walking MP3 files with ID3v2, Lyrics3v2 and ID3v1 tags, its backups and
// the final write (the other bytes of each file unchanged, the block read back field by field).

#include "core/EventCodes.h"
#include "core/text/FormatUnit.h"
#include "tagtools/Lyrics3ToolUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include "TagToolFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTreeWidget>

namespace Lyrics3ToolTest_cpp {

using tagtooltest::MakeAudio;
using tagtooltest::Py;

// Expected captions come from the same translation the editor uses, so the tests hold numbers and
// not wording.
QString misc(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

TEST(Lyrics3TimeStamps, TheStampAtTheCaretIsFoundOnlyBetweenItsBrackets)
{
  // The brackets are at 0 and 6, so a caret at 1 to 6 is inside and 0 or 7 is not. The loop runs
  // to 12, the end of the line.
  const QString line = "[00:12]Hello";
  for (int column = 0; column <= 12; ++column) {
    int open = 0, close = 0;
    QString stamp;
    const bool found = FindTimeStampAtCaret(line, column, &open, &close, &stamp);
    EXPECT_EQ(found, column >= 1 && column <= 6) << column;
    if (found) {
      // The reported bracket positions count from one: "[" at index 0 gives 1 and "]" at index 6
      // gives 7.
      EXPECT_EQ(open, 1);
      EXPECT_EQ(close, 7);
      EXPECT_EQ(stamp, "00:12");
    }
  }
  // The out parameters may be left off when only the answer matters.
  EXPECT_FALSE(FindTimeStampAtCaret("", 0));
  EXPECT_TRUE(FindTimeStampAtCaret("Hi [01:02] there", 5));
}

TEST(Lyrics3TimeStamps, AddReplaceAndRemoveWorkOnTheCaretsLine)
{
  // Lines before the change, the index of the caret's line, and the lines expected after it.
  struct TCase
  {
    QStringList Lines;
    int Index;
    QStringList Result;
  } adds[] = {
      {{"[00:12]Hello"}, 0, {"[00:12][00:20]Hello"}},
      {{"Hello"}, 0, {"[00:20]Hello"}},
      {{"One", "", "Two"}, 1, {"One", "", "Two", "[00:20]"}},
      {{"[00:01][00:05]x[y]z"}, 0, {"[00:01][00:05]x[y][00:20]z"}},
  };
  // The new stamp goes behind the last closing bracket of the line, even one that ends no stamp,
  // as "[y]" shows, or to the front if there is none. On an empty line it is added as a new line
  // at the end.
  for (const TCase &c : adds)
    EXPECT_EQ(AddTimeStampToLines(c.Lines, c.Index, "[00:20]"), c.Result) << c.Lines.join('/').toStdString();
  EXPECT_EQ(ReplaceTimeStampAtCaret("[00:12]Hello", 3, "[01:40]"), "[01:40]Hello");
  EXPECT_EQ(ReplaceTimeStampAtCaret("[00:12]Hello", 8, "[01:40]"), "[00:12]Hello") << "no stamp at the caret";
  // Column 9 lies in the second stamp, which spans 7 to 13, so the first one stays.
  EXPECT_EQ(RemoveTimeStampAtCaret("[00:12][00:20]Hello", 9), "[00:12]Hello");
  EXPECT_EQ(RemoveTimeStampAtCaret("Hello", 2), "Hello");
  // A stamp of zero means the picture has none, and it is written as nothing, not as "[00:00]".
  EXPECT_EQ(LinkedImageStamp("00:00"), "");
  EXPECT_EQ(LinkedImageStamp("01:05"), "[01:05]");
  // Paths are relative to the folder of the song, here /m/a, and the two functions undo each
  // other.
  EXPECT_EQ(RelativePicturePath("/m/a/song.mp3", "/m/a/pics/x.jpg"), "pics/x.jpg");
  EXPECT_EQ(AbsolutePicturePath("/m/a/song.mp3", "pics/x.jpg"), "/m/a/pics/x.jpg");
}

TEST(Lyrics3LinkedPicture, OKNeedsDescriptionAndPictureAndTheCheckBoxConvertsThePath)
{
  TLinkedImageToolBaseForm form("/m/a/song.mp3");
  EXPECT_EQ(form.maskeditTimeStamp->displayText(), "00:00") << "an empty stamp";
  EXPECT_FALSE(form.OKButton->isEnabled());
  form.RelativePathCheckBox->setChecked(true);
  // The picture is handed over with its full path; as the box is already checked, the edit shows
  // it relative to the song.
  form.TakePicture("/m/a/pics/x.jpg");
  EXPECT_EQ(form.editPicture->text(), "pics/x.jpg");
  // A picture alone is not enough: the description is still empty.
  EXPECT_FALSE(form.OKButton->isEnabled());
  form.ComboDescription->setText("Cover");
  EXPECT_TRUE(form.OKButton->isEnabled());
  form.RelativePathCheckBox->setChecked(false);
  EXPECT_EQ(form.editPicture->text(), "/m/a/pics/x.jpg");
  form.RelativePathCheckBox->setChecked(true);
  EXPECT_EQ(form.editPicture->text(), "pics/x.jpg");
  form.show();
  // The image is for looking at; nothing compares it.
  form.grab().save(lumora::test::BinaryDir() + "/tag-tools-linked-picture.png");
}

// ID3v2 by mutagen, then a Lyrics3v2 block (with a field the editor does not edit) and ID3v1.
const char kMakeTags[] = R"PY(
f, n = sys.argv[1], sys.argv[2]
t = ID3()
t.add(TIT2(encoding=3, text='Title ' + n))
t.add(TPE1(encoding=3, text='Artist ' + n))
t.add(COMM(encoding=3, lang='eng', desc='', text='id3 comment'))
t.save(f, v1=0)
fields = [('IND', b'10'), ('LYR', ('[00:01]Line of ' + n).encode()), ('ETT', ('L3 title ' + n).encode()),
          ('IMG', ('a.jpg||First||[00:05]\r\nb.jpg||Second||').encode())]
body = b'LYRICSBEGIN' + b''.join(k.encode() + b'%05d' % len(v) + v for k, v in fields)
v1 = b'TAG' + ('V1 ' + n).encode().ljust(30, b'\0') + b'V1 artist'.ljust(30, b'\0') + bytes(30) + b'2001' + bytes(30) + b'\x0c'
with open(f, 'ab') as out:
    out.write(body + b'%06d' % len(body) + b'LYRICS200' + v1)
)PY";

// The fields of the Lyrics3v2 block, "ID=value" each, in file order; then the bytes around it.
const char kReadBlock[] = R"PY(
d = open(sys.argv[1], 'rb').read()
end = len(d) - 128
assert d[end - 9:end] == b'LYRICS200'
size = int(d[end - 15:end - 9])
start = end - 15 - size
body = d[start + 11:end - 15]
out = []
while body:
    k, n = body[:3].decode(), int(body[3:8])
    out.append(k + '=' + body[8:8 + n].decode('latin-1').replace('\r\n', '|'))
    body = body[8 + n:]
print('\n'.join(out))
open(sys.argv[2], 'wb').write(d[:start] + d[end:])
)PY";

class Lyrics3Editor : public TagToolFixture
{
protected:
  void SetUp() override
  {
    // The base comes first: it provides the folder In and the helpers used below.
    TagToolFixture::SetUp();
    TLumoraTranslationEngine::GetInstance().LoadTranslation(
        lumora::test::SourceDir() + "/resources/languages/native.xml", QString());
    for (int i = 1; i <= 3; ++i) {
      const QString file = In + QStringLiteral("song%1.mp3").arg(i);
      MakeAudio(file);
      // The ID3v2 tag says "Title 1" and the Lyrics3 block "L3 title 1", so a test can tell which
      // of the two a value came from.
      Py(QString::fromLatin1(kMakeTags), {file, QString::number(i)});
      Songs << file;
    }
    // The hooks capture the fixture and read its members when called, so a test steers the player
    // by setting HasPosition or Position. TearDown must clear them before the fixture is gone.
    TLyrics3PlayerHooks hooks;
    hooks.PositionTimeStamp = [this] { return Position; };
    hooks.Play = [this](const QString &File) { Played << File; };
    hooks.HasPosition = [this] { return HasPosition; };
    InstallLyrics3PlayerHooks(hooks);
    // The player's state reaches the editor as an application event.
    if (!TLumoraApplicationEventManager::Get()) {
      TLumoraApplicationEventManager::Create();
      // Remembers that the manager was created here, so TearDown frees only its own and leaves one
      // that existed before.
      OwnEvents = true;
    }
  }
  void TearDown() override
  {
    if (OwnEvents)
      TLumoraApplicationEventManager::Free();
    InstallLyrics3PlayerHooks({});
    TagToolFixture::TearDown();
  }
  // The block's fields and the file without the block.
  QString block(const QString &File, const QString &Rest) { return Py(QString::fromLatin1(kReadBlock), {File, Rest}); }
  // Column counts within the line, but setPosition takes a position in the whole document, hence
  // the start of the block is added.
  static void moveCaret(QPlainTextEdit *Memo, int Line, int Column)
  {
    QTextCursor cursor(Memo->document()->findBlockByNumber(Line));
    cursor.setPosition(cursor.block().position() + Column);
    Memo->setTextCursor(cursor);
  }
  QStringList backups() const
  {
    QStringList found;
    QDirIterator it(L2Global()->GetTempFolder(), {"*.L3"}, QDir::Files);
    while (it.hasNext())
      found << it.next();
    return found;
  }

  QStringList Songs, Played;
  QString Position = "[00:20]";
  bool HasPosition = false, OwnEvents = false;
};

TEST_F(Lyrics3Editor, EditsGoToBackupsAndYesWritesOnlyTheLyrics3BlockOfTheChangedFiles)
{
  // An ASSERT inside the helper would only leave the helper; the wrapper ends the test as well.
  ASSERT_NO_FATAL_FAILURE(AddToCollection());
  QMap<QString, QString> rest, id3;
  for (const QString &song : Songs) {
    // Called for its side effect: it writes the file without its Lyrics3 block to ".before", to be
    // compared with ".after" at the end.
    block(song, song + ".before");
    id3[song] = Py("print(ID3(sys.argv[1]).pprint())", {song});
  }
  TLyrics3ToolBaseForm form(&Lumora->DBEConnection());
  for (const QString &song : Songs)
    ASSERT_TRUE(form.AddFile(song, Lumora->GetDetailIdByFileName(song)));
  EXPECT_FALSE(form.AddFile(In + "x.flac", -1));
  ASSERT_TRUE(form.PrepareFiles());
  form.show();
  EXPECT_TRUE(form.BackButton->isVisible());
  // The caption counts files from one: the first of three.
  EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), Format(misc(115), {1, 3}));
  EXPECT_EQ(form.LyricsMemo->toPlainText(), "[00:01]Line of 1");
  EXPECT_EQ(form.TitleVXAEdit->Value(), "Title 1") << "the ID3v2 title comes first";
  ASSERT_EQ(form.ImagesListView->topLevelItemCount(), 2);
  EXPECT_EQ(form.ImagesListView->topLevelItem(0)->text(2), "[00:05]");

  // File 1: a stamp at the play position, new additional information and author.
  moveCaret(form.LyricsMemo, 0, 3);
  EXPECT_TRUE(form.actReplaceTS->isEnabled());
  // A stamp is a playing position, and Pause and Stop act on a track: greyed while no track
  // plays, offered once the player plays one.
  for (QAction *command : {form.actAddTS, form.actPause, form.actStop})
    EXPECT_FALSE(command->isEnabled()) << command->objectName().toStdString();
  // Setting the flag changes nothing by itself; the commands ask for the state again when the
  // event arrives.
  HasPosition = true;
  NotifyLumoraEvent<TLumoraApplicationEventManager>(ApplicationEvent::evPlayerState, -1, nullptr);
  for (QAction *command : {form.actAddTS, form.actPause, form.actStop})
    ASSERT_TRUE(command->isEnabled()) << command->objectName().toStdString();
  // A disabled action ignores trigger, so this depends on the event above. The stamp goes behind
  // the existing one and gives "[00:01][00:20]".
  form.actAddTS->trigger();
  form.AddInfoMemo->setPlainText("Recorded live");
  form.AuthorVXAEdit->Edit()->setText("Writer One");
  form.grab().save(lumora::test::BinaryDir() + "/tag-tools-lyrics3-editor.png");
  form.NextButton->click();
  // Next stores the edits of the file just left in its backup; the song itself is written only at
  // the end.
  EXPECT_TRUE(QFileInfo::exists(form.Files().GetLyrics3BackupFile(0)));
  EXPECT_EQ(form.TopHeaderPanel()->InfoCaption(), Format(misc(115), {2, 3}));

  // File 2: only the order of its pictures changes; Undo twice shows each picture once.
  form.Undo();
  form.Undo();
  // A reload that added to the list instead of replacing it would show four or six pictures.
  ASSERT_EQ(form.ImagesListView->topLevelItemCount(), 2);
  form.ImagesListView->topLevelItem(1)->setSelected(true);
  // Moves the selected second picture above the first.
  form.actUp->trigger();
  EXPECT_EQ(form.ImagesListView->topLevelItem(0)->text(0), "b.jpg");
  form.NextButton->click();
  // On the last file the Next button carries another caption, 34 instead of 33, as its next click
  // ends the walk.
  EXPECT_EQ(form.NextButton->text(), misc(34));
  // Back to file 2 and on again: its reorder came from the backup.
  form.BackButton->click();
  EXPECT_EQ(form.ImagesListView->topLevelItem(0)->text(0), "b.jpg");
  EXPECT_EQ(form.NextButton->text(), misc(33));
  // Goes on to file 3, which is left as it is, so that the final write has a file to skip.
  form.NextButton->click();

  // The answer has to be ready before the click, because the question comes up inside it.
  Answers.SetAnswers({mrYes});
  form.NextButton->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(Answers.Asked(), QStringList{misc(263)});
  EXPECT_TRUE(form.FailedFiles().isEmpty());

  // ETT was "L3 title 1": the editor showed the ID3v2 title and saved that. IND goes from 10 to 11
  // as the second digit tells of time stamps in the lyrics. The single "|" between pictures is the
  // line break as the reader prints it; the unused "||" behind the second picture is gone.
  EXPECT_EQ(block(Songs[0], Songs[0] + ".after"),
            "IND=11\nLYR=[00:01][00:20]Line of 1\nETT=Title 1\nIMG=a.jpg||First||[00:05]|b.jpg||Second\n"
            "INF=Recorded live\nAUT=Writer One\nEAL=\nEAR=Artist 1");
  EXPECT_TRUE(block(Songs[1], Songs[1] + ".after").contains("IMG=b.jpg||Second|a.jpg||First||[00:05]"));
  // The old title and the trailing "||" prove that the block was not even rewritten with equal
  // content.
  EXPECT_EQ(block(Songs[2], Songs[2] + ".after"),
            "IND=10\nLYR=[00:01]Line of 3\nETT=L3 title 3\nIMG=a.jpg||First||[00:05]|b.jpg||Second||")
      << "file 3 was not changed";
  for (const QString &song : Songs) {
    EXPECT_EQ(lumora::test::ReadFile(song + ".after"), lumora::test::ReadFile(song + ".before")) << song.toStdString();
    EXPECT_EQ(Py("print(ID3(sys.argv[1]).pprint())", {song}), id3[song]);
  }
  // The connection given to the form lets it bring the size and time in the collection up to date
  // with the changed file.
  EXPECT_EQ(Row(Songs[0], "filesize"), QString::number(QFileInfo(Songs[0]).size()));
  EXPECT_EQ(Row(Songs[0], "file_timestamp"),
            QString::number(TVXAClassHelper::DateTimeToFileDate(QFileInfo(Songs[0]).lastModified())));
}

TEST_F(Lyrics3Editor, NoDropsOnlyThisDialogsBackupsAndOneFileHidesTheNavigation)
{
  // Same folder and same extension as the form's own backups, so a clean-up that simply went by
  // *.L3 would delete it too.
  const QString foreign = L2Global()->GetTempFolder() + "{another-editor}.L3";
  QFile(foreign).open(QIODevice::WriteOnly);
  const QByteArray before = lumora::test::ReadFile(Songs[0]);
  TLyrics3ToolBaseForm form;
  form.AddFile(Songs[0], -1);
  ASSERT_TRUE(form.PrepareFiles());
  form.show();
  EXPECT_FALSE(form.BackButton->isVisible());
  EXPECT_FALSE(form.NextButton->isVisible());
  form.LyricsMemo->setPlainText("changed");
  Answers.SetAnswers({mrNo});
  // Closing with a changed file asks first; No drops the edit together with its backup.
  form.reject();
  EXPECT_FALSE(QFileInfo::exists(form.Files().GetLyrics3BackupFile(0)));
  EXPECT_TRUE(QFileInfo::exists(foreign)) << "another editor's backup stays";
  EXPECT_EQ(lumora::test::ReadFile(Songs[0]), before);
}

TEST_F(Lyrics3Editor, AFileThatCannotBeWrittenIsNamedAndNoUsableFileShowsNothing)
{
  // The list is separated by line breaks. One file does not exist and the other has the wrong
  // type, so nothing is left to show.
  EXPECT_FALSE(TLyrics3ToolBaseForm::Execute(In + "gone.mp3\n" + In + "x.ogg"));
  TLyrics3ToolBaseForm form;
  form.AddFile(Songs[0], -1);
  form.AddFile(Songs[1], -1);
  ASSERT_TRUE(form.PrepareFiles());
  form.LyricsMemo->setPlainText("one");
  form.NextButton->click();
  form.LyricsMemo->setPlainText("two");
  // Made read-only after the edits, so loading and the backup succeed and only the final write
  // fails.
  ASSERT_TRUE(QFile::setPermissions(Songs[0], QFileDevice::ReadOwner));
  // Yes starts the writing; the Cancels are there for the messages about the failed file.
  Answers.SetAnswers({mrYes, mrCancel, mrCancel, mrCancel});
  form.NextButton->click();
  QFile::setPermissions(Songs[0], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_EQ(form.FailedFiles(), QStringList{Songs[0]});
  EXPECT_TRUE(Answers.Asked().last().contains(Songs[0]));
  // A failure on the first file does not keep the second from being written.
  EXPECT_TRUE(block(Songs[1], Songs[1] + ".rest").contains("LYR=two"));
}

} // namespace Lyrics3ToolTest_cpp
