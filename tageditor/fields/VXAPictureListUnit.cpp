/*
 * Keeps a list of picture files with thumbnail, type and description, fed by dialogs, by dropped
 * bitmaps and by AddPicture. Each row is a TPictureNode that holds its own TPictureTagItem, and
 * the delegate draws from that item, not from column texts. A new row goes in through appendNode,
 * then loadPictureFile fills in size and thumbnail, and a row whose file fails to load is deleted
 * again. A dropped bitmap is first written to a temporary file, since a row refers to its picture
 * by file name. State compares the file names with the snapshot and the row count with
 * FRememberedCount.
 */
#include "tageditor/fields/VXAPictureListUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "core/text/L2ValueListsUnit.h"
#include "platform/MessageBoxService.h"
#include "platform/Paths.h"
#include "tageditor/fields/APICEditFormUnit.h"
#include "ui/dragdrop/EnumFormatUnit.h"
#include "ui/look/LumoraStyleManagerUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUuid>

#include <cmath>

namespace {

// 64 pixels of thumbnail with 2 above and 2 below; paint offsets the image by the same 2.
constexpr int kNodeHeight = 68;
constexpr int kThumbnail = 64;

class TPictureNode : public QTreeWidgetItem
{
public:
  using QTreeWidgetItem::QTreeWidgetItem;
  TPictureTagItem Picture;
};

// The cast is unchecked. It holds because rows are created in appendNode as TPictureNode; a plain
// QTreeWidgetItem put into this tree would be read as a picture it does not have.
TPictureNode *nodeOf(QTreeWidgetItem *Item) { return static_cast<TPictureNode *>(Item); }

// Draws the thumbnail and the four lines of text of a picture.
class TPictureDelegate : public QStyledItemDelegate
{
public:
  TPictureDelegate(QTreeWidget *Tree) : QStyledItemDelegate(Tree), FTree(Tree) {}

  QSize sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    return {QStyledItemDelegate::sizeHint(Option, Index).width(), kNodeHeight};
  }

  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
  {
    // The base class draws first, so background, selection and check box lie under what follows.
    QStyledItemDelegate::paint(Painter, Option, Index);
    // The model row serves as the top-level index, which holds as long as rows have no children.
    const TPictureTagItem &picture = nodeOf(FTree->topLevelItem(Index.row()))->Picture;
    const QRect cell = Option.rect;
    if (Index.column() == 1) {
      Painter->drawImage(cell.topLeft() + QPoint(2, 2), picture.Thumbnail);
      return;
    }
    if (Index.column() != 2)
      return;
    const bool selected = Option.state & QStyle::State_Selected;
    Painter->save();
    // One line of pixels per palette entry runs down from the top of the cell. A selected cell
    // skips this so that the highlight stays visible.
    if (!selected) {
      const TLumoraStyleManager &styles = GetLumoraStyleManager();
      for (int i = 0; i < styles.PaletteCount; ++i) {
        Painter->setPen(ToQColor(styles.GetPaletteColor(i)));
        Painter->drawLine(cell.left(), cell.top() + i, cell.right(), cell.top() + i);
      }
    }
    Painter->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    // Top and Bottom are pixel offsets from the top of the cell; the last band ends at 66, inside
    // the row height of 68. A picture type at or beyond the count of the type list gives an empty
    // second line instead of a lookup.
    const struct
    {
      int Top, Bottom;
      QString Text;
      bool Bold;
    } lines[] = {
        {0, 18, picture.Description.isEmpty() ? QStringLiteral("<No Description>") : picture.Description, true},
        {18, 36,
         TPictureTypeList().Count() > picture.PictureType ? TPictureTypeList().GetText(picture.PictureType) : QString(),
         false},
        {36, 50, QStringLiteral("Width: %1").arg(picture.Width), false},
        {50, 66, QStringLiteral("Height: %1").arg(picture.Height), false},
    };
    for (const auto &line : lines) {
      // Bold text is wider, so the weight is set before the metrics for the elision are taken.
      font.setBold(line.Bold);
      Painter->setFont(font);
      const QRect band(cell.left() + 4, cell.top() + line.Top, cell.width() - 4, line.Bottom - line.Top);
      Painter->drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(font).elidedText(line.Text, Qt::ElideRight, band.width()));
    }
    Painter->restore();
  }

private:
  QTreeWidget *FTree;
};

} // namespace

// Small pictures keep their size; others get 64 on the longer side and a rounded, proportional
// shorter side. 1920 x 1080 gives 64 x 36 (1080 * 64 / 1920), 600 x 800 gives 48 x 64, and a large
// square takes the last branch to 64 x 64.
QSize TVXAPictureList::ThumbnailSize(QSize Size)
{
  if (Size.width() <= kThumbnail && Size.height() <= kThumbnail)
    return Size;
  if (Size.width() > Size.height())
    return {kThumbnail, int(std::lround(double(Size.height()) * kThumbnail / Size.width()))};
  return {int(std::lround(double(Size.width()) * kThumbnail / Size.height())), kThumbnail};
}

