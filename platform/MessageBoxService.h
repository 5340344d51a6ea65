#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

// Message boxes asked for below the user interface. The user interface installs a service that
// shows real dialogs; without one (headless, tests) the question is logged (to the journal and to
// standard error) and answered with its default button. Tests install TScriptedMessageBoxService to answer in a fixed order.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons, combinable.
enum TMsgDlgBtn : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
};
using TMsgDlgButtons = unsigned;

// Modal results.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrAll = 8,
  mrNoToAll = 9,
  mrYesToAll = 10,
};

class IMessageBoxService
{
public:
  virtual ~IMessageBoxService() = default;
  // Shows Text and returns the modal result of the button pressed.
  virtual int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult) = 0;
  // Shows Text with one button for each of Choices (their captions); returns the index of the one
  // pressed. A service without such buttons answers Default.
  virtual int ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default)
  {
    (void)Text;
    (void)Type;
    (void)Choices;
    return Default;
  }
  // As MessageDlg, with a box the user ticks so that the message is not shown again
  // (CheckCaption); Checked tells whether it was ticked. A service without such a box asks
  // MessageDlg and leaves it unticked.
  virtual int CheckedMessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult,
                                const QString &CheckCaption, bool &Checked)
  {
    (void)CheckCaption;
    Checked = false;
    return MessageDlg(Text, Type, Buttons, DefaultResult);
  }
};

// The installed service (nullptr: headless); installed through platform/PlatformSeams.h.
IMessageBoxService *InstalledMessageBoxService();

// Logs through the hook core installs (platform/PlatformSeams.h).
void PlatformLog(const QString &Text);

// Asks through the installed service. DefaultResult < 0 picks the first button's result.
int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult = -1);

// Asks with buttons of its own captions; answers the index of the choice. Headless: logged with
// the choices, answered with Default.
int ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default = 0);

// Asks as MessageDlg, with the "don't show again" box of CheckCaption where the service has one;
// Checked tells whether the user ticked it. Headless: logged, answered with the default, unticked.
int CheckedMessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult,
                      const QString &CheckCaption, bool &Checked);

// The modal result that a button gives.
int ModalResultOfButton(TMsgDlgBtn Button);

// Answers questions from a list, in order; records every text asked. Once the list is used up it
// answers with the default.
class TScriptedMessageBoxService : public IMessageBoxService
{
public:
  explicit TScriptedMessageBoxService(QList<int> Answers = {});
  ~TScriptedMessageBoxService() override;
  int MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult) override;
  // Records Text and answers the next of the list as the choice's index.
  int ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default) override;
  QStringList Asked() const;
  void SetAnswers(QList<int> Answers);

private:
  mutable std::mutex FLock;
  QList<int> FAnswers;
  QStringList FAsked;
  IMessageBoxService *FPrevious;
};
