#include "ui/dialogs/DSAMsgUnit.h"

#include "core/journal/LoggerUnit.h"
#include "platform/AnsiCodec.h"
#include "platform/Registry.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include <functional>
#include <memory>

const QString kDSADefaultStorageKey = QStringLiteral("Software\\Tessolvane Design\\Lumora 2007\\DSADialogs");
const QString kDSACheckBoxCaption = QStringLiteral("&Don't show this message again");

namespace {

const char *const kResultProperty = "lumoraModalResult";

bool isCodePageAlphaNumeric(QChar C) { return AnsiCodec::ByteOf(C.unicode()) >= 0 && C.isLetterOrNumber(); }

bool isTrimmed(QChar C) { return C == QLatin1Char(' ') || C.unicode() < 32; }

// The registry key of one identifier, absolute below the current user's root.
QString stateKey(const QString &StorageKey, const QString &Ident, const char *Caller)
{
  const QString key = DSAStripIdent(StorageKey.isEmpty() ? kDSADefaultStorageKey : StorageKey, true);
  const QString ident = DSAStripIdent(Ident, false);
  if (key.isEmpty() || ident.isEmpty())
    throw EDSAStorage(std::string(Caller) + " storage specifier blank");
  return QStringLiteral("\\") + key + (key.endsWith(QLatin1Char('\\')) ? QString() : QStringLiteral("\\")) + ident;
}

struct TButtonInfo
{
  TMsgDlgBtn Button;
  QMessageBox::StandardButton Standard; // NoButton: a button of our own
  const char *Caption;
  QMessageBox::ButtonRole Role;
};

constexpr TButtonInfo kButtons[] = {
    {mbYes, QMessageBox::Yes, nullptr, QMessageBox::YesRole},
    {mbNo, QMessageBox::No, nullptr, QMessageBox::NoRole},
    {mbOK, QMessageBox::Ok, nullptr, QMessageBox::AcceptRole},
    {mbCancel, QMessageBox::Cancel, nullptr, QMessageBox::RejectRole},
    {mbAbort, QMessageBox::Abort, nullptr, QMessageBox::RejectRole},
    {mbRetry, QMessageBox::Retry, nullptr, QMessageBox::AcceptRole},
    {mbIgnore, QMessageBox::Ignore, nullptr, QMessageBox::AcceptRole},
    {mbAll, QMessageBox::NoButton, "&All", QMessageBox::AcceptRole},
    {mbNoToAll, QMessageBox::NoToAll, nullptr, QMessageBox::NoRole},
    {mbYesToAll, QMessageBox::YesToAll, nullptr, QMessageBox::YesRole},
    {mbHelp, QMessageBox::Help, nullptr, QMessageBox::HelpRole},
};

} // namespace

QString DSAStripIdent(const QString &Text, bool AllowPath)
{
  QString result = Text;
  for (QChar &c : result) {
    const bool path = AllowPath && (c == QLatin1Char('.') || c == QLatin1Char(':') || c == QLatin1Char('\\'));
    if (!path && !isCodePageAlphaNumeric(c))
      c = QLatin1Char(' ');
  }
  qsizetype begin = 0, end = result.size();
  while (begin < end && isTrimmed(result[begin]))
    ++begin;
  while (end > begin && isTrimmed(result[end - 1]))
    --end;
  return result.mid(begin, end - begin);
}

bool DSAIdentsGetState(const QString &StorageKey, const QString &Ident)
{
  const QString key = stateKey(StorageKey, Ident, "DSAIdentsGetState");
  try {
    TRegistry registry(KEY_READ);
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(key))
      return true;
    TRegValue value;
    if (!registry.ReadValue(QStringLiteral("DontShow"), value) || value.Type != REG_DWORD)
      return true;
    return value.Number == 0;
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("DSAIdentsGetState: ") + QString::fromUtf8(e.what()), llWarning, true);
    return true;
  }
}

void DSAIdentsSetState(const QString &StorageKey, const QString &Ident, bool Show)
{
  const QString key = stateKey(StorageKey, Ident, "DSAIdentsSetState");
  try {
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (registry.OpenKey(key, true))
      registry.WriteBool(QStringLiteral("DontShow"), !Show);
  } catch (const std::exception &e) {
    LogMessage(QStringLiteral("DSAIdentsSetState: ") + QString::fromUtf8(e.what()), llWarning, true);
  }
}

QMessageBox *CreateMessageDialog(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons, int DefaultResult)
{
  auto *box = new QMessageBox(QApplication::activeWindow());
  box->setObjectName(QStringLiteral("MessageDialog"));
  // Texts of the language files break their lines the Windows way.
  box->setText(QString(Text)
                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                   .replace(QLatin1Char('\r'), QLatin1Char('\n')));
  box->setTextFormat(Qt::PlainText);
  switch (Type) {
  case mtWarning:
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(QStringLiteral("Warning"));
    break;
  case mtError:
    box->setIcon(QMessageBox::Critical);
    box->setWindowTitle(QStringLiteral("Error"));
    break;
  case mtInformation:
    box->setIcon(QMessageBox::Information);
    box->setWindowTitle(QStringLiteral("Information"));
    break;
  case mtConfirmation:
    box->setIcon(QMessageBox::Question);
    box->setWindowTitle(QStringLiteral("Confirm"));
    break;
  case mtCustom: box->setWindowTitle(QApplication::applicationDisplayName()); break;
  }
  if (Buttons == 0)
    Buttons = mbOK;
  for (const TButtonInfo &info : kButtons) {
    if (!(Buttons & info.Button))
      continue;
    QAbstractButton *button = info.Standard != QMessageBox::NoButton
                                  ? static_cast<QAbstractButton *>(box->addButton(info.Standard))
                                  : box->addButton(QString::fromLatin1(info.Caption), info.Role);
    const int result = ModalResultOfButton(info.Button);
    button->setProperty(kResultProperty, result);
    if (result == DefaultResult)
      box->setDefaultButton(qobject_cast<QPushButton *>(button));
    if (info.Button == mbCancel || (info.Button == mbNo && !(Buttons & mbCancel)))
      box->setEscapeButton(button);
  }
  return box;
}

