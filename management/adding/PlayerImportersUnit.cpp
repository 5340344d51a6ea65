/*
 * Reads the libraries of other players and turns their tracks into two parallel lists: tag cache
 * files and technical values. The iTunes importer streams an XML file in its constructor, while
 * the MediaMonkey importer copies an Access database into a temporary SQLite file and queries
 * that. Both then write one cache file per track and hand out the lists through Tracks(). The
 * managers tie this together: they ask for the target volume, read under a progress window, and
 * pass the lists to AddImportedTracks, which runs the adding job. AddPlayerImportActions wires the
 * managers to the wizard's import actions.
 */
#include "management/adding/PlayerImportersUnit.h"

#include "audiofile/VXAAudioFileUnit.h"
#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "database/adding/AddFilesThreadManagerUnit.h"
#include "database/management/ManagementDataModuleUnit.h"
#include "management/adding/AddFilesContext.h"
#include "management/jobs/AccessFileReaderUnit.h"
#include "management/adding/AddMusicWizardUnit.h"
#include "management/jobs/DatabaseManagementDataModuleUnit.h"
#include "management/SelectVolumeDialogFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "ui/progress/ProgressFormsUnit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QUuid>
#include <QXmlStreamReader>

namespace {

QString NewCacheFileName()
{
  // Without the global object the name is made here, with a new GUID so that each track gets a
  // file of its own.
  if (L2Global())
    return L2Global()->GetTempID3v2BackupFile();
  return LumoraPaths::PrivateTempFolder() + TVXAClassHelper::NewGUIDString() + QStringLiteral(".ID32");
}

// The tag values of one track in a fresh tag, saved as its cache file; 0 and empty mean none.
struct TCacheValues
{
  QString Title, Artist, Album, Genre, Composer, ContentGroup, Comment;
  int DiscNumber = 0, DiscCount = 0, TrackNumber = 0, TrackCount = 0, Year = 0, BPM = 0, Rating = 0;
  bool Compilation = false;
};

// Builds the tag in memory, saves it as an ID3v2 file and returns that file's name. Empty texts
// and zero numbers are left out, so the cache holds only what the library really knew.
QString WriteCacheFile(const TCacheValues &V)
{
  TVXAAudioFile file;
  file.FrameEditor().ClearTags(true, true, true, true, true);
  const auto text = [](const QString &Value, auto Setter) {
    if (!Value.isEmpty())
      Setter(Value);
  };
  text(V.Title, [&](const QString &S) { file.SetTitle(S); });
  text(V.Artist, [&](const QString &S) { file.SetArtist(S); });
  text(V.Album, [&](const QString &S) { file.SetAlbum(S); });
  text(V.Genre, [&](const QString &S) { file.SetGenre(S); });
  text(V.Composer, [&](const QString &S) { file.SetComposer(S); });
  text(V.ContentGroup, [&](const QString &S) { file.SetContentGroup(S); });
  if (!V.Comment.isEmpty()) {
    file.SetComment(V.Comment);
    // The plain comment frame too, as other players read it.
    file.FrameEditor().SetCommentByDescription(QString(), V.Comment);
  }
  // Turns a missing total into -1. Track 3 with TrackCount 0 gives SetTrackNumber(3) and
  // SetTrackCount(-1).
  const auto number = [](int N) { return N > 0 ? N : -1; };
  if (V.DiscNumber > 0) {
    file.SetDiscNumber(V.DiscNumber);
    file.SetDiscCount(number(V.DiscCount));
  }
  // A total without a number is dropped: TrackNumber 0 with TrackCount 12 writes neither value.
  // The disc values above follow the same rule.
  if (V.TrackNumber > 0) {
    file.SetTrackNumber(V.TrackNumber);
    file.SetTrackCount(number(V.TrackCount));
  }
  if (V.Year > 0) {
    TTagDateTime year;
    year.Year = V.Year;
    file.SetReleaseYear(year);
  }
  if (V.BPM > 0)
    file.SetBPM(QString::number(V.BPM));
  if (V.Rating > 0)
    file.SetRating(V.Rating);
  if (V.Compilation)
    file.SetReleaseType(8);
  const QString cache = NewCacheFileName();
  file.TagImages().SaveID3v2TagToFile(cache);
  return cache;
}

// Length is in seconds; both importers convert from milliseconds before they get here.
TAddCustomHelperItemClass CustomItem(const QString &FileName, int Length, int Bitrate, int Frequency, bool VBR)
{
  TAddCustomDBItemHelper item;
  item.FileName = FileName;
  item.SongLength = Length;
  item.Bitrate = Bitrate;
  item.Frequency = Frequency;
  item.VBR = VBR ? 1 : 0;
  return TAddCustomHelperItemClass(item);
}

} // namespace

