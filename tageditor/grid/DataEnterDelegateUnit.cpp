/*
 * Gives each grid cell an editor that suits its column's kind and carries the value between cell
 * and editor. createEditor() chooses by kind and remembers the widget in FEditor, setEditorData()
 * fills it, and setModelData() writes it back, both telling the editors apart by their class. Keys
 * that end an edit are not acted on at once: eventFilter() posts a request to the grid frame.
 * EndEdit() and CancelEdit() work on FEditor from outside and do nothing when it is null. Painting
 * leaves room for a cell button and draws it last.
 */
#include "tageditor/grid/DataEnterDelegateUnit.h"

#include "core/text/L2ValueListsUnit.h"
#include "core/app/LumoraSessionUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tageditor/grid/DataEnterFrameToolsUnit.h"
#include "tageditor/grid/DataEnterFrameUnit.h"
#include "tageditor/grid/VTEditorsUnit.h"
#include "ui/trees/VXATreeHelperUnit.h"
#include "ui/trees/VirtualButtonTree.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QSpinBox>

namespace DataEnterDelegate {

using H = TVXAClassHelper;

} // namespace DataEnterDelegate

using namespace DataEnterDelegate;

QWidget *TDataEnterDelegate::createEditor(QWidget *Parent, const QStyleOptionViewItem &, const QModelIndex &Index) const
{
  const auto *model = qobject_cast<const TDataEnterModel *>(Index.model());
  // The index must come straight from a TDataEnterModel; with another model the cast gives null
  // and the column counts as ckOther.
  const quint8 kind = model ? model->ColumnKind(Index.column()) : quint8(ckOther);
  QWidget *editor = nullptr;
  if (TDataEnterModel::IsComboKind(kind)) {
    auto *combo = new QComboBox(Parent);
    QStringList captions;
    switch (kind) {
    case ckRating:
      // Eleven entries, the first one blank for no rating. The position in the list is the step,
      // not the value the cell stores; setEditorData() and setModelData() convert between them.
      for (int step = 0; step <= 10; ++step)
        captions << (step == 0 ? QString() : TDataEnterModel::StarsText(step));
      break;
    case ckQuality:
      for (int code = 0; code <= 5; ++code)
        captions << TQualityTypeFields::GetQualityText(code, code == 0);
      break;
    case ckReleaseType: {
      const TReleaseTypeFields types;
      for (int code = 0; code < types.Count(); ++code)
        captions << types.GetText(code);
      break;
    }
    default: {
      const TObscureTypeFields levels;
      for (int level = 0; level < levels.Count(); ++level)
        captions << (level == 0 ? QString() : levels.GetText(level));
      break;
    }
    }
    combo->addItems(captions);
    editor = combo;
  } else if (kind == ckNumber) {
    auto *spin = new QSpinBox(Parent);
    spin->setRange(0, std::numeric_limits<int>::max());
    // Shown in place of the minimum, so that 0 looks blank. It has to be a space, because an empty
    // text would turn the feature off and show 0.
    spin->setSpecialValueText(QStringLiteral(" "));
    editor = spin;
  } else if (kind == ckText) {
    TLumoraSession *session = TLumoraSession::GetSession();
    // The model cannot be null here, since without one the kind is ckOther.
    editor = new VTEditors::TStringEditLink(model->Columns().at(Index.column()).FieldId,
                                            session && session->UsePreviousData(), Parent);
  } else if (kind == ckLength) {
    editor = new VTEditors::TTimeEditLink(Parent);
  }
  FEditor = editor;
  if (editor)
    emit EditorOpened(editor);
  return editor;
}

void TDataEnterDelegate::destroyEditor(QWidget *Editor, const QModelIndex &Index) const
{
  // Only the remembered editor clears the pointer: one that is destroyed after another has opened
  // must not make the delegate forget the newer one.
  if (Editor == FEditor) {
    FEditor = nullptr;
    emit EditorClosed();
  }
  QStyledItemDelegate::destroyEditor(Editor, Index);
}

void TDataEnterDelegate::setEditorData(QWidget *Editor, const QModelIndex &Index) const
{
  const auto *model = qobject_cast<const TDataEnterModel *>(Index.model());
  const quint8 kind = model ? model->ColumnKind(Index.column()) : quint8(ckOther);
  const QVariant cell = Index.data(Qt::EditRole);
  if (auto *text = qobject_cast<VTEditors::TStringEditLink *>(Editor)) {
    text->setEditText(cell.toString());
  } else if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
    int position = cell.toInt();
    // Ratings and obscurity levels are stored as a byte value and need converting to a list
    // position; quality and release type are stored as the position itself, so quality 4 selects
    // entry 4.
    if (kind == ckRating || kind == ckObscure)
      position = H::ByteToRatingValue(static_cast<quint8>(position));
    // A value outside the list falls back to the first entry: a quality of 9 in a list of 0 to 5
    // selects entry 0.
    combo->setCurrentIndex(position >= 0 && position < combo->count() ? position : 0);
  } else if (auto *spin = qobject_cast<QSpinBox *>(Editor)) {
    spin->setValue(std::max(0, cell.toInt()));
  } else if (auto *length = qobject_cast<VTEditors::TTimeEditLink *>(Editor)) {
    length->SetSeconds(cell.toInt());
  }
}

