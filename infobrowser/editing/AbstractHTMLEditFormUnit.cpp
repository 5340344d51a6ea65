/*
 * Edits stored HTML texts (genre, style and category definitions, publisher profiles, album
 * reviews) in a web view switched to design mode. Text comes in through SetStoredText, which
 * sanitises it, and ShowLines, which writes it to a temporary file, loads that and turns editing
 * on. It goes out through GetBodyHTML, which puts links back into their stored JavaScript form and
 * trims the markup. The dialogs wrap one THTMLEditFrame, and their static Edit functions load, run
 * the dialog and store the texts only after OK. The link chooser, file chooser and album lookup
 * are program-wide hooks.
 */
#include "infobrowser/editing/AbstractHTMLEditFormUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/settings/RegLumoraUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "infobrowser/MIBHtmlSanitizerUnit.h"
#include "infobrowser/editing/RelationEditFormUnit.h"
#include "platform/AdoConnection.h"
#include "platform/AdoDataSet.h"
#include "ui/html/LumoraHtmlViewUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace AbstractHTMLEditFormUnit_cpp {

// String numbers that the genre form passes to GetMiscString: its title, the line below the title
// and, for styles and categories, the label of the name field. A plain genre needs no label
// because its name field is hidden.
enum : int {
  kMiscGenreCaption = 207,
  kMiscGenreText = 208,
  kMiscStyleLabel = 209,
  kMiscStyleCaption = 210,
  kMiscStyleText = 211,
  kMiscCategoryLabel = 212,
  kMiscCategoryCaption = 213,
  kMiscCategoryText = 214,
};

// Indexed by link kind: artist, album, genre, publisher, year. The order must match the lk
// constants that CreateLinkOfKind uses as index and the list of call names in RestoreStoredLinks;
// moving one entry alone would make links of one kind open another. The %s takes a complete
// JavaScript literal, so the formats hold no quotes.
constexpr const char *kLinkFormats[] = {
    "JavaScript: window.external.ShowArtist(%s);", "JavaScript: window.external.ShowAlbumLink(%s);",
    "JavaScript: window.external.ShowGenre(%s);",  "JavaScript: window.external.ShowLabel(%s);",
    "JavaScript: window.external.ShowYear(%s);",
};

// Data leaving the editor is plain text alone: copy, cut and drag put only the selection's text on
// the data transfer. Runs in a world of its own, apart from the edit document.
constexpr const char *kPlainTextScript = R"JS((function () {
  function plain(e) {
    var data = e.clipboardData || e.dataTransfer;
    if (!data) return;
    var text = String(window.getSelection());
    data.clearData();
    data.setData('text/plain', text);
    if (e.type === 'dragstart') return;
    e.preventDefault();
    if (e.type === 'cut') document.execCommand('delete');
  }
  ['copy', 'cut', 'dragstart'].forEach(function (name) { document.addEventListener(name, plain, true); });
})();)JS";

// One chooser for the whole program, empty until SetLinkChooser fills it; CreateLinkOfKind then
// uses it in place of the built-in dialogs. As a static inside a function it is built on first
// use, so no other unit's start-up order matters.
TAbstractHTMLEditForm::TLinkChooser &linkChooser()
{
  static TAbstractHTMLEditForm::TLinkChooser chooser;
  return chooser;
}

// Holds the replacement for the file dialog of LoadFromFile, under the same rules as the link
// chooser.
std::function<QString(QWidget *)> &loadFileChooser()
{
  static std::function<QString(QWidget *)> chooser;
  return chooser;
}

// Holds the function that fetches an album's review. It has no built-in fallback: while it is
// empty, the download action is disabled and DownloadAlbumInformation returns at once.
TAlbumReviewHTMLEditForm::TAlbumLookup &albumLookup()
{
  static TAlbumReviewHTMLEditForm::TAlbumLookup lookup;
  return lookup;
}

// The built-in chooser: the "Select Link" list of the values (an empty list shows as one, OK off),
// or "Select Album" of the albums that have tracks, which gives the album's id.
QString builtInLinkChooser(TMIBDataModule &Data, int Kind, const QStringList &Values, const QString &Selected,
                           QWidget *Parent)
{
  // Stays empty unless a dialog fills it, and InsertLink makes no link from an empty value.
  QString chosen;
  if (Kind == TAbstractHTMLEditForm::lkAlbum)
    TLinkAlbumSelectForm::SelectAlbum(Data.MainConnection(), QString(), Selected.trimmed(), chosen, Parent);
  else
    TLinkSelectForm::SelectLink(Values.join(QLatin1Char('\n')), Selected.trimmed(), chosen, Parent);
  return chosen;
}

} // namespace AbstractHTMLEditFormUnit_cpp

// Splits the data module's value text into clean lines. For example "Rock\r\nJazz\r\n" splits at
// the line feeds into "Rock\r", "Jazz\r" and an empty piece; the carriage returns are chopped and
// the empty piece is dropped, which leaves "Rock" and "Jazz".
QStringList MIBEditHtml::ValueLines(TMIBDataModule &Data, int Kind)
{
  QString text;
  Data.GetValueList(Kind, text);
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  // Drops every blank entry, not just the one after the last line break, so the lists never offer
  // an empty value.
  lines.removeAll(QString());
  return lines;
}

