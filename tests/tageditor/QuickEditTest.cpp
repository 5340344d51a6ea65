// The browser's quick edit panel on real files: loading a focused track, "Apply" into the file
// and its collection row, and renaming by the name box.

#include "tests/database/ManagementFixture.h"
#include "SampleAudioFiles.h"

#include "core/EventCodes.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "platform/MessageBoxService.h"
#include "tageditor/quick/QuickEditFrameUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>

namespace {

using lumora::test::RunProgram;

// The files the views were told to read again, by name, while it lives.
struct TChangedFiles : ILumoraEventListener
{
  // The manager takes the object itself but drops it by GetListenerName(), so that name must not
  // change while the object lives.
  TChangedFiles() { TLumoraBrowserEventManager::Get()->AddListener(this); }
  ~TChangedFiles() override { TLumoraBrowserEventManager::Get()->RemoveListener(GetListenerName()); }
  QStringList Files;
  QString GetListenerName() const override { return QStringLiteral("quick edit changed files"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    // Names are kept in order of arrival, repeats included, which lets a test compare the whole
    // sequence of saves.
    if (Code == BrowserEvent::evFileChanged)
      Files << Value.toString();
  }
};

class QuickEditTest : public ManagementFixture
{
protected:
  void SetUp() override
  {
    ManagementFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so it has to be checked here
    // before the rest runs.
    if (IsSkipped())
      return;
    QString flac;
    // A fatal failure inside the helper leaves just the helper; the macro makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(MakeMp3AndFlac(Folder, Mp3, flac));
    // Writes an ID3v2.3 tag that holds the artists twice, as readable text and split by bars in a
    // TXXX frame, with track 4 of 9 and no year. The first test relies on all of these.
    const char *script = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TXXX, TRCK
t = ID3()
t.add(TIT2(encoding=3, text='Old Title'))
t.add(TPE1(encoding=3, text='Ona Vale feat. Guest'))
t.add(TXXX(encoding=3, desc='#Lumora Multiple Artists', text='|Ona Vale|feat.|Guest|'))
t.add(TRCK(encoding=3, text='4/9'))
t.save(sys.argv[1], v2_version=3)
)PY";
    QByteArray err;
    ASSERT_EQ(RunProgram("/usr/bin/python3", {"-c", QString::fromLatin1(script), Mp3}, nullptr, &err), 0)
        << err.toStdString();
    // The row starts with the same title as the file, so a different title found there later comes
    // from Apply.
    Id = AddTrack(Folder, QStringLiteral("one.mp3"), -1, {{QStringLiteral("title"), QStringLiteral("Old Title")}});
    Panel = std::make_unique<TQuickEditFrame>(TQuickEditFrame::TServices{Module.get(), nullptr, {}, {}, {}});
    Panel->resize(320, 700);
    Panel->show();
  }
  void TearDown() override
  {
    // The panel was given Module's raw pointer, so it goes before the base fixture is taken down.
    Panel.reset();
    ManagementFixture::TearDown();
  }
  // Lists the frames with mid3v2, one NAME=value line each, so the written tag is not judged by
  // the program's own reader.
  QString Listed(const QString &File)
  {
    QByteArray out;
    EXPECT_EQ(RunProgram("mid3v2", {"-l", File}, &out), 0);
    return QString::fromUtf8(out);
  }
  QString Mp3;
  int Id = -1;
  std::unique_ptr<TQuickEditFrame> Panel;
};

TEST_F(QuickEditTest, AFocusedTrackLoadsAndApplyWritesFileRowAndExtraTags)
{
  Panel->HandleEvent(BrowserEvent::evTrackSelectionChanged, Mp3, nullptr);
  ASSERT_EQ(Panel->CurrentFile(), Mp3);
  // Loads the file together with its row Id; that row's title is checked after Apply.
  Panel->LoadFile(Mp3, Id);
  EXPECT_EQ(Panel->Box("Title")->currentText(), QStringLiteral("Old Title"));
  EXPECT_EQ(Panel->Box("Artist")->currentText(), QStringLiteral("Ona Vale feat. Guest"));
  EXPECT_FALSE(Panel->Box("Artist")->isEnabled()) << "several artists are edited in their own editor";
  EXPECT_EQ(Panel->TrackEdit()->GetCurrent(), 4);
  EXPECT_EQ(Panel->TrackEdit()->GetTotal(), 9);
  EXPECT_EQ(Panel->RecordingYearEdit()->value(), -1) << "a file without a year shows none";
  EXPECT_EQ(Panel->FileNameEdit()->text(), QStringLiteral("one"));
  Panel->grab().save(lumora::test::BinaryDir() + QStringLiteral("/quick-edit-panel.png"));

  Panel->Box("Title")->setEditText(QStringLiteral("New Title"));
  Panel->UseCapitalizerAction->setChecked(false);
  Panel->SaveID3v1Action->setChecked(true);
  Panel->SaveLyrics3Action->setChecked(true);
  ASSERT_TRUE(Panel->ApplyChanges());
  EXPECT_EQ(Value(QStringLiteral("SELECT title FROM tblDetail WHERE Detail_ID=?"), {Id}).toString(),
            QStringLiteral("New Title"));
  const QString listed = Listed(Mp3);
  EXPECT_TRUE(listed.contains(QStringLiteral("TIT2=New Title"))) << listed.toStdString();
  EXPECT_TRUE(listed.contains(QStringLiteral("|Ona Vale|feat.|Guest|")))
      << "the stored artists stay: " << listed.toStdString();
  EXPECT_FALSE(listed.contains(QStringLiteral("TDRC"))) << "no year is written for a file without one";
  QFile file(Mp3);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // An ID3v1 tag is the last 128 bytes of a file and begins with TAG. A Lyrics3v2 block sits in
  // front of it and ends with LYRICS200, so that mark is searched for in all the bytes.
  EXPECT_EQ(bytes.right(128).left(3), QByteArrayLiteral("TAG")) << "an ID3v1 tag";
  EXPECT_TRUE(bytes.contains("LYRICS200")) << "a Lyrics3v2 tag";
  EXPECT_TRUE(QFileInfo::exists(Mp3)) << "an untouched name box renames nothing";
}

TEST_F(QuickEditTest, TheNameBoxRenamesTheFileOrSaysWhyNot)
{
  // Each save tells the views of the file under the name it has afterwards.
  TChangedFiles changed;
  // A name that repeats its extension shows it once and is not renamed.
  const QString doubled = Folder + QStringLiteral("/song.mp3.mp3");
  ASSERT_TRUE(QFile::copy(Mp3, doubled));
  // An Id of -1 loads the file without a collection row.
  Panel->LoadFile(doubled, -1);
  EXPECT_EQ(Panel->FileNameEdit()->text(), QStringLiteral("song.mp3"));
  ASSERT_TRUE(Panel->ApplyChanges());
  EXPECT_TRUE(QFileInfo::exists(doubled));

  Panel->LoadFile(Mp3, -1);
  const QString taken = Folder + QStringLiteral("/taken.mp3");
  ASSERT_TRUE(QFile::copy(Mp3, taken));
  Panel->FileNameEdit()->setText(QStringLiteral("taken"));
  {
    // A service per block, so each block counts just its own question.
    TScriptedMessageBoxService answers;
    EXPECT_FALSE(Panel->ApplyChanges());
    EXPECT_EQ(answers.Asked(), QStringList{QStringLiteral("A file with that name already exists.")});
  }
  EXPECT_TRUE(QFileInfo::exists(Mp3));

  // A rename the file system refuses (a name longer than it allows: the tests may run as root,
  // whom a read-only folder does not stop) is reported and leaves the file where it was.
  Panel->FileNameEdit()->setText(QString(300, QLatin1Char('n')));
  {
    // 300 characters exceed the 255 bytes that common Linux file systems allow for a name, so the
    // question comes from the failed rename.
    TScriptedMessageBoxService answers;
    EXPECT_FALSE(Panel->ApplyChanges());
    ASSERT_EQ(answers.Asked().size(), 1);
    EXPECT_FALSE(answers.Asked().first().isEmpty());
  }
  EXPECT_TRUE(QFileInfo::exists(Mp3));
  EXPECT_EQ(Panel->CurrentFile(), Mp3);

  Panel->FileNameEdit()->setText(QStringLiteral("re:named"));
  // The colon is replaced by an underscore and the extension is put back: re:named becomes
  // re_named.mp3, and the panel goes on with the new path.
  ASSERT_TRUE(Panel->ApplyChanges());
  const QString renamed = Folder + QStringLiteral("/re_named.mp3");
  EXPECT_TRUE(QFileInfo::exists(renamed));
  EXPECT_FALSE(QFileInfo::exists(Mp3));
  EXPECT_EQ(Panel->CurrentFile(), renamed);
  // Four saves, four events: the doubled name, the taken name, the name that is too long, and the
  // successful rename. The two refused renames are reported too, under the old path, although
  // ApplyChanges returned false.
  EXPECT_EQ(changed.Files, QStringList({doubled, Mp3, Mp3, renamed})) << "a refused rename keeps the old name";
}

} // namespace