// ---- iTunes

TITunesImporter::TITunesImporter(const QString &FileName, TImportProgress Progress) : FProgress(std::move(Progress))
{
  // All the work happens during construction, so Tracks() is complete as soon as the object
  // exists. A library that cannot be opened is logged and leaves the list empty, and the second
  // step then has nothing to do.
  ReadLibrary(FileName);
  WriteCacheFiles();
}

TITunesImporter::~TITunesImporter() = default;

QString TITunesImporter::GetDefaultFolder() { return TVXAClassHelper::GetMyMusicFolder() + QStringLiteral("iTunes/"); }

// iTunes counts 20 per star; the tag scale runs to 255, which makes 51 per star, so 60 (three
// stars) becomes 153. Other values, such as 50, give 0, which WriteCacheFile treats as no rating.
int TITunesImporter::MapRating(int Rating)
{
  switch (Rating) {
  case 20: return 51;
  case 40: return 102;
  case 60: return 153;
  case 80: return 204;
  case 100: return 255;
  default: return 0;
  }
}

QString TITunesImporter::LocationToFileName(const QString &Location)
{
  QString path = Location;
  bool url = false;
  for (const QLatin1String prefix : {QLatin1String("file://localhost"), QLatin1String("file://")})
    if (path.startsWith(prefix, Qt::CaseInsensitive)) {
      path = path.mid(prefix.size());
      url = true;
      break;
    }
  if (url) {
    if (path.endsWith(QLatin1Char('/')))
      path.chop(1);
    // Percent escapes are bytes of UTF-8; invalid sequences become U+FFFD.
    path = QString::fromUtf8(QByteArray::fromPercentEncoding(path.toUtf8()));
    // "/C:/Music/..." names a Windows drive.
    if (path.size() >= 3 && path.at(0) == QLatin1Char('/') && path.at(1).isLetter() && path.at(2) == QLatin1Char(':'))
      path = path.mid(1);
  }
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return path;
}

void TITunesImporter::ReadLibrary(const QString &FileName)
{
  // Libraries are large and carry a document type declaration: they are read as a stream, which
  // loads no outside definitions.
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    LogMessage(QStringLiteral("The iTunes library \"%1\" could not be read: %2").arg(FileName, file.errorString()),
               llError);
    return;
  }
  QXmlStreamReader xml(&file);
  // Moves to the next child of the current element: true at its start tag, false when the current
  // element or the input ends. This works only if the caller consumes each child up to its end
  // tag, by readElementText, skipCurrentElement or ReadTrack; otherwise a child's end tag would be
  // taken for the parent's.
  const auto nextElement = [&xml] {
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      if (token == QXmlStreamReader::StartElement)
        return true;
      if (token == QXmlStreamReader::EndElement)
        return false;
    }
    return false;
  };
  // plist > dict: the library's own keys, one of them "Tracks".
  if (!nextElement() || xml.name() != QLatin1String("plist") || !nextElement() || xml.name() != QLatin1String("dict"))
    return;
  // At least 1, as the progress calculation divides by it.
  const qint64 size = std::max<qint64>(1, file.size());
  bool tracksRead = false;
  // Keys and values alternate as siblings, so each round takes a key and then the element after
  // it. Anything that is not a key is skipped whole.
  while (nextElement()) {
    if (xml.name() != QLatin1String("key")) {
      xml.skipCurrentElement();
      continue;
    }
    const QString key = xml.readElementText();
    if (!nextElement())
      break;
    // The tracks are the dictionary of "Tracks"; older layouts may name it otherwise, so the first
    // dictionary of the library is taken.
    if (xml.name() != QLatin1String("dict") || tracksRead || key == QLatin1String("Playlists")) {
      xml.skipCurrentElement();
      continue;
    }
    tracksRead = true;
    int counter = 0;
    // Inside the tracks dictionary each track is a key followed by a dict. The keys are skipped,
    // as the dict alone holds what is read.
    while (nextElement()) {
      if (xml.name() != QLatin1String("dict")) {
        xml.skipCurrentElement();
        continue;
      }
      // Progress is the file position in thousandths: 5 MB into a 20 MB library gives 250. The
      // position is how far the reader has fetched data, so it runs slightly ahead of the track
      // being parsed. Reporting every 32nd track keeps the window from slowing the reading.
      if (counter % 32 == 0 && FProgress)
        FProgress(QStringLiteral("Importing item %1").arg(counter), static_cast<int>(file.pos() * 1000 / size), 1000);
      ++counter;
      ReadTrack(xml);
    }
  }
  // Damage is logged and does not discard anything: tracks read before that point stay in FItems
  // and go on to the cache step.
  if (xml.hasError())
    LogMessage(QStringLiteral("The iTunes library \"%1\" is damaged at line %2: %3")
                   .arg(FileName)
                   .arg(xml.lineNumber())
                   .arg(xml.errorString()),
               llError);
}

