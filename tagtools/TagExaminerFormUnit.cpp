/*
 * Shows the tags of one or two audio files as trees and exports ID3 (both versions), Lyrics3 and
 * APEv2 tags to files of their own. LoadFile adds a group of audio properties and one for each
 * kind of tag it handles; the helper functions walk a tag's fields and turn them into three-column
 * rows through AddProperty. FinishGroups then sorts the rows and adds the counts, so it has to
 * come last. The dialog holds two such frames and hides the second until it has a file. A file
 * that cannot be read raises an exception, which Execute and OpenFile turn into a message.
 */
#include "tagtools/TagExaminerFormUnit.h"

#include "audiofile/VXAAudioFileFormatsUnit.h"
#include "audiofile/VXAAudioFileUnit.h"
#include "core/text/FormatUnit.h"
#include "core/text/L2TranslationUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "platform/MessageBoxService.h"
#include "tags/asf/DurvanelManagedUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"
#include "ui/look/ThemeIconsUnit.h"
#include "ui/dialogs/VXAFolderDialog.h"
#include "ui/controls/VXAHeaderPanelUnit.h"
#include "tags/id3v2frames/ID3v2FrameTable.h"

#include <QCollator>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The icons of kinds 0 to 3.
QIcon kindIcon(quint8 Kind)
{
  // A kind's number is its position in this list, so the order must stay in step with the tek
  // constants. A higher number gives an empty icon instead of reading past the end.
  static const std::array<const char *, 4> names{"emblem-system", "text-x-generic", "accessories-calculator",
                                                 "image-x-generic"};
  return Kind < names.size() ? ThemeIcon(QString::fromLatin1(names[Kind])) : QIcon();
}

// Gives, for instance, "TXXX (Description: MOOD)". This text becomes the row's first column, which
// is what FinishGroups sorts by, so frames that share an id stay distinguishable.
QString described(const QString &Key, const QString &Description)
{
  return Format(QStringLiteral("%s (Description: %s)"), {Key, Description});
}

QString binarySize(qint64 Size) { return Format(QStringLiteral("[%d bytes binary data]"), {Size}); }

QString pictureLine(const QString &Mime, int Type)
{
  return Format(QStringLiteral("Picture Format: %s, Picture Type: %s"),
                {Mime, TVXAID3v2AttachedPictureField::PictureTypeName(Type)});
}

// Holds a group's bare caption. The visible text gets a count appended by FinishGroups, so lookups
// by caption must use this role and not the text.
constexpr int kCaptionRole = Qt::UserRole + 1;

// The text fields and the number fields of the ID3v1, Lyrics3v2 and APEv2 tags.
void addSimpleFields(TTagExaminerFrame &Frame, QStandardItem *Group, TAbstractTagIterator *It, bool SkipImage)
{
  It->First();
  while (It->HasNext()) {
    TVXAAbstractTagField *field = It->Next();
    // SkipImage leaves out the field with the key "IMG"; LoadFile asks for that with Lyrics3v2
    // only.
    if (!field->Exists() || (SkipImage && field->Key == QLatin1String("IMG")))
      continue;
    // A field that is neither text nor number produces no row.
    if (auto *text = dynamic_cast<TVXAAbstractTextField *>(field))
      Frame.AddProperty(Group, field->Key, text->Text, tekText);
    else if (auto *value = dynamic_cast<TVXAAbstractValueField *>(field))
      Frame.AddProperty(Group, field->Key, QString::number(value->Value), tekValue);
  }
}

