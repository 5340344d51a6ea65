/*
 * Gives dialogs their common parts: settings, a wait cursor, the body layout with its buttons, and
 * texts for errors and volumes. A dialog calls BodyLayout() first, adds its own widgets and calls
 * OkCancelButtons() last, because that call appends the stretch and the buttons to the end of the
 * layout.
 */
#include "management/ManagementFormsUnit.h"

#include "management/AddFilesModelUnit.h"
#include "ui/dialogs/FormSettingsUnit.h"
#include "ui/translation/LumoraTranslationEngineUnit.h"

#include "platform/AdoConnection.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QVBoxLayout>

namespace ManagementForms {

TRegLumora &Settings() { return FormSettings(); }

// Qt keeps override cursors on a stack, so instances may be nested; the destructor takes off what
// the constructor put on.
TWaitCursor::TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
TWaitCursor::~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }

QString ErrorMessage(const std::exception &Error)
{
  // The cast needs the exception caught by reference; a copy sliced to std::exception would no
  // longer be an EAdoError.
  if (const auto *ado = dynamic_cast<const EAdoError *>(&Error))
    return ado->Message();
  return QString::fromUtf8(Error.what());
}

QVBoxLayout *BodyLayout(QWidget *Dialog)
{
  // Constructing the layout with Dialog installs it there and makes Dialog its owner.
  auto *layout = new QVBoxLayout(Dialog);
  layout->setContentsMargins(8, 72, 8, 8);
  return layout;
}

QDialogButtonBox *OkCancelButtons(QDialog *Dialog, QVBoxLayout *Layout)
{
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Dialog);
  buttons->setObjectName(QStringLiteral("Buttons"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OKButton"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, Dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, Dialog, &QDialog::reject);
  Layout->addStretch();
  Layout->addWidget(buttons);
  return buttons;
}

QString VolumeCaption(TLumoraDataModule &Module, int VolumeId)
{
  if (VolumeId == -1)
    return QString();
  const TLumoraTranslationEngine &texts = TLumoraTranslationEngine::GetInstance();
  return AddFilesModel::VolumeLabel(Module, VolumeId, texts.GetAddToDBWizardString(15),
                                    texts.GetAddToDBWizardString(16));
}

} // namespace ManagementForms