// Expects the reader on the start tag of a track's dict and leaves it on the matching end tag, as
// nextElement in ReadLibrary needs. Nested containers are skipped and simple values are read
// including their end tags, so the first end tag this loop meets is the track's own.
void TITunesImporter::ReadTrack(QXmlStreamReader &Xml)
{
  struct TTextKey
  {
    const char *Key;
    QString TITunesItem::*Field;
  };
  // Maps library keys to members, so another text value needs only a row here and a field in
  // TITunesItem. The number table below works the same way.
  static const TTextKey texts[] = {{"Name", &TITunesItem::Name},         {"Artist", &TITunesItem::Artist},
                                   {"Composer", &TITunesItem::Composer}, {"Album", &TITunesItem::Album},
                                   {"Grouping", &TITunesItem::Grouping}, {"Genre", &TITunesItem::Genre},
                                   {"Comments", &TITunesItem::Comments}, {"Location", &TITunesItem::Location}};
  struct TNumberKey
  {
    const char *Key;
    int TITunesItem::*Field;
  };
  static const TNumberKey numbers[] = {{"Size", &TITunesItem::Size},
                                       {"Total Time", &TITunesItem::TotalTime},
                                       {"Disc Number", &TITunesItem::DiscNumber},
                                       {"Disc Count", &TITunesItem::DiscCount},
                                       {"Track Number", &TITunesItem::TrackNumber},
                                       {"Track Count", &TITunesItem::TrackCount},
                                       {"Year", &TITunesItem::Year},
                                       {"BPM", &TITunesItem::BPM},
                                       {"Bit Rate", &TITunesItem::BitRate},
                                       {"Sample Rate", &TITunesItem::SampleRate},
                                       {"Rating", &TITunesItem::Rating}};
  TITunesItem item;
  QString key;
  while (!Xml.atEnd()) {
    const QXmlStreamReader::TokenType token = Xml.readNext();
    if (token == QXmlStreamReader::EndElement)
      break;
    // Passes over the white space and comments between elements.
    if (token != QXmlStreamReader::StartElement)
      continue;
    const QStringView type = Xml.name();
    if (type == QLatin1String("key")) {
      key = Xml.readElementText();
      continue;
    }
    // Containers are not read. The key is kept in FUnhandled, whose size the import manager later
    // reports to the user.
    if (type == QLatin1String("dict") || type == QLatin1String("array")) {
      Xml.skipCurrentElement();
      FUnhandled << key;
      LogMessage(QStringLiteral("Unhandled: ") + key, llInfo);
      continue;
    }
    // The type is compared before the text is read because name() is a view into the reader's own
    // data, which may change once the reader advances.
    const bool isString = type == QLatin1String("string"), isInteger = type == QLatin1String("integer");
    const bool isTrue = type == QLatin1String("true"), isFalse = type == QLatin1String("false"),
               isDate = type == QLatin1String("date");
    // Read for every simple type, even the empty true and false elements, as this also consumes
    // the end tag.
    const QString text = Xml.readElementText();
    // Dates are a known type with no use here, so they are passed over without counting as
    // unhandled.
    if (isDate)
      continue;
    if (!isString && !isInteger && !isTrue && !isFalse) {
      FUnhandled << key + QLatin1Char(' ') + text;
      LogMessage(QStringLiteral("Unhandled: ") + key + QLatin1Char(' ') + text, llInfo);
      continue;
    }
    // Text that is not a number gives 0, which means "none" further on.
    const int number = isInteger ? static_cast<int>(text.trimmed().toLongLong()) : 0;
    // A key met with the wrong type is emptied instead of guessed: a text key with an integer
    // value becomes an empty string, and a number key with a string value becomes 0.
    for (const TTextKey &k : texts)
      if (key == QLatin1String(k.Key))
        item.*k.Field = isString ? text : QString();
    for (const TNumberKey &k : numbers)
      if (key == QLatin1String(k.Key))
        item.*k.Field = number;
    if (key == QLatin1String("Compilation"))
      item.Compilation = isTrue;
  }
  // The library stores milliseconds; whole seconds are kept, so 215400 becomes 215.
  item.TotalTime /= 1000;
  item.Rating = MapRating(item.Rating);
  // The location must be converted before the check below, which works on the file name. Tracks
  // that fail it are dropped here and get no cache file.
  item.Location = LocationToFileName(item.Location);
  if (TVXAClassHelper::IsMPEGFile(item.Location))
    FItems.push_back(std::move(item));
}