// Builds one row per existing frame, choosing its form by the frame's class. Only plain text
// frames have their id passed through storedId; the others show the key as it is.
void addID3v2Frames(TTagExaminerFrame &Frame, QStandardItem *Group, TID3v2TagIterator *It, bool Version23)
{
  // A 2.3 tag's years and involved people are read under the 2.4 ids; show the stored ones.
  const auto storedId = [It, Version23](const QString &Key) {
    // The key stays unchanged only if the iterator has not converted 2.3 frames and the tag is not
    // a 2.3 tag either; one of the two is enough to look up the 2.3 id.
    if (!It->ConvertedV23Frames && !Version23)
      return Key;
    return ID3v2Frames::V23Id(Key);
  };
  It->First();
  while (It->HasNext()) {
    TVXAAbstractTagField *field = It->Next();
    if (!field->Exists())
      continue;
    const QString key = field->Key;
    // The first cast that succeeds decides the row, so a class derived from another one in this
    // chain has to be tested before its base. A text frame can hold several values separated by
    // null characters; they are joined with a slash, so "Rock", null, "Pop" shows as "Rock/Pop".
    if (auto *user = dynamic_cast<TVXAID3v2TXXXWXXXField *>(field))
      Frame.AddProperty(Group, described(key, user->Description), user->Content, tekText);
    else if (auto *text = dynamic_cast<TVXAID3v2TextField *>(field))
      Frame.AddProperty(Group, storedId(key), QString(text->Content).replace(QChar(0), QLatin1Char('/')), tekText);
    else if (auto *popm = dynamic_cast<TVXAID3v2POPMField *>(field))
      Frame.AddProperty(Group, Format(QStringLiteral("%s (email: %s)"), {key, popm->EMail}),
                        QString::number(popm->Rating), tekValue);
    else if (auto *counter = dynamic_cast<TVXAID3v2PCNTField *>(field))
      Frame.AddProperty(Group, key, QString::number(counter->Counter), tekOpaque);
    else if (auto *comment = dynamic_cast<TVXAID3v2CommentField *>(field))
      Frame.AddProperty(Group, described(key, comment->Description), comment->Content, tekText,
                        Format(QStringLiteral("Language: %s"), {comment->Language}));
    else if (auto *lyrics = dynamic_cast<TVXAID3v2USLTField *>(field))
      Frame.AddProperty(Group, described(key, lyrics->Description), lyrics->Content, tekText,
                        Format(QStringLiteral("Language: %s"), {lyrics->Language}));
    else if (auto *url = dynamic_cast<TVXAID3v2WebField *>(field))
      Frame.AddProperty(Group, key, url->URL, tekText);
    else if (auto *picture = dynamic_cast<TVXAID3v2AttachedPictureField *>(field))
      Frame.AddProperty(Group, described(key, picture->Description), binarySize(picture->GetDataSize()), tekBinary,
                        Format(QStringLiteral("Picture Format: %s, Picture Type: %s"),
                               {picture->MIMEType, picture->GetPictureTypeName()}));
    else if (auto *data = dynamic_cast<TVXAID3v2UndefinedField *>(field))
      Frame.AddProperty(Group, key, Format(QStringLiteral("[%d bytes of data]"), {qint64(data->Data.size())}),
                        tekOpaque);
  }
}

void addVorbisComments(TTagExaminerFrame &Frame, QStandardItem *Group, TAbstractTagIterator *It)
{
  It->First();
  while (It->HasNext()) {
    TVXAAbstractTagField *field = It->Next();
    if (!field->Exists())
      continue;
    // Pictures show their size and properties, never the image data itself. The numeric picture
    // type is named by the same function that serves ID3v2 pictures.
    if (auto *picture = dynamic_cast<TFLACPicture *>(field))
      // The misspelt "Pictyre" is what this line has always said; readers of exported listings match it.
      Frame.AddProperty(
          Group, described(field->Key, picture->Description), binarySize(qint64(picture->DataLength)), tekBinary,
          Format(QStringLiteral("Picture Format: %s, Pictyre Type: %s, Width: %d, Height: %d, BPP: %d"),
                 {picture->MimeType, TVXAID3v2AttachedPictureField::PictureTypeName(int(picture->PictureType)),
                  qint64(picture->Width), qint64(picture->Height), qint64(picture->ColorDepth)}));
    else if (auto *text = dynamic_cast<TVXAAbstractTextField *>(field))
      Frame.AddProperty(Group, field->Key, text->Text, tekText);
  }
}

