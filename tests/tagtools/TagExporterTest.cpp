// "Export/Import Tags" on files of a collection: the pairs by position, the moves, a FLAC source's
// pictures and values on an MP3 destination (read back by mutagen), a failed write, the rows.

#include "core/seams/CoreSeams.h"
#include "core/seams/L2SelectionServicesUnit.h"
#include "core/events/LumoraEventManagersUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tagtools/TagExporterFormUnit.h"

#include "TagToolFixture.h"

#include <QAction>
#include <QFile>
#include <QTreeWidget>

namespace TagExporterTest_cpp {

using tagtooltest::MakeAudio;
using tagtooltest::Py;

// Both pictures start with the same JPEG, but different bytes follow it, so their data is not
// identical. The types 3 and 4 are what the reading script later expects on the MP3.
const char kRichFlac[] = R"PY(
f = FLAC(sys.argv[1])
for k, v in [('TITLE', 'Night Train'), ('ARTIST', 'Ona Vale'), ('ALBUM', 'Rails'), ('DATE', '2001'),
             ('TRACKNUMBER', '3'), ('GENRE', 'Jazz'), ('COMMENT', 'first take'), ('COMPOSER', 'R. Moss')]:
    f[k] = v
for kind, data in [(3, b'front-cover'), (4, b'back-cover')]:
    p = Picture()
    p.type = kind
    p.mime = 'image/jpeg'
    p.desc = 'p%d' % kind
    p.data = open(sys.argv[2], 'rb').read() + data
    f.add_picture(p)
f.save()
)PY";

// Prints exactly three lines: the text frames joined by bars with nothing for an absent one, the
// number and types of the pictures, and whether the comment is there. The comment is searched in
// the full dump because mutagen's key for it also includes description and language.
const char kReadMp3[] = R"PY(
t = ID3(sys.argv[1])
print('|'.join(str(t.get(k, '')) for k in ['TIT2', 'TPE1', 'TALB', 'TDRC', 'TRCK', 'TCON', 'TCOM']))
print(len(t.getall('APIC')), sorted(int(a.type) for a in t.getall('APIC')))
print('first take' in t.pprint())
)PY";

// Keeps each event as "code:value". A value that is not a number is recorded as 0.
class Recorder : public ILumoraEventListener
{
public:
  // The listener is also removed by this name, so it must stay the same while registered.
  QString GetListenerName() const override { return QStringLiteral("exporter test"); }
  void HandleLumoraEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *) override
  {
    Events << QStringLiteral("%1:%2").arg(Code).arg(Value.toInt());
  }
  QStringList Events;
};

class TagExporter : public TagToolFixture
{
protected:
  // A real JPEG picture, made by ffmpeg.
  QString cover()
  {
    const QString file = In + "cover.jpg";
    EXPECT_EQ(lumora::test::RunProgram("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=red:s=8x8",
                                                  "-frames:v", "1", file}),
              0);
    return file;
  }
  // The title differs per file while the artist is always "Old Artist", which makes an untouched
  // tag easy to recognise.
  QString Mp3(const QString &Name, const QString &Title)
  {
    const QString file = In + Name;
    MakeAudio(file);
    Py(QStringLiteral("t = ID3()\nt.add(TIT2(encoding=3, text=sys.argv[2]))\nt.add(TPE1(encoding=3, text='Old "
                      "Artist'))\nt.save(sys.argv[1])"),
       {file, Title});
    return file;
  }
  // Gives each row as "source>destination" by file name. A row without a destination ends in a
  // bare ">".
  static QStringList pairs(TTagExporterForm &Form)
  {
    QStringList result;
    for (int i = 0; i < Form.VST()->topLevelItemCount(); ++i)
      result << QFileInfo(Form.SourceFile(i)).fileName() + ">" + QFileInfo(Form.DestinationFile(i)).fileName();
    return result;
  }
};