void TDataEnterDelegate::setModelData(QWidget *Editor, QAbstractItemModel *Model, const QModelIndex &Index) const
{
  const auto *model = qobject_cast<const TDataEnterModel *>(Index.model());
  const quint8 kind = model ? model->ColumnKind(Index.column()) : quint8(ckOther);
  if (auto *text = qobject_cast<VTEditors::TStringEditLink *>(Editor)) {
    // What the user typed passes the capitalizer when it is on; a text confirmed as it was loaded
    // stays as it is.
    const QString typed = text->currentText();
    if (typed == Index.data(Qt::EditRole).toString())
      return;
    // The delegate's parent has to be the grid frame for the text to be corrected; with another
    // parent it is stored as typed.
    const auto *frame = qobject_cast<const TDataEnterFrame *>(parent());
    Model->setData(Index, frame ? frame->Tools().CorrectedText(typed) : typed, Qt::EditRole);
  } else if (auto *combo = qobject_cast<QComboBox *>(Editor)) {
    const int position = combo->currentIndex();
    // Reverses the conversion in setEditorData(), so the two conditions have to name the same
    // kinds.
    const int value = kind == ckRating || kind == ckObscure ? H::RatingToByteValue(position) : position;
    Model->setData(Index, value, Qt::EditRole);
  } else if (auto *spin = qobject_cast<QSpinBox *>(Editor)) {
    Model->setData(Index, spin->value(), Qt::EditRole);
  } else if (auto *length = qobject_cast<VTEditors::TTimeEditLink *>(Editor)) {
    // A length the mask cannot show whole (99 hours or more) stays unless the user changed it.
    if (length->isModified())
      Model->setData(Index, length->Seconds(), Qt::EditRole);
  }
}

bool TDataEnterDelegate::eventFilter(QObject *Editor, QEvent *Event)
{
  if (Event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(Event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // The grid frame ends the edit once this key's handling is over.
    QObject *frame = Editor;
    // The frame is found by its object name among the editor's parents. If that name changes, the
    // keys below fall through to the standard delegate handling.
    while (frame && frame->objectName() != QLatin1String("DataEnterFrame"))
      frame = frame->parent();
    auto *combo = qobject_cast<QComboBox *>(Editor);
    if (frame && (enter || key->key() == Qt::Key_Escape)) {
      // An open list takes Enter and Escape for itself.
      if (combo && combo->view()->isVisible())
        return QStyledItemDelegate::eventFilter(Editor, Event);
      // Ctrl is tested before Shift, so Ctrl+Shift+Enter stays on the row.
      const int move = !enter                                     ? -1
                       : (key->modifiers() & Qt::ControlModifier) ? 0
                       : (key->modifiers() & Qt::ShiftModifier)   ? 2
                                                                  : 1;
      // The event queue takes ownership of the event and deletes it. Returning true keeps the
      // standard delegate from handling the same key as well.
      QCoreApplication::postEvent(frame, new TDataEnterEditEvent(move));
      return true;
    }
    // Up and Down in the length editor end the edit and move to the row above or below; lists
    // and spin editors keep them to change their value.
    if (frame && qobject_cast<VTEditors::TTimeEditLink *>(Editor) &&
        (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
      QCoreApplication::postEvent(frame, new TDataEnterEditEvent(key->key() == Qt::Key_Down ? 1 : 2));
      return true;
    }
    // Delete in a picture list picks its empty first entry.
    if (combo && !combo->isEditable() && key->key() == Qt::Key_Delete)
      combo->setCurrentIndex(0);
  }
  return QStyledItemDelegate::eventFilter(Editor, Event);
}

void TDataEnterDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
  // The text of a cell with a button stops short of it.
  const auto *frame = qobject_cast<const TDataEnterFrame *>(parent());
  // The option is const and its full rectangle is still needed for the button, so the text gets a
  // copy: a cell whose right edge is at 200 has its text end at 177.
  QStyleOptionViewItem text = Option;
  if (frame && frame->HasArtistsButton(Index))
    text.rect.setRight(Option.rect.right() - 23);
  QStyledItemDelegate::paint(Painter, text, Index);
  if (auto *tree = qobject_cast<const TVirtualButtonTree *>(Option.widget))
    tree->PaintButton(*Painter, Index, Option.rect);
}

void TDataEnterDelegate::initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const
{
  // The base class fills the option first; called later, it could overwrite the size set below.
  QStyledItemDelegate::initStyleOption(Option, Index);
  if (const QVariant picture = Index.data(Qt::DecorationRole); picture.canConvert<QPixmap>())
    if (const QPixmap pixmap = picture.value<QPixmap>(); !pixmap.isNull())
      Option->decorationSize = pixmap.deviceIndependentSize().toSize();
}

void TDataEnterDelegate::CancelEdit()
{
  // Without commitData the view does not call setModelData(). FEditor is left for destroyEditor()
  // to clear, which also announces the closing.
  if (QWidget *editor = FEditor)
    emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void TDataEnterDelegate::EndEdit()
{
  // The local copy is needed because closing can reach destroyEditor(), which sets FEditor to
  // null. The commit has to come first, while the editor still holds its value; clearing the
  // pointer afterwards makes a second call do nothing.
  if (QWidget *editor = FEditor) {
    emit commitData(editor);
    emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    FEditor = nullptr;
  }
}
