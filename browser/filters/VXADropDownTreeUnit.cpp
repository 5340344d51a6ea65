/*
 * Lets the user choose a library or volume from a tree that drops down from a combo-like control.
 * The form holds the tree, with libraries on top and volumes below them; the control paints the
 * current choice, opens the form and passes most calls on to it. The form works in one of two
 * modes: a single current entry, or check mode, where the ticked volumes count. In check mode the
 * boxes are the source and FChecked is derived from them by rebuildChecked(). Code that changes
 * many boxes sets FUpdating first and rebuilds once at the end.
 */
#include "browser/filters/VXADropDownTreeUnit.h"

#include "browser/filters/BrowserFilterSql.h"
#include "core/text/L2TranslationUnit.h"
#include "platform/AdoDataSet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QStylePainter>
#include <QTreeView>
#include <QVBoxLayout>

namespace VXADropDownTreeUnit {

constexpr int kAllVolumesMisc = 138;

QString allVolumesText()
{
  // The built-in English text stands in when the string table gives nothing.
  const QString text = GetMiscString(kAllVolumesMisc);
  return text.isEmpty() ? QStringLiteral("All Libraries and Volumes") : text;
}

} // namespace VXADropDownTreeUnit

// ============================================================================ the drop-down

TTreeDropDownForm::TTreeDropDownForm(QWidget *Parent) : TfmDropDown(Parent)
{
  setObjectName(QStringLiteral("TreeDropDownForm"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  FTree = new QTreeView(this);
  FTree->setObjectName(QStringLiteral("VST"));
  FTree->setHeaderHidden(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionMode(QAbstractItemView::SingleSelection);
  FModel = new QStandardItemModel(this);
  FTree->setModel(FModel);
  layout->addWidget(FTree);
  resize(220, 240);
  // Key presses arrive at the tree, mouse events at its viewport, so the filter has to watch both.
  FTree->viewport()->installEventFilter(this);
  FTree->installEventFilter(this);
  connect(FModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem *Entry) {
    // itemChanged also fires for the check states written below and in rebuildChecked(); without
    // this guard the handler would call itself again.
    if (FUpdating)
      return;
    FUpdating = true;
    // A library's box ticks or unticks its volumes; a volume's box sets its library's state.
    if (Entry->data(roIsLibrary).toBool() && Entry->checkState() != Qt::PartiallyChecked)
      for (int i = 0; i < Entry->rowCount(); ++i)
        Entry->child(i)->setCheckState(Entry->checkState());
    FUpdating = false;
    rebuildChecked();
  });
}

void TTreeDropDownForm::SetImages(const QList<QPixmap> &Images)
{
  FImages = Images;
  // Entries loaded before the images get their icons here; an index outside the list clears the
  // icon.
  for (QStandardItem *entry : entries()) {
    const int image = entry->data(roImage).toInt();
    entry->setIcon(image >= 0 && image < FImages.size() ? QIcon(FImages.at(image)) : QIcon());
  }
}

// Adds a library (Parent null) or a volume below its library; the model owns the new item. Its
// data is set before the row is appended, so filling it raises no itemChanged.
QStandardItem *TTreeDropDownForm::addEntry(QStandardItem *Parent, bool IsLibrary, const QString &Name, int Image,
                                           int Id)
{
  auto *entry = new QStandardItem(Name);
  entry->setData(IsLibrary, roIsLibrary);
  entry->setData(Name, roName);
  entry->setData(Image, roImage);
  entry->setData(Id, roId);
  if (Image >= 0 && Image < FImages.size())
    entry->setIcon(FImages.at(Image));
  // -1 is the id of the entry for all volumes, which gets no check box.
  if (FCheckMode && Id != -1) {
    entry->setCheckable(true);
    entry->setCheckState(Qt::Unchecked);
  }
  (Parent ? Parent : FModel->invisibleRootItem())->appendRow(entry);
  return entry;
}

void TTreeDropDownForm::LoadVolumes(TAdoConnection &Connection)
{
  TAdoDataSet rows(Connection);
  rows.Open(BrowserFilterSql::BuildLibraryVolumeListQuery());
  QList<QVariantList> list;
  for (; !rows.Eof(); rows.Next())
    list.append({rows.Field(0), rows.Field(1), rows.Field(2), rows.Field(3), rows.Field(4), rows.Field(5)});
  // The rows are copied out and the query is closed before the tree is built.
  rows.Close();
  LoadRows(list);
}

// Row layout: 0 library name, 1 volume name, 2 volume image, 3 library id, 4 volume id, 5 library
// image. The old tree goes with its selection and ticks, so callers have to restore them
// afterwards.
void TTreeDropDownForm::LoadRows(const QList<QVariantList> &Rows)
{
  FUpdating = true;
  FModel->clear();
  if (!FCheckMode)
    addEntry(nullptr, true, VXADropDownTreeUnit::allVolumesText(), -1, -1);
  QStandardItem *library = nullptr;
  QString previous;
  for (const QVariantList &row : Rows) {
    if (row.size() < 6)
      continue;
    const QString libraryName = row.at(0).toString();
    // A new library starts when the name differs from the row before, so the rows of one library
    // must be adjacent: A, A, B gives two libraries, but A, B, A would give three. The null test
    // covers a first library with an empty name, which equals the initial value of previous.
    if (!library || libraryName != previous) {
      library = addEntry(nullptr, true, libraryName, row.at(5).toInt(), row.at(3).toInt());
      previous = libraryName;
    }
    addEntry(library, false, row.at(1).toString(), row.at(2).toInt(), row.at(4).toInt());
  }
  FUpdating = false;
  rebuildChecked();
  FTree->expandAll();
  if (FModel->rowCount() > 0)
    select(FModel->item(0));
}

void TTreeDropDownForm::HideAllVolumesEntry()
{
  // Switches to check mode. Called before loading, it makes LoadRows() leave out the entry for all
  // volumes and add the boxes; called after, it does both to the existing tree. Ticks are cleared,
  // so SetCheckedVolumes() has to come later.
  FCheckMode = true;
  // The id test keeps a second call from removing a real library.
  if (FModel->rowCount() > 0 && FModel->item(0)->data(roId).toInt() == -1)
    FModel->removeRow(0);
  FUpdating = true;
  for (QStandardItem *entry : entries()) {
    entry->setCheckable(true);
    entry->setCheckState(Qt::Unchecked);
  }
  FUpdating = false;
  rebuildChecked();
}

// Flat list in tree order: each library, followed by its volumes.
QList<QStandardItem *> TTreeDropDownForm::entries() const
{
  QList<QStandardItem *> result;
  for (int i = 0; i < FModel->rowCount(); ++i) {
    QStandardItem *library = FModel->item(i);
    result << library;
    for (int j = 0; j < library->rowCount(); ++j)
      result << library->child(j);
  }
  return result;
}

// Brings the libraries' boxes and FChecked in line with the volumes' boxes. With three volumes, 0
// ticked gives an unticked library, 3 a ticked one, and 1 or 2 a partly ticked one.
void TTreeDropDownForm::rebuildChecked()
{
  // The old value is restored at the end rather than false, so a caller that has the guard on
  // keeps it.
  const bool updating = FUpdating;
  FUpdating = true;
  for (int i = 0; i < FModel->rowCount(); ++i) {
    QStandardItem *library = FModel->item(i);
    // A library without volumes has nothing to derive its state from and keeps its own box as it
    // is.
    if (!library->isCheckable() || library->rowCount() == 0)
      continue;
    int ticked = 0;
    for (int j = 0; j < library->rowCount(); ++j)
      ticked += library->child(j)->checkState() == Qt::Checked ? 1 : 0;
    library->setCheckState(ticked == 0                     ? Qt::Unchecked
                           : ticked == library->rowCount() ? Qt::Checked
                                                           : Qt::PartiallyChecked);
  }
  FUpdating = updating;
  FChecked.Clear();
  // Only volume ids are collected; a ticked library counts through its volumes.
  for (const QStandardItem *entry : entries())
    if (!entry->data(roIsLibrary).toBool() && entry->data(roId).toInt() != -1 && entry->checkState() == Qt::Checked)
      FChecked.Add(entry->data(roId).toInt());
}

void TTreeDropDownForm::CheckVolumeById(int Id)
{
  // An id that is not in the tree changes nothing. Called alone, the tick reaches FChecked through
  // itemChanged; under SetCheckedVolumes() the guard holds that back until its single rebuild.
  for (QStandardItem *entry : entries())
    if (!entry->data(roIsLibrary).toBool() && entry->data(roId).toInt() == Id) {
      entry->setCheckState(Qt::Checked);
      return;
    }
}

// Reads the comma-separated form that GetCheckedVolumes() writes. Pieces that are no number are
// skipped: "3, 7,x" ticks volumes 3 and 7. The ticks are added to those already set; ResetChoice()
// clears them.
void TTreeDropDownForm::SetCheckedVolumes(const QString &Ids)
{
  FUpdating = true;
  for (const QString &piece : Ids.split(QLatin1Char(','))) {
    bool isNumber = false;
    const int id = piece.trimmed().toInt(&isNumber);
    if (isNumber)
      CheckVolumeById(id);
  }
  FUpdating = false;
  rebuildChecked();
}

QString TTreeDropDownForm::GetCheckedVolumes() const
{
  QStringList ids;
  for (int i = 0; i < FChecked.GetCount(); ++i)
    ids << QString::number(FChecked.Get(i));
  return ids.join(QLatin1Char(','));
}

QString TTreeDropDownForm::GetCaption() const
{
  if (FCheckMode) {
    // Fully ticked libraries are listed too, ahead of their volumes: library Music with Rock and
    // Jazz both ticked reads "Filtered Volumes: Music,Rock,Jazz". A partly ticked library is left
    // out.
    QStringList names;
    for (const QStandardItem *entry : entries())
      if (entry->isCheckable() && entry->checkState() == Qt::Checked)
        names << entry->data(roName).toString();
    if (FChecked.GetCount() == 0)
      return VXADropDownTreeUnit::allVolumesText();
    // A library whose only volume is ticked is ticked as well, so the library entries must be
    // passed over to find the volume's name.
    if (FChecked.GetCount() == 1) {
      for (const QStandardItem *entry : entries())
        if (!entry->data(roIsLibrary).toBool() && entry->checkState() == Qt::Checked)
          return entry->data(roName).toString();
    }
    return QStringLiteral("Filtered Volumes: ") + names.join(QLatin1Char(','));
  }
  const QStandardItem *entry = selectedEntry();
  return entry ? entry->data(roName).toString() : QString();
}

int TTreeDropDownForm::GetImageIndex() const
{
  if (FCheckMode) {
    // An image stands for one volume; with none or several ticked, -1 makes the control paint no
    // image.
    if (FChecked.GetCount() != 1)
      return -1;
    for (const QStandardItem *entry : entries())
      if (!entry->data(roIsLibrary).toBool() && entry->checkState() == Qt::Checked)
        return entry->data(roImage).toInt();
    return -1;
  }
  const QStandardItem *entry = selectedEntry();
  return entry ? entry->data(roImage).toInt() : -1;
}

QStandardItem *TTreeDropDownForm::selectedEntry() const
{
  const QModelIndex current = FTree->currentIndex();
  return current.isValid() ? FModel->itemFromIndex(current) : nullptr;
}

void TTreeDropDownForm::select(QStandardItem *Entry)
{
  // FModel->item(0) is null for an empty tree, so callers can pass it on unchecked.
  if (!Entry)
    return;
  FTree->setCurrentIndex(Entry->index());
  FTree->scrollTo(Entry->index(), QAbstractItemView::PositionAtCenter);
}

// Together with GetSelectedVolumeId() this gives the choice as a pair: the entry for all volumes
// (-1, -1), library 4 (4, -1), volume 12 of library 4 (4, 12).
int TTreeDropDownForm::GetSelectedLibraryId() const
{
  const QStandardItem *entry = selectedEntry();
  if (!entry)
    return -1;
  if (entry->data(roIsLibrary).toBool())
    return entry->data(roId).toInt();
  return entry->parent() ? entry->parent()->data(roId).toInt() : -1;
}

int TTreeDropDownForm::GetSelectedVolumeId() const
{
  const QStandardItem *entry = selectedEntry();
  return entry && !entry->data(roIsLibrary).toBool() ? entry->data(roId).toInt() : -1;
}

void TTreeDropDownForm::SelectById(int LibraryId, int VolumeId)
{
  FLibraryId = LibraryId;
  FVolumeId = VolumeId;
  // Selects the first entry: the one for all volumes, or in check mode the first library.
  if (LibraryId == -1) {
    select(FModel->item(0));
    return;
  }
  for (int i = 0; i < FModel->rowCount(); ++i) {
    QStandardItem *library = FModel->item(i);
    if (library->data(roIsLibrary).toBool() && library->data(roId).toInt() == LibraryId) {
      // The library is selected first, so it stays the choice when the volume is not found below
      // it. An unknown library leaves the selection unchanged.
      select(library);
      if (VolumeId != -1)
        for (int j = 0; j < library->rowCount(); ++j)
          if (library->child(j)->data(roId).toInt() == VolumeId)
            select(library->child(j));
      return;
    }
  }
}

void TTreeDropDownForm::ResetChoice()
{
  if (FCheckMode) {
    // The guard turns many box changes into one rebuild.
    FUpdating = true;
    for (QStandardItem *entry : entries())
      if (entry->isCheckable())
        entry->setCheckState(Qt::Unchecked);
    FUpdating = false;
    rebuildChecked();
  } else {
    FLibraryId = -1;
    FVolumeId = -1;
  }
  select(FModel->item(0));
}

bool TTreeDropDownForm::eventFilter(QObject *Watched, QEvent *Event)
{
  if (Watched == FTree && Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && FTree->currentIndex().isValid()) {
      hide();
      return true;
    }
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonRelease) {
    // A press on an entry's check box or its expand button changes the tree and keeps it open.
    const auto *mouse = static_cast<QMouseEvent *>(Event);
    const QModelIndex at = FTree->indexAt(mouse->position().toPoint());
    if (!at.isValid())
      return false;
    // The style works out where the check box lies. It needs the entry's rectangle and the check
    // indicator flag, without which no room is reserved for a box.
    QStyleOptionViewItem option;
    option.initFrom(FTree);
    option.rect = FTree->visualRect(at);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect check = FTree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, FTree);
    const bool onCheck = FModel->itemFromIndex(at)->isCheckable() && check.contains(mouse->position().toPoint());
    // The expand button lies in the indentation, outside the entry's rectangle, so this test
    // leaves it to the tree. The hide is queued so that the tree can finish handling the release
    // first.
    if (!onCheck && option.rect.contains(mouse->position().toPoint()))
      QMetaObject::invokeMethod(
          this, [this] { hide(); }, Qt::QueuedConnection);
  }
  if (Watched == FTree->viewport() && Event->type() == QEvent::MouseButtonDblClick) {
    if (FTree->currentIndex().isValid())
      hide();
  }
  return TfmDropDown::eventFilter(Watched, Event);
}