TVXAPictureList::TVXAPictureList(QWidget *Parent) : TVXAListControl(Parent)
{
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  FTree->setColumnCount(3);
  FTree->setHeaderLabels({QStringLiteral("*"), texts.GetMiscString(315), texts.GetMiscString(316)});
  FTree->header()->resizeSection(0, 18);
  FTree->header()->resizeSection(1, 68);
  FTree->header()->setSectionResizeMode(0, QHeaderView::Fixed);
  FTree->header()->setSectionResizeMode(1, QHeaderView::Fixed);
  FTree->header()->setStretchLastSection(true);
  FTree->setUniformRowHeights(true);
  FTree->setItemDelegate(new TPictureDelegate(FTree));
  FTree->setAcceptDrops(true);
  FTree->viewport()->setAcceptDrops(true);
  connect(FTree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateStateColor(); });
  UpdateStateColor();
}

TVXAPictureList::~TVXAPictureList() = default;

// The pointer leads into the row itself and dies with it, so it must not be kept across a removal.
TPictureTagItem *TVXAPictureList::Item(int Row) const
{
  return Row >= 0 && Row < RowCount() ? &nodeOf(FTree->topLevelItem(Row))->Picture : nullptr;
}

TPictureTagItem *TVXAPictureList::GetFocusedItem() const
{
  return FTree->currentItem() ? &nodeOf(FTree->currentItem())->Picture : nullptr;
}

TPictureTagItem *TVXAPictureList::CurrentPicture() const
{
  return CurrentItem() ? &nodeOf(CurrentItem())->Picture : nullptr;
}

// Row must lie in 0 to RowCount() - 1; the range check of Item is not made here.
bool TVXAPictureList::IsTicked(int Row) const { return FTree->topLevelItem(Row)->checkState(0) == Qt::Checked; }
void TVXAPictureList::SetTicked(int Row, bool Value)
{
  FTree->topLevelItem(Row)->setCheckState(0, Value ? Qt::Checked : Qt::Unchecked);
}

QTreeWidgetItem *TVXAPictureList::appendNode(const QString &Description, const QString &FileName, quint8 PictureType)
{
  // Filled before the tree sees it: the tree's notifications read the picture.
  auto *node = new TPictureNode;
  node->setCheckState(0, Qt::Unchecked);
  node->setSizeHint(0, QSize(18, kNodeHeight));
  node->Picture.Description = Description;
  node->Picture.FileName = FileName;
  node->Picture.PictureType = PictureType;
  FTree->addTopLevelItem(node);
  return node;
}

// Fills in size and thumbnail alone, and touches Item after the checks have passed, so a failure
// leaves it as it was. Description, file name and type are the caller's part.
bool TVXAPictureList::loadPictureFile(TPictureTagItem &Item, const QString &FileName)
{
  QImageReader reader(FileName);
  // The content decides the format, so a PNG file named .jpg still loads.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) {
    MessageDlg(QStringLiteral("Unable to add picture.\rError: ") + reader.errorString(), mtError, mbOK);
    return false;
  }
  // Refused without a message when both sides are 4 pixels or less: 4 x 4 is turned down, 5 x 1 is
  // taken.
  if (image.width() <= 4 && image.height() <= 4)
    return false;
  Item.Width = image.width();
  Item.Height = image.height();
  const QSize thumbnail = ThumbnailSize(image.size());
  Item.Thumbnail =
      thumbnail == image.size() ? image : image.scaled(thumbnail, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return true;
}

bool TVXAPictureList::AddPicture(const QString &Description, const QString &FileName, quint8 PictureType)
{
  // Type and description together form the key: "Cover" and "cover" clash under the same type, but
  // may stand side by side under types 3 and 4.
  for (int i = 0; i < RowCount(); ++i)
    if (Item(i)->PictureType == PictureType && Item(i)->Description.compare(Description, Qt::CaseInsensitive) == 0)
      return false;
  QTreeWidgetItem *node = appendNode(Description, FileName, PictureType);
  const bool added = loadPictureFile(nodeOf(node)->Picture, FileName);
  if (!added)
    deleteRow(node);
  // Reached after a failed load too, when deleteRow has already brought the count back. With the
  // count in step, an added picture shows up in State through its file name in Content.
  FRememberedCount = RowCount();
  UpdateStateColor();
  return added;
}

void TVXAPictureList::AddPictureDialog()
{
  quint8 type = 3;
  QString file, description;
  if (TAPICEditForm::Execute(false, GetDescriptions(), type, file, description, FFileOnly, this) == 1) {
    QTreeWidgetItem *node = appendNode(description, file, type);
    if (!loadPictureFile(nodeOf(node)->Picture, file))
      deleteRow(node);
  }
  FTree->viewport()->update();
  UpdateStateColor();
}