// Runs after reading because the total must be known for the progress display. The cache file name
// is stored in the item, where Tracks() picks it up.
void TITunesImporter::WriteCacheFiles()
{
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TITunesItem &item = FItems[static_cast<size_t>(i)];
    TCacheValues v;
    v.Title = item.Name;
    v.Artist = item.Artist;
    v.Composer = item.Composer;
    v.Album = item.Album;
    v.ContentGroup = item.Grouping;
    v.Genre = item.Genre;
    v.DiscNumber = item.DiscNumber;
    v.DiscCount = item.DiscCount;
    v.TrackNumber = item.TrackNumber;
    v.TrackCount = item.TrackCount;
    v.Year = item.Year;
    v.BPM = item.BPM;
    v.Comment = item.Comments;
    v.Rating = item.Rating;
    v.Compilation = item.Compilation;
    item.CacheFile = WriteCacheFile(v);
    item.FormatCode = TVXAClassHelper::GetFileFormatCode(item.Location);
    // Reports every 32nd item and always the last, so the bar ends full: 70 tracks report 1, 33,
    // 65 and 70.
    if (FProgress && (i % 32 == 0 || i + 1 == count))
      FProgress(QStringLiteral("Writing Cachefile %1 of %2").arg(i + 1).arg(count), i + 1, count);
  }
}

// Both lists are filled in one pass and must stay the same length and order, since entry i of one
// describes the same track as entry i of the other. VBR is passed as false because ReadTrack reads
// no such value.
TImportedTracks TITunesImporter::Tracks() const
{
  TImportedTracks out;
  for (const TITunesItem &item : FItems) {
    out.CacheFiles << item.CacheFile;
    out.Items.push_back(CustomItem(item.Location, item.TotalTime, item.BitRate, item.SampleRate, false));
  }
  return out;
}

// ---- MediaMonkey

TMMImporter::TMMImporter(TImportProgress Progress) : FProgress(std::move(Progress)) {}
TMMImporter::~TMMImporter() = default;

// The single place for this path: IsAvailable and Import both use it, so the menu entry and the
// import look at the same file.
QString TMMImporter::DatabaseFile()
{
  return TVXAClassHelper::GetMyMusicFolder() + QStringLiteral("MediaMonkey/MediaMonkey.mdb");
}

// MediaMonkey counts 10 per half star. A rating of 70 takes steps[6], which is 178. Values outside
// 10 to 100 or between the steps, such as -1 or 55, give 0 for no rating; the range is tested
// before the index is used.
int TMMImporter::MapRating(int Rating)
{
  static const int steps[] = {25, 51, 76, 102, 127, 153, 178, 204, 229, 255};
  return Rating >= 10 && Rating <= 100 && Rating % 10 == 0 ? steps[Rating / 10 - 1] : 0;
}

