#pragma once

#include <QString>

#include <memory>
#include <vector>

class QWidget;
class TAbstractVXAGenre;
class QLabel;
class QLineEdit;
class QPushButton;
class TVXAButtonEdit;
class TVXAComboButton;
class TVXAIPLEdit;
class TVXAImageCombo;
class TVXATXXXList;
class TVXABitBtn;
class TVXACombo;
class TVXAComment;
class TVXAMemo;
class TVXAPictureList;
class TVXASpeedButtonMaskEdit;
class TVXASpeedButtonSpin;
class TVXATrack;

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
  // Whether the field must be written: locked, changed, or holding a text.
  virtual bool HasValue() const { return IsLocked() || IsModified() || !GetText().isEmpty(); }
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
  bool IsComboBox() const override { return true; }
  // Appends the text to the drop-down items when it is not among them (exact match).
  void AddTextToList();
};

// Kind 12: an address field (template type 13) whose button opens the address.
class TWEBContainer : public TAbstractContainer
{
public:
  TWEBContainer() : TAbstractContainer(12) {}
  explicit TWEBContainer(quint8 Kind) : TAbstractContainer(Kind) {}
  TVXAButtonEdit *Edit() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override;
  bool IsComboBox() const override { return false; }
};

// Kind 13: the involved people or musician credits (template type 14); the text is the raw list,
// role and name on lines of their own.
class TIPLContainer : public TWEBContainer
{
public:
  TIPLContainer() : TWEBContainer(13) {}
  TVXAIPLEdit *People() const;
  QString GetText() const override;
  bool GetSaveField() const override { return true; }
};

// Kind 16: the artist (template type 18), a combo whose button edits the multiple artists.
class TArtistComboBoxContainer : public TAbstractContainer
{
public:
  TArtistComboBoxContainer() : TAbstractContainer(16) {}
  TVXAComboButton *Combo() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return false; }
  bool IsComboBox() const override { return true; }
  void AddTextToList();
};

// Kind 15: a coded value picked from a list with pictures (template type 16: rating, release
// type, quality, popularity). The first item means no value.
class TImageComboBoxContainer : public TAbstractContainer
{
public:
  TImageComboBoxContainer() : TAbstractContainer(15) {}
  TVXAImageCombo *Combo() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override { return {}; }
  bool GetSaveField() const override { return false; }
  bool HasValue() const override { return GetItemIndex() > 0; }
  bool IsComboBox() const override { return false; }
  int GetItemIndex() const;
  // The code of the selected item (its position in the value list), -1 without one.
  int GetSelectedCode() const;
};

// Kind 3: a masked one-line text (template type 2).
class TMaskEditContainer : public TAbstractContainer
{
public:
  TMaskEditContainer() : TAbstractContainer(3) {}
  TVXASpeedButtonMaskEdit *Edit() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override { return {}; }
  bool GetSaveField() const override;
  bool HasValue() const override { return IsLocked() || IsModified(); }
  bool IsComboBox() const override { return false; }
};

// Kind 17: the user-defined text frames (template type 19).
class TTXXXMultiContainer : public TAbstractContainer
{
public:
  TTXXXMultiContainer() : TAbstractContainer(17) {}
  TVXATXXXList *Texts() const;
  // Add, Edit, Remove, then two empty slots.
  TVXABitBtn *Buttons[5] = {};

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override { return {}; }
  bool GetSaveField() const override { return true; }
  bool HasValue() const override { return true; }
  bool IsComboBox() const override { return false; }
  void SetButtonsEnabled(bool Enabled);
};

// Kind 11: the file information panel (template type 12); never locked, changed or written.
class TStaticContainer : public TAbstractContainer
{
public:
  TStaticContainer() : TAbstractContainer(11) {}
  QLineEdit *FolderEdit = nullptr;
  QLineEdit *FileNameEdit = nullptr;
  // Length, size, bitrate, next file, tagging time.
  QLabel *ValueLabels[5] = {};

  bool IsLocked() const override { return false; }
  bool IsModified() const override { return false; }
  QString GetText() const override { return {}; }
  bool GetSaveField() const override { return false; }
  bool HasValue() const override { return false; }
  bool IsComboBox() const override { return false; }
};

