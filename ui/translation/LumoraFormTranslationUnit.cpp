// The widget half of the translation: applying a language file's sections to Qt objects.
//
// Components are found by objectName. The names a language file uses for properties are mapped
// onto Qt through the table below, and only those can be set: language files are data, often
// written by third parties, and must not reach properties such as enabled, visible, the text of
// an edit or a URL. Mapping (first row whose class the object inherits):
//   Caption (and its old spelling CaptionW): QAction/QLabel/QAbstractButton text, QMenu/QGroupBox
//       title, any other widget its windowTitle and, for a page of a QTabWidget, its tab text;
//   Text: the text of a QAction, QLabel or QAbstractButton;
//   Hint: toolTip of any widget or action;
//   TextHint: placeholderText of QLineEdit, QTextEdit, QPlainTextEdit and QComboBox.
// The item list of an entry (items, tabs, lines) fills QComboBox and QListWidget items, the tab
// texts of a QTabWidget or QTabBar, or the lines of a QPlainTextEdit or QTextEdit. Its column
// list sets the horizontal header texts of a QTreeView or QTableView, and the item texts of a
// QComboBox (the captions of an extended combo box). A name outside the table, or a value with
// element content, is logged and skipped; nothing a language file holds raises into the window.

#include "ui/translation/LumoraFormTranslationUnit.h"

#include "core/journal/LoggerUnit.h"
#include "ui/translation/RTTranslationManagerUnit.h"
#include "ui/translation/clRTTI.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>

