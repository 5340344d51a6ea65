#pragma once

#include <QPixmap>

// Column templates of the grid tag editor: an XML file listing the grid's column ids in order with
// their widths and whether they are shown.
//
//   <template id="#lumora_custom_items" description="Default Template" version="2.3">
//     <column name="cn_artist" displayname="Artist" width="130" visible="1"/>
//   </template>

#include <QList>
#include <QString>

// The template kinds of the grid's hosts.
enum TGridTemplateKind : quint8 {
  gtkCustomItems = 9,
  gtkAudioCDItems = 10,
  gtkSpreadsheet = 11,
  gtkSubtracks = 14,
  gtkCDRip = 16,
};

struct TGridColumn
{
  QString FieldId; // "cn_artist"
  int Width = 217;
  bool Shown = true;
};

class TFieldEditorTemplateManager
{
public:
  static QString GetTemplateId(quint8 Kind);
  // The built-in default of a kind (its resource name), empty for a kind without one.
  static QString DefaultResource(quint8 Kind);
  // A template that is missing, unreadable or of another kind is replaced by the kind's default.
  static void EnsureTemplate(const QString &FileName, quint8 Kind);
  // Brings a template of an earlier version ("1" to "2.2") to "2.3": columns of fields that are
  // gone are dropped, columns of newer fields are added hidden at the end.
  static void UpgradeTemplate(const QString &FileName, quint8 Kind);
  // The columns of the template, after EnsureTemplate and UpgradeTemplate. A width that is no number reads as 50.
  static QList<TGridColumn> LoadTemplate(const QString &FileName, quint8 Kind);
  // Writes the columns as the template of Kind; Columns come in display order, the shown ones
  // first. False when the file could not be written.
  static bool SaveColumns(const QString &FileName, const QList<TGridColumn> &Columns, quint8 Kind);

  // The English caption of a column id ("Artist" for "cn_artist"); empty for an unknown id.
  static QString ColumnCaption(const QString &FieldId);
  // The picture a column id's header shows: its index among the header pictures, -1 for none,
  // and the picture itself (null for none).
  static int ColumnIconIndex(const QString &FieldId);
  static QPixmap ColumnIcon(const QString &FieldId);

private:
  static bool writeTemplate(const QString &FileName, const QString &Id, const QString &Description,
                            const QList<TGridColumn> &Columns);
};
