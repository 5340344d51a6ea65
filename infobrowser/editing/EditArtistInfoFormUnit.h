#pragma once

#include "core/seams/HookSetUnit.h"
#include "infobrowser/MIBDataModuleUnit.h"
#include "ui/dialogs/DialogBaseFormUnit.h"

#include <QPointer>

#include <functional>

class QAction;
class QComboBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class THTMLEditFrame;
class TVXASpinEditXP;

// What the editor needs of the rest of the program; each may be left empty.
struct TEditArtistInfoHooks
{
  std::function<void(int ArtistID)> RefreshArtist; // the artist view's cached row
  std::function<void()> SuspendAddFiles;           // around a save while files are being added
  std::function<void()> ResumeAddFiles;
  // Before a save unless files are being added (that job does it): the artist tables brought up to date.
  std::function<void()> UpdateArtistTables;
  std::function<bool(const QString &Url)> OpenWebPage;
  std::function<void(int Page)> ShowOptions; // "Options...": the options dialog on that page
  // Rereads a file that "Apply..." wrote into its database rows.
  std::function<void(const QString &FileName)> RefreshFileRow;
  // Answers the questions of "Apply..." (the message boxes when empty).
  std::function<bool(const QString &Text)> ConfirmApply;
  std::function<void(const QString &Text)> InformApply;
  // The sort names offered in the sort-name drop-down (the cached values of "cn_artistsortorder").
  std::function<QStringList()> SortOrderValues;
  // "Download Information": asks the information plug-ins about the artist and stores their answer;
  // true when they were asked (the dialog then shows the database again). Unset: the action is off.
  std::function<bool(const QString &ArtistName)> DownloadArtistInformation;
  LUMORA_HOOKS(TEditArtistInfoHooks, RefreshArtist, SuspendAddFiles, ResumeAddFiles, UpdateArtistTables, OpenWebPage,
               ShowOptions, RefreshFileRow, ConfirmApply, InformApply, SortOrderValues, DownloadArtistInformation)
};

// "Edit Artist/Group Information": everything the information browser knows of one artist or group:
// country, other names, born name, years and days, web page, sort name, person or group, picture,
// members and groups, the biography and five lists of related artists.
class TEditArtistInfoForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  TEditArtistInfoForm(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, QWidget *Parent = nullptr,
                      TEditArtistInfoHooks Hooks = {});

  // Shows the dialog for the artist on page PageIndex (0 the information, 1 "Similar Artists");
  // on OK saves it and hands the id to RefreshArtist. True when saved.
  static bool Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int PageIndex,
                      const std::function<void(int ArtistID)> &RefreshArtist, QWidget *Parent = nullptr);
  static bool Execute(TMIBDataModule &Data, int ArtistID, const QString &ArtistName, int PageIndex,
                      TEditArtistInfoHooks Hooks, QWidget *Parent = nullptr);

  void LoadArtist();
  // One transaction: a failure leaves the artist as it was. Raises EMIBDataError when its row is gone.
  void SaveArtist();
  // The biography as it will be stored.
  QString GetBiographyHTML();
  void SetBiographyHTML(const QString &Html);

  QTabWidget *PageControl() const { return FPages; }
  QComboBox *CountryBox() const { return FCountry; }
  QLineEdit *AkaEdit() const { return FAka; }
  QLineEdit *BornEdit() const { return FBorn; }
  TVXASpinEditXP *FormedBox() const { return FFormed; }
  TVXASpinEditXP *DisbandedBox() const { return FDisbanded; }
  QLineEdit *FormedDateEdit() const { return FFormedDate; }
  QLineEdit *DisbandedDateEdit() const { return FDisbandedDate; }
  QLineEdit *ArtistURLEdit() const { return FUrl; }
  QComboBox *SortOrderBox() const { return FSortOrder; }
  QLineEdit *MemberListEdit() const { return FMembers; }
  QLineEdit *MemberOfEdit() const { return FMemberOf; }
  QPushButton *EditAkaButton() const { return FEditAka; }
  QPushButton *EditMemberListButton() const { return FEditMembers; }
  QPushButton *MemberOfButton() const { return FEditMemberOf; }
  QRadioButton *IsArtistButton() const { return FIsArtist; }
  QRadioButton *IsGroupButton() const { return FIsGroup; }
  QLabel *FormedLabel() const { return FFormedLabel; }
  QLabel *DisbandedLabel() const { return FDisbandedLabel; }
  QLabel *ArtistImage() const { return FImage; }
  QPushButton *PastePictureButton() const { return FPastePicture; }
  QPushButton *ApplyButton() const { return FApply; }
  // Pages 1 to 5: similar artists, influenced by, followers, see also, performed songs by.
  QPlainTextEdit *RelationMemo(int Page) const;
  // The biography's formatted editor.
  THTMLEditFrame *BiographyEditor() const { return FBiography; }
  QAction *DownloadAction() const { return FDownload; }
  // The context menu of the edits and combo boxes ("Cut", "Copy", "Paste" of the whole text).
  QMenu *FieldMenu() const { return FFieldMenu; }
  // Opens the field menu for Field (the edit or the combo box's edit) at Point, relative to it.
  void PopupFieldMenu(QWidget *Field, const QPoint &Point);
  // "Download Information": the plug-ins' answer replaces what the dialog shows.
  void DownloadInformation();
  QString InfoLine() const;

  void accept() override;
  void PastePicture();
  // Turns the selected biography text (or Value when nothing is selected) into a link to a
  // page: ScriptFormat holds "%s" for the quoted Value. Nothing when Value is empty.
  void InsertLink(const QString &Value, const QString &ScriptFormat);
  // The plain text of the biography's selection, trimmed.
  QString GetSelectedText();
  // "actArtistLink", "actGenreLink", "actYearLink", "actLabelLink", "actAlbumLink".
  QAction *LinkAction(const QString &Name) const;
  // "Apply...": the shown, unsaved values into the tags of the artist's files.
  void ApplyToFiles();

private:
  void updateArtistGroupCaptions();
  void updatePasteEnabled();
  void reloadPicture();
  void storePictureImage(const QImage &Image);
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;
  void installFieldMenu();

  TMIBDataModule &FData;
  int FArtistID;
  QString FArtistName;
  TEditArtistInfoHooks FHooks;
  QString FLoadedSortOrder;
  QTabWidget *FPages;
  QRadioButton *FIsArtist;
  QRadioButton *FIsGroup;
  QComboBox *FCountry;
  QLineEdit *FAka;
  QPushButton *FEditAka;
  QLineEdit *FBorn;
  QLabel *FFormedLabel;
  TVXASpinEditXP *FFormed;
  QLineEdit *FFormedDate;
  QLabel *FDisbandedLabel;
  TVXASpinEditXP *FDisbanded;
  QLineEdit *FDisbandedDate;
  QLineEdit *FUrl;
  QComboBox *FSortOrder;
  QLineEdit *FMembers;
  QPushButton *FEditMembers;
  QLineEdit *FMemberOf;
  QPushButton *FEditMemberOf;
  QLabel *FImage;
  QPushButton *FPastePicture;
  QPushButton *FApply;
  THTMLEditFrame *FBiography;
  QAction *FDownload;
  QMenu *FFieldMenu;
  QPointer<QWidget> FFieldMenuTarget;
  QPlainTextEdit *FMemos[5] = {};
};