namespace {

struct TPropertyAdapter
{
  const char *EntryName;
  const char *ClassName;
  const char *QtProperty;
};

constexpr TPropertyAdapter kAdapters[] = {
    {"Caption", "QAction", "text"},
    {"Caption", "QMenu", "title"},
    {"Caption", "QGroupBox", "title"},
    {"Caption", "QLabel", "text"},
    {"Caption", "QAbstractButton", "text"},
    {"Caption", "QWidget", "windowTitle"},
    {"Text", "QAction", "text"},
    {"Text", "QLabel", "text"},
    {"Text", "QAbstractButton", "text"},
    {"Hint", "QAction", "toolTip"},
    {"Hint", "QWidget", "toolTip"},
    {"TextHint", "QLineEdit", "placeholderText"},
    {"TextHint", "QTextEdit", "placeholderText"},
    {"TextHint", "QPlainTextEdit", "placeholderText"},
    {"TextHint", "QComboBox", "placeholderText"},
};

QString entryName(const QString &name)
{
  // Older language files spell the caption of Unicode controls "CaptionW".
  if (name.compare(QLatin1String("CaptionW"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Caption");
  return name;
}

bool isTranslatable(const QString &name)
{
  for (const TPropertyAdapter &a : kAdapters)
    if (name.compare(QLatin1String(a.EntryName), Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QTabWidget *tabWidgetOfPage(QWidget *page)
{
  auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget());
  return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

void logEntry(const QString &what, const QString &section, const QString &component)
{
  LogMessage(QStringLiteral("Translation: %1 (section \"%2\", object \"%3\"); skipped").arg(what, section, component),
             llWarning);
}

// Sets one property by the name a language file uses; an object whose class has no such property
// is left as it is.
void applyProperty(QObject *target, const QString &name, const QString &value, const QString &section)
{
  const QString mapped = entryName(name);
  for (const TPropertyAdapter &a : kAdapters) {
    if (mapped.compare(QLatin1String(a.EntryName), Qt::CaseInsensitive) != 0 || !target->inherits(a.ClassName))
      continue;
    TrtWrapper wrapper(target);
    TrtProperty *property = wrapper.PropertyByName(QLatin1String(a.QtProperty));
    if (!property || !property->SetAsString(value)) {
      logEntry(QStringLiteral("the value of \"%1\" was refused").arg(name), section, target->objectName());
      return;
    }
    if (qstrcmp(a.EntryName, "Caption") == 0 && target->isWidgetType())
      if (QWidget *page = static_cast<QWidget *>(target); QTabWidget *tabs = tabWidgetOfPage(page))
        tabs->setTabText(tabs->indexOf(page), value);
    return;
  }
}

template <typename List> void replaceTexts(List *list, const QStringList &texts)
{
  const int keep = std::min<int>(list->count(), static_cast<int>(texts.size()));
  for (int i = 0; i < keep; ++i)
    list->setItemText(i, texts[i]);
  for (int i = list->count() - 1; i >= keep; --i)
    list->removeItem(i);
  for (int i = keep; i < texts.size(); ++i)
    list->addItem(texts[i]);
}

// QListWidget speaks in items rather than texts; this gives it the combo box's three calls.
struct TListWidgetTexts
{
  QListWidget *List;
  int count() const { return List->count(); }
  void setItemText(int i, const QString &text) const { List->item(i)->setText(text); }
  void removeItem(int i) const { delete List->takeItem(i); }
  void addItem(const QString &text) const { List->addItem(text); }
};

template <typename Tabs> void setTabTexts(Tabs *tabs, const QStringList &texts)
{
  for (int i = 0; i < tabs->count() && i < texts.size(); ++i)
    tabs->setTabText(i, texts[i]);
}

void applyItems(QObject *target, const QStringList &items)
{
  if (auto *combo = qobject_cast<QComboBox *>(target)) {
    replaceTexts(combo, items);
  } else if (auto *list = qobject_cast<QListWidget *>(target)) {
    TListWidgetTexts texts{list};
    replaceTexts(&texts, items);
  } else if (auto *tabWidget = qobject_cast<QTabWidget *>(target)) {
    setTabTexts(tabWidget, items);
  } else if (auto *tabBar = qobject_cast<QTabBar *>(target)) {
    setTabTexts(tabBar, items);
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(target)) {
    plain->setPlainText(items.join('\n'));
  } else if (auto *rich = qobject_cast<QTextEdit *>(target)) {
    rich->setPlainText(items.join('\n'));
  }
}

void applyColumns(QObject *target, const TRTComponent &entry)
{
  QAbstractItemView *view = qobject_cast<QTreeView *>(target);
  if (!view)
    view = qobject_cast<QTableView *>(target);
  if (view && view->model()) {
    QAbstractItemModel *model = view->model();
    const int columns = std::min<int>(model->columnCount(), static_cast<int>(entry.Columns.size()));
    for (int i = 0; i < columns; ++i)
      if (!model->setHeaderData(i, Qt::Horizontal, entry.Columns[i]))
        LogMessage(QStringLiteral("Error translating columns: %1, index: %2").arg(entry.Name).arg(i), llWarning);
  }
  if (auto *combo = qobject_cast<QComboBox *>(target)) {
    for (int i = 0; i < combo->count(); ++i) {
      if (i < entry.Columns.size())
        combo->setItemText(i, entry.Columns[i]);
      else
        LogMessage(QStringLiteral("Exception: ItemsEx translation: %1. Index: %2").arg(entry.Name).arg(i), llInfo);
    }
  }
}

void applyEntry(QObject *target, const TRTComponent &entry, const QString &section)
{
  for (const TRTProperty &property : entry.Properties) {
    if (!isTranslatable(entryName(property.Name))) {
      logEntry(QStringLiteral("\"%1\" is not a translatable property").arg(property.Name), section, entry.Name);
    } else if (property.Structured) {
      logEntry(QStringLiteral("\"%1\" holds elements instead of text").arg(property.Name), section, entry.Name);
    } else {
      applyProperty(target, property.Name, property.Value, section);
    }
  }
  if (!entry.Items.isEmpty())
    applyItems(target, entry.Items);
  if (!entry.Columns.isEmpty())
    applyColumns(target, entry);
}

// The objects a window owns, parents before children. Child dialogs translate themselves.
// Applying an entry can delete and recreate an object's internal children (the document of a text
// edit, the items of a list), so the list holds guarded pointers and is walked only while they live.
void collectOwned(QObject *parent, QList<QPointer<QObject>> &owned)
{
  for (QObject *child : parent->children()) {
    if (qobject_cast<QDialog *>(child))
      continue;
    owned.append(child);
    collectOwned(child, owned);
  }
}

} // namespace

void TLumoraFormTranslation::ApplyEntries(QObject *Root, const TRTForm &Section)
{
  for (const bool actions : {true, false}) {
    // Collected again for the second pass: the first may have replaced objects.
    QList<QPointer<QObject>> owned;
    collectOwned(Root, owned);
    for (const QPointer<QObject> &object : owned) {
      if (!object || object->objectName().isEmpty())
        continue;
      const TRTComponent *entry = Section.FindComponent(object->objectName());
      if (entry && entry->Action == actions)
        applyEntry(object, *entry, Section.Name);
    }
  }
}

void TLumoraFormTranslation::ApplyForm(QObject *Component, const TRTForm &Section)
{
  applyProperty(Component, QStringLiteral("Caption"), Section.Caption, Section.Name);
  applyProperty(Component, QStringLiteral("Hint"), Section.Hint, Section.Name);
  ApplyEntries(Component, Section);
}