// Copies the five tables it needs into a temporary SQLite file, so one ordinary join can collect
// each song's data. Errors are thrown on to the caller after the temporary file has been removed.
void TMMImporter::ReadDatabase(const QString &FileName)
{
  const QString temp =
      LumoraPaths::PrivateTempFolder() + QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".sqlite");
  // SQLite may leave "-wal" and "-shm" files next to the database, so they are removed under the
  // same name. Removing one that does not exist does no harm.
  const auto cleanup = [&temp] {
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(temp + QLatin1String(suffix));
  };
  // The connection and the data set live inside this block, so they are closed before cleanup runs
  // on both the normal and the failing path. Windows would otherwise refuse to delete the open
  // file.
  try {
    ReadAccessFileIntoSqlite(FileName, temp,
                             {QStringLiteral("Medias"), QStringLiteral("Songs"), QStringLiteral("Genres"),
                              QStringLiteral("Artists"), QStringLiteral("Albums")});
    TAdoConnectionInfo info;
    info.Engine = TAdoEngine::SQLite;
    info.FileName = temp;
    info.ReadOnly = true;
    TAdoConnection connection(info);
    TAdoDataSet q(connection);
    // The joins are inner ones: a song appears only if its medium, genre, artist and album rows
    // all exist.
    q.Open(QStringLiteral("SELECT Artists.Artist, Albums.Album, Songs.SongTitle, Songs.SongPath, Songs.Year, "
                          "Genres.GenreName, Songs.FileLength, "
                          "Songs.SongLength, Songs.Rating, Songs.Bitrate, Songs.SamplingFrequency, Songs.VBR, "
                          "Songs.BPM, Songs.PlayCounter, "
                          "Songs.LastTimePlayed, Medias.DriveLetter FROM (((Medias INNER JOIN Songs ON Medias.IDMedia "
                          "= Songs.IDMedia) INNER JOIN "
                          "Genres ON Songs.Genre = Genres.IDGenre) INNER JOIN Artists ON Songs.IDArtist = Artists.ID) "
                          "INNER JOIN Albums ON "
                          "Songs.IDAlbum = Albums.ID;"));
    for (; !q.Eof(); q.Next()) {
      TMMImportItem item;
      item.Artist = q.AsString(QStringLiteral("Artist"));
      item.Album = q.AsString(QStringLiteral("Album"));
      item.Title = q.AsString(QStringLiteral("SongTitle"));
      // The drive number counts from "A"; the path stays a Windows path, with "/".
      const int drive = q.AsInteger(QStringLiteral("DriveLetter"));
      // Only the letter is put in front, so SongPath must bring its own colon: drive 2 and
      // ":\Music\a.mp3" give "C:/Music/a.mp3" after the replacement below. A number outside 0 to
      // 25 adds no letter.
      item.Path =
          (drive >= 0 && drive < 26 ? QString(QChar('A' + drive)) : QString()) + q.AsString(QStringLiteral("SongPath"));
      item.Path.replace(QLatin1Char('\\'), QLatin1Char('/'));
      item.Year = q.AsInteger(QStringLiteral("Year"));
      item.Genre = q.AsString(QStringLiteral("GenreName"));
      item.FileLength = q.AsInteger(QStringLiteral("FileLength"));
      // Milliseconds to whole seconds, as CustomItem expects.
      item.SongLength = q.AsInteger(QStringLiteral("SongLength")) / 1000;
      item.Rating = MapRating(q.AsInteger(QStringLiteral("Rating")));
      // From bits to kilobits per second, so 192000 becomes 192 and matches the unit iTunes uses.
      item.Bitrate = q.AsInteger(QStringLiteral("Bitrate")) / 1000;
      item.SamplingFrequency = q.AsInteger(QStringLiteral("SamplingFrequency"));
      item.VBR = q.AsInteger(QStringLiteral("VBR")) == 1;
      item.BPM = q.AsInteger(QStringLiteral("BPM"));
      item.PlayCounter = q.AsInteger(QStringLiteral("PlayCounter"));
      item.LastTimePlayed = q.FieldByName(QStringLiteral("LastTimePlayed")).toDouble();
      FItems.push_back(std::move(item));
    }
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
  // The temporary database is already gone here; the cache files are written from FItems alone.
  WriteCacheFiles();
}

// Values the query does not fetch, such as track and disc numbers, keep their zero defaults and so
// are not written to the tag. The rating was already converted while reading.
void TMMImporter::WriteCacheFiles()
{
  const int count = Count();
  for (int i = 0; i < count; ++i) {
    TMMImportItem &item = FItems[static_cast<size_t>(i)];
    TCacheValues v;
    v.Artist = item.Artist;
    v.Album = item.Album;
    v.Title = item.Title;
    v.Year = item.Year;
    v.Genre = item.Genre;
    v.Rating = item.Rating;
    v.BPM = item.BPM;
    item.CacheFile = WriteCacheFile(v);
    item.FormatCode = TVXAClassHelper::GetFileFormatCode(item.Path);
    if (FProgress && (i % 32 == 0 || i + 1 == count))
      FProgress(QStringLiteral("Writing Cachefile %1 of %2").arg(i + 1).arg(count), i + 1, count);
  }
}