// ============================================================================ the control

TVXADropDownTree::TVXADropDownTree(QWidget *Parent) : QWidget(Parent), FForm(new TTreeDropDownForm(this))
{
  setObjectName(QStringLiteral("VXATreeCombo"));
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  FForm->hide();
}

TVXADropDownTree::~TVXADropDownTree() = default;

QSize TVXADropDownTree::sizeHint() const { return QSize(160, 23); }

void TVXADropDownTree::HideAllVolumesEntry()
{
  FForm->HideAllVolumesEntry();
  update();
}

void TVXADropDownTree::LoadVolumes(TAdoConnection &Connection)
{
  // The images go first, so that the entries get their icons as they are added.
  FForm->SetImages(FImages);
  FForm->LoadVolumes(Connection);
  update();
}

void TVXADropDownTree::SetCheckedVolumes(const QString &Ids)
{
  FForm->SetCheckedVolumes(Ids);
  update();
}

QString TVXADropDownTree::GetCheckedVolumes() const { return FForm->GetCheckedVolumes(); }

// Empty outside check mode or with nothing ticked, which means no restriction. Volume 3 alone
// gives "(tblVolumes.Volume_ID=3)"; 3 and 7 give "((tblVolumes.Volume_ID=3) OR
// (tblVolumes.Volume_ID=7))", where the outer brackets hold the OR together when the caller adds
// an AND.
QString TVXADropDownTree::GetVolumeFilterSQL() const
{
  const TIntegerList &ids = FForm->CheckedVolumes();
  if (!FForm->CheckMode() || ids.GetCount() == 0)
    return {};
  QStringList terms;
  for (int i = 0; i < ids.GetCount(); ++i)
    terms << QStringLiteral("(tblVolumes.Volume_ID=%1)").arg(ids.Get(i));
  const QString joined = terms.join(QStringLiteral(" OR "));
  return terms.size() > 1 ? QLatin1Char('(') + joined + QLatin1Char(')') : joined;
}

