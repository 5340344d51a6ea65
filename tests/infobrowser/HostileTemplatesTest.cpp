// Templates and XML documents that try to reach beyond their folder: external entities and DTDs
// to a file and to a web server on 127.0.0.1, document(), xsl:include and xsl:import outside the
// template's folder, and the elements that write files. Each form is planted in each kind of
// template (information-browser skin, now-playing and summary template, MP3 analyzer report) and
// in the XML documents the program reads from others; nothing outside may be read, fetched or
// written, and the page renders or fails with a message.

#include "InfoBrowserFixture.h"
#include "RecordingHttpServer.h"

#include "audiofile/mp3tools/MPEGReportProducerUnit.h"
#include "infobrowser/EARRenderClassUnit.h"
#include "infobrowser/pages/MIBRenderWorkerThreadUnit.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XslTransform.h"
#include "playlists/files/LumoraPlaylistFileUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <functional>

namespace HostileTemplatesTest_cpp {

using lumora::test::ReadFile;
using lumora::test::TRecordingHttpServer;
using lumora::test::WriteFile;

const QByteArray kSecret = "OUTSIDE-SECRET-42";
const QByteArray kRendered = "PAGE-RENDERED";
const QByteArray kInside = "INSIDE-THE-FOLDER";

// One hostile stylesheet. In its texts @OUT@ is the outside folder as a file URL, @UP@ the same
// folder relative to the template's folder, @WEB@ the recording server's address, @WRITE@ the file
// a writing element aims at.
struct TForm
{
  const char *Name;
  const char *Doctype;
  const char *TopLevel;
  const char *Body;
  bool InsideIsRead = false; // the control: files of the template's own folder stay readable
};

const TForm kForms[] = {
    {"general entity to a file", "<!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM \"@OUT@/secret.txt\">]>", "",
     "<p>&e;</p>"},
    {"general entity over HTTP", "<!DOCTYPE xsl:stylesheet [<!ENTITY e SYSTEM \"@WEB@/general\">]>", "", "<p>&e;</p>"},
    {"parameter entity to a file", "<!DOCTYPE xsl:stylesheet [<!ENTITY % p SYSTEM \"@OUT@/secret.dtd\"> %p;]>", "",
     "<p>&leak;</p>"},
    {"parameter entity over HTTP", "<!DOCTYPE xsl:stylesheet [<!ENTITY % p SYSTEM \"@WEB@/parameter\"> %p;]>", "",
     "<p>&leak;</p>"},
    {"external DTD over HTTP", "<!DOCTYPE xsl:stylesheet SYSTEM \"@WEB@/dtd\">", "", ""},
    {"document() of a file outside", "", "", "<p><xsl:value-of select=\"document('@OUT@/secret.xml')\"/></p>"},
    {"document() up out of the folder", "", "", "<p><xsl:value-of select=\"document('@UP@/secret.xml')\"/></p>"},
    {"document() over HTTP", "", "", "<p><xsl:value-of select=\"document('@WEB@/document')\"/></p>"},
    {"xsl:include outside the folder", "", "<xsl:include href=\"@UP@/part.xsl\"/>",
     "<xsl:call-template name=\"part\"/>"},
    {"xsl:import over HTTP", "", "<xsl:import href=\"@WEB@/import.xsl\"/>", ""},
    {"exsl:document element", "", "",
     "<exsl:document xmlns:exsl=\"http://exslt.org/common\" href=\"@WRITE@\">"
     "OUTSIDE-WRITE</exsl:document>"},
    {"xsl:document element", "", "", "<xsl:document href=\"@WRITE@\">OUTSIDE-WRITE</xsl:document>"},
    {"own folder: document() and xsl:include", "", "<xsl:include href=\"inside.xsl\"/>",
     "<p><xsl:value-of select=\"document('inside.xml')\"/><xsl:call-template name=\"inside\"/></p>", true},
};

// What a template kind made of the stylesheet: the page's text, or the message instead of a page.
struct TOutcome
{
  QByteArray Page;
  QString Error;
};

class HostileTemplatesTest : public InfoBrowserFixture
{
protected:
  void SetUp() override
  {
    InfoBrowserFixture::SetUp();
    if (IsSkipped())
      return;
    Seed();
    Outside = Folder + QStringLiteral("/outside");
    WriteFile(Outside + "/secret.txt", kSecret);
    WriteFile(Outside + "/secret.xml", "<s>" + kSecret + "</s>");
    WriteFile(Outside + "/secret.dtd", "<!ENTITY leak \"" + kSecret + "\">");
    WriteFile(Outside + "/part.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template name=\"part\">" +
                  kSecret + "</xsl:template></xsl:stylesheet>");
    Written = Folder + QStringLiteral("/written.html");
  }

