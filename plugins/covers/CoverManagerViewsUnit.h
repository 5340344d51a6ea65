#pragma once

// The cover manager's views: the artist tree that goes to what is typed, and the album grid's
// model, cell painter and list, which read the form's albums and hand drags and drops to it.

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QListView>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

class TCoverManagerForm;

namespace CoverManagerFormUnit_h {

inline constexpr int kCellWidth = 144, kCellHeight = 170, kThumbnail = 128;

// Typing in the artist tree goes to the first node that agrees with the typed text, ignoring case,
// over the shorter of the two; what is typed within half a second adds to the text.
class TCoverArtistTree : public QTreeView
{
public:
  using QTreeView::QTreeView;
  void keyboardSearch(const QString &Search) override;

private:
  QString FTyped;
  QElapsedTimer FTyping;
};

class TCoverAlbumModel : public QAbstractListModel
{
public:
  explicit TCoverAlbumModel(TCoverManagerForm &Form);
  int rowCount(const QModelIndex &Parent = {}) const override;
  QVariant data(const QModelIndex &Index, int Role) const override;
  Qt::ItemFlags flags(const QModelIndex &Index) const override
  {
    return QAbstractListModel::flags(Index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  }
  void Reset(const std::function<void()> &Change)
  {
    beginResetModel();
    Change();
    endResetModel();
  }

private:
  TCoverManagerForm &FForm;
};

// The thumbnail of a cell at its top, the release type in its corner, the caption below.
class TCoverAlbumDelegate : public QStyledItemDelegate
{
public:
  TCoverAlbumDelegate(TCoverManagerForm &Form, QObject *Parent) : QStyledItemDelegate(Parent), FForm(Form) {}
  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return {kCellWidth, kCellHeight}; }
  void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override;

private:
  TCoverManagerForm &FForm;
};

class TCoverAlbumListView : public QListView
{
public:
  explicit TCoverAlbumListView(TCoverManagerForm &Form);

protected:
  void startDrag(Qt::DropActions) override;
  void dragEnterEvent(QDragEnterEvent *Event) override;
  void dragMoveEvent(QDragMoveEvent *Event) override;
  void dropEvent(QDropEvent *Event) override;

private:
  TCoverManagerForm &FForm;
};

} // namespace CoverManagerFormUnit_h
