#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Find Album" / "Find Artist": a search text, a direction and an origin. The last text and
// direction are remembered apart for albums and artists for the run of the program.
class TAlbumFindForm : public QDialog
{
  Q_OBJECT

public:
  explicit TAlbumFindForm(bool Artist, bool HasSelection, QWidget *Parent = nullptr);

  static bool ExecuteAlbumFind(QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart, bool &Forward);
  static bool ExecuteArtistFind(QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart,
                                bool &Forward);
  // The answer of a shown form after OK (remembers text and direction).
  void TakeResult(QString &SearchText, bool &FromStart, bool &Forward);
  // Forgets what the finds of this run remembered.
  static void ResetRemembered();

  QLineEdit *SearchEdit() const { return FSearch; }
  QPushButton *OKButton() const { return FOK; }
  QRadioButton *ForwardRadioButton() const { return FForward; }
  QRadioButton *BackwardRadioButton() const { return FBackward; }
  QRadioButton *FromStartRadioButton() const { return FFromStart; }
  QRadioButton *FromSelectedRadioButton() const { return FFromSelected; }

private:
  static bool execute(bool Artist, QWidget *Parent, bool HasSelection, QString &SearchText, bool &FromStart,
                      bool &Forward);

  bool FArtist;
  QLabel *FPrompt;
  QLineEdit *FSearch;
  QRadioButton *FForward, *FBackward, *FFromStart, *FFromSelected;
  QPushButton *FOK;
};