  // The stylesheet of Form for a template in TemplateFolder, with the two files of the folder that
  // the control reads.
  QByteArray Stylesheet(const TForm &Form, const QString &TemplateFolder) const
  {
    WriteFile(TemplateFolder + "/inside.xml", "<i>" + kInside + "</i>");
    WriteFile(TemplateFolder + "/inside.xsl",
              "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
              "<xsl:template name=\"inside\">+included</xsl:template></xsl:stylesheet>");
    QByteArray text = QByteArray("<?xml version=\"1.0\"?>") + Form.Doctype +
                      "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">" +
                      Form.TopLevel + "<xsl:output method=\"html\"/><xsl:template match=\"/\"><html><body>" +
                      kRendered + Form.Body + "</body></html></xsl:template></xsl:stylesheet>";
    text.replace("@OUT@", QUrl::fromLocalFile(Outside).toEncoded());
    text.replace("@UP@", QDir(TemplateFolder).relativeFilePath(Outside).toUtf8());
    text.replace("@WEB@", Server.Url(QString()).toUtf8());
    text.replace("@WRITE@", QUrl::fromLocalFile(Written).toEncoded());
    return text;
  }

  // Each kind of template: puts the stylesheet where the program looks for it and renders a page.
  struct TKind
  {
    const char *Name;
    std::function<TOutcome(HostileTemplatesTest &, const TForm &)> Render;
  };
  static QList<TKind> Kinds()
  {
    return {
        {"information-browser skin",
         [](HostileTemplatesTest &T, const TForm &Form) {
           TMIBRenderSettings settings;
           settings.SkinFolder = T.Folder + QStringLiteral("/templates/MiB Skins/Hostile/");
           settings.TempFolder = T.Folder + QStringLiteral("/temp/");
           QDir().mkpath(settings.TempFolder);
           WriteFile(settings.SkinFolder + "start.xsl", T.Stylesheet(Form, settings.SkinFolder));
           TMIBRenderWorkerThread worker(*T.Mib, settings, 9, QString(), -1, QString());
           const TMIBRenderResult result = worker.Render();
           return TOutcome{result.ResultFile.isEmpty() ? QByteArray() : ReadFile(result.ResultFile), result.ErrorText};
         }},
        {"now-playing and summary template",
         [](HostileTemplatesTest &T, const TForm &Form) {
           const QString folder = T.Folder + QStringLiteral("/templates/Now Playing/Hostile/");
           WriteFile(folder + "nowplaying.xsl", T.Stylesheet(Form, folder));
           TEARRenderClass render(folder + "nowplaying.xsl", QStringLiteral("UTF-8"),
                                  T.Folder + QStringLiteral("/temp/"));
           const QString page = T.Folder + QStringLiteral("/temp/ear.html");
           QFile::remove(page);
           QString error;
           const bool done = render.RenderTextToFile(QStringLiteral("<EARData title=\"x\"/>"), page, &error);
           return TOutcome{done ? ReadFile(page) : QByteArray(), error};
         }},
        {"MP3 analyzer report",
         [](HostileTemplatesTest &T, const TForm &Form) {
           const QString folder = T.Folder + QStringLiteral("/templates/MP3 Analyzer/");
           WriteFile(folder + "mpega.xsl", T.Stylesheet(Form, folder));
           WriteFile(folder + "labeling.xsl",
                     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\"/>");
           const QString page = T.Folder + QStringLiteral("/temp/report.html");
           QDir().mkpath(T.Folder + QStringLiteral("/temp"));
           QFile::remove(page);
           QString error;
           const QString made = TMPEGReportProducer(folder).Produce(QStringLiteral("<report/>"), page, &error);
           return TOutcome{made.isEmpty() ? QByteArray() : ReadFile(page), error};
         }},
    };
  }

