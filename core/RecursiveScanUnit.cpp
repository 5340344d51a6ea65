/*
 * Turns the mask list into patterns once, then walks the tree, tests each bare file name against
 * them and leaves a sorted list.
 */
#include "core/RecursiveScanUnit.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

void TRecursiveScan::ScanFolder(const QString &Folder, const QString &Masks)
{
  Files.clear();
  // The list is already emptied here, so results of an earlier scan do not survive a mask without
  // a semicolon.
  if (!Masks.contains(';'))
    return;
  QList<QRegularExpression> patterns;
  bool everyFile = false;
  for (const QString &mask : Masks.split(';', Qt::SkipEmptyParts)) {
    const QString upper = mask.trimmed().toUpper();
    if (upper == QLatin1String("*.*") || upper == QLatin1String("*"))
      everyFile = true;
    else
      patterns.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(upper),
                                         QRegularExpression::CaseInsensitiveOption));
  }
  // Linked files are skipped and linked folders are not entered, so a link that points upwards
  // cannot make the walk endless.
  QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    const QString name = it.fileName();
    if (everyFile || std::any_of(patterns.cbegin(), patterns.cend(),
                                 [&](const QRegularExpression &p) { return p.match(name).hasMatch(); }))
      Files.append(file);
  }
  Files.sort();
}
