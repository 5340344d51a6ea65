#pragma once

#include "platform/MessageBoxService.h"

#include <QString>

#include <stdexcept>

class QMessageBox;

// Raised for an identifier or storage key that is blank once cleaned.
class EDSAStorage : public std::runtime_error
{
public:
  using std::runtime_error::runtime_error;
};

// The key below the current user's root that holds the don't-show-again states.
extern const QString kDSADefaultStorageKey;
extern const QString kDSACheckBoxCaption;

// Every character outside the code page's letters and digits (and, with AllowPath, ".", ":" and
// "\") becomes a blank; leading and trailing blanks and control characters are trimmed.
QString DSAStripIdent(const QString &Text, bool AllowPath);

// True when the dialog is to be shown; a missing or unreadable state counts as showing.
bool DSAIdentsGetState(const QString &StorageKey, const QString &Ident);
// Stores "DontShow" = !Show; a failure to write is ignored.
void DSAIdentsSetState(const QString &StorageKey, const QString &Ident, bool Show);

// A message dialog with a "Don't show this message again" box. Once the box was ticked, later
// calls with the same identifier return DefaultResult without a dialog. Ident empty means Msg,
// StorageKey empty the default key. An identifier with no letter or digit (a message in a script
// outside the code page) shows the dialog without the box and stores nothing.
int DSAMessageDlgEx(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                    const QString &StorageKey, const QString &Ident, int DefaultResult);
int DSAMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int DefaultResult);
// As DSAMessageDlgEx, asked through the installed message service (platform/MessageBoxService.h)
// as the program's other messages are, so that a headless run or a test answers it like them.
int DSAServiceMessageDlgEx(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, const QString &StorageKey,
                           const QString &Ident, int DefaultResult);

// The program's message dialog for Text with the buttons asked for; DefaultResult (a modal
// result) chooses the default button. The caller owns the dialog.
QMessageBox *CreateMessageDialog(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult);
// Runs a dialog made by CreateMessageDialog modally and returns the modal result of its button.
int ExecMessageDialog(QMessageBox &Dialog);

// The real message-box service of the program: modal message dialogs on the main thread. A
// question asked from a worker thread waits until the main thread has shown it. The shell
// installs one at start-up.
class TLumoraMessageBoxService : public IMessageBoxService
{
public:
  int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult) override;
  int ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default) override;
  int CheckedMessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult,
                        const QString &CheckCaption, bool &Checked) override;
};