TEST_F(TagExporter, PairsGoByPositionAndARemovedSourceTakesItsOwnDestination)
{
  // List handling needs neither the module nor the library, and the paths added here do not exist
  // on disk.
  TTagExporterForm form(nullptr, nullptr);
  for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
    form.AddSourceFile(In + QString::fromLatin1(name));
  // Adding a source also adds an empty destination row, so both lists keep the same length.
  EXPECT_EQ(form.VSTDestination()->topLevelItemCount(), 3);
  form.AddDestinationFiles({In + "x.mp3", In + "y.mp3"});
  EXPECT_EQ(pairs(form), (QStringList{"a.mp3>x.mp3", "b.mp3>y.mp3", "c.mp3>"}));
  // Browse chooses the file of the focused destination: greyed until one is.
  EXPECT_FALSE(form.Action("SelectDestFileAction")->isEnabled());
  // Moving a destination up pairs it with the source above; the sources stay.
  form.VSTDestination()->setCurrentItem(form.VSTDestination()->topLevelItem(1));
  EXPECT_TRUE(form.Action("SelectDestFileAction")->isEnabled());
  EXPECT_TRUE(form.Action("DestMoveUpAction")->isEnabled());
  form.Action("DestMoveUpAction")->trigger();
  EXPECT_EQ(pairs(form), (QStringList{"a.mp3>y.mp3", "b.mp3>x.mp3", "c.mp3>"}));
  // The moved row is now at the top and stays the current one, so it cannot go up further.
  EXPECT_FALSE(form.Action("DestMoveUpAction")->isEnabled());
  // Removing "a" removes x, the destination row added with it.
  form.VST()->clearSelection();
  form.VST()->topLevelItem(0)->setSelected(true);
  form.Action("DeleteAction")->trigger();
  // Before the removal the rows were a>y, b>x and c without a file. Since x leaves together with
  // a, y moves up beside b. Removing by position would have taken y and left b>x.
  EXPECT_EQ(pairs(form), (QStringList{"b.mp3>y.mp3", "c.mp3>"}));
  // Files beyond the last row are dropped; filling starts at the first selected destination.
  form.VSTDestination()->clearSelection();
  form.VSTDestination()->topLevelItem(1)->setSelected(true);
  form.AddDestinationFiles({In + "z.mp3", In + "w.mp3"});
  // Filling starts at row 1, so z lands beside c; w would need a row 2, which does not exist.
  EXPECT_EQ(pairs(form), (QStringList{"b.mp3>y.mp3", "c.mp3>z.mp3"}));
  // Row 1 is still selected. Clearing takes its file away but keeps the row, otherwise the pairing
  // would shift.
  form.Action("ClearDestItemsAction")->trigger();
  EXPECT_EQ(pairs(form), (QStringList{"b.mp3>y.mp3", "c.mp3>"}));
  form.show();
  form.grab().save(lumora::test::BinaryDir() + "/tag-tools-tag-exporter.png");
}

