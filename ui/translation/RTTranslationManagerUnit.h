#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

// The in-memory form of one language file. The small record types of the file live here
// together with the manager that reads them.

struct TRTProperty
{
  QString Name;
  QString Value;
  // The element held child elements instead of plain text: not a value any property accepts.
  bool Structured = false;
};

struct TRTComponent
{
  QString Name;
  bool Action = false;
  std::vector<TRTProperty> Properties;
  QStringList Items;
  QStringList Columns;
};

struct TRTForm
{
  QString Name;
  QString Caption;
  QString Hint;
  std::vector<TRTComponent> Components;

  // Exact comparison, first match.
  const TRTComponent *FindComponent(const QString &ComponentName) const;
};

struct TRTStringProperty
{
  int Index = -1;
  QString Text;
};

struct TRTStringCategory
{
  QString Name;
  std::vector<TRTStringProperty> Strings;

  // First text with that index, or nullptr.
  const TRTStringProperty *Find(int Index) const;
};

// A language file that cannot be read, parsed, or lacks its metadata element.
class ETranslationError : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
  explicit ETranslationError(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

class TRTTranslationManager
{
public:
  QString Name;
  QString Author;
  QString Language;
  QString Modified;
  std::vector<TRTForm> Forms;
  std::vector<TRTStringCategory> Categories;

  // Reads one UTF-8 language file; raises ETranslationError and leaves the manager empty when the
  // file cannot be read or parsed or has no metadata element.
  void LoadFromFile(const QString &FileName);
  void Clear();
  bool IsEmpty() const { return Forms.empty() && Categories.empty() && Name.isEmpty(); }

  // Exact comparisons, first match.
  const TRTForm *FindForm(const QString &FormName) const;
  const TRTStringCategory *FindCategory(const QString &CategoryName) const;
};
