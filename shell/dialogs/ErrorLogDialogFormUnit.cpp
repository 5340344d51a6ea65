/*
 * Shows an HTML log in a dialog and lets the user save a copy. The file is read once, in the
 * constructor, into FPage; the browser and the saved copy both come from that text, so later
 * changes to the log affect neither. FOpenDialog points to the dialog built last, until that one
 * is destroyed.
 */
#include "shell/dialogs/ErrorLogDialogFormUnit.h"

#include "platform/FileOps.h"
#include "platform/MessageBoxService.h"
#include "ui/controls/VXAHeaderPanelUnit.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TErrorLogDialogForm *TErrorLogDialogForm::FOpenDialog = nullptr;

TErrorLogDialogForm::TErrorLogDialogForm(QWidget *Owner, const QString &LogFileName)
    : TDialogBaseForm(Owner, QStringLiteral("ErrorLogDialogForm"))
{
  setWindowTitle(QStringLiteral("View Errors"));
  TopHeaderPanel()->SetTitle(QStringLiteral("View Errors"));
  TopHeaderPanel()->SetInfoCaption(QStringLiteral("The following problems were found."));
  resize(600, 420);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 72, 8, 8);
  FBrowser = new QTextBrowser(this);
  FBrowser->setObjectName(QStringLiteral("LogEmbeddedWB"));
  // The log holds names taken from files: nothing in it is followed or loaded.
  FBrowser->setOpenLinks(false);
  FBrowser->setOpenExternalLinks(false);
  // An unreadable log gives a page with the reason in its place. Name and error are escaped so
  // that "<" or "&" shows as text, and both go into one arg call, so a "%2" inside the name is not
  // replaced.
  QFile log(LogFileName);
  if (log.open(QIODevice::ReadOnly))
    FPage = QString::fromUtf8(log.readAll());
  else
    FPage = QStringLiteral("<html><body>The log \"%1\" could not be read: %2</body></html>")
                .arg(LogFileName.toHtmlEscaped(), log.errorString().toHtmlEscaped());
  FBrowser->setHtml(FPage);
  layout->addWidget(FBrowser, 1);
  auto *bottom = new QHBoxLayout;
  FSaveLog = new QPushButton(QStringLiteral("Save Log..."), this);
  FSaveLog->setObjectName(QStringLiteral("SaveLogButton"));
  bottom->addWidget(FSaveLog);
  bottom->addStretch();
  FOK = new QPushButton(QStringLiteral("OK"), this);
  FOK->setObjectName(QStringLiteral("OKButton"));
  FOK->setDefault(true);
  bottom->addWidget(FOK);
  layout->addSpacing(8);
  layout->addLayout(bottom);
  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FSaveLog, &QPushButton::clicked, this, &TErrorLogDialogForm::SaveLogButtonClick);
  ChooseSaveFile = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("Save Log"), QString(),
                                        QStringLiteral("HTML files (*.html *.htm)"));
  };
  FOpenDialog = this;
  DialogCreated();
}

TErrorLogDialogForm::~TErrorLogDialogForm()
{
  // A dialog opened later may have taken over the pointer; only its current holder clears it.
  if (FOpenDialog == this)
    FOpenDialog = nullptr;
}

void TErrorLogDialogForm::SaveLogButtonClick()
{
  const QString target = ChooseSaveFile ? ChooseSaveFile() : QString();
  if (target.isEmpty())
    return;
  // Writes the text as read, not the browser's HTML, which Qt would generate anew.
  if (!LumoraFileOps::ReplaceFileContents(target, FPage.toUtf8()))
    MessageDlg(QStringLiteral("The log could not be saved to \"%1\".").arg(target), mtError, mbOK);
}

void TErrorLogDialogForm::Execute(const QString &LogFileName, QWidget *Owner)
{
  TErrorLogDialogForm dialog(Owner, LogFileName);
  dialog.exec();
}