int TVXADropDownTree::GetSelectedLibraryId() const { return FForm->GetSelectedLibraryId(); }
int TVXADropDownTree::GetSelectedVolumeId() const { return FForm->GetSelectedVolumeId(); }
QString TVXADropDownTree::GetCaption() const { return FForm->GetCaption(); }

void TVXADropDownTree::SelectById(int LibraryId, int VolumeId)
{
  FForm->SelectById(LibraryId, VolumeId);
  update();
}

void TVXADropDownTree::ResetChoice()
{
  FForm->ResetChoice();
  update();
}

void TVXADropDownTree::DropDown()
{
  // A call that arrives while the form's DropDown() is still running is ignored.
  if (FBusy)
    return;
  FBusy = true;
  FForm->SetImages(FImages);
  FForm->SetSizable(false);
  FForm->SetAnimateDropDown(false);
  const QPoint at = mapToGlobal(QPoint(0, height()));
  // The control's width is passed for the first opening only; later ones pass -1.
  const int width = FOpened ? -1 : this->width();
  FOpened = true;
  try {
    FForm->DropDown(window(), at.x(), at.y(), width, -1);
  } catch (...) {
    // Without this an exception would leave the control busy and it would not open again.
    FBusy = false;
    throw;
  }
  FBusy = false;
  update();
  // Emitted after each completed drop-down, even when the choice is the same as before.
  emit ChoiceChanged();
}

