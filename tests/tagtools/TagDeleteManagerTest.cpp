/*
 * Puts real tags into small audio files, deletes or rewrites them through TTagDeleteManager, and
 * reads the outcome back with independent tools: mutagen scripts, metaflac and vorbiscomment. The
 * fixture supplies the folder In, the Module handed to each deletion, and Answers, which collects
 * the messages put to the user. The deletion tests create their files first and then call
 * AddToCollection, so that library rows exist before any tag disappears. DeleteTagsFromList
 * reports in two ways that are checked separately: the list it returns and the messages in
 * Answers.
 */
#include "core/app/LumoraSessionUnit.h"
#include "tagtools/TagDeleteManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/EllipsLabelUnit.h"
#include "ui/progress/ProgressFormsUnit.h"

#include "TagToolFixture.h"

#include <QFile>

namespace {

using tagtooltest::Decodes;
using tagtooltest::ID3v1Of;
using tagtooltest::MakeAudio;
using tagtooltest::Py;

// Expected messages are looked up by index, so the checks do not depend on the wording of the
// loaded language.
QString misc(int Index) { return TLumoraTranslationEngine::GetInstance().GetMiscString(Index); }

// Adds up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes, the fixed size of an ID3v1 tag. Such a tag
// must be the last thing in the file, hence the append mode. The empty album is why ID3v1Of gives
// "One|Two||1999".
const char kAppendID3v1[] = R"PY(
with open(sys.argv[1], "ab") as out:
    out.write(b"TAG" + b"One".ljust(30, b"\0") + b"Two".ljust(30, b"\0") + bytes(30) + b"1999" + bytes(30) + b"\x0c")
)PY";

class TagDeletion : public TagToolFixture
{
protected:
  // One script serves both containers: the extension of Name decides whether mutagen opens the
  // file as FLAC or as Ogg Vorbis.
  QString Vorbis(const QString &Name)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QStringLiteral("f = sys.argv[1]\nt = FLAC(f) if f.endswith('.flac') else OggVorbis(f)\n"
                      "t['ARTIST'] = 'Kept'\nt['TITLE'] = 'Also kept'\nt.save()"),
       {file});
    return file;
  }
  QString WMA(const QString &Name)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QStringLiteral("t = ASF(sys.argv[1])\nt['Title'] = 'Wma title'\nt['WM/AlbumTitle'] = 'Wma album'\nt.save()"),
       {file});
    return file;
  }
  // Uses EXPECT because an ASSERT cannot return from a function that has a result. The output is
  // trimmed, so a listing without comments compares equal to an empty string.
  QString Program(const QString &Name, const QStringList &Arguments)
  {
    QByteArray out;
    EXPECT_EQ(lumora::test::RunProgram(Name, Arguments, &out), 0);
    return QString::fromUtf8(out).trimmed();
  }
};

} // namespace

