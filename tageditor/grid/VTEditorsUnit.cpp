#include "tageditor/grid/VTEditorsUnit.h"

#include "core/journal/LoggerUnit.h"
#include "core/files/VXAClassHelperUnit.h"
#include "tageditor/fields/ComboContentManagerUnit.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QScrollBar>

#include <algorithm>

namespace VTEditors {

TStringEditLink::TStringEditLink(const QString &FieldId, bool UsePrevious, QWidget *Parent)
    : QComboBox(Parent), FFieldId(FieldId)
{
  setObjectName(QStringLiteral("StringEditLink"));
  setEditable(true);
  // The list is the field's, not a history of this edit.
  setInsertPolicy(QComboBox::NoInsert);
  setFrame(false);
  if (!UsePrevious)
    return;
  QStringList values;
  try {
    GetContentCache().GetContent(FieldId, values);
  } catch (const std::exception &Error) {
    LogMessage(QStringLiteral("Tag editor: the values used before could not be read: ") +
                   QString::fromUtf8(Error.what()),
               llError);
  }
  addItems(values);
  // Typing completes from the list whatever the letter case, as the list compares.
  completer()->setCaseSensitivity(Qt::CaseInsensitive);
  setCurrentIndex(-1);
}

void TStringEditLink::showPopup()
{
  QAbstractItemView *list = view();
  const int wanted =
      list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth() + 8;
  list->setMinimumWidth(std::max(width(), wanted));
  QComboBox::showPopup();
}

TTimeEditLink::TTimeEditLink(QWidget *Parent) : QLineEdit(Parent)
{
  setObjectName(QStringLiteral("TimeEditLink"));
  setFrame(false);
  // Two digits each for hours, minutes and seconds; an empty place reads as 0.
  setInputMask(QStringLiteral("99:99:99;0"));
}

void TTimeEditLink::SetSeconds(int Seconds)
{
  // The mask holds 99 hours at most.
  setText(TVXAClassHelper::FormatDuration(true, std::clamp(Seconds, 0, 99 * 3600 + 59 * 60 + 59)));
}

// The shown text keeps an emptied place as its 0; the text itself drops it.
int TTimeEditLink::Seconds() const { return static_cast<int>(TVXAClassHelper::ParseDuration(displayText())); }

} // namespace VTEditors