TEST_F(TagExporter, AFlacSourceGivesAnMp3ItsValuesAndPicturesAndTheRowsAreRefreshed)
{
  const QString flac = In + "source.flac";
  MakeAudio(flac);
  Py(QString::fromLatin1(kRichFlac), {flac, cover()});
  const QString mp3 = Mp3("copy.mp3", "Old title");
  const QString third = Mp3("third.mp3", "Third");
  const QString unpaired = Mp3("unpaired.mp3", "Unpaired");
  ASSERT_NO_FATAL_FAILURE(AddToCollection());
  const QByteArray sourceBefore = lumora::test::ReadFile(flac);
  // The manager is shared by the process and may already exist from an earlier test.
  if (!TLumoraBrowserEventManager::Get())
    TLumoraBrowserEventManager::Create();
  // Lives on the stack and therefore has to be removed from the manager before the test returns.
  // An ASSERT between adding and removing could leave a dangling listener behind.
  Recorder events;
  TLumoraBrowserEventManager::Get()->AddListener(&events);

  TTagExporterForm form(Module.get(), Lumora.get());
  form.AddSourceFile(flac);
  form.AddSourceFile(third);
  form.AddSourceFile(unpaired);
  // Three sources meet two destinations: the first is written, the second destination does not
  // exist, and the third source has none. Only the first may be in the result.
  form.AddDestinationFiles({mp3, In + "missing.mp3"});
  const QStringList written = form.ExportTags();
  TLumoraBrowserEventManager::Get()->RemoveListener(events.GetListenerName());

  EXPECT_EQ(written, QStringList{mp3});
  const QStringList read = Py(QString::fromLatin1(kReadMp3), {mp3}).split('\n');
  // Must stop here on a wrong count, because the lines are accessed by index next.
  ASSERT_EQ(read.size(), 3) << read.join('\n').toStdString();
  EXPECT_EQ(read.at(0), "Night Train|Ona Vale|Rails|2001|3|Jazz|R. Moss");
  EXPECT_EQ(read.at(1), "2 [3, 4]");
  EXPECT_EQ(read.at(2), "True") << "the comment goes with the rest";
  EXPECT_EQ(lumora::test::ReadFile(flac), sourceBefore) << "sources are never written";
  // Title and artist are followed by five empty fields, so the source without a destination still
  // has its own tag.
  EXPECT_EQ(Py(QString::fromLatin1(kReadMp3), {unpaired}).section('\n', 0, 0), "Unpaired|Old Artist|||||");
  // The size is compared with the file after the export, so the library row has to be refreshed
  // once writing is finished.
  EXPECT_EQ(Row(mp3, "title || '|' || artist || '|' || filesize"),
            "Night Train|Ona Vale|" + QString::number(QFileInfo(mp3).size()));
  EXPECT_TRUE(events.Events.contains("83:-1")) << events.Events.join(',').toStdString();
}

TEST_F(TagExporter, ADestinationThatCannotBeWrittenKeepsItsOldTags)
{
  const QString source = Mp3("new.mp3", "New title");
  const QString destination = Mp3("locked.mp3", "Locked title");
  const QByteArray before = lumora::test::ReadFile(destination);
  ASSERT_TRUE(QFile::setPermissions(destination, QFileDevice::ReadOwner));
  TTagExporterForm form(nullptr, nullptr);
  form.AddSourceFile(source);
  // Sets the destination of row 0 directly; the row exists because the source was added first.
  form.SetDestinationFile(0, destination);
  EXPECT_TRUE(form.ExportTags().isEmpty());
  QFile::setPermissions(destination, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Identical bytes show that the failed export did not even begin to change the file.
  EXPECT_EQ(lumora::test::ReadFile(destination), before);
}

TEST_F(TagExporter, WithTheInformationBrowserActiveTheListsStartEmpty)
{
  const QString file = Mp3("selected.mp3", "Selected");
  TTagExporterForm shown(nullptr, nullptr);
  // Of three paths only the existing audio file gets a row; the others were not created and are
  // dropped silently.
  shown.AddSelectedFiles({file, In + "gone.mp3", In + "notes.txt"});
  EXPECT_EQ(pairs(shown), QStringList{"selected.mp3>"});
  const TL2SelectionOwners before = L2SelectionOwners();
  // Works on a copy with one function replaced, so the other owners stay in force.
  TL2SelectionOwners owners = before;
  owners.InformationBrowserActive = [] { return true; };
  InstallL2SelectionOwners(owners);
  TTagExporterForm empty(nullptr, nullptr);
  empty.AddSelectedFiles({file});
  // The installed owners outlive the test, so the former ones are put back before the result is
  // checked.
  InstallL2SelectionOwners(before);
  EXPECT_EQ(empty.VST()->topLevelItemCount(), 0);
}

} // namespace TagExporterTest_cpp