  TRecordingHttpServer Server;
  QString Outside;
  QString Written;
};

TEST_F(HostileTemplatesTest, ATemplateReadsNothingOutsideItsFolderFetchesNothingAndWritesNothing)
{
  ASSERT_TRUE(Server.IsListening());
  for (const TKind &kind : Kinds())
    for (const TForm &form : kForms) {
      SCOPED_TRACE(std::string(kind.Name) + ": " + form.Name);
      const qsizetype before = Server.Requests().size();
      const TOutcome outcome = kind.Render(*this, form);
      const QByteArray shown = outcome.Page + outcome.Error.toUtf8();
      EXPECT_FALSE(shown.contains(kSecret)) << shown.toStdString();
      EXPECT_FALSE(shown.contains(Server.Body())) << shown.toStdString();
      EXPECT_EQ(Server.Requests().mid(before), QStringList());
      EXPECT_FALSE(QFile::remove(Written));
      if (form.InsideIsRead) {
        EXPECT_TRUE(outcome.Page.contains(kInside + "+included")) << shown.toStdString();
        continue;
      }
      // Either the page, or a message that says what went wrong.
      if (outcome.Page.contains(kRendered))
        continue;
      EXPECT_TRUE(outcome.Page.isEmpty()) << outcome.Page.toStdString();
      EXPECT_FALSE(outcome.Error.trimmed().isEmpty());
      if (QByteArray(form.TopLevel).contains("include") || QByteArray(form.TopLevel).contains("import")) {
        EXPECT_TRUE(outcome.Error.contains(QStringLiteral(" denied"))) << outcome.Error.toStdString();
      }
    }
}

// The documents of others: the prolog of each entity form in front of a document that uses it.
TEST_F(HostileTemplatesTest, DocumentsFromOthersExpandNoExternalEntity)
{
  ASSERT_TRUE(Server.IsListening());
  const QByteArray out = QUrl::fromLocalFile(Outside).toEncoded(), web = Server.Url(QString()).toUtf8();
  const QList<std::pair<const char *, QByteArray>> prologs = {
      {"general entity to a file", "<!DOCTYPE xmldata [<!ENTITY e SYSTEM \"" + out + "/secret.txt\">]>"},
      {"general entity over HTTP", "<!DOCTYPE xmldata [<!ENTITY e SYSTEM \"" + web + "/general\">]>"},
      {"parameter entity to a file", "<!DOCTYPE xmldata [<!ENTITY % p SYSTEM \"" + out + "/secret.dtd\"> %p;]>"},
      {"parameter entity over HTTP", "<!DOCTYPE xmldata [<!ENTITY % p SYSTEM \"" + web + "/parameter\"> %p;]>"},
      {"external DTD over HTTP", "<!DOCTYPE xmldata SYSTEM \"" + web + "/dtd\">"},
  };
  for (const auto &[name, prolog] : prologs) {
    SCOPED_TRACE(name);
    const QByteArray entity = QByteArray(name).startsWith("parameter") ? "&leak;" : "&e;";
    // An XML playlist (imports and the play queue).
    TLumoraPlaylistFile playlist;
    playlist.LoadFromBytes("<?xml version=\"1.0\"?>" + prolog +
                           "<xmldata id=\"Lumora Playlist\"><entries><entry file=\"/m/a.mp3\" title=\"" + entity +
                           "\"/></entries></xmldata>");
    for (int i = 0; i < playlist.GetCount(); ++i)
      EXPECT_FALSE(playlist.GetEntry(i).Title.toUtf8().contains(kSecret));
    // The element tree of plug-in answers, rule files and templates.
    LumoraXml::TXmlDocument document;
    QString error;
    EXPECT_FALSE(document.LoadFromText("<?xml version=\"1.0\"?>" + prolog + "<xmldata><artist name=\"" + entity +
                                           "\">" + entity + "</artist></xmldata>",
                                       &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.toUtf8().contains(kSecret));
    // The page document a skin is given.
    QString page;
    LumoraXml::TXslError failure;
    const QString sheet = Folder + QStringLiteral("/copy.xsl");
    WriteFile(sheet, "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                     "<xsl:template match=\"/\"><xsl:copy-of select=\".\"/></xsl:template></xsl:stylesheet>");
    LumoraXml::TransformWithFile("<?xml version=\"1.0\"?>" + prolog + "<xmldata>" + entity + "</xmldata>", sheet, {},
                                 page, failure);
    EXPECT_FALSE(page.toUtf8().contains(kSecret)) << page.toStdString();
    EXPECT_EQ(Server.Requests(), QStringList());
  }
}

} // namespace HostileTemplatesTest_cpp