void TVXAPictureList::EditPictureDialog()
{
  TPictureTagItem *picture = GetFocusedItem();
  if (!picture)
    return;
  quint8 type = picture->PictureType;
  QString file = picture->FileName, description = picture->Description;
  if (TAPICEditForm::Execute(true, GetDescriptions(), type, file, description, FFileOnly, this) == 1) {
    // Loading into a copy keeps the row whole: when the chosen file cannot be used, the old
    // picture and its texts all stay.
    TPictureTagItem loaded = *picture;
    if (loadPictureFile(loaded, file)) {
      loaded.Description = description;
      loaded.FileName = file;
      loaded.PictureType = type;
      *picture = loaded;
    }
  }
  // The picture is a plain member of the row, not item data the tree watches, so the tree must be
  // told to draw again.
  FTree->viewport()->update();
  UpdateStateColor();
}

void TVXAPictureList::RemoveSelected()
{
  QTreeWidgetItem *focused = FTree->currentItem();
  // The tick of the focused row decides for the whole selection: ticked, nothing is removed;
  // unticked, every selected row goes.
  if (!focused || focused->checkState(0) == Qt::Checked)
    return;
  removeSelected();
}

void TVXAPictureList::DropUncheckedPictures()
{
  if (Locked())
    return;
  // From the end, since deleting row 1 moves row 2 into its place and a forward loop would pass
  // over it.
  for (int i = RowCount() - 1; i >= 0; --i)
    if (!IsTicked(i))
      deleteRow(FTree->topLevelItem(i));
  UpdateStateColor();
}

QString TVXAPictureList::GetDescriptions() const
{
  QStringList descriptions;
  for (int i = 0; i < RowCount(); ++i)
    descriptions << Item(i)->Description;
  return descriptions.join(QStringLiteral("\r\n"));
}

// Each name ends in CR LF, the last one too, and an empty list gives an empty string. The rows'
// order is part of the result, and so of what State compares.
QString TVXAPictureList::Content() const
{
  QString content;
  for (int i = 0; i < RowCount(); ++i)
    content += Item(i)->FileName + QStringLiteral("\r\n");
  return content;
}

bool TVXAPictureList::State() const { return Content() != FSnapshot || RowCount() != FRememberedCount; }

bool TVXAPictureList::DropData(const QMimeData *Data)
{
  TEnumFormats formats(Data);
  const QImage bitmap = formats.GetAnyBitmap();
  if (bitmap.isNull())
    return false;
  const QString folder = L2Global() ? L2Global()->GetTempFolder() : LumoraPaths::PrivateTempFolder();
  // A new UUID per drop keeps the files of earlier pictures, which their rows still refer to, from
  // being overwritten.
  const QString file = QStringLiteral("%1%2.%3").arg(folder, QUuid::createUuid().toString(QUuid::WithBraces).toUpper(),
                                                     QStringLiteral("bmp"));
  if (!bitmap.save(file, "BMP")) {
    MessageDlg(QStringLiteral("Unable to add picture.\rError: the file %1 could not be written.").arg(file), mtError,
               mbOK);
    return false;
  }
  const QStringList files = formats.HasFiles() ? formats.GetFiles() : QStringList();
  // The first file of the drop lends its name as description; without files it stays empty. As the
  // type is 0 each time, a second bitmap without files is refused by AddPicture while the first is
  // still listed that way.
  const QString description = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
  // After a refusal no row refers to the file, so it is removed here. After success it must stay
  // on disk, because the row holds just its name.
  if (!AddPicture(description, file, 0)) {
    QFile::remove(file);
    return false;
  }
  return true;
}

bool TVXAPictureList::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree->viewport()) {
    if (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove) {
      // QDragEnterEvent and QDragMoveEvent both derive from QDropEvent, so one cast serves them.
      // Returning true keeps the tree's own drag handling from answering as well.
      static_cast<QDropEvent *>(Event)->acceptProposedAction();
      return true;
    }
    if (Event->type() == QEvent::Drop) {
      auto *drop = static_cast<QDropEvent *>(Event);
      DropData(drop->mimeData());
      drop->acceptProposedAction();
      return true;
    }
  }
  return TVXAListControl::eventFilter(Watched, Event);
}

// True makes the event filter stop the key, so the tree does not act on it a second time. Ctrl+A
// counts without further modifiers; with Shift added it goes on to the tree.
bool TVXAPictureList::listKey(QKeyEvent *Event)
{
  if (Event->key() == Qt::Key_Insert)
    AddPictureDialog();
  else if (Event->key() == Qt::Key_Delete)
    RemoveSelected();
  else if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier)
    FTree->selectAll();
  else
    return false;
  return true;
}

void TVXAPictureList::listDoubleClick(QTreeWidgetItem *Item)
{
  if (Item) {
    // EditPictureDialog works on the focused row, so the clicked row has to become the current one
    // first.
    FTree->setCurrentItem(Item);
    EditPictureDialog();
  } else {
    AddPictureDialog();
  }
}
