#pragma once

// The address and title of an internet radio stream; PLS and ASX addresses are followed to the
// stream they name.

#include "ui/dialogs/DialogBaseFormUnit.h"

class QLineEdit;
class QPushButton;

class TAddURLForm : public TDialogBaseForm
{
  Q_OBJECT

public:
  explicit TAddURLForm(QWidget *Parent = nullptr);

  static int AddURL(QString &URL, QString &Title, QWidget *Parent = nullptr);
  static int EditURL(QString &URL, QString &Title, QWidget *Parent = nullptr);

  // After OK: a PLS address becomes its first entry, an ASX address its first reference. Only
  // http, https and mms addresses are taken; anything else leaves the address as typed and says why.
  void ResolveStreamURL();
  // A download of at most MaxBytes within the time limit; empty with Error set otherwise.
  QByteArray Download(const QString &Address, bool BrowserAgent, QString &Error);

  QLineEdit *URLEdit() const { return FURL; }
  QLineEdit *TitleEdit() const { return FTitle; }
  QPushButton *OkButton() const { return FOk; }
  QString Message() const { return FMessage; }

  static constexpr qint64 kMaxBytes = 1024 * 1024;
  int TimeoutMs = 15000;

private:
  void changed();
  void loadPlaylist();
  void readPLSReference();
  void readASXReference();
  void say(const QString &Text);

  QLineEdit *FURL;
  QLineEdit *FTitle;
  QPushButton *FOk;
  QString FMessage;
};
