#pragma once

// The small HTML editors of the information pages' descriptions: a genre's, a genre style's and a
// genre category's definition, a publisher's profile and an album's review. The stored HTML passes
// the sanitiser, is written into a "mibedit_" file of the private temporary folder and shown in
// design mode; nothing in it runs. On OK the body's HTML is read back, its page links turned back
// into the stored link form, and stored through the information data module.

#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TLumoraHtmlView;
class TMIBDataModule;

namespace MIBEditHtml {
// The body's inner HTML as the description stores it: one leading and one trailing paragraph tag
// removed (nothing else), the empty forms Chromium writes ("<br>", "&nbsp;") made empty, the em
// dash made "-".
QString CleanBodyHTML(const QString &Html);
// The page view's links ("lumora-mib:ShowArtist/...") written back as the stored link form
// ("JavaScript: window.external.ShowArtist('...');"), so that stored HTML keeps one form.
QString RestoreStoredLinks(const QString &Html);
// The stored link for a value: Format's "%s" filled with the value as a quoted script string.
QString MakeStoredLink(const QString &Format, const QString &Value);
// The values of a value list of TMIBDataModule::GetValueList, without empty ones.
QStringList ValueLines(TMIBDataModule &Data, int Kind);
} // namespace MIBEditHtml

class THTMLEditFrame;

class TAbstractHTMLEditForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  // Link kinds: the value list kind of TMIBDataModule::GetValueList.
  enum TLinkKind { lkArtist = 0, lkAlbum = 1, lkGenre = 2, lkPublisher = 3, lkYear = 4 };
  // Chooses a link target among Values, preselecting Selected; empty when cancelled. For albums the
  // result is the album id.
  using TLinkChooser = std::function<QString(TMIBDataModule &Data, int Kind, const QStringList &Values,
                                             const QString &Selected, QWidget *Parent)>;
  // The chooser of every editor (the artist editor's biography too); an empty function restores the
  // built-in one.
  static void SetLinkChooser(TLinkChooser Chooser);
  // The text file "Load..." reads; an empty result cancels. Unset: a file dialog.
  static void SetLoadFileChooser(std::function<QString(QWidget *Parent)> Chooser);

  explicit TAbstractHTMLEditForm(TMIBDataModule &Data, QWidget *Parent = nullptr,
                                 const QString &Name = QStringLiteral("AbstractHTMLEditForm"));
  ~TAbstractHTMLEditForm() override;

  // The editing part, shared with the artist editor's biography.
  THTMLEditFrame *EditFrame() const { return FEditFrame; }
  // Shows stored HTML (sanitised first) as the whole document and enters design mode.
  void SetStoredText(const QString &Html);
  // Shows the lines taken as HTML as the whole document and enters design mode.
  void ShowLines(const QStringList &Lines);
  void EnterDesignMode();
  // The edited HTML; never raises: on a failure the text read so far (or empty).
  void GetBodyHTML(QString &Text);
  QString BodyHTML();
  void InsertLink(const QString &Value, const QString &ScriptFormat);
  void GetSelectedText(QString &Text) const;
  // Runs one of the document's editing commands.
  void ExecCommand(const QString &Command, const QString &Value = QString());
  void CreateLinkOfKind(int Kind);
  void PasteAsText();
  void LoadFromFile();

  TLumoraHtmlView *Editor() const;
  QString EditFile() const;
  QAction *FindEditAction(const QString &Name) const;
  QMenu *EditorMenu() const;

protected:
  TMIBDataModule &FData;
  // The place of the descendants' own fields, above the editor.
  QWidget *FFieldsPanel;
  THTMLEditFrame *FEditFrame;
  QWidget *FBrowserEmbedPanel;
  QToolBar *FToolBar;
  QPushButton *FOKButton;
  QPushButton *FCancelButton;
};

// The formatted-text editor itself: a design-mode view of a "mibedit_" file of the private
// temporary folder, with the formatting, link, clipboard and "Load..." commands, a toolbar (which
// the owner places) and the editor's context menu. Stored HTML passes the sanitiser before it is
// shown; the body comes back with its page links in the stored link form.
class THTMLEditFrame : public QWidget
{
  Q_OBJECT

public:
  explicit THTMLEditFrame(TMIBDataModule &Data, QWidget *Parent = nullptr);
  ~THTMLEditFrame() override;

