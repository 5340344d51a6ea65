#pragma once

#include "ui/dialogs/DialogBaseFormUnit.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Word Properties": one entry of a word-replacement list, the word, what replaces it and, for the
// auto-correction list, whether only whole words match.
class TWordPropsToolBaseForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TWordPropsToolBaseForm(QWidget *Parent = nullptr);

  // The modal result; only after OK are the words and the whole-word state handed back.
  static int Execute(QString &Original, QString &Replace, bool HideWholeWord, bool &WholeWord,
                     QWidget *Parent = nullptr);

  // OK only with both words.
  void ExitHandler();
  // Words of the auto-correction list are kept in lower case: it ignores case.
  void OriginalEditExit();
  void Prepare(const QString &Original, const QString &Replace, bool HideWholeWord, bool WholeWord);

  QLineEdit *OriginalEdit() const { return FOriginal; }
  QLineEdit *ReplaceEdit() const { return FReplace; }
  QCheckBox *TreatAsWordCheckBox() const { return FWholeWord; }
  QLabel *InfoLabel() const { return FInfo; }
  QPushButton *OKButton() const { return FOK; }
  bool InitialWholeWord() const { return FInitialWholeWord; }

protected:
  bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
  QLineEdit *FOriginal, *FReplace;
  QCheckBox *FWholeWord;
  QLabel *FInfo;
  QPushButton *FOK;
  bool FInitialWholeWord = false;
};