// Keeps the same pairing by index as the iTunes importer, but here the VBR flag comes from the
// database.
TImportedTracks TMMImporter::Tracks() const
{
  TImportedTracks out;
  for (const TMMImportItem &item : FItems) {
    out.CacheFiles << item.CacheFile;
    out.Items.push_back(CustomItem(item.Path, item.SongLength, item.Bitrate, item.SamplingFrequency, item.VBR));
  }
  return out;
}

// ---- The managers

int ChooseImportVolume(const TAddFilesContext &Context, QWidget *Parent)
{
  int library = -1;
  bool cancelled = false;
  const int volume = TSelectVolumeDialogForm::Execute(Context.Collection, library, cancelled, true, false, Parent);
  // -1 means that no volume was chosen. The user is told here, so callers only need to stop.
  if (volume == -1)
    MessageDlg(GetMiscString(298), mtInformation, mbOK);
  return volume;
}

namespace {

// The shared progress window of the reading steps.
class TReadingWindow
{
public:
  explicit TReadingWindow(QWidget *Parent) : FForm(Parent)
  {
    FForm.setObjectName(QStringLiteral("ImportProgressForm"));
    FForm.setWindowTitle(QStringLiteral("Working..."));
    // Reading has no way to be interrupted, so no cancel button is offered.
    FForm.CancelButton()->hide();
    FForm.show();
  }
  // Closing in the destructor also removes the window when reading throws.
  ~TReadingWindow() { FForm.close(); }
  TImportProgress Handler()
  {
    // The handler holds a pointer to this window, so the window must outlive the importer. The
    // managers ensure this by declaring the window first.
    return [this](const QString &Text, int Position, int Max) {
      FForm.SetProgress(Position, Max, Text);
      // Reading runs on the calling thread, so without this the window would not repaint until the
      // end.
      QCoreApplication::processEvents();
    };
  }

private:
  TSmallProgressForm FForm;
};

} // namespace

// Runs the adding job for the lists of either importer and shows the errors it collected. Mode
// selects the matching method of the management module.
void AddImportedTracks(const TAddFilesContext &Context, quint8 Mode, const TImportedTracks &Tracks, int VolumeId,
                       QWidget *Parent)
{
  if (Tracks.CacheFiles.isEmpty())
    return;
  TAddToDBProgressForm form(Parent);
  // The form is on the stack, so close() must not delete it.
  form.setAttribute(Qt::WA_DeleteOnClose, false);
  // Adapts the job's progress interface to the window. It holds a reference to the form and is
  // declared after it, so it is destroyed first.
  class TProgress : public IAddFilesProgress
  {
  public:
    explicit TProgress(TAddToDBProgressForm &Form) : FForm(Form) {}
    void SetProgress(const TAddFilesProgress &Values) override
    {
      FForm.SetProgress(Values.CurrentIndex, Values.FileCount);
    }
    void Finished(const TAddFilesResult &Result) override { THeadlessAddFilesProgress().Finished(Result); }

  private:
    TAddToDBProgressForm &FForm;
  } progress(form);
  form.show();
  TAddFilesResult result;
  switch (Mode) {
  case amWMPItems: result = Context.Management.AddWMPItems(Tracks.CacheFiles, Tracks.Items, VolumeId, &progress); break;
  case amMediaMonkeyItems:
    result = Context.Management.AddMediaMonkeyItems(Tracks.CacheFiles, Tracks.Items, VolumeId, &progress);
    break;
  // amITunesItems is handled here, along with any mode not named above.
  default: result = Context.Management.AddITunesItems(Tracks.CacheFiles, Tracks.Items, VolumeId, &progress); break;
  }
  // The window is closed before the error message, so the two do not stand on the screen together.
  form.close();
  if (!result.Errors.isEmpty())
    MessageDlg(result.Errors.join(QStringLiteral("\r\n")), mtError, mbOK);
}

