/*
 * Offers one widget per query row, which its owner fills with InitLists and then loads and reads
 * through SetField and GetField. The panel does not add or remove rows itself: it emits
 * AddButtonClick and RemoveButtonClick and leaves the work to the owner. The control accessors
 * hand out the live child widgets, so a change made through them acts on the row directly.
 */
#pragma once

// The editor of one row of a query: the field box, the operator and value controls that fit the
// field's kind, the row operator box and the buttons that remove the row or add one after it.

#include "viewkit/query/QueryFieldClassesUnit.h"

#include <QFrame>
#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TVXASpinEditXP;

class TQueryPanel : public QFrame
{
  Q_OBJECT

public:
  explicit TQueryPanel(QWidget *Parent = nullptr);
  ~TQueryPanel() override;

  void InitLists();
  void SetRatingImages(const QList<QPixmap> &Images);
  void SetQualityImages(const QList<QPixmap> &Images);
  void SetObscureImages(const QList<QPixmap> &Images);
  void SetReleaseTypeImages(const QList<QPixmap> &Images);
  // Replaces the earlier handler; an empty one switches the notice off. It is called directly from
  // fieldChanged, so it also runs inside InitLists and SetField.
  void SetChangeHandler(std::function<void()> Handler) { FChangeHandler = std::move(Handler); }

  bool ShowButtons() const { return FShowButtons; }
  void SetShowButtons(bool Value);

  // The caller owns the result, which can be null and must be checked.
  std::unique_ptr<TAbstractQueryField> GetField() const;
  void SetField(const TAbstractQueryField &Field);
  QString GetOperator() const;
  void SetOperatorVisible(bool Visible);
  int GetFieldKind() const;

  QComboBox *FieldBox() const { return FFieldBox; }
  QComboBox *OperatorBoxOf(int Kind) const;
  QComboBox *RowOperatorBox() const { return FRowOperator; }
  QPushButton *RemoveButton() const { return FRemoveButton; }
  QPushButton *AddButton() const { return FAddButton; }
  QComboBox *SizeUnitBox() const { return FSizeUnit; }
  QLineEdit *TextValueEdit() const { return FTextValue; }
  // Any number other than 1 gives the second box.
  QComboBox *RatingValueBox(int Which) const { return Which == 1 ? FRating1 : FRating2; }
  TVXASpinEditXP *NumberValue(int Which) const { return Which == 1 ? FNumber1 : FNumber2; }

signals:
  void AddButtonClick();
  void RemoveButtonClick();

private:
  void fieldChanged();
  void operatorChanged(int Kind);
  void hideValueControls();
  void moveRowOperator(int Left);
  QComboBox *makeBox(int Left, int Width);

  std::function<void()> FChangeHandler;
  bool FShowButtons = true;
  bool FDestroying = false;
  // The release type GetField returns, kept apart from the box so that it stays 0 while the box
  // has no selection.
  int FReleaseTypeIndex = 0;

  // These have no initial value here; the constructor must set each one before a signal can reach
  // fieldChanged. The panel is their Qt parent and deletes them.
  QComboBox *FFieldBox;
  QComboBox *FTextOp, *FNumberOp, *FRatingOp, *FQualityOp, *FObscureOp, *FDateOp, *FRelTypeOp, *FFormatOp, *FBoolean,
      *FTimeOp, *FSizeOp;
  QLineEdit *FTextValue;
  TVXASpinEditXP *FNumber1, *FNumber2, *FSize1, *FSize2;
  QComboBox *FRating1, *FRating2, *FQuality1, *FQuality2, *FObscure1, *FObscure2;
  QDateEdit *FDate1, *FDate2;
  QComboBox *FWeekday, *FHourFrom, *FHourTo, *FPeriodComparison, *FPeriod;
  QComboBox *FRelType, *FFormat;
  QLineEdit *FTime1, *FTime2;
  QComboBox *FSizeUnit;
  QLabel *FNumberRange, *FRatingRange, *FQualityRange, *FObscureRange, *FDateRange, *FTimeRange, *FSizeRange;
  QComboBox *FRowOperator;
  QPushButton *FRemoveButton, *FAddButton;
};
