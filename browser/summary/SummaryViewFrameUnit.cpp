/*
 * Turns selection events into HTML summary pages. HandleEvent picks the kind of summary, a Show
 * method writes an XML document to the temporary folder, and renderFile runs it through a template
 * and hands the resulting page to the view; a failed write or rendering ends in showError instead.
 * The "summary_" prefix ties the steps together: pages and most documents carry it, and
 * DeleteOldPages sweeps by it before the next summary is made.
 */
#include "browser/summary/SummaryViewFrameUnit.h"

#include "core/EventCodes.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/AbstractRenderClassUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "ui/html/LumoraHtmlViewUnit.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QVBoxLayout>

TSummaryViewFrame::TSummaryViewFrame(TServices Services) : FServices(std::move(Services))
{
  setObjectName(QStringLiteral("SummaryViewFrame"));
  // Settled before the folder is handed to the view. The closing slash matters because file names
  // are appended directly: "/tmp" becomes "/tmp/", then "/tmp/summary.xml".
  if (FServices.TempFolder.isEmpty())
    FServices.TempFolder = QDir::tempPath();
  if (!FServices.TempFolder.endsWith(QLatin1Char('/')))
    FServices.TempFolder += QLatin1Char('/');

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FView = new TLumoraHtmlView(this);
  FView->setObjectName(QStringLiteral("WB"));
  FView->SetPageFolder(FServices.TempFolder);
  // The summary has no menu of its own.
  FView->setContextMenuPolicy(Qt::NoContextMenu);
  layout->addWidget(FView);
  FExternal = new TLumoraPageExternal(FServices.Automation, FServices.StoredRow, this);
  // Page scripts reach the bridge object under this name, so the templates depend on it.
  FView->AddChannelObject(QStringLiteral("external"), FExternal);
  connect(FView, &TLumoraHtmlView::PageLoaded, this, [this] { emit SummaryShown(); });
}

TSummaryViewFrame::~TSummaryViewFrame() = default;

QString TSummaryViewFrame::GetTemplateFolder() const
{
  QString folder = FServices.TemplateFolder ? FServices.TemplateFolder() : QString();
  // An empty folder stays empty; adding the slash to it would name the root folder.
  if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
    folder += QLatin1Char('/');
  return folder;
}

// The fixed name lacks the underscore, so DeleteOldPages passes over this file and each track
// summary overwrites it.
QString TSummaryViewFrame::summaryXmlFile() const { return FServices.TempFolder + QStringLiteral("summary.xml"); }

void TSummaryViewFrame::HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender)
{
  // An unset hook counts as not shown, and the event is dropped without any work.
  if (!FServices.Shown || !FServices.Shown())
    return;
  switch (Code) {
  case BrowserEvent::evTrackSelectionChanged: {
    const QString value = Value.toString();
    FLastTrackValue = value;
    // The forced value "9999" skips the navigation summary and reaches ShowTracks as an empty file
    // name. Any other value first gives that hook the chance to take over.
    if (value != kForceTrackSummary && FServices.NavigationSummary && FServices.NavigationSummary())
      return;
    ShowTracks(value == kForceTrackSummary ? QString() : value);
    break;
  }
  case evNotInDatabase: ShowNotInDatabase(); break;
  case BrowserEvent::evAlbumFocusChanged:
  case BrowserEvent::evArtistFocusChanged: {
    const bool album = Code == BrowserEvent::evAlbumFocusChanged;
    const auto &build = album ? FServices.AlbumXml : FServices.ArtistXml;
    // Without a document maker for the item the page it would need stays unmade: the view keeps
    // its page rather than say that nothing is selected.
    if (Sender && !build)
      return;
    // Has to run before build, which is given the same prefix: a sweep afterwards would also
    // remove files just made under it.
    DeleteOldPages();
    QString xml;
    // Without a sender the XML stays empty, which ShowAlbum and ShowArtist answer with their
    // "nothing selected" page.
    if (Sender) {
      try {
        xml = build(Sender, QStringLiteral("summary_"));
      } catch (...) {
        // The previous page stays.
        return;
      }
    }
    album ? ShowAlbum(xml) : ShowArtist(xml);
    break;
  }
  default: break;
  }
}

void TSummaryViewFrame::DeleteOldPages()
{
  QDir folder(FServices.TempFolder);
  // The result of each removal is ignored; a file that could not be deleted is tried again at the
  // next summary.
  for (const QString &name : folder.entryList({QStringLiteral("summary_*")}, QDir::Files | QDir::Hidden))
    folder.remove(name);
}

QString TSummaryViewFrame::MultiTrackXml(const TSelectionStruct &Summary, const QString &Charset)
{
  // Scales the rating so that 51 steps make one unit: 204 gives 4, and 178 gives 3.49, which the
  // two-digit format writes as 3.5.
  const double rating = Summary.AverageRating / 51.0;
  const std::pair<const char *, QString> fields[] = {
      {"NumberOfFiles", QString::number(Summary.SelectedCount)},
      {"TotalSize", QString::number(Summary.TotalSize)},
      {"TotalLength", Summary.TotalLength},
      {"AvgBitrate", QString::number(Summary.AverageBitrate)},
      {"AvgSize", QString::number(Summary.AverageSize)},
      {"AvgLength", Summary.AverageLength},
      {"AvgRating", QString::asprintf("%.2g", rating)},
  };
  QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?><fields>\n").arg(Charset);
  // Numbers and length texts only: written as they are.
  for (const auto &[name, content] : fields)
    xml += QStringLiteral("  <field name=\"%1\" content=\"%2\"/>\n").arg(QLatin1String(name), content);
  xml += QStringLiteral("</fields>\n");
  return xml;
}