void TVXADropDownTree::SetDown(bool Value)
{
  if (FDown == Value)
    return;
  if (!Value && FGroupIndex != 0 && !FAllowAllUp)
    return; // one of a group stays down
  FDown = Value;
  if (FDown)
    releaseGroup();
  update();
}

void TVXADropDownTree::SetAllowAllUp(bool Value)
{
  FAllowAllUp = Value;
  if (FGroupIndex == 0 || !parentWidget())
    return;
  // The siblings' fields are written directly; calling their setter would come back to this one
  // without end.
  for (TVXADropDownTree *other : parentWidget()->findChildren<TVXADropDownTree *>(Qt::FindDirectChildrenOnly))
    if (other != this && other->FGroupIndex == FGroupIndex)
      other->FAllowAllUp = Value;
}

void TVXADropDownTree::releaseGroup()
{
  if (FGroupIndex == 0 || !parentWidget())
    return;
  // The group consists of direct children of the same parent with the same index. FDown is cleared
  // directly because SetDown(false) refuses to lift a group member unless FAllowAllUp is set.
  for (TVXADropDownTree *other : parentWidget()->findChildren<TVXADropDownTree *>(Qt::FindDirectChildrenOnly))
    if (other != this && other->FGroupIndex == FGroupIndex && other->FDown) {
      other->FDown = false;
      other->update();
    }
}