int ExecMessageDialog(QMessageBox &Dialog)
{
  Dialog.exec();
  QAbstractButton *clicked = Dialog.clickedButton();
  if (!clicked)
    return mrCancel;
  return clicked->property(kResultProperty).toInt();
}

namespace {

// A question asked from a worker thread waits until the main thread has shown it.
int askOnMainThread(const std::function<int()> &Ask, int Default)
{
  QCoreApplication *app = QCoreApplication::instance();
  if (!app)
    return Default;
  if (QThread::currentThread() == app->thread())
    return Ask();
  int result = Default;
  QMetaObject::invokeMethod(
      app, [&] { result = Ask(); }, Qt::BlockingQueuedConnection);
  return result;
}

} // namespace

int TLumoraMessageBoxService::ChoiceDlg(const QString &Text, TMsgDlgType Type, const QStringList &Choices, int Default)
{
  auto ask = [&] {
    std::unique_ptr<QMessageBox> dialog(CreateMessageDialog(Text, Type, mbOK, mrOk));
    for (QAbstractButton *button : dialog->buttons()) {
      dialog->removeButton(button);
      delete button;
    }
    for (qsizetype i = 0; i < Choices.size(); ++i) {
      QPushButton *button = dialog->addButton(Choices.at(i), QMessageBox::AcceptRole);
      button->setObjectName(QStringLiteral("Choice%1").arg(i));
      button->setProperty(kResultProperty, int(i));
      if (i == Default)
        dialog->setDefaultButton(button);
    }
    dialog->exec();
    QAbstractButton *clicked = dialog->clickedButton();
    return clicked ? clicked->property(kResultProperty).toInt() : Default;
  };
  return askOnMainThread(ask, Default);
}

int DSAMessageDlgEx(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx,
                    const QString &StorageKey, const QString &Ident, int DefaultResult)
{
  Q_UNUSED(HelpCtx);
  const QString ident = Ident.isEmpty() ? Msg : Ident;
  // A translated text can hold no letter of the code page at all; the question is still asked.
  const bool storable = !DSAStripIdent(ident, false).isEmpty();
  if (storable && !DSAIdentsGetState(StorageKey, ident))
    return DefaultResult;
  std::unique_ptr<QMessageBox> dialog(CreateMessageDialog(Msg, DlgType, Buttons, DefaultResult));
  QCheckBox *check = nullptr;
  if (storable) {
    check = new QCheckBox(kDSACheckBoxCaption, dialog.get());
    check->setObjectName(QStringLiteral("__DSA_CheckBox"));
    dialog->setCheckBox(check);
  }
  const int result = ExecMessageDialog(*dialog);
  if (check)
    DSAIdentsSetState(StorageKey, ident, !check->isChecked());
  return result;
}

int DSAServiceMessageDlgEx(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, const QString &StorageKey,
                           const QString &Ident, int DefaultResult)
{
  const QString ident = Ident.isEmpty() ? Msg : Ident;
  const bool storable = !DSAStripIdent(ident, false).isEmpty();
  if (storable && !DSAIdentsGetState(StorageKey, ident))
    return DefaultResult;
  bool checked = false;
  const int result = storable ? CheckedMessageDlg(Msg, DlgType, Buttons, DefaultResult, kDSACheckBoxCaption, checked)
                              : MessageDlg(Msg, DlgType, Buttons, DefaultResult);
  if (storable)
    DSAIdentsSetState(StorageKey, ident, !checked);
  return result;
}

int DSAMessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, int DefaultResult)
{
  return DSAMessageDlgEx(Msg, DlgType, Buttons, HelpCtx, QString(), QString(), DefaultResult);
}

int TLumoraMessageBoxService::MessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                         int DefaultResult)
{
  auto ask = [&] {
    std::unique_ptr<QMessageBox> dialog(CreateMessageDialog(Text, Type, Buttons, DefaultResult));
    return ExecMessageDialog(*dialog);
  };
  return askOnMainThread(ask, DefaultResult);
}

int TLumoraMessageBoxService::CheckedMessageDlg(const QString &Text, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                                int DefaultResult, const QString &CheckCaption, bool &Checked)
{
  bool checked = false;
  auto ask = [&] {
    std::unique_ptr<QMessageBox> dialog(CreateMessageDialog(Text, Type, Buttons, DefaultResult));
    auto *check = new QCheckBox(CheckCaption, dialog.get());
    check->setObjectName(QStringLiteral("__DSA_CheckBox"));
    dialog->setCheckBox(check);
    const int result = ExecMessageDialog(*dialog);
    checked = check->isChecked();
    return result;
  };
  const int result = askOnMainThread(ask, DefaultResult);
  Checked = checked;
  return result;
}