// Kind 10: a text of many lines (template type 11: lyrics, biography).
class TMemoContainer : public TAbstractContainer
{
public:
  TMemoContainer() : TAbstractContainer(10) {}
  TVXAMemo *Memo() const;
  // Load, Save, then Add and Delete time stamp for the lyrics; the other slots stay empty.
  TVXABitBtn *Buttons[5] = {};

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return false; }
  bool IsComboBox() const override { return false; }
};

// Kind 2: a year (template type 9) with the month and day beside it ("MM", the date separator,
// "DD").
class TSpinContainer : public TAbstractContainer
{
public:
  TSpinContainer() : TAbstractContainer(2) {}
  TVXASpeedButtonSpin *Spin() const;
  TVXASpeedButtonMaskEdit *MonthDayEdit = nullptr;

  bool IsLocked() const override;
  bool IsModified() const override;
  // The year in decimal; empty while the year field is empty.
  QString GetText() const override;
  bool GetSaveField() const override;
  bool HasValue() const override;
  bool IsComboBox() const override { return false; }
  bool IsEmpty() const;
  QString GetMonth() const;
  QString GetDay() const;
  void SetMonth(const QString &Text);
  void SetDay(const QString &Text);
};

// Kind 6: the beats per minute (template type 7), with the buttons that detect them.
class TBPMContainerEx : public TSpinContainer
{
public:
  TBPMContainerEx() { Kind = 6; }
  QPushButton *AutoButton = nullptr;
  QPushButton *ManualButton = nullptr;

  bool IsLocked() const override;
  bool IsModified() const override;
  // Empty unless the value is above 0.
  QString GetText() const override;
  bool HasValue() const override;
};

// Kind 4: a number and its total (template type 3: track, disc). The numbers are read with
// GetCurrent and GetTotal; the text is always empty.
class TTrackContainer : public TAbstractContainer
{
public:
  TTrackContainer() : TAbstractContainer(4) {}
  TVXATrack *Track() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override { return {}; }
  bool GetSaveField() const override;
  bool HasValue() const override;
  bool IsComboBox() const override { return false; }
  // -1 while the part is empty.
  int GetCurrent() const;
  int GetTotal() const;
};

// Kind 9: the genre (template type 10).
class TGenreContainer : public TAbstractContainer
{
public:
  TGenreContainer() : TAbstractContainer(9) {}
  TAbstractVXAGenre *Genre() const;

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return false; }
  bool IsComboBox() const override { return false; }
  // Appends the text to the drop-down items when it is not among them (exact match).
  void AddTextToList();
};

// Kind 14: the comment frames (template type 15; the "TCOMM" field always).
class TCommentContainer : public TAbstractContainer
{
public:
  TCommentContainer() : TAbstractContainer(14) {}
  TVXAComment *Comments() const;
  // Add, Edit, Remove.
  TVXABitBtn *Buttons[3] = {};

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override;
  bool GetSaveField() const override { return true; }
  bool HasValue() const override { return true; }
  bool IsComboBox() const override { return false; }
};

// Kind 7: the attached pictures (template type 8). Every picture is a file; the field is always
// written when the page has it.
class TPictureContainer : public TAbstractContainer
{
public:
  TPictureContainer() : TAbstractContainer(7) {}
  TVXAPictureList *Pictures() const;
  // Add, Edit, Remove, Extract; the fifth slot stays empty.
  TVXABitBtn *Buttons[5] = {};

  bool IsLocked() const override;
  bool IsModified() const override;
  QString GetText() const override { return {}; }
  bool GetSaveField() const override { return true; }
  bool HasValue() const override { return true; }
  bool IsComboBox() const override { return false; }
  // Every filled button slot; the list itself is switched by the page.
  void SetButtonsEnabled(bool Enabled);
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
void LoadComboFieldValue(TAbstractContainer *Container, const QString &Value, bool UseCapitalizer,
                         const QString &Reference);
QString CapitalizeFieldText(const QString &Text, bool UseCapitalizer);