namespace AbstractHTMLEditFormUnit_cpp {

// Recognises the markup that an edited page can hold although it shows no text: a lone break or a
// lone non-breaking space, in upper or lower case. CleanBodyHTML turns these into an empty string.
bool isEmptyBody(const QString &Text)
{
  const QString t = Text.trimmed();
  return t.isEmpty() || t.compare(QLatin1String("&nbsp"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("&nbsp;"), Qt::CaseInsensitive) == 0 ||
         t.compare(QLatin1String("<br>"), Qt::CaseInsensitive) == 0 || t == QString(QChar(0xA0));
}

// Picks the folder for temporary files: the program's own if the global object exists, then the
// data module's, then the HTML view's. Callers append a file name directly, so the result has to
// end in a separator.
QString settingsTempFolder(TMIBDataModule &Data)
{
  if (L2Global())
    return L2Global()->GetTempFolder();
  return Data.TempFolder().isEmpty() ? TLumoraHtmlView::TempFolder() : Data.TempFolder();
}

bool useCapitalizer() { return L2Global() ? L2Global()->Settings().GetUseCapitalizer() : true; }

} // namespace AbstractHTMLEditFormUnit_cpp

using namespace AbstractHTMLEditFormUnit_cpp;

// ============================================================================ body post-processing

QString MIBEditHtml::CleanBodyHTML(const QString &Html)
{
  // White space at the ends never shows; the edit file's closing line break lands in the body.
  QString text = Html.trimmed();
  // Unwraps a body that the editor has put into a paragraph: "<p>Hello</p>" is stored as "Hello".
  // The closing tag goes only when the opening one went, and a paragraph tag with attributes does
  // not match and stays.
  if (text.size() > 2 && text.startsWith(QLatin1String("<p>"), Qt::CaseInsensitive)) {
    text.remove(0, 3);
    if (text.endsWith(QLatin1String("</p>"), Qt::CaseInsensitive))
      text.chop(4);
  }
  // Tested after the unwrapping, so that "<p><br></p>", which is "<br>" by now, also counts as
  // empty.
  if (isEmptyBody(text))
    return {};
  // Em dashes are stored as plain hyphens: the text "a — b" becomes "a - b".
  text.replace(QChar(0x2014), QLatin1Char('-'));
  return text;
}

// Puts Value into a link format as a quoted JavaScript string. The quoting supplies the delimiters
// and deals with quotes inside the value, so pass the raw value, neither quoted nor escaped
// beforehand.
QString MIBEditHtml::MakeStoredLink(const QString &Format, const QString &Value)
{
  QString link = Format;
  return link.replace(QLatin1String("%s"), TVXAClassHelper::QuoteJavaScriptString(Value));
}

// Rewrites links in the sanitiser's scheme, name/argument with the argument percent-encoded, as
// the JavaScript calls that are stored. The argument "Rock%20%26%20Roll" after ShowGenre/ decodes
// to "Rock & Roll" and goes into the ShowGenre format. Links in any other form are copied
// unchanged, so newly made links, which have the stored form already, pass through.
QString MIBEditHtml::RestoreStoredLinks(const QString &Html)
{
  static const QRegularExpression link(
      QStringLiteral("href=\"%1:([A-Za-z]+)/([^\"]*)\"").arg(QLatin1String(TMIBHtmlSanitizer::kLinkScheme)));
  // Parallel to kLinkFormats: the position of a name found here selects the format.
  static const QStringList calls = {QStringLiteral("ShowArtist"), QStringLiteral("ShowAlbumLink"),
                                    QStringLiteral("ShowGenre"), QStringLiteral("ShowLabel"),
                                    QStringLiteral("ShowYear")};
  QString out;
  // End of the last rewritten link; the text from here to the next match still has to be copied.
  qsizetype last = 0;
  for (auto it = link.globalMatch(Html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const int kind = int(calls.indexOf(m.captured(1)));
    // An unknown call name leaves last where it was, so that link is copied as it stands with the
    // next stretch of text or with the tail.
    if (kind < 0)
      continue;
    out += Html.mid(last, m.capturedStart() - last);
    // Two layers come off in reverse order: first the HTML escape of the ampersand, which belongs
    // to the attribute, then the percent encoding, which belongs to the address.
    const QString argument =
        QUrl::fromPercentEncoding(m.captured(2).replace(QLatin1String("&amp;"), QLatin1String("&")).toUtf8());
    QString stored = MakeStoredLink(QLatin1String(kLinkFormats[kind]), argument);
    // The link goes back into a double-quoted attribute. Ampersands must be escaped first; in the
    // other order the ampersand of a fresh "&quot;" would be escaped again and give "&amp;quot;".
    stored.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
    out += QStringLiteral("href=\"") + stored + QLatin1Char('"');
    last = m.capturedEnd();
  }
  return out + Html.mid(last);
}

// ============================================================================ the editor

void TAbstractHTMLEditForm::SetLinkChooser(TLinkChooser Chooser) { linkChooser() = std::move(Chooser); }
// Passing an empty function brings the normal file dialog back.
void TAbstractHTMLEditForm::SetLoadFileChooser(std::function<QString(QWidget *)> Chooser)
{
  loadFileChooser() = std::move(Chooser);
}

// Builds the frame that the concrete dialogs share: an empty fields panel for them to fill or
// hide, the editor below it, and a bottom row with the tool bar and the buttons. OK and Cancel
// only end the dialog; storing is left to the code that called exec().
TAbstractHTMLEditForm::TAbstractHTMLEditForm(TMIBDataModule &Data, QWidget *Parent, const QString &Name)
    : TDialogBaseForm(Parent, Name), FData(Data)
{
  resize(560, 480);
  auto *layout = new QVBoxLayout;
  layout->setContentsMargins(8, 70, 8, 8);
  FFieldsPanel = new QWidget(this);
  FFieldsPanel->setObjectName(QStringLiteral("FieldsPanel"));
  layout->addWidget(FFieldsPanel);
  FBrowserEmbedPanel = new QWidget(this);
  FBrowserEmbedPanel->setObjectName(QStringLiteral("BrowserEmbedPanel"));
  auto *embed = new QVBoxLayout(FBrowserEmbedPanel);
  embed->setContentsMargins(1, 1, 1, 1);
  FEditFrame = new THTMLEditFrame(Data, FBrowserEmbedPanel);
  embed->addWidget(FEditFrame);
  // The stretch of 1 gives the editor the height that is left over when the dialog grows.
  layout->addWidget(FBrowserEmbedPanel, 1);
  // The frame creates the tool bar, but the form places it in its own bottom row, beside OK and
  // Cancel. The layout makes it a child of the form, while its actions still belong to the frame.
  FToolBar = FEditFrame->ToolBar();
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(FToolBar, 1);
  FOKButton = new QPushButton(QStringLiteral("OK"), this);
  FOKButton->setObjectName(QStringLiteral("OKButton"));
  FOKButton->setDefault(true);
  FCancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  bottom->addWidget(FOKButton);
  bottom->addWidget(FCancelButton);
  layout->addLayout(bottom);
  setLayout(layout);
  connect(FOKButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancelButton, &QPushButton::clicked, this, &QDialog::reject);
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("AbstractHTMLEditForm"));
}

TAbstractHTMLEditForm::~TAbstractHTMLEditForm() = default;

// The form holds no editing state of its own: the calls from here to EditorMenu go straight to the
// frame, so changes in behaviour belong there.
void TAbstractHTMLEditForm::SetStoredText(const QString &Html) { FEditFrame->SetStoredText(Html); }
void TAbstractHTMLEditForm::ShowLines(const QStringList &Lines) { FEditFrame->ShowLines(Lines); }
void TAbstractHTMLEditForm::EnterDesignMode() { FEditFrame->EnterDesignMode(); }
void TAbstractHTMLEditForm::GetBodyHTML(QString &Text) { FEditFrame->GetBodyHTML(Text); }
QString TAbstractHTMLEditForm::BodyHTML() { return FEditFrame->BodyHTML(); }
void TAbstractHTMLEditForm::InsertLink(const QString &Value, const QString &ScriptFormat)
{
  FEditFrame->InsertLink(Value, ScriptFormat);
}
void TAbstractHTMLEditForm::GetSelectedText(QString &Text) const { FEditFrame->GetSelectedText(Text); }
void TAbstractHTMLEditForm::ExecCommand(const QString &Command, const QString &Value)
{
  FEditFrame->ExecCommand(Command, Value);
}
void TAbstractHTMLEditForm::CreateLinkOfKind(int Kind) { FEditFrame->CreateLinkOfKind(Kind); }
void TAbstractHTMLEditForm::PasteAsText() { FEditFrame->PasteAsText(); }
void TAbstractHTMLEditForm::LoadFromFile() { FEditFrame->LoadFromFile(); }
TLumoraHtmlView *TAbstractHTMLEditForm::Editor() const { return FEditFrame->Editor(); }
QString TAbstractHTMLEditForm::EditFile() const { return FEditFrame->EditFile(); }
QAction *TAbstractHTMLEditForm::FindEditAction(const QString &Name) const { return FEditFrame->FindEditAction(Name); }
QMenu *TAbstractHTMLEditForm::EditorMenu() const { return FEditFrame->EditorMenu(); }

// ============================================================================ the editing part

THTMLEditFrame::THTMLEditFrame(TMIBDataModule &Data, QWidget *Parent) : QWidget(Parent), FData(Data)
{
  setObjectName(QStringLiteral("HTMLEditFrame"));
  // Without the global object the name carries a new GUID, so that two open editors do not
  // overwrite each other's page.
  FEditFile = L2Global() ? L2Global()->GetMIBEditTempFile()
                         : settingsTempFolder(Data) + QStringLiteral("mibedit_") + TVXAClassHelper::NewGUIDString() +
                               QStringLiteral(".html");
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  FEditor = new TLumoraHtmlView(this);
  FEditor->setObjectName(QStringLiteral("EmbeddedWB"));
  // Set before the first ShowPage, as the edit file that ShowLines loads lies in this folder.
  FEditor->SetPageFolder(QFileInfo(FEditFile).absolutePath());
  layout->addWidget(FEditor);
  FToolBar = new QToolBar(this);
  FToolBar->setObjectName(QStringLiteral("BottomToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Needs FToolBar, which it fills, and sets FEditorMenu, which the context menu handler below
  // uses.
  buildActions();
  // Has to come before the first page is loaded: a script in the page's collection is injected
  // during a load, not into a document already there.
  installPlainTextCopyScript();
  // Replaces the web view's own context menu with FEditorMenu. The requested point is relative to
  // the view, so it is mapped to the screen before the menu opens.
  FEditor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FEditor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &Point) { FEditorMenu->popup(FEditor->mapToGlobal(Point)); });
  // Uses the dialog's translation name, so the frame shares the dialog's texts. It runs last, when
  // the actions and menus exist to be translated.
  TLumoraTranslationEngine::GetInstance().TranslateFrame(this, QStringLiteral("AbstractHTMLEditForm"));
}

// The frame owns its edit file and takes it away at the end; a file that was never written does no
// harm, as remove then just returns false.
THTMLEditFrame::~THTMLEditFrame() { QFile::remove(FEditFile); }

void THTMLEditFrame::buildActions()
{
  // Creates an action owned by the frame, connects it and enters it in FActions. The object name
  // is the key FindEditAction searches by, so renaming one breaks the callers that look it up.
  const auto make = [this](const char *Name, const QString &Caption, std::function<void()> Run) {
    auto *action = new QAction(Caption, this);
    action->setObjectName(QLatin1String(Name));
    connect(action, &QAction::triggered, this, std::move(Run));
    FActions << action;
    return action;
  };
  QAction *bold = make("actBold", QStringLiteral("Bold"), [this] { ExecCommand(QStringLiteral("Bold")); });
  bold->setToolTip(QStringLiteral("Make selected text Bold"));
  QAction *italic = make("actItalic", QStringLiteral("Italic"), [this] { ExecCommand(QStringLiteral("Italic")); });
  italic->setToolTip(QStringLiteral("Change selected text to Italics"));
  QAction *plain = make("actRemoveFormatting", QStringLiteral("Remove Formatting"),
                        [this] { ExecCommand(QStringLiteral("RemoveFormat")); });
  QAction *artist = make("actArtistLink", QStringLiteral("Create Artist link..."),
                         [this] { CreateLinkOfKind(TAbstractHTMLEditForm::lkArtist); });
  QAction *album = make("actAlbumLink", QStringLiteral("Create Album link..."),
                        [this] { CreateLinkOfKind(TAbstractHTMLEditForm::lkAlbum); });
  QAction *genre = make("actGenreLink", QStringLiteral("Create Genre link..."),
                        [this] { CreateLinkOfKind(TAbstractHTMLEditForm::lkGenre); });
  QAction *year = make("actYearLink", QStringLiteral("Create Year link..."),
                       [this] { CreateLinkOfKind(TAbstractHTMLEditForm::lkYear); });
  QAction *label = make("actLabelLink", QStringLiteral("Create Publisher link..."),
                        [this] { CreateLinkOfKind(TAbstractHTMLEditForm::lkPublisher); });
  QAction *unlink = make("actUnlink", QStringLiteral("Remove Link"), [this] { ExecCommand(QStringLiteral("Unlink")); });
  // The page's own commands act on the focused frame.
  const auto page = [this](QWebEnginePage::WebAction Action) {
    // The closure copies Action, since it runs long after page() has returned, but reaches the
    // view through this. Focus goes to the view first because a click on a menu or button may have
    // taken it.
    return [this, Action] {
      FEditor->setFocus();
      FEditor->page()->triggerAction(Action);
    };
  };
  QAction *selectAll = make("actSelectAll", QStringLiteral("Select All"), page(QWebEnginePage::SelectAll));
  QAction *cut = make("actCut", QStringLiteral("Cut"), page(QWebEnginePage::Cut));
  QAction *copy = make("actCopy", QStringLiteral("Copy"), page(QWebEnginePage::Copy));
  QAction *paste = make("actPaste", QStringLiteral("Paste"), page(QWebEnginePage::Paste));
  QAction *pasteText = make("PasteAsTextAction", QStringLiteral("Paste as Text"), [this] { PasteAsText(); });
  QAction *load = make("LoadFromFileAction", QStringLiteral("Load..."), [this] { LoadFromFile(); });

  FToolBar->addAction(bold);
  FToolBar->addAction(italic);
  FToolBar->addAction(plain);
  FToolBar->addAction(load);
  auto *links = new QMenu(QStringLiteral("Links"), this);
  links->setObjectName(QStringLiteral("LinksMenu"));
  links->addActions({artist, album, genre, label, year});
  links->addSeparator();
  links->addAction(unlink);
  auto *linksButton = new QToolButton(FToolBar);
  linksButton->setText(QStringLiteral("Links"));
  linksButton->setMenu(links);
  // The button has no action of its own, so one click opens the menu at once.
  linksButton->setPopupMode(QToolButton::InstantPopup);
  FToolBar->addWidget(linksButton);

  // The context menu shares its actions with the tool bar, so a change to an action, such as its
  // caption or enabled state, shows in both places.
  FEditorMenu = new QMenu(this);
  FEditorMenu->setObjectName(QStringLiteral("EditorTBXPopupMenu"));
  FEditorMenu->addActions({bold, italic, plain});
  QMenu *menuLinks = FEditorMenu->addMenu(QStringLiteral("Links"));
  menuLinks->addActions({artist, album, genre, year, label});
  menuLinks->addSeparator();
  menuLinks->addAction(unlink);
  FEditorMenu->addSeparator();
  FEditorMenu->addActions({cut, copy, paste, pasteText});
  FEditorMenu->addSeparator();
  FEditorMenu->addAction(selectAll);
}

// Registers the copy script with the page, so that it runs again in every document ShowLines
// loads. DocumentReady lets it add its listeners once the document is built. ApplicationWorld
// keeps its variables apart from the page's scripts while both see the same document, and
// sub-frames are left out.
void THTMLEditFrame::installPlainTextCopyScript()
{
  QWebEngineScript script;
  script.setName(QStringLiteral("lumora-plain-copy"));
  script.setSourceCode(QLatin1String(kPlainTextScript));
  script.setInjectionPoint(QWebEngineScript::DocumentReady);
  script.setWorldId(QWebEngineScript::ApplicationWorld);
  script.setRunsOnSubFrames(false);
  FEditor->page()->scripts().insert(script);
}

// Returns null for a name that no action bears; names are compared with case.
QAction *THTMLEditFrame::FindEditAction(const QString &Name) const
{
  for (QAction *action : FActions)
    if (action->objectName() == Name)
      return action;
  return nullptr;
}

// Replaces the whole content with stored HTML, passed through the sanitiser as a single line.
// Empty text gives an empty list and thus a blank page to type into.
void THTMLEditFrame::SetStoredText(const QString &Html)
{
  ShowLines(Html.isEmpty() ? QStringList() : QStringList{TMIBHtmlSanitizer::Sanitize(Html).trimmed()});
}

// The one way content reaches the editor: the lines are written over the edit file, the file is
// loaded as a new page, and editing is switched on. Whatever was typed before is gone, so read it
// with GetBodyHTML first if it is still needed.
void THTMLEditFrame::ShowLines(const QStringList &Lines)
{
  QStringList list = Lines;
  TVXAClassHelper::SaveListAsHTML(list, FEditFile);
  FEditor->ShowPage(FEditFile);
  EnterDesignMode();
}

// Design mode belongs to one document, so it must be set again after each load. Waiting first
// matters: a script run too early would act on the old document and leave the new one read-only.
void THTMLEditFrame::EnterDesignMode()
{
  FEditor->WaitForLoad();
  FEditor->RunScript(QStringLiteral("document.designMode = 'on';"));
}

// Gives the text in the form to be stored. The script reads the inside of the element with the id
// bodyElement, or gives an empty string if the page has none; then links are restored and the
// markup is cleaned. Text comes back empty for a body without visible content.
void THTMLEditFrame::GetBodyHTML(QString &Text)
{
  Text.clear();
  const QVariant html = FEditor->RunScript(
      QStringLiteral("(function(){var b=document.getElementById('bodyElement');return b?b.innerHTML:'';})()"));
  Text = MIBEditHtml::CleanBodyHTML(MIBEditHtml::RestoreStoredLinks(html.toString()));
}

void THTMLEditFrame::GetSelectedText(QString &Text) const
{
  // Asked of the page: the view's own copy of the selection follows it only later.
  Text = FEditor->RunScript(QStringLiteral("String(window.getSelection())")).toString();
}

void THTMLEditFrame::ExecCommand(const QString &Command, const QString &Value)
{
  // Both texts go in as quoted literals, so quotes in a value cannot end the string early. The
  // two-argument arg() fills both places in one pass; chained calls would also replace a "%2" that
  // occurs in the first text. A null Value is sent as JavaScript null, an empty but non-null one
  // as an empty string.
  FEditor->RunScript(QStringLiteral("document.execCommand(%1, false, %2);")
                         .arg(TVXAClassHelper::QuoteJavaScriptString(Command),
                              Value.isNull() ? QStringLiteral("null") : TVXAClassHelper::QuoteJavaScriptString(Value)));
}

// Makes the selected text a link in the stored form. With an empty value, as when nothing was
// chosen, the document stays as it is.
void THTMLEditFrame::InsertLink(const QString &Value, const QString &ScriptFormat)
{
  if (Value.isEmpty())
    return;
  ExecCommand(QStringLiteral("CreateLink"), MIBEditHtml::MakeStoredLink(ScriptFormat, Value));
}

// Runs the whole path of a link command: fetch the values, read the selection, ask the chooser,
// insert the link. For a genre link with "Jazz" chosen, Jazz is quoted into the ShowGenre format
// and handed to the CreateLink command.
void THTMLEditFrame::CreateLinkOfKind(int Kind)
{
  // Kind indexes kLinkFormats below, so anything outside the known kinds must stop here.
  if (Kind < TAbstractHTMLEditForm::lkArtist || Kind > TAbstractHTMLEditForm::lkYear)
    return;
  // Albums get no value list, because the album dialog queries the database itself and returns an
  // id rather than a name.
  const QStringList values =
      Kind == TAbstractHTMLEditForm::lkAlbum ? QStringList() : MIBEditHtml::ValueLines(FData, Kind);
  // Read before the dialog opens; the choosers get it to start from, so selecting a name in the
  // text and choosing the command can find that name.
  QString selected;
  GetSelectedText(selected);
  const TAbstractHTMLEditForm::TLinkChooser &chooser = linkChooser();
  const QString value =
      chooser ? chooser(FData, Kind, values, selected, this) : builtInLinkChooser(FData, Kind, values, selected, this);
  InsertLink(value, QLatin1String(kLinkFormats[Kind]));
}

// The clipboard's text becomes the whole page, since ShowLines loads a new document. Without text
// on the clipboard nothing changes.
void THTMLEditFrame::PasteAsText()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText())
    return;
  // The pair comes first in the pattern, so a Windows line end counts once: "a\r\nb" gives two
  // lines and not three with an empty one between.
  ShowLines(data->text().split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
}

