/*
 * Reads templates and sample files from the Qt resources linked into the program; each public
 * function registers the resource it needs before it opens a path under ":/".
 */
#include "core/files/BuiltinTemplatesUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

// Q_INIT_RESOURCE has to be used outside any namespace, hence these plain static functions;
// calling them again does no harm.
static void initBuiltinTemplates() { Q_INIT_RESOURCE(BuiltinTemplates); }
static void initReportWizardSamples() { Q_INIT_RESOURCE(ReportWizardSamples); }

QByteArray BuiltinTemplateText(const QString &Resource)
{
  initBuiltinTemplates();
  QFile source(QStringLiteral(":/builtin/") + Resource);
  if (!source.open(QIODevice::ReadOnly))
    throw std::runtime_error(QStringLiteral("Built-in template %1 not found").arg(Resource).toStdString());
  QByteArray data = source.readAll();
  // Going to LF first keeps an existing CR LF from becoming CR CR LF.
  data.replace("\r\n", "\n").replace('\n', "\r\n");
  return data;
}

void CopyBuiltinReportWizardFiles(const QString &TemplatesFolder, const QString &ResourcesFolder)
{
  initReportWizardSamples();
  const struct
  {
    const char *Resource;
    const QString &Target;
  } trees[] = {{":/builtin/ReportWizard", TemplatesFolder}, {":/builtin/ReportWizardResources", ResourcesFolder}};
  for (const auto &tree : trees) {
    const QString root = QString::fromLatin1(tree.Resource);
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString source = it.next();
      // Cuts root and its slash: "<root>/a/b.txt" becomes "a/b.txt" below the target.
      const QString target = QDir(tree.Target).filePath(source.mid(root.size() + 1));
      if (QFileInfo::exists(target))
        continue;
      QDir().mkpath(QFileInfo(target).absolutePath());
      // A file copied out of a resource is read-only, so the owner's write permission is added.
      if (QFile::copy(source, target))
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
  }
}
