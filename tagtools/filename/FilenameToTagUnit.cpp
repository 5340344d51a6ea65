/*
 * Chooses the template that fits one prepared file name best, and asks the user only when several
 * fit equally well. FindTemplate runs each template's expression over the name, keeps the highest
 * scorers in list order, then consults the remembered choices in Duplicates, and opens the
 * selection dialog last. FDialog tracks the open dialog, so its destruction while exec runs is
 * noticed.
 */
#include "tagtools/filename/FilenameToTagUnit.h"

#include "platform/MessageBoxService.h"
#include "tagtools/filename/TemplateSelectionUnit.h"

#include <QCheckBox>
#include <QLineEdit>

namespace FilenameToTagUnit_cpp {

// The expression travels with its template because Duplicates is searched by expression.
struct TCandidate
{
  QString Template, RegEx;
};

// Templates with the same codes in the same order get equal signatures, so the dialog offers only
// one of them.
QString signatureOf(const QString &Template)
{
  QStringList codes;
  TFilenameToTagSubClass::ExtractCodes(Template, codes);
  return codes.join(QString());
}

} // namespace FilenameToTagUnit_cpp

using namespace FilenameToTagUnit_cpp;

TFilenameToTag::TFilenameToTag(QWidget *Owner, bool UseFullPath, const QString &SettingsFolder)
    : TFilenameToTagSubClass(UseFullPath, SettingsFolder), FOwner(Owner)
{
  SetMatchMode(1);
}

TFilenameToTag::~TFilenameToTag() { delete FDialog.data(); }

QString TFilenameToTag::FindTemplate(bool ShowDialog)
{
  QList<TCandidate> candidates;
  int best = 0;
  for (const QString &candidate : std::as_const(AllTemplates)) {
    const QString &regEx = RegExOf(candidate);
    const QRegularExpression *expression = Compiled(regEx);
    if (!expression)
      continue;
    const QRegularExpressionMatch match = Execute(*expression);
    if (!match.hasMatch())
      continue;
    // Counts the whole match plus the groups up to the last one that captured: three filled groups
    // give 4, a template without groups gives 1.
    const int score = match.lastCapturedIndex() + 1;
    if (score < best)
      continue;
    if (score > best) {
      best = score;
      candidates.clear();
    }
    candidates << TCandidate{candidate, regEx};
  }
  if (candidates.isEmpty())
    return QString();
  QString result = candidates.first().Template;
  if (candidates.size() > 1 && ShowDialog) {
    QStringList signatures;
    QList<TCandidate> distinct;
    for (const TCandidate &candidate : std::as_const(candidates)) {
      const QString signature = signatureOf(candidate.Template);
      if (signatures.contains(signature))
        continue;
      signatures << signature;
      distinct << candidate;
    }
    if (std::any_of(signatures.cbegin(), signatures.cend(),
                    [](const QString &S) { return S.contains(QLatin1String("%ctr")); }))
      distinct.removeIf([](const TCandidate &C) { return !C.Template.contains(QLatin1String("%ctr")); });
    candidates = distinct;
  }
  for (int i = 0; i < Duplicates.Count(); ++i)
    for (const TCandidate &candidate : std::as_const(candidates))
      if (Duplicates.RegExes().at(i) == candidate.RegEx)
        return Duplicates.Templates().at(i);
  if (candidates.size() > 1 && ShowDialog) {
    auto *dialog = new TTemplateSelectionForm(FOwner);
    FDialog = dialog;
    // Init has to precede SetFilename, which hands the name on only if the dialog's matcher
    // exists.
    dialog->Init(*this);
    for (const TCandidate &candidate : std::as_const(candidates))
      dialog->AddTemplate(candidate.Template);
    dialog->SetFilename(CleanedName());
    const int outcome = dialog->exec();
    // The dialog may have been destroyed with its parent while exec ran; the local pointer would
    // then dangle, but FDialog has become null.
    if (!FDialog)
      return kAbort;
    if (outcome != mrOk) {
      result = kAbort;
    } else {
      const QString typed = dialog->UserDefinedEdit()->text();
      result = typed.isEmpty() ? dialog->ChosenTemplate() : typed;
      if (dialog->AlwaysUseTemplateCheck()->isChecked())
        Duplicates.Add(RegExOf(result), result);
    }
    delete dialog;
  }
  return result;
}