// Fills the editor from a text file read as UTF-8, replacing what it held. A cancelled choice or a
// file that cannot be opened leaves the content alone, without a message.
void THTMLEditFrame::LoadFromFile()
{
  const QString file = loadFileChooser() ? loadFileChooser()(this)
                                         : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                                        QStringLiteral("Text Files (*.txt)"));
  if (file.isEmpty())
    return;
  QFile input(file);
  if (!input.open(QIODevice::ReadOnly | QIODevice::Text))
    return;
  // The Text flag has already turned CR LF into a line feed, so one separator is enough. A file
  // that ends in a line break gives an empty last line.
  ShowLines(QString::fromUtf8(input.readAll()).split(QLatin1Char('\n')));
}

// ============================================================================ genre definitions

TGenreHTMLEditForm::TGenreHTMLEditForm(TMIBDataModule &Data, TMode Mode, QWidget *Parent)
    : TAbstractHTMLEditForm(Data, Parent, QStringLiteral("GenreHTMLEditForm"))
{
  auto *fields = new QHBoxLayout(FFieldsPanel);
  fields->setContentsMargins(0, 0, 0, 0);
  FStaticLabel = new QLabel(FFieldsPanel);
  FStaticLabel->setObjectName(QStringLiteral("StaticLabel"));
  FCategoryNameEdit = new QLineEdit(FFieldsPanel);
  FCategoryNameEdit->setObjectName(QStringLiteral("CategoryNameEdit"));
  fields->addWidget(FStaticLabel);
  fields->addWidget(FCategoryNameEdit, 1);
  // Starts with the genre texts; the other two modes replace both numbers below.
  int caption = kMiscGenreCaption, text = kMiscGenreText;
  // A genre is found by its name and cannot be renamed here, so the name field and its panel
  // disappear. Styles and categories are found by id and show the field.
  if (Mode == gmGenre) {
    FStaticLabel->hide();
    FCategoryNameEdit->hide();
    FFieldsPanel->hide();
  } else {
    FStaticLabel->setText(GetMiscString(Mode == gmStyle ? kMiscStyleLabel : kMiscCategoryLabel));
    caption = Mode == gmStyle ? kMiscStyleCaption : kMiscCategoryCaption;
    text = Mode == gmStyle ? kMiscStyleText : kMiscCategoryText;
  }
  // The three dialogs call DialogCreated once their fields are in place and use the header panel
  // only afterwards; keep that order.
  DialogCreated();
  setWindowTitle(GetMiscString(caption));
  TopHeaderPanel()->SetTitle(GetMiscString(caption));
  TopHeaderPanel()->SetInfoCaption(GetMiscString(text));
}

