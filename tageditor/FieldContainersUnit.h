#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TVXAButtonEdit;
class TVXACombo;
class TVXAMemo;

// The page's view of one template field, whatever control edits it: is it locked, has it been
// changed, its text, whether its save switch allows writing, whether it must be written, and
// whether it is a free-text combo. A container owns nothing; the controls belong to the page.
class TAbstractContainer
{
public:
  explicit TAbstractContainer(quint8 Kind) : Kind(Kind) {}
  virtual ~TAbstractContainer() = default;

  virtual bool IsLocked() const = 0;
  virtual bool IsModified() const = 0;
  virtual QString GetText() const = 0;
  virtual bool GetSaveField() const = 0;
  virtual bool HasValue() const = 0;
  virtual bool IsComboBox() const = 0;

  quint8 Kind;
  QWidget *Control = nullptr;
  QString DisplayName;
  QString Code;
};

// Kind 0: a free-text combo (template types 0 and 1).
class TComboBoxContainer : public TAbstractContainer
{
public:
  TComboBoxContainer() : TAbstractContainer(0) {}
  TVXACombo *Combo() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return false; }
  // Locked or modified first; only then is the text fetched.
  bool HasValue() const override { return IsLocked() || IsModified() || !GetText().isEmpty(); }
  bool IsComboBox() const override { return true; }
  // Appends the text to the drop-down items when it is not among them (exact match).
  void AddTextToList();
};

// Kind 12: an address field (template type 13) whose button opens the address.
class TWEBContainer : public TAbstractContainer
{
public:
  TWEBContainer() : TAbstractContainer(12) {}
  TVXAButtonEdit *Edit() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override;
  bool HasValue() const override { return IsLocked() || IsModified() || !GetText().isEmpty(); }
  bool IsComboBox() const override { return false; }
};

// Kind 10: a text of many lines (template type 11: lyrics, biography).
class TMemoContainer : public TAbstractContainer
{
public:
  TMemoContainer() : TAbstractContainer(10) {}
  TVXAMemo *Memo() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return false; }
  bool HasValue() const override { return IsLocked() || IsModified() || !GetText().isEmpty(); }
  bool IsComboBox() const override { return false; }
};

// The page's field list: owns the containers, looked up by code (first exact match).
class TFieldList
{
public:
  void Add(std::unique_ptr<TAbstractContainer> Container) { FItems.push_back(std::move(Container)); }
  int Count() const { return int(FItems.size()); }
  TAbstractContainer *At(int Index) const { return FItems.at(size_t(Index)).get(); }
  TAbstractContainer *Find(const QString &Code) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TAbstractContainer>> FItems;
};

// Loads Value into a combo container; an unlocked field then shows the value autocorrected when
// UseCapitalizer is on, so that a value the capitalizer changes counts as modified. Other
// containers are left alone.
void LoadComboFieldValue(TAbstractContainer *Container, const QString &Value, bool UseCapitalizer, const QString &Reference);
QString CapitalizeFieldText(const QString &Text, bool UseCapitalizer);
