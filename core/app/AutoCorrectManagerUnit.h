#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

class EAutoCorrectError : public std::runtime_error
{
public:
  explicit EAutoCorrectError(const QString &Message) : std::runtime_error(Message.toStdString()) {}
};

class TReplaceItem
{
public:
  TReplaceItem() = default;
  TReplaceItem(const QString &Original, const QString &Replace, bool TreatAsWord)
      : FTreatAsWord(TreatAsWord), FOriginal(Original), FReplace(Replace)
  {}
  bool TreatAsWord() const { return FTreatAsWord; }
  QString Original() const { return FOriginal; }
  QString Replace() const { return FReplace; }
  void SetTreatAsWord(bool Value) { FTreatAsWord = Value; }
  void SetOriginal(const QString &Value) { FOriginal = Value; }
  void SetReplace(const QString &Value) { FReplace = Value; }

private:
  bool FTreatAsWord = false;
  QString FOriginal;
  QString FReplace;
};

// Capitalization modes.
enum : quint8 {
  acmNone = 0,
  acmSentence = 1,
  acmWords = 2,
  acmUpperCase = 3,
  acmLowerCase = 4,
  acmCustom = 5,
  acmNoCapitalization = 6,
};

// The user's rules for tidying tag texts: a capitalization mode, words with a fixed spelling and
// replacements, kept in "AutoCorrection.xml". Case changes follow the user's locale.
class TAutoCorrectManager
{
public:
  static constexpr const char *kFileName = "AutoCorrection.xml";

  // Missing or unreadable files and files of another kind leave the lists empty and the mode as
  // it was.
  void LoadFromFile(const QString &FileName);
  // Raises EAutoCorrectError naming the file. Text that does not fit Encoding is written as UTF-8
  // and declared so.
  void SaveToFile(const QString &FileName, const QString &Encoding);
  void Save(const QString &Encoding) { SaveToFile(FFileName, Encoding); }
  QString FileName() const { return FFileName; }

  void AddReplaceItem(const QString &Original, const QString &Replace, bool TreatAsWord);
  void ClearReplaceItems();
  int GetReplaceCount() const { return static_cast<int>(FReplacements.size()); }
  const TReplaceItem &GetReplaceItem(int Index) const { return FReplacements.at(static_cast<size_t>(Index)); }
  void SetReplaceItem(int Index, const TReplaceItem &Item);

  quint8 CapitalizationMode() const { return FMode; }
  void SetCapitalizationMode(quint8 Mode) { FMode = Mode; }
  QString CustomCapitalization() const { return FCustomCapitalization; }
  void SetCustomCapitalization(const QString &Characters) { FCustomCapitalization = Characters; }
  const QStringList &CapitalizedWords() const { return FCapitalizedWords; }
  void SetCapitalizedWords(const QStringList &Words);

  void Correct(const QString &Text, bool Enabled, QString &Result, bool ReplaceFirst) const;
  bool IsWordReplacement(const QString &Word) const;

  QString Capitalize(const QString &Text) const;
  QString ApplyWordCapitalization(const QString &Text) const;
  QString ApplyReplacements(const QString &Text) const;
  // Index of the first entry equal to Word without regard to case, or -1.
  int FindCapitalizedWord(const QString &Word) const;
  int FindWordReplacement(const QString &Word) const;
  // By Original in the user's order, letter case counting.
  void SortReplaceItems();

private:
  void rulesChanged() { FIndexValid = false; }
  void buildIndex() const;

  std::vector<TReplaceItem> FReplacements;
  QString FFileName;
  QString FCustomCapitalization;
  quint8 FMode = acmNone;
  QStringList FCapitalizedWords;

  // Look-ups by case-folded text, built when first needed after a change.
  mutable bool FIndexValid = false;
  // Entries by case-folded text; the lengths of the keys let most words skip the folding.
  struct TWordIndex
  {
    QHash<QString, int> Map;
    quint64 Lengths = 0; // bit N: a key of N characters (N < 63); bit 63: a longer key
    void Clear();
    void Insert(const QString &Text, int Index);
    int Find(QStringView Word) const;
    bool IsEmpty() const { return Map.isEmpty(); }
  };
  mutable TWordIndex FWordIndex;
  mutable TWordIndex FReplacementIndex;
  mutable std::vector<std::pair<int, QString>> FSubstrings;  // replacement index, lower-cased Original
  mutable QHash<QChar, std::vector<int>> FSubstringsByFirst; // positions in FSubstrings
};