// Returns true only if the definition was stored. The id is looked up before the dialog opens, so
// reading and writing use the same one.
bool TGenreHTMLEditForm::EditGenreDefinition(TMIBDataModule &Data, const QString &GenreName, QWidget *Parent)
{
  const int id = Data.Genres().GetGenreID(GenreName);
  TGenreHTMLEditForm form(Data, gmGenre, Parent);
  form.SetStoredText(Data.Genres().GetGenreDefinition(id));
  if (form.exec() != QDialog::Accepted)
    return false;
  Data.Genres().SetGenreDefinition(id, form.BodyHTML());
  return true;
}

// Edits a style's name and definition together and returns false, with nothing written, on Cancel.
bool TGenreHTMLEditForm::EditGenreStyleDefinition(TMIBDataModule &Data, int StyleID, QWidget *Parent)
{
  TGenreHTMLEditForm form(Data, gmStyle, Parent);
  const QString name = Data.Genres().GetGenreStyleName(StyleID);
  form.FCategoryNameEdit->setText(name);
  form.SetStoredText(Data.Genres().GetGenreStyleDefinition(StyleID));
  if (form.exec() != QDialog::Accepted)
    return false;
  const QString body = form.BodyHTML();
  // Renames only on a real change, compared with case, so that pressing OK on an untouched name
  // causes no rename.
  if (form.FCategoryNameEdit->text() != name)
    Data.Genres().RenameGenreStyle(form.FCategoryNameEdit->text(), StyleID);
  Data.Genres().SetGenreStyleDefinition(StyleID, body);
  return true;
}