bool TSummaryViewFrame::writeDocument(const QString &File, QString Xml, QString &Error) const
{
  const QByteArray bytes = TMIBHelper::EncodeDeclared(Xml);
  QSaveFile out(File);
  // The target is replaced only by the commit, so a failed or short write leaves an earlier
  // document of that name as it was.
  if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit())
    return true;
  Error = QStringLiteral("The summary document %1 could not be written: %2").arg(File, out.errorString());
  return false;
}

void TSummaryViewFrame::ShowTracks(const QString &FileName)
{
  DeleteOldPages();
  // Without a track list nothing is rendered, and the view and FCurrentPage stay as they are.
  if (!FServices.HasTracks || !FServices.HasTracks())
    return;
  const TSelectionStruct selection = FServices.Selection ? FServices.Selection() : TSelectionStruct();
  if (selection.SelectedCount <= 0) {
    renderText(QStringLiteral("nofiles.xsl"), QStringLiteral("<noalbum></noalbum>"));
    return;
  }
  QString xml;
  QString name;
  // FileName serves only to look up the id of a single track; from two tracks on, the document is
  // built from the selection's totals alone.
  if (selection.SelectedCount == 1) {
    const int id = FServices.SelectedTrackId ? FServices.SelectedTrackId(FileName) : -1;
    xml = FServices.TrackXml ? FServices.TrackXml(id) : QString();
    name = QStringLiteral("summary.xsl");
  } else {
    xml = MultiTrackXml(selection, FServices.Charset);
    name = QStringLiteral("summarymulti.xsl");
  }
  QString error;
  if (!writeDocument(summaryXmlFile(), xml, error)) {
    showError(error);
    return;
  }
  renderFile(name, summaryXmlFile());
}

void TSummaryViewFrame::ShowAlbum(const QString &Xml)
{
  Xml.isEmpty() ? renderText(QStringLiteral("noalbum.xsl"), QStringLiteral("<noalbum></noalbum>"))
                : renderText(QStringLiteral("albumsummary.xsl"), Xml);
}

void TSummaryViewFrame::ShowArtist(const QString &Xml)
{
  // The empty document has the same root element as for albums; only the template makes it an
  // artist page.
  Xml.isEmpty() ? renderText(QStringLiteral("noartist.xsl"), QStringLiteral("<noalbum></noalbum>"))
                : renderText(QStringLiteral("artistsummary.xsl"), Xml);
}

void TSummaryViewFrame::ShowNotInDatabase()
{
  DeleteOldPages();
  // This name does not begin with "summary_", so the sweep would miss the file; it is removed
  // below once the page has been rendered from it.
  const QString file = FServices.TempFolder + TVXAClassHelper::NewGUIDString() + QStringLiteral(".xml");
  QString error;
  if (!writeDocument(file, TVXAClassHelper::GetXMLHeader(FServices.Charset) + QStringLiteral("<EARData>\n</EARData>\n"),
                     error)) {
    showError(error);
    return;
  }
  renderFile(QStringLiteral("notindb.xsl"), file);
  QFile::remove(file);
}

void TSummaryViewFrame::renderText(const QString &Template, const QString &Xml)
{
  // The document goes beside the pages, so the next summary removes it with them.
  const QString file =
      FServices.TempFolder + QStringLiteral("summary_") + TVXAClassHelper::NewGUIDString() + QStringLiteral(".xml");
  QString error;
  // An XML declaration may stand only once and only at the very start, so the header is added just
  // to texts without one, such as "<noalbum></noalbum>".
  if (!writeDocument(
          file, Xml.startsWith(QLatin1String("<?xml")) ? Xml : TVXAClassHelper::GetXMLHeader(FServices.Charset) + Xml,
          error)) {
    showError(error);
    return;
  }
  renderFile(Template, file);
}

void TSummaryViewFrame::renderFile(const QString &Template, const QString &XmlFile)
{
  // The folder is asked for at every rendering, so a changed template takes effect with the next
  // page. The view gets it before the page loads, because the page's linked files are looked up
  // there.
  const QString folder = GetTemplateFolder();
  FView->SetTemplateFolders({folder});
  const TEARRenderClass renderer(folder + Template, FServices.Charset, FServices.TempFolder);
  QString page;
  QString error;
  // The prefix given here names the finished page, which lets DeleteOldPages find it later.
  if (!renderer.RenderFileToTempHTML(XmlFile, page, QStringLiteral("summary_"), &error)) {
    showError(error);
    return;
  }
  showPage(page);
}

void TSummaryViewFrame::showPage(const QString &PageFile)
{
  // Set before the view is called, so a listener told of the loaded page already reads the new
  // name.
  FCurrentPage = PageFile;
  FView->ShowPage(PageFile);
}

void TSummaryViewFrame::showError(const QString &Text)
{
  FCurrentPage.clear();
  // Escaped because the message can hold file paths and parser text, whose "<" or "&" would
  // otherwise be read as markup.
  FView->ShowHtml(Text.toHtmlEscaped());
}
