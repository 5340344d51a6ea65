#pragma once

// The "Summary" tab of the right side bar: an HTML summary of the selection (one track, several
// tracks, an album, an artist, nothing, or a file that is not in the database), made by the XSL
// templates of the active summary template into a page of the temporary folder.

#include "core/seams/HookSetUnit.h"
#include "viewkit/LumoraAbstractBrowserSubViewFrameUnit.h"
#include "core/types/L2TrackRecordUnit.h"
#include "core/EventCodes.h"

#include <functional>

#include "ui/html/LumoraPageExternalUnit.h"

class TLumoraHtmlView;

class TSummaryViewFrame : public TLumoraAbstractBrowserSubViewFrame
{
  Q_OBJECT

public:
  // The file-not-in-database event; the others are the frame's selection events.
  static constexpr quint8 evNotInDatabase = BrowserEvent::evNotInDatabase;
  // The value the music library sends to force a track summary.
  static inline const QString kForceTrackSummary = QStringLiteral("9999");

  struct TServices
  {
    // The active view shows its details and the right side bar shows this tab.
    std::function<bool()> Shown;
    // The file browser is active or the frame has a track list.
    std::function<bool()> HasTracks;
    // The selection of the active track list.
    std::function<TSelectionStruct()> Selection;
    // The database id of the one selected track (FileName is the focused file).
    std::function<int(const QString &FileName)> SelectedTrackId;
    // The track page XML of a database id, with the XML header of Charset.
    std::function<QString(int DetailId)> TrackXml;
    // With nothing selected in the album browser or the music library, the view answers with
    // its own album or node summary: true when it took over.
    std::function<bool()> NavigationSummary;
    // The album or artist XML of a sender; failures are thrown. Unset, a sender's event is left
    // alone.
    std::function<QString(TLumoraEventObject *Sender, const QString &PicturePrefix)> AlbumXml;
    std::function<QString(TLumoraEventObject *Sender, const QString &PicturePrefix)> ArtistXml;
    // The active summary template's folder and the program's private temporary folder.
    std::function<QString()> TemplateFolder;
    QString TempFolder;
    QString Charset = QStringLiteral("UTF-8");
    // The automation object whose id-based calls the pages may make; the program hands it to the
    // pages' bridge once it exists (External()->SetAutomation).
    TOptionalOwner<QObject> Automation;
    // Whether an id a page hands over names a stored row; unset, any well-formed id passes.
    TLumoraPageExternal::TRowCheck StoredRow;
    LUMORA_HOOKS(TServices, Shown, HasTracks, Selection, SelectedTrackId, TrackXml, NavigationSummary, AlbumXml,
                 ArtistXml, TemplateFolder, TempFolder, Charset, Automation, StoredRow)
  };

  explicit TSummaryViewFrame(TServices Services);
  ~TSummaryViewFrame() override;

  void HandleEvent(quint8 Code, const QVariant &Value, TLumoraEventObject *Sender) override;

  void ShowTracks(const QString &FileName);
  void ShowAlbum(const QString &Xml);
  void ShowArtist(const QString &Xml);
  void ShowNotInDatabase();
  // Removes every "summary_" file of the temporary folder.
  void DeleteOldPages();

  QString GetTemplateFolder() const;
  // The several-tracks document of a selection summary.
  static QString MultiTrackXml(const TSelectionStruct &Summary, const QString &Charset);

  TLumoraHtmlView *WebView() const { return FView; }
  TLumoraPageExternal *External() const { return FExternal; }
  // The page shown last, or empty after an error text.
  QString CurrentPage() const { return FCurrentPage; }

signals:
  // A page or an error text was handed to the view.
  void SummaryShown();

private:
  QString summaryXmlFile() const;
  bool writeDocument(const QString &File, QString Xml, QString &Error) const;
  void renderFile(const QString &Template, const QString &XmlFile);
  void renderText(const QString &Template, const QString &Xml);
  void showPage(const QString &PageFile);
  void showError(const QString &Text);

  TServices FServices;
  THookSetRegistration FServicesAnnounced{QStringLiteral("TSummaryViewFrame::TServices"), FServices};
  TLumoraHtmlView *FView = nullptr;
  TLumoraPageExternal *FExternal = nullptr;
  QString FCurrentPage;
  QString FLastTrackValue;
};