// Works like the style dialog: the name read at the start is compared with the field after OK, and
// only a difference leads to a rename.
bool TGenreHTMLEditForm::EditGenreCategoryDefinition(TMIBDataModule &Data, int CategoryID, QWidget *Parent)
{
  TGenreHTMLEditForm form(Data, gmCategory, Parent);
  const QString name = Data.Genres().GetGenreCategoryName(CategoryID);
  form.FCategoryNameEdit->setText(name);
  form.SetStoredText(Data.Genres().GetGenreStyleDefinition(CategoryID));
  if (form.exec() != QDialog::Accepted)
    return false;
  Data.Genres().SetGenreStyleDefinition(CategoryID, form.BodyHTML());
  if (form.FCategoryNameEdit->text() != name)
    Data.Genres().RenameGenreCategory(form.FCategoryNameEdit->text(), CategoryID);
  return true;
}

// ============================================================================ publisher profiles

TLabelHTMLEditForm::TLabelHTMLEditForm(TMIBDataModule &Data, const QString &LabelName, QWidget *Parent)
    : TAbstractHTMLEditForm(Data, Parent, QStringLiteral("LabelHTMLEditForm")), FLabelName(LabelName),
      FLabelID(Data.GetLabelID(LabelName))
{
  // Wide enough for a whole web address beside the logo.
  resize(680, 520);
  // The left side takes the spare width for the address and country; the logo with its buttons
  // keeps its size on the right.
  auto *fields = new QHBoxLayout(FFieldsPanel);
  fields->setContentsMargins(0, 0, 0, 0);
  auto *form = new QFormLayout;
  FURLEdit = new QLineEdit(FFieldsPanel);
  FURLEdit->setObjectName(QStringLiteral("URLEdit"));
  auto *visit = new QPushButton(QStringLiteral("Visit webpage"), FFieldsPanel);
  visit->setObjectName(QStringLiteral("VisitWebPageButton"));
  connect(visit, &QPushButton::clicked, this, &TLabelHTMLEditForm::LaunchLink);
  auto *urlRow = new QHBoxLayout;
  urlRow->addWidget(FURLEdit, 1);
  urlRow->addWidget(visit);
  form->addRow(QStringLiteral("Web Page:"), urlRow);
  FCountryComboBox = new QComboBox(FFieldsPanel);
  FCountryComboBox->setObjectName(QStringLiteral("CountryComboBox"));
  // A country missing from the list can be typed. NoInsert keeps Enter from adding the typed text
  // to the list, so a misspelling does not stay there as a choice.
  FCountryComboBox->setEditable(true);
  FCountryComboBox->setInsertPolicy(QComboBox::NoInsert);
  FCountryComboBox->addItems(MIBEditHtml::ValueLines(Data, 5));
  // Fires on Enter or when the field loses the focus, so the correction waits until typing is
  // done.
  connect(FCountryComboBox->lineEdit(), &QLineEdit::editingFinished, this, &TLabelHTMLEditForm::CountryExit);
  form->addRow(QStringLiteral("Country:"), FCountryComboBox);
  fields->addLayout(form, 1);

  auto *logoPanel = new QWidget(FFieldsPanel);
  logoPanel->setObjectName(QStringLiteral("LogoPanel"));
  // The label and buttons inside take no drops, so Qt offers a drag over them to this panel, and
  // the filter sees it for the whole logo area.
  logoPanel->setAcceptDrops(true);
  logoPanel->installEventFilter(this);
  auto *logo = new QVBoxLayout(logoPanel);
  logo->setContentsMargins(0, 0, 0, 0);
  FPublisherImage = new QLabel(logoPanel);
  FPublisherImage->setObjectName(QStringLiteral("PublisherImage"));
  FPublisherImage->setFixedSize(128, 128);
  FPublisherImage->setFrameShape(QFrame::StyledPanel);
  FPublisherImage->setAlignment(Qt::AlignCenter);
  logo->addWidget(FPublisherImage);
  auto *buttons = new QHBoxLayout;
  auto *add = new QPushButton(QStringLiteral("Add/Update"), logoPanel);
  add->setObjectName(QStringLiteral("AddUpdateButton"));
  auto *remove = new QPushButton(QStringLiteral("Remove"), logoPanel);
  remove->setObjectName(QStringLiteral("RemoveButton"));
  FPasteButton = new QPushButton(QStringLiteral("Paste"), logoPanel);
  FPasteButton->setObjectName(QStringLiteral("PasteButton"));
  buttons->addWidget(add);
  buttons->addWidget(remove);
  buttons->addWidget(FPasteButton);
  logo->addLayout(buttons);
  fields->addWidget(logoPanel);
  // The lambda swallows the bool that clicked sends, which does not fit AddUpdateLogo's file name
  // parameter.
  connect(add, &QPushButton::clicked, this, [this] { AddUpdateLogo(); });
  connect(remove, &QPushButton::clicked, this, &TLabelHTMLEditForm::RemoveLogo);
  connect(FPasteButton, &QPushButton::clicked, this, &TLabelHTMLEditForm::PasteLogo);
  // The clipboard outlives the dialog; with this as receiver, Qt cuts the connection when the
  // dialog is destroyed. The direct call below sets the state for what the clipboard holds
  // already.
  connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TLabelHTMLEditForm::updatePasteState);
  updatePasteState();

  DialogCreated();
  setWindowTitle(QStringLiteral("Edit Publisher"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit Publisher"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Edit the publisher's properites"));
}