TEST_F(TagDeletion, EachChoiceRemovesOnlyItsTag)
{
  const QString flac = Vorbis(QStringLiteral("with-v1.flac"));
  Py(QString::fromLatin1(kAppendID3v1), {flac});
  const QString ogg = Vorbis(QStringLiteral("all.ogg"));
  const QString wma = WMA(QStringLiteral("attributes.wma"));
  const QString keptWma = WMA(QStringLiteral("other-choice.wma"));
  AddToCollection();
  // Proves that the ID3v1 tag was there; without this the later check for its absence could pass
  // on a file that had none.
  ASSERT_EQ(ID3v1Of(flac), QStringLiteral("One|Two||1999"));

  // Each of these choices turns on a single flag and relies on the others starting off.
  TTagDeleteChoices id3v1;
  id3v1.ID3v1 = true;
  TTagDeleteChoices wmaOnly;
  wmaOnly.WMA = true;
  TTagDeleteChoices id3v2;
  id3v2.ID3v2 = true;
  EXPECT_TRUE(TTagDeleteManager::DeleteTagsFromList({flac}, id3v1, false, false, Module.get()).isEmpty());
  EXPECT_TRUE(
      TTagDeleteManager::DeleteTagsFromList({ogg}, TTagDeleteChoices::All(), false, false, Module.get()).isEmpty());
  EXPECT_TRUE(TTagDeleteManager::DeleteTagsFromList({wma}, wmaOnly, false, false, Module.get()).isEmpty());
  // An ID3v2 choice finds nothing to delete in a WMA file; that counts as success, not as a failed
  // file.
  EXPECT_TRUE(TTagDeleteManager::DeleteTagsFromList({keptWma}, id3v2, false, false, Module.get()).isEmpty());

  EXPECT_EQ(ID3v1Of(flac), QString());
  EXPECT_EQ(Program(QStringLiteral("metaflac"), {QStringLiteral("--export-tags-to=-"), flac}),
            QStringLiteral("ARTIST=Kept\nTITLE=Also kept"));
  EXPECT_EQ(Program(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), ogg}), QString());
  // Attributes may remain as long as their values are empty: the script lists only names with some
  // non-empty value.
  EXPECT_EQ(
      Py(QStringLiteral("print(sorted(k for k, v in ASF(sys.argv[1]).tags.items() if any(str(x) for x in v)))"), {wma}),
      QStringLiteral("[]"));
  EXPECT_EQ(Py(QStringLiteral("print(ASF(sys.argv[1]).tags['WM/AlbumTitle'][0])"), {keptWma}),
            QStringLiteral("Wma album"));
  // AddToCollection stored "Kept" for both files, so the empty artist shows that the deletion also
  // updated the library row. The FLAC file lost only its ID3v1 tag and keeps its artist.
  EXPECT_EQ(Row(ogg, QStringLiteral("artist")), QString());
  EXPECT_EQ(Row(flac, QStringLiteral("artist")), QStringLiteral("Kept"));
  for (const QString &file : {flac, ogg, wma, keptWma})
    EXPECT_TRUE(Decodes(file)) << file.toStdString();
  EXPECT_TRUE(Answers.Asked().isEmpty());
}

TEST_F(TagDeletion, MissingFilesOfASelectionAreReported)
{
  const QString present = Vorbis(QStringLiteral("present.ogg"));
  AddToCollection();
  // Neither file was created, so the whole selection is missing: one message, and nothing is
  // processed.
  TTagDeleteManager::DeleteTagsFromSelection({In + QStringLiteral("a.ogg"), In + QStringLiteral("b.ogg")},
                                             TTagDeleteChoices::All(), Module.get());
  ASSERT_EQ(Answers.Asked(), QStringList{misc(66)});
  EXPECT_TRUE(Program(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), present})
                  .contains(QStringLiteral("ARTIST=Kept")));

  // With one file present the message is a different one and the run continues with that file.
  // Answers accumulates, so the new message is at index 1.
  TTagDeleteManager::DeleteTagsFromSelection({In + QStringLiteral("a.ogg"), present}, TTagDeleteChoices::All(),
                                             Module.get());
  ASSERT_EQ(Answers.Asked().size(), 2);
  EXPECT_EQ(Answers.Asked().at(1), misc(65));
  EXPECT_EQ(Program(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), present}), QString());
}

TEST_F(TagDeletion, ACallerProgressWindowIsDrivenButNeitherShownNorClosed)
{
  const QString ogg = Vorbis(QStringLiteral("inwindow.ogg"));
  AddToCollection();
  TTagDeleteChoices vorbis;
  vorbis.Vorbis = true;
  // Asking for progress while no window is open must not create one.
  EXPECT_TRUE(TTagDeleteManager::DeleteTagsFromList({ogg}, vorbis, true, false, Module.get()).isEmpty());
  EXPECT_EQ(TNewProgressForm::Instance(), nullptr);

  // Now the caller owns an open window. The run may write its own "1/1" into the label but must
  // leave the window open.
  TNewProgressForm::ShowProgressForm(5, 2, false, {});
  ASSERT_NE(TNewProgressForm::Instance(), nullptr);
  EXPECT_TRUE(TTagDeleteManager::DeleteTagsFromList({ogg}, vorbis, true, false, Module.get()).isEmpty());
  ASSERT_NE(TNewProgressForm::Instance(), nullptr);
  EXPECT_EQ(TNewProgressForm::Instance()->FilenameLabel()->text(), QStringLiteral("Processing file 1/1"));
  // The instance is shared by the whole process and would otherwise still be open for the next
  // test.
  TNewProgressForm::CloseProgressForm();
}