  void SetStoredText(const QString &Html);
  void ShowLines(const QStringList &Lines);
  void EnterDesignMode();
  void GetBodyHTML(QString &Text);
  QString BodyHTML()
  {
    QString text;
    GetBodyHTML(text);
    return text;
  }
  void InsertLink(const QString &Value, const QString &ScriptFormat);
  void GetSelectedText(QString &Text) const;
  void ExecCommand(const QString &Command, const QString &Value = QString());
  void CreateLinkOfKind(int Kind);
  void PasteAsText();
  void LoadFromFile();

  TLumoraHtmlView *Editor() const { return FEditor; }
  QString EditFile() const { return FEditFile; }
  QAction *FindEditAction(const QString &Name) const;
  QMenu *EditorMenu() const { return FEditorMenu; }
  // Bold, italic, remove formatting, "Load..." and the "Links" drop-down.
  QToolBar *ToolBar() const { return FToolBar; }

private:
  void buildActions();
  void installPlainTextCopyScript();

  TMIBDataModule &FData;
  TLumoraHtmlView *FEditor;
  QToolBar *FToolBar;
  QMenu *FEditorMenu;
  QString FEditFile;
  QList<QAction *> FActions;
};

// Genre, genre style and genre category definitions.
class TGenreHTMLEditForm : public TAbstractHTMLEditForm
{
  Q_OBJECT

public:
  enum TMode { gmGenre, gmStyle, gmCategory };
  TGenreHTMLEditForm(TMIBDataModule &Data, TMode Mode, QWidget *Parent = nullptr);

  // The genre is stored at once when missing (also when the dialog is cancelled). True on OK.
  static bool EditGenreDefinition(TMIBDataModule &Data, const QString &GenreName, QWidget *Parent = nullptr);
  // The style is renamed first (when the name changed), then its definition stored.
  static bool EditGenreStyleDefinition(TMIBDataModule &Data, int StyleID, QWidget *Parent = nullptr);
  // The definition is stored first, then the category renamed (when the name changed).
  static bool EditGenreCategoryDefinition(TMIBDataModule &Data, int CategoryID, QWidget *Parent = nullptr);
  // The genre management dialog's name for the genre editor.
  static bool EditGenre(TMIBDataModule &Data, const QString &GenreName, QWidget *Parent = nullptr)
  {
    return EditGenreDefinition(Data, GenreName, Parent);
  }

  QLabel *StaticLabel() const { return FStaticLabel; }
  QLineEdit *CategoryNameEdit() const { return FCategoryNameEdit; }

private:
  QLabel *FStaticLabel;
  QLineEdit *FCategoryNameEdit;
};

// A publisher's profile, web page, country and logo. The logo's buttons act on the database at once.
class TLabelHTMLEditForm : public TAbstractHTMLEditForm
{
  Q_OBJECT

public:
  TLabelHTMLEditForm(TMIBDataModule &Data, const QString &LabelName, QWidget *Parent = nullptr);

  static bool EditLabelProfile(TMIBDataModule &Data, const QString &LabelName, QWidget *Parent = nullptr);

  void LoadLabel();
  void SaveLabel();
  void AddUpdateLogo(const QString &FileName = QString());
  void RemoveLogo();
  void PasteLogo();
  void CountryExit();
  void LaunchLink();

  QLineEdit *URLEdit() const { return FURLEdit; }
  QComboBox *CountryComboBox() const { return FCountryComboBox; }
  QLabel *PublisherImage() const { return FPublisherImage; }
  QPushButton *PasteButton() const { return FPasteButton; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void updatePasteState();
  void storeLogoImage(const QImage &Image);

  QString FLabelName;
  int FLabelID;
  QLineEdit *FURLEdit;
  QComboBox *FCountryComboBox;
  QLabel *FPublisherImage;
  QPushButton *FPasteButton;
};

// An album's review; saved with Overwrite.
class TAlbumReviewHTMLEditForm : public TAbstractHTMLEditForm
{
  Q_OBJECT

public:
  TAlbumReviewHTMLEditForm(TMIBDataModule &Data, int AlbumID, QWidget *Parent = nullptr);

  static bool EditAlbumReview(TMIBDataModule &Data, int AlbumID, QWidget *Parent = nullptr);

  // "Download Album Information": asks the information plug-ins about the album (its album artist
  // and name) and gives the review they found; true when they were asked. Unset: the action is off.
  using TAlbumLookup =
      std::function<bool(int AlbumID, const QString &AlbumArtist, const QString &AlbumName, QString &Review)>;
  static void SetAlbumInformationLookup(TAlbumLookup Lookup);
  // A downloaded review (its line breaks as "<BR>") replaces the document; nothing is stored until OK.
  void DownloadAlbumInformation();
  QAction *DownloadAction() const { return FDownload; }

private:
  int FAlbumID;
  QAction *FDownload;
};