// LoadLabel has to run between construction and exec(), since the constructor only builds empty
// fields. False means Cancel, with the address, country and profile left unwritten.
bool TLabelHTMLEditForm::EditLabelProfile(TMIBDataModule &Data, const QString &LabelName, QWidget *Parent)
{
  TLabelHTMLEditForm form(Data, LabelName, Parent);
  form.LoadLabel();
  if (form.exec() != QDialog::Accepted)
    return false;
  form.SaveLabel();
  return true;
}

// Address, country and profile are read by id, the logo by name; the dialog therefore keeps both
// for its whole life.
void TLabelHTMLEditForm::LoadLabel()
{
  FURLEdit->setText(FData.GetLabelUrl(FLabelID));
  FCountryComboBox->setCurrentText(FData.GetLabelCountry(FLabelID));
  FData.Pictures().LoadLabelPicture(FPublisherImage, FLabelName);
  SetStoredText(FData.GetLabelProfile(FLabelID));
}

void TLabelHTMLEditForm::SaveLabel()
{
  // Corrects the country once more, so that text which never raised editingFinished is also stored
  // in its corrected form.
  CountryExit();
  FData.SetLabelInfo(FLabelID, BodyHTML(), FCountryComboBox->currentText(), FURLEdit->text());
}

// The logo goes to the picture store at once and does not wait for OK, so Cancel does not bring
// the former one back. It is then loaded again, so the label shows what is stored.
void TLabelHTMLEditForm::AddUpdateLogo(const QString &FileName)
{
  FData.Pictures().SetLabelPictureFromFile(FLabelName, FileName);
  FData.Pictures().LoadLabelPicture(FPublisherImage, FLabelName);
}