void addASFAttributes(TTagExaminerFrame &Frame, QStandardItem *Group, const QString &FileName)
{
  // The attributes are read straight from the file by name, not through an iterator of the loaded
  // object as with the other tags. The caller has already added the group, so a failed load leaves
  // the heading with " (0 properties)".
  TDurvanelManaged attributes;
  if (!attributes.LoadFromFile(FileName))
    return;
  for (int i = 0; i < attributes.AttributeCount(); ++i) {
    const TWMAAttributeInternal &a = *attributes.GetAttribute(i);
    switch (a.DataType) {
    case wdtNumber:
    case wdtWord: Frame.AddProperty(Group, a.Name, QString::number(a.NumberValue), tekValue); break;
    case wdtText: Frame.AddProperty(Group, a.Name, a.ValueText, tekText); break;
    // Binary data may have been decoded into a user text or a picture, and these are shown by
    // content. Only when neither is there does the general text 222 stand in for the value.
    case wdtBinary:
      if (a.UserText)
        Frame.AddProperty(Group, described(a.Name, a.UserText->Description), a.UserText->Content, tekText);
      else if (a.Picture)
        Frame.AddProperty(Group, described(a.Name, a.Picture->Description), binarySize(a.Picture->GetDataSize()),
                          tekBinary, pictureLine(a.Picture->MIMEType, a.Picture->PictureType));
      else
        Frame.AddProperty(Group, a.Name, TLumoraTranslationEngine::GetInstance().GetMiscString(222), tekBinary);
      break;
    case wdtBoolean:
      Frame.AddProperty(Group, a.Name, a.BoolValue ? QStringLiteral("Yes") : QStringLiteral("No"), tekValue);
      break;
    // The cast prints the number as unsigned, so a value with its top bit set does not show as
    // negative.
    case wdtLarge: Frame.AddProperty(Group, a.Name, QString::number(quint64(a.LargeValue)), tekValue); break;
    // An attribute of another type still gets a row with its name, so it is not lost from the
    // listing.
    default: Frame.AddProperty(Group, a.Name, QString(), tekOpaque); break;
    }
  }
}

void addM4AAtoms(TTagExaminerFrame &Frame, QStandardItem *Group, TAbstractTagIterator *It)
{
  It->First();
  while (It->HasNext()) {
    TVXAAbstractTagField *field = It->Next();
    if (!field->Exists())
      continue;
    // A track field with number 3 of 12 shows as "3/12". A picture container gives one row per
    // picture, each under the same key. Data class 13 marks JPEG and 14 PNG; other classes are
    // listed as "Unknown".
    if (auto *text = dynamic_cast<TVXAAbstractTextField *>(field))
      Frame.AddProperty(Group, field->Key, text->Text, tekText);
    else if (auto *value = dynamic_cast<TVXAAbstractValueField *>(field))
      Frame.AddProperty(Group, field->Key, QString::number(value->Value), tekText);
    else if (auto *track = dynamic_cast<TVXAM4ATrackNumberField *>(field))
      Frame.AddProperty(Group, field->Key, Format(QStringLiteral("%d/%d"), {int(track->Number), int(track->Count)}),
                        tekValue);
    else if (auto *flag = dynamic_cast<TVXAM4ABooleanField *>(field))
      Frame.AddProperty(Group, field->Key, flag->Value ? QStringLiteral("Yes") : QStringLiteral("No"), tekValue);
    else if (auto *pictures = dynamic_cast<TVXAM4APictureContainerAtom *>(field))
      for (const auto &picture : pictures->PictureAtoms)
        Frame.AddProperty(
            Group, field->Key, binarySize(picture->GetDataLength()), tekBinary,
            Format(QStringLiteral("Picture Format: %s"), {picture->DataClass == 13   ? QStringLiteral("JPEG")
                                                          : picture->DataClass == 14 ? QStringLiteral("PNG")
                                                                                     : QStringLiteral("Unknown")}));
  }
}

} // namespace

// ---- The frame

