#pragma once

#include "database/DatabaseSqlHelpers.h"
#include "viewkit/query/QueryFieldClassesUnit.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class TVXASpinEditXP;

// One filter condition: a field, then the operator and value editor that suit the field's kind.
// It writes no SQL itself: it turns its state into a query-field object of the query model, which
// gives the condition, the readable text and the XML row, and it can show such an object or the
// first condition of a query template file.
class TVXAFilterControl : public QWidget
{
  Q_OBJECT

public:
  // The operator lists of the editors.
  enum TOperatorList {
    olText,
    olNumber,
    olRating,
    olQuality,
    olPopularity,
    olReleaseType,
    olFormat,
    olTime,
    olSize,
    olCount
  };

  explicit TVXAFilterControl(QWidget *Parent = nullptr);
  ~TVXAFilterControl() override;

  // Fills the lists, chooses the first field; DropFifthOperator removes entry 4 of the number,
  // rating, quality, popularity, time and size operators.
  void Init(bool DropFifthOperator);
  void Reset();
  // The kind of the chosen field, 0 for none.
  int GetFieldType() const;
  // A new condition for the current choice; nullptr without a field or for a kind without editors.
  std::unique_ptr<TAbstractQueryField> GetQueryField() const;
  // The track condition of the current choice (not over sub-tracks); empty when it gives none.
  TSqlCondition GetCondition() const;
  void SetQueryField(const TAbstractQueryField &Field);
  // The first condition of a template file; raises std::runtime_error naming the file when the
  // file lacks the elements of a template.
  void LoadFromQueryFile(const QString &FileName);
  void SetOnChange(std::function<void()> Handler) { FOnChange = std::move(Handler); }
  void SetOnEnter(std::function<void()> Handler) { FOnEnter = std::move(Handler); }
  void SetImages(const QList<QPixmap> &Rating, const QList<QPixmap> &Quality, const QList<QPixmap> &Popularity,
                 const QList<QPixmap> &ReleaseType);

  // The stored code of an operator entry (-1: none) of a list, and the entry a stored code shows.
  static int OperatorCode(TOperatorList List, int Entry);
  static int OperatorEntry(TOperatorList List, int Code);

  int RatingIndex() const;
  void SetRatingIndex(int Index);
  int RelTypeIndex() const;
  void SetRelTypeIndex(int Index);

  QComboBox *FieldList() const { return FFieldList; }
  QComboBox *OperatorList(TOperatorList List) const { return FOperators[List]; }
  QComboBox *BooleanList() const { return FBoolean; }
  QLineEdit *TextBox() const { return FText; }
  TVXASpinEditXP *NumberBox() const { return FNumber; }
  QLineEdit *TimeBox() const { return FTime; }
  TVXASpinEditXP *SizeBox() const { return FSize; }
  QComboBox *UnitList() const { return FUnit; }
  QComboBox *RatingPicker() const { return FRating; }
  QComboBox *QualityPicker() const { return FQuality; }
  QComboBox *PopularityPicker() const { return FPopularity; }
  QComboBox *ReleaseTypePicker() const { return FReleaseType; }
  QComboBox *FormatList() const { return FFormat; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  void fieldChanged();
  void operatorChanged(TOperatorList List);
  void hideEditors();
  QWidget *valueEditor(TOperatorList List) const;
  int chosenOperator(TOperatorList List) const;

  std::function<void()> FOnChange;
  std::function<void()> FOnEnter;
  bool FDestroying = false;
  QComboBox *FFieldList;
  QComboBox *FOperators[olCount];
  QComboBox *FBoolean;
  QLineEdit *FText;
  TVXASpinEditXP *FNumber;
  QLineEdit *FTime;
  TVXASpinEditXP *FSize;
  QComboBox *FUnit;
  QComboBox *FRating, *FQuality, *FPopularity, *FReleaseType, *FFormat;
};