void TLabelHTMLEditForm::RemoveLogo()
{
  FData.Pictures().RemoveLabelPicture(FLabelName);
  FPublisherImage->clear();
}

// Pasted and dropped images take a detour through a temporary bitmap file, because the picture
// store is fed by file name. A null image or a failed save ends here and keeps the present logo.
void TLabelHTMLEditForm::storeLogoImage(const QImage &Image)
{
  if (Image.isNull())
    return;
  const QString file = settingsTempFolder(FData) + TVXAClassHelper::NewGUIDString() + QStringLiteral(".bmp");
  if (!Image.save(file, "BMP"))
    return;
  AddUpdateLogo(file);
  // Deleted right after the call, so AddUpdateLogo must be done with the file when it returns.
  QFile::remove(file);
}

void TLabelHTMLEditForm::PasteLogo()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  if (data && data->hasImage())
    storeLogoImage(qvariant_cast<QImage>(data->imageData()));
}

// Enables Paste only while the clipboard holds an image; the null test covers a clipboard without
// any data object.
void TLabelHTMLEditForm::updatePasteState()
{
  const QMimeData *data = QApplication::clipboard()->mimeData();
  FPasteButton->setEnabled(data && data->hasImage());
}

// Takes images dragged onto the logo panel. Returning true ends the handling here; other events,
// and drags without an image, go on to the base class.
bool TLabelHTMLEditForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Event->type() == QEvent::DragEnter) {
    auto *drag = static_cast<QDragEnterEvent *>(Event);
    if (drag->mimeData()->hasImage()) {
      // Without this acceptance Qt would never deliver the drop that follows.
      drag->acceptProposedAction();
      return true;
    }
  } else if (Event->type() == QEvent::Drop) {
    auto *drop = static_cast<QDropEvent *>(Event);
    if (drop->mimeData()->hasImage()) {
      storeLogoImage(qvariant_cast<QImage>(drop->mimeData()->imageData()));
      drop->acceptProposedAction();
      return true;
    }
  }
  return TAbstractHTMLEditForm::eventFilter(Watched, Event);
}