void TItunesImportManager::Import(const TAddFilesContext &Context, const QString &FileName, QWidget *Parent)
{
  // The volume is asked for first, so a user who chooses none does not wait for a large library to
  // be read.
  const int volume = ChooseImportVolume(Context, Parent);
  if (volume == -1)
    return;
  // Declared outside the block so the tracks outlive the importer, while the reading window is
  // gone before the adding window opens.
  TImportedTracks tracks;
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TReadingWindow window(Parent);
    // The constructor reads the whole library and writes the cache files; the call returns when
    // both are done.
    TITunesImporter importer(FileName, window.Handler());
    tracks = importer.Tracks();
    // Restored before the message below, which would otherwise appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!importer.Unhandled().isEmpty())
      MessageDlg(
          QStringLiteral("%1 values of the library were of a type that is not read (the journal lists them); the "
                         "rest was read.")
              .arg(importer.Unhandled().size()),
          mtInformation, mbOK);
  }
  AddImportedTracks(Context, amITunesItems, tracks, volume, Parent);
}

void TItunesImportManager::ChooseAndImport(const TAddFilesContext &Context, QWidget *Parent)
{
  const QString file =
      QFileDialog::getOpenFileName(Parent, QStringLiteral("Import iTunes library"), TITunesImporter::GetDefaultFolder(),
                                   QStringLiteral("iTunes Databases (*.xml)"));
  // The name is empty when the file dialog was cancelled.
  if (!file.isEmpty())
    Import(Context, file, Parent);
}

void TWMPImportManager::Import(const TAddFilesContext &, QWidget *)
{
  MessageDlg(GetMiscString(299), mtInformation, mbOK);
}

bool TMMImportManager::IsAvailable() { return QFileInfo::exists(TMMImporter::DatabaseFile()); }

void TMMImportManager::Import(const TAddFilesContext &Context, QWidget *Parent)
{
  const int volume = ChooseImportVolume(Context, Parent);
  if (volume == -1)
    return;
  const QString file = TMMImporter::DatabaseFile();
  // Checked again because IsAvailable only sets the state of the menu entry, and the file may have
  // gone since.
  if (!QFileInfo::exists(file)) {
    MessageDlg(QStringLiteral("Unable to locate Media Monkey database"), mtError, mbOK);
    return;
  }
  TImportedTracks tracks;
  // ReadDatabase throws when copying or querying fails. The window is destroyed on the way out, so
  // it has closed before the message appears, and nothing is added.
  try {
    TReadingWindow window(Parent);
    TMMImporter importer(window.Handler());
    importer.ReadDatabase(file);
    tracks = importer.Tracks();
  } catch (const std::exception &e) {
    MessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    return;
  }
  AddImportedTracks(Context, amMediaMonkeyItems, tracks, volume, Parent);
}

// Owner owns the three actions and is also the context of their connections, so its destruction
// ends both. The lambdas copy Context, but its members are references: the modules and the session
// must outlive the actions, and so must Parent.
void AddPlayerImportActions(TAddMusicWizardActions &Actions, const TAddFilesContext &Context, QObject *Owner,
                            QWidget *Parent)
{
  Actions.ImportItunes = new QAction(QStringLiteral("Import iTunes library"), Owner);
  Actions.ImportItunes->setObjectName(QStringLiteral("ImportItunesAction"));
  QObject::connect(Actions.ImportItunes, &QAction::triggered, Owner,
                   [Context, Parent] { TItunesImportManager::ChooseAndImport(Context, Parent); });
  Actions.ImportWMP = new QAction(QStringLiteral("Import Windows Media Player library"), Owner);
  Actions.ImportWMP->setObjectName(QStringLiteral("ImportWMPAction"));
  QObject::connect(Actions.ImportWMP, &QAction::triggered, Owner,
                   [Context, Parent] { TWMPImportManager::Import(Context, Parent); });
  Actions.ImportMM = new QAction(QStringLiteral("Import MediaMonkey library"), Owner);
  Actions.ImportMM->setObjectName(QStringLiteral("ImportMMAction"));
  QObject::connect(Actions.ImportMM, &QAction::triggered, Owner,
                   [Context, Parent] { TMMImportManager::Import(Context, Parent); });
  // Stored as a function, not a value, so the wizard can look for the file each time its menu
  // opens.
  Actions.MediaMonkeyAvailable = [] { return TMMImportManager::IsAvailable(); };
}
