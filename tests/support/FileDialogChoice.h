#pragma once

// Choosing a file or folder in a (widget) file dialog the way a user types it in.

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

namespace lumora::test {

// selectFile() leaves the name field alone while that field has the focus, which depends on when
// the window system activated the dialog; the field is what accept() takes. The path goes into
// both, so that accept() takes it however the activation raced.
inline void ChooseInFileDialog(QFileDialog &Dialog, const QString &Path)
{
  Dialog.selectFile(Path);
  if (auto *name = Dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
    name->setText(QFileInfo(Path).isAbsolute() ? QFileInfo(Path).fileName() : Path);
}

} // namespace lumora::test
