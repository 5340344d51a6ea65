/*
 * Adapts the tag tool's matcher object to the interface that the options page works with. Reading
 * and writing lists go to one matcher held for the adapter's lifetime, and saving is passed on to
 * it. The factory creates the adapter only when the global object exists, since its constructor
 * takes the template folder from there.
 */
#include "shell/dialogs/options/FilenameToTagSettingsUnit.h"

#include "core/app/L2GlobalUnit.h"
#include "platform/MessageBoxService.h"
#include "tagtools/filename/FN2TEditorFormUnit.h"
#include "tagtools/filename/FilenameToTagSubUnit.h"

namespace FilenameToTagSettingsUnit_cpp {

class TFilenameToTagSettings : public IFilenameToTagSettings
{
public:
  TFilenameToTagSettings() : FMatcher(false, L2Global()->GetFilenameToTagTemplateFolder()) {}

  TFilenameToTagLists Lists() const override
  {
    // The order has to match the fields of TFilenameToTagLists. All five are string lists, so a
    // mix-up would not show as a type error in the result.
    return {FMatcher.RemoveWords, FMatcher.RemoveLastWords, FMatcher.ReplaceWords, FMatcher.ReplaceWith,
            FMatcher.UserTemplates};
  }
  void SetLists(const TFilenameToTagLists &Lists) override
  {
    FMatcher.RemoveWords = Lists.RemoveList;
    FMatcher.RemoveLastWords = Lists.RemoveEndList;
    FMatcher.ReplaceWords = Lists.ReplaceOriginals;
    FMatcher.ReplaceWith = Lists.ReplaceReplacements;
    FMatcher.SetUserTemplates(Lists.UserTemplates);
  }
  void SaveToFile() override { FMatcher.SaveLists(); }
  bool EditTemplate(QWidget *Parent, QString &Template) override
  {
    // The editor gets the caller's string itself, and anything but mrOk counts as cancelled.
    return TFN2TEditorForm::Execute(Template, Parent) == mrOk;
  }

private:
  TFilenameToTagSubClass FMatcher;
};

} // namespace FilenameToTagSettingsUnit_cpp

std::shared_ptr<IFilenameToTagSettings> CreateFilenameToTagSettings()
{
  // Without the program's folders there is no settings file to edit.
  if (!L2Global())
    return nullptr;
  return std::make_shared<FilenameToTagSettingsUnit_cpp::TFilenameToTagSettings>();
}