TEST_F(TagDeletion, AFileThatCannotBeWrittenIsReportedAndTheRunGoesOn)
{
  const QString locked = WMA(QStringLiteral("locked.wma"));
  const QString mp3 = In + QStringLiteral("locked.mp3");
  MakeAudio(mp3);
  Py(QString::fromLatin1(kAppendID3v1), {mp3});
  const QString open = Vorbis(QStringLiteral("open.ogg"));
  AddToCollection();
  // The test needs read-only files to be refused, so the override is switched off explicitly.
  L2Global()->Session().SetOverrideReadonly(false);
  for (const QString &file : {locked, mp3})
    QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
  const QByteArray before = lumora::test::ReadFile(mp3);

  const QStringList failed =
      TTagDeleteManager::DeleteTagsFromList({locked, mp3, open}, TTagDeleteChoices::All(), false, false, Module.get());
  // Both locked files raise a message, but only the MP3 is in the returned list; the list alone
  // does not name every file that kept its tags.
  EXPECT_EQ(failed, QStringList{mp3});
  ASSERT_EQ(Answers.Asked().size(), 2);
  EXPECT_TRUE(Answers.Asked().at(0).contains(locked));
  EXPECT_TRUE(Answers.Asked().at(1).contains(mp3));
  // Comparing all bytes also rules out a partly finished write.
  EXPECT_EQ(lumora::test::ReadFile(mp3), before);
  EXPECT_EQ(Py(QStringLiteral("print(ASF(sys.argv[1]).tags['Title'][0])"), {locked}), QStringLiteral("Wma title"));
  // The writable file comes last in the list, so its empty listing shows that the two refusals did
  // not end the run.
  EXPECT_EQ(Program(QStringLiteral("vorbiscomment"), {QStringLiteral("-l"), open}), QString());
}

TEST_F(TagDeletion, RewritingKeepsTheTagsAndLeavesNoSideFiles)
{
  const QString mp3 = In + QStringLiteral("rewrite.mp3");
  MakeAudio(mp3);
  // In mutagen v1=2 creates an ID3v1 tag even where there was none, so the file starts with both
  // tag versions.
  Py(QStringLiteral("t = ID3()\nt.add(TIT2(encoding=3, text='Kept title'))\nt.save(sys.argv[1], v1=2)"), {mp3});
  // Has the base name of the MP3 and the extension of a side file; the rewrite must not use or
  // overwrite it.
  const QString sideFile = In + QStringLiteral("rewrite.ID32");
  lumora::test::WriteFile(sideFile, "the user's own file");
  EXPECT_TRUE(TTagDeleteManager::RewriteTags(mp3));
  EXPECT_EQ(Py(QStringLiteral("print(ID3(sys.argv[1])['TIT2'])"), {mp3}), QStringLiteral("Kept title"));
  EXPECT_EQ(ID3v1Of(mp3).section(QLatin1Char('|'), 0, 0), QStringLiteral("Kept title"));
  EXPECT_EQ(lumora::test::ReadFile(sideFile), QByteArray("the user's own file"));
  // Temporary tag files of either extension must be gone from the temp folder once the rewrite has
  // returned.
  EXPECT_TRUE(QDir(L2Global()->GetTempFolder())
                  .entryList({QStringLiteral("*.ID32"), QStringLiteral("*.ID31")}, QDir::Files)
                  .isEmpty());
}