TTagExaminerFrame::TTagExaminerFrame(QWidget *Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("TagExaminerFrame"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  FPanel = new QLabel(QStringLiteral("  No File Loaded"), this);
  FPanel->setObjectName(QStringLiteral("TopVXAGradientPanel"));
  FPanel->setMinimumHeight(22);
  FPanel->setStyleSheet(
      QStringLiteral("QLabel { font-weight: bold; color: white; "
                     "background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3a5f8f, stop:1 #9db7d8); }"));
  layout->addWidget(FPanel);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  // The view does not take ownership of the model; FModel belongs to the frame and must outlive
  // its use by the tree.
  FTree->setModel(&FModel);
  FTree->setAlternatingRowColors(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lets the view measure one row and reuse the height, which holds only as long as no row is made
  // taller than the others.
  FTree->setUniformRowHeights(true);
  layout->addWidget(FTree);
  FModel.setHorizontalHeaderLabels(
      {QStringLiteral("Tag Frame"), QStringLiteral("Content"), QStringLiteral("Extended Properties")});
  for (int column = 0; column < 3; ++column)
    FTree->header()->resizeSection(column, 250);
}

QStandardItem *TTagExaminerFrame::AddGroup(const QString &Caption)
{
  auto *group = new QStandardItem(Caption);
  // The caption is kept apart from the visible text because FinishGroups overwrites that text.
  group->setData(Caption, kCaptionRole);
  QFont bold = group->font();
  bold.setBold(true);
  group->setFont(bold);
  // The model takes over the items. The returned pointer is for adding rows during the same load:
  // the next LoadFile removes the group and the pointer with it becomes invalid.
  FModel.appendRow({group, new QStandardItem(), new QStandardItem()});
  return group;
}

void TTagExaminerFrame::AddProperty(QStandardItem *Group, const QString &Key, const QString &Content, quint8 Kind,
                                    const QString &Extended)
{
  auto *key = new QStandardItem(Key);
  // Stream properties are not tag fields and get no icon.
  if (Kind != tekStream)
    key->setIcon(kindIcon(Kind));
  auto *content = new QStandardItem(Content);
  content->setForeground(QColor(Qt::darkBlue));
  Group->appendRow({key, content, new QStandardItem(Extended)});
}

void TTagExaminerFrame::FinishGroups()
{
  // Sorts each group by its first column, the audio properties included: "Bitrate" ends up above
  // "Location" although LoadFile adds it later. The collator compares by language rules and not by
  // character codes.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseSensitive);
  for (int g = 0; g < FModel.rowCount(); ++g) {
    QStandardItem *group = FModel.item(g);
    QList<QList<QStandardItem *>> rows;
    // takeRow detaches a row without deleting its items, so each row taken must be appended again
    // below or its items would leak.
    while (group->rowCount() > 0)
      rows.append(group->takeRow(0));
    // A stable sort keeps rows with equal names in the order the tag holds them, such as several
    // pictures under one key.
    std::stable_sort(rows.begin(), rows.end(), [&collator](const auto &A, const auto &B) {
      return collator.compare(A.first()->text(), B.first()->text()) < 0;
    });
    for (const auto &row : rows)
      group->appendRow(row);
    // Built from the stored caption, so the count is never appended to an earlier count. A group
    // with seven rows reads "ID3v1 (7 properties)".
    group->setText(group->data(kCaptionRole).toString() +
                   Format(QStringLiteral(" (%d properties)"), {group->rowCount()}));
  }
  FTree->expandAll();
}

void TTagExaminerFrame::LoadFile(const QString &FileName)
{
  auto file = std::make_unique<TVXAAudioFile>();
  // Has to precede LoadFromFile, since it sets how the load treats the ID3v2 tag.
  file->SetRawID3v2Load();
  // Thrown before the panel, the file name or the model is touched, so after a failed load the
  // frame still shows its previous file.
  if (!file->LoadFromFile(FileName))
    throw EVXAAudioFile(QStringLiteral("The file %1 cannot be read.").arg(FileName));
  FFileName = FileName;
  FPanel->setText(QStringLiteral("  ") + QFileInfo(FileName).fileName());
  // Removes the rows only; clearing the whole model would also drop the column headers set in the
  // constructor.
  FModel.removeRows(0, FModel.rowCount());

  const TVXAAbstractFile &stream = file->GetStreamInfo();
  const QFileInfo info(FileName);
  QStandardItem *audio = AddGroup(QStringLiteral("Audio Properties"));
  AddProperty(audio, QStringLiteral("Location"), info.absolutePath(), tekStream);
  AddProperty(audio, QStringLiteral("Filename"), info.fileName(), tekStream);
  AddProperty(audio, QStringLiteral("Size"), TVXAClassHelper::FormatSize(info.size(), true), tekStream);
  AddProperty(audio, QStringLiteral("Length (mm:ss)"), TVXAClassHelper::FormatDuration(false, stream.SongLength),
              tekStream);
  AddProperty(audio, QStringLiteral("Type"), stream.GetFormatName(), tekStream);
  AddProperty(audio, QStringLiteral("Bitrate"), Format(QStringLiteral("%d kbps"), {stream.Bitrate}), tekStream);
  AddProperty(audio, QStringLiteral("Bitrate Mode"),
              stream.IsVBR() ? QStringLiteral("Variable Bitrate") : QStringLiteral("Constant Bitrate"), tekStream);
  AddProperty(audio, QStringLiteral("Frequency"), Format(QStringLiteral("%d Hz"), {stream.Frequency}), tekStream);
  AddProperty(audio, QStringLiteral("Profile"), stream.Encoder, tekStream);

  // The order of these checks is the order of the groups on screen; FinishGroups sorts within
  // groups and does not move them.
  const TTagPresence tags = file->GetExistingTags();
  if (tags.ID3v1)
    addSimpleFields(*this, AddGroup(QStringLiteral("ID3v1")), file->GetID3v1Iterator(), false);
  // The version text serves twice: "3.0" makes the caption "ID3v2.3.0", and its leading 3 tells
  // addID3v2Frames to show the 2.3 ids.
  if (tags.ID3v2)
    addID3v2Frames(*this, AddGroup(QStringLiteral("ID3v2.") + file->GetID3v2VersionText()), file->GetID3v2Iterator(),
                   file->GetID3v2VersionText().startsWith(QLatin1Char('3')));
  if (tags.Lyrics3)
    addSimpleFields(*this, AddGroup(QStringLiteral("Lyrics3v2")), file->GetLyrics3Iterator(), true);
  if (tags.APEv2)
    addSimpleFields(*this, AddGroup(QStringLiteral("APEv2")), file->GetAPEv2Iterator(), false);
  if (tags.VorbisComment)
    addVorbisComments(*this, AddGroup(QStringLiteral("Vorbis Comments")), file->GetVorbisCommentIterator());
  if (tags.WMA)
    addASFAttributes(*this, AddGroup(QStringLiteral("ASF/WMA")), FileName);
  // RIFF info is looked at only when the file has no M4A tag.
  if (tags.M4A)
    addM4AAtoms(*this, AddGroup(QStringLiteral("M4A/QuickTime")), file->GetM4AIterator());
  else if (tags.RIFFInfo)
    addSimpleFields(*this, AddGroup(QStringLiteral("WAVE/RIFF")), file->GetWavIterator(), false);
  FinishGroups();
}

QStringList TTagExaminerFrame::GroupCaptions() const
{
  QStringList captions;
  for (int g = 0; g < FModel.rowCount(); ++g)
    captions << FModel.item(g)->data(kCaptionRole).toString();
  return captions;
}

// Returns the rows of a group as plain text in their sorted order, columns joined by " | ". A row
// without extended properties ends in the separator: "Artist | Name | ". An unknown caption gives
// an empty list.
QStringList TTagExaminerFrame::GroupRows(const QString &Caption) const
{
  QStringList rows;
  for (int g = 0; g < FModel.rowCount(); ++g) {
    const QStandardItem *group = FModel.item(g);
    if (group->data(kCaptionRole).toString() != Caption)
      continue;
    for (int r = 0; r < group->rowCount(); ++r)
      rows << group->child(r, 0)->text() + QStringLiteral(" | ") + group->child(r, 1)->text() + QStringLiteral(" | ") +
                  group->child(r, 2)->text();
  }
  return rows;
}

// ---- The dialog

TTagExaminerForm::TTagExaminerForm(const QString &FileName, const QString &SecondFileName, QWidget *Parent)
    : TDialogBaseForm(Parent, QStringLiteral("TagExaminerForm"))
{
  setWindowTitle(QStringLiteral("Tag Examiner"));
  TopHeaderPanel()->SetTitle(QStringLiteral("Tag Examiner"));
  TopHeaderPanel()->SetInfoCaption(
      QStringLiteral("This tool helps you to inspect the tag contents stored in your music files."));
  TopHeaderPanel()->SetExtraCaption(
      QStringLiteral("You can have two files open for examination at the same time. This is "
                     "useful for comparing tag contents of the two files."));
  // A window that is not yet visible gets its resize event only when it is shown. That matters
  // because resizeEvent uses the splitter, the toolbar and the Close button, which are created
  // further down.
  resize(900, 600);
  FSplitter = new QSplitter(this);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FFrame1 = new TTagExaminerFrame(FSplitter);
  FFrame1->setObjectName(QStringLiteral("TagExaminerFrame1"));
  FFrame2 = new TTagExaminerFrame(FSplitter);
  FFrame2->setObjectName(QStringLiteral("TagExaminerFrame2"));
  // Leaves 12 pixels on both sides, 80 above for the header and 48 below for the buttons: at 900
  // by 600 the splitter is 876 by 472. resizeEvent repeats these numbers, so both places must
  // change together.
  FSplitter->setGeometry(12, 80, width() - 24, height() - 80 - 48);
  // Scrolling the first tree moves the second, but not the other way round, so the second can be
  // shifted by itself to line up different entries. The scroll bar limits the value to its own
  // range when the second tree is shorter. FSyncing stops the handler from entering itself.
  connect(FFrame1->VST()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int Value) {
    if (FSyncing)
      return;
    FSyncing = true;
    FFrame2->VST()->verticalScrollBar()->setValue(Value);
    FSyncing = false;
  });

  auto *toolbar = new QToolBar(this);
  FToolBar = toolbar;
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  toolbar->setGeometry(12, height() - 38, 420, 28);
  QAction *open1 = toolbar->addAction(QStringLiteral("Open 1st File..."));
  open1->setObjectName(QStringLiteral("LoadFile1Action"));
  QAction *open2 = toolbar->addAction(QStringLiteral("Open 2nd File..."));
  open2->setObjectName(QStringLiteral("LoadFile2Action"));
  auto *menu = new QMenu(this);
  FExport1 = menu->addAction(QStringLiteral("Export File 1's Tags"));
  FExport1->setObjectName(QStringLiteral("ExportFile1Action"));
  FExport2 = menu->addAction(QStringLiteral("Export File 2's Tags"));
  FExport2->setObjectName(QStringLiteral("ExportFile2Action"));
  auto *exportButton = new QToolButton(toolbar);
  exportButton->setText(QStringLiteral("Export Tags"));
  exportButton->setMenu(menu);
  // A click opens the menu directly; the button has no action of its own.
  exportButton->setPopupMode(QToolButton::InstantPopup);
  toolbar->addWidget(exportButton);
  connect(open1, &QAction::triggered, this, [this] { OpenFile(FFrame1); });
  connect(open2, &QAction::triggered, this, [this] { OpenFile(FFrame2); });
  // The name is read when the action is triggered, so it is the file shown at that moment and not
  // the one the dialog was opened with.
  connect(FExport1, &QAction::triggered, this, [this] { ExportTags(FFrame1->FileName()); });
  connect(FExport2, &QAction::triggered, this, [this] { ExportTags(FFrame2->FileName()); });

  auto *close = new QPushButton(QStringLiteral("Close"), this);
  FClose = close;
  close->setObjectName(QStringLiteral("CloseButton"));
  close->setDefault(true);
  close->setGeometry(width() - 87, height() - 36, 75, 25);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  // Starts with both frames visible; LoadFiles then decides whether the second one stays.
  ShowTwoFiles();
  // An unreadable file raises an exception out of this constructor, so the dialog never appears
  // and Execute shows the message instead.
  LoadFiles(FileName, SecondFileName);
  DialogCreated();
}

void TTagExaminerForm::resizeEvent(QResizeEvent *Event)
{
  TDialogBaseForm::resizeEvent(Event);
  FSplitter->setGeometry(12, 80, width() - 24, height() - 80 - 48);
  FToolBar->move(12, height() - 38);
  FClose->move(width() - 87, height() - 36);
}

void TTagExaminerForm::ShowSingleFile()
{
  // The second frame's export action disappears with the frame, so no export is offered for a file
  // that is not on view.
  FFrame2->hide();
  FExport2->setVisible(false);
}

void TTagExaminerForm::ShowTwoFiles()
{
  FFrame2->show();
  // The second size is the remainder, so an odd width loses no pixel: 875 splits into 437 and 438.
  FSplitter->setSizes({FSplitter->width() / 2, FSplitter->width() - FSplitter->width() / 2});
  FExport2->setVisible(true);
}

void TTagExaminerForm::LoadFiles(const QString &First, const QString &Second)
{
  // A name that is empty or no longer exists is passed over without a message, and the frame keeps
  // what it had. An existing file that cannot be read raises an exception instead.
  if (!First.isEmpty() && QFileInfo::exists(First))
    FFrame1->LoadFile(First);
  if (!Second.isEmpty() && QFileInfo::exists(Second)) {
    FFrame2->LoadFile(Second);
    ShowTwoFiles();
  } else {
    ShowSingleFile();
  }
}

void TTagExaminerForm::OpenFile(TTagExaminerFrame *Frame)
{
  // The file dialog starts in the folder of the file this frame shows; text 98 supplies its file
  // filter.
  const QString file = QFileDialog::getOpenFileName(this, QString(), QFileInfo(Frame->FileName()).path(),
                                                    TLumoraTranslationEngine::GetInstance().GetMiscString(98));
  if (file.isEmpty())
    return;
  try {
    Frame->LoadFile(file);
  } catch (const std::exception &error) {
    // The dialog stays open with the frame unchanged, and the return keeps a hidden second frame
    // from appearing after a failed load.
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
    return;
  }
  // The second frame may still be hidden from a start with one file, so a successful load has to
  // reveal it.
  if (Frame == FFrame2)
    ShowTwoFiles();
}

// Writes one file per tag and returns the paths in the order ID3v2, ID3v1, Lyrics3, APEv2. If a
// save raises an exception, the files already written stay on disk and no list is returned.
QStringList TTagExaminerForm::ExportTagsTo(const QString &FileName, const QString &Folder)
{
  TVXAAudioFile file;
  file.LoadFromFile(FileName);
  const TTagPresence tags = file.GetExistingTags();
  // Only these four kinds can be exported. A file with nothing but Vorbis comments, for example,
  // gets message 269 and an empty list.
  if (!tags.ID3v2 && !tags.ID3v1 && !tags.Lyrics3 && !tags.APEv2) {
    MessageDlg(TLumoraTranslationEngine::GetInstance().GetMiscString(269), mtInformation, mbOK);
    return {};
  }
  // Only the last suffix is dropped: "song.live.mp3" gives the base "song.live" and, for its ID3v2
  // tag, "song.live.id32".
  const QString base = QDir(Folder).absoluteFilePath(QFileInfo(FileName).completeBaseName());
  QStringList written;
  if (tags.ID3v2) {
    file.TagImages().SaveID3v2TagToFile(base + QStringLiteral(".id32"));
    written << base + QStringLiteral(".id32");
  }
  if (tags.ID3v1) {
    // As stored: an ID3v1 tag is not filled from the ID3v2 values.
    file.TagImages().SaveID3v1TagToFile(base + QStringLiteral(".id31"), true, false);
    written << base + QStringLiteral(".id31");
  }
  if (tags.Lyrics3) {
    file.TagImages().SaveLyrics3TagToFile(base + QStringLiteral(".l32"));
    written << base + QStringLiteral(".l32");
  }
  if (tags.APEv2) {
    file.TagImages().SaveAPEv2TagToFile(base + QStringLiteral(".ape2"));
    written << base + QStringLiteral(".ape2");
  }
  return written;
}

void TTagExaminerForm::ExportTags(const QString &FileName)
{
  // The name is empty until the frame has loaded a file, and then there is nothing to export.
  if (FileName.isEmpty())
    return;
  TVXAFolderDialog dialog;
  dialog.SetFolder(QFileInfo(FileName).path());
  if (!dialog.Execute(this))
    return;
  // This runs from a menu action, and Qt does not support exceptions that pass through its signal
  // handling, so errors have to be caught here.
  try {
    ExportTagsTo(FileName, dialog.Folder());
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
}

void TTagExaminerForm::Execute(const QString &FileName, const QString &SecondFileName)
{
  // The block covers the constructor as well as exec, because the files are loaded during
  // construction. The form is destroyed before the handler runs, so the message is shown without
  // it.
  try {
    TTagExaminerForm form(FileName, SecondFileName);
    form.exec();
  } catch (const std::exception &error) {
    MessageDlg(QString::fromUtf8(error.what()), mtError, mbOK);
  }
}