void TVXADropDownTree::SetPicture(const QPixmap &Picture)
{
  FPicture = Picture;
  // Takes the picture's width and a quarter of its height: 160 by 92 gives 160 by 23. A null
  // picture leaves the size alone.
  if (!Picture.isNull())
    resize(Picture.width(), Picture.height() / 4);
  update();
}

void TVXADropDownTree::paintEvent(QPaintEvent *)
{
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  option.initFrom(this);
  option.editable = false;
  option.frame = true;
  if (FHot)
    option.state |= QStyle::State_MouseOver;
  if (FPressed || FDown)
    option.state |= QStyle::State_Sunken;
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (FForm->Model()->rowCount() == 0)
    return;
  const int image = FForm->GetImageIndex();
  if (image >= 0 && image < FImages.size())
    painter.drawPixmap(4, 3, FImages.at(image).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  // 24 pixels on the left are kept for the image and 22 on the right for the arrow, so a width of
  // 160 leaves 114 for the text. Below 46 the width stays at 0 instead of going negative.
  const QRect text(24, 0, std::max(0, width() - 24 - 22), height());
  const QString caption = fontMetrics().elidedText(GetCaption(), Qt::ElideRight, text.width());
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void TVXADropDownTree::mousePressEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton || !isEnabled())
    return;
  FPressed = true;
  update();
}

void TVXADropDownTree::mouseReleaseEvent(QMouseEvent *Event)
{
  if (Event->button() != Qt::LeftButton || !FPressed)
    return;
  FPressed = false;
  // A two-state control toggles; otherwise a group member goes down. This happens even when the
  // mouse was released outside, while the list opens only for a release inside.
  if (FTwoState || FGroupIndex != 0)
    SetDown(FTwoState ? !FDown : true);
  update();
  if (rect().contains(Event->position().toPoint()))
    DropDown();
}

void TVXADropDownTree::mouseDoubleClickEvent(QMouseEvent *Event)
{
  if (FDown)
    emit DoubleClicked();
  // QWidget's handler passes a double click on to mousePressEvent(), so the release that follows
  // counts as a normal click.
  QWidget::mouseDoubleClickEvent(Event);
}

void TVXADropDownTree::enterEvent(QEnterEvent *Event)
{
  FHot = true;
  update();
  QWidget::enterEvent(Event);
}

void TVXADropDownTree::leaveEvent(QEvent *Event)
{
  // paintEvent() draws the mouse-over look from this flag, hence the repaint.
  FHot = false;
  update();
  QWidget::leaveEvent(Event);
}