// Applies the program's auto-correction to the country. Text starts as the current entry, so
// without the global object it stays equal and nothing is set.
void TLabelHTMLEditForm::CountryExit()
{
  QString text = FCountryComboBox->currentText();
  if (L2Global())
    L2Global()->ApplyAutoCorrect(useCapitalizer(), FCountryComboBox->currentText(), text, false);
  // Setting the text only when it differs spares the box needless change signals.
  if (text != FCountryComboBox->currentText())
    FCountryComboBox->setCurrentText(text);
}

// Opens the address as it stands in the field, saved or not; a blank one does nothing.
void TLabelHTMLEditForm::LaunchLink()
{
  // Only web addresses are opened; ShellOpen refuses anything else.
  if (!FURLEdit->text().trimmed().isEmpty())
    TL2Global::ShellOpen(FURLEdit->text().trimmed());
}

// ============================================================================ album reviews

TAlbumReviewHTMLEditForm::TAlbumReviewHTMLEditForm(TMIBDataModule &Data, int AlbumID, QWidget *Parent)
    : TAbstractHTMLEditForm(Data, Parent, QStringLiteral("AlbumReviewHTMLEditForm")), FAlbumID(AlbumID)
{
  FFieldsPanel->hide();
  FDownload = new QAction(QStringLiteral("Download Album Information"), this);
  FDownload->setObjectName(QStringLiteral("DownloadAlbumInfoAction"));
  // Checked once, here: a lookup set while the dialog is open does not enable the action, so
  // SetAlbumInformationLookup has to be called before the dialog is built.
  FDownload->setEnabled(bool(albumLookup()));
  connect(FDownload, &QAction::triggered, this, &TAlbumReviewHTMLEditForm::DownloadAlbumInformation);
  FToolBar->addAction(FDownload);
  DialogCreated();
  setWindowTitle(QStringLiteral("Edit Album Review"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Edit Album Review"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("Edit the Album Review"));
}

// Stores the review only after OK, also when it was downloaded, since a download merely fills the
// editor.
bool TAlbumReviewHTMLEditForm::EditAlbumReview(TMIBDataModule &Data, int AlbumID, QWidget *Parent)
{
  TAlbumReviewHTMLEditForm form(Data, AlbumID, Parent);
  form.SetStoredText(Data.GetAlbumReview(AlbumID));
  if (form.exec() != QDialog::Accepted)
    return false;
  Data.SetAlbumReview(AlbumID, form.BodyHTML(), true);
  return true;
}

void TAlbumReviewHTMLEditForm::SetAlbumInformationLookup(TAlbumLookup Lookup) { albumLookup() = std::move(Lookup); }

// Fetches a review for the album and shows it in place of the present text. If the lookup fails or
// gives an empty review, the editor keeps what it had. Line ends become breaks, pairs first so
// that no carriage return is left over: "a\r\nb\nc" turns into "a<BR>b<BR>c".
void TAlbumReviewHTMLEditForm::DownloadAlbumInformation()
{
  const TAlbumLookup &lookup = albumLookup();
  if (!lookup)
    return;
  QString artist, album, review;
  FData.GetAlbumArtistAndName(FAlbumID, artist, album);
  if (!lookup(FAlbumID, artist, album, review) || review.isEmpty())
    return;
  // Line breaks show as breaks (the answer's XML has made its CR LF pairs single line feeds).
  // Downloaded text is shown like stored text: through the sanitiser.
  review.replace(QStringLiteral("\r\n"), QStringLiteral("<BR>")).replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
  SetStoredText(review);
}
