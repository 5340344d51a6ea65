#pragma once

// The small questions the Options pages ask: a text, a pair of texts, a file or a folder. Each
// page keeps a copy that tests replace; the defaults show real dialogs.

#include <QString>

#include <functional>

class QWidget;

struct TOptionsPrompts
{
  // A one-line text (input box); false when cancelled.
  std::function<bool(QWidget *Parent, const QString &Caption, const QString &Prompt, QString &Value)> InputText;
  // An original and its replacement, with the treat-as-word box when TreatAsWord is given.
  std::function<bool(QWidget *Parent, const QString &Caption, QString &Original, QString &Replacement,
                     bool *TreatAsWord)>
      EditPair;
  // A character that file names may not hold and the one put in its place (one character each).
  std::function<bool(QWidget *Parent, QString &Original, QString &Replacement)> EditCharacters;
  // A program file, starting at Current; empty when cancelled.
  std::function<QString(QWidget *Parent, const QString &Current)> ChooseProgram;
  // A folder, starting at Current; empty when cancelled.
  std::function<QString(QWidget *Parent, const QString &Current)> ChooseFolder;

  static TOptionsPrompts Defaults();
};
