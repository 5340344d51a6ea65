/*
 * Maps tag indexes to names and back through constant tables that the include below keeps private
 * to this source. An index out of range gives an empty string and an unknown name or code gives
 * 255, which lies above both LastIndex values and so reads back as empty.
 */
#include "tags/GenreObjectUnit.h"

namespace {
#include "tags/GenreObjectTables.inc"
} // namespace

QString TGenreObject::GetName(int Index)
{
  return (Index >= 0 && Index <= LastIndex) ? QString::fromLatin1(GGenres[Index]) : QString();
}

quint8 TGenreObject::IndexOf(const QString &Name)
{
  if (Name.isEmpty())
    return 255;
  // The scan runs upwards, so the lowest matching index wins.
  for (int i = 0; i <= LastIndex; ++i)
    if (Name.compare(QLatin1String(GGenres[i]), Qt::CaseInsensitive) == 0)
      return quint8(i);
  return 255;
}

void TGenreObject::GetNames(QStringList &Strings)
{
  Strings.clear();
  for (const char *G : GGenres)
    Strings << QString::fromLatin1(G);
}

QString TMediaObject::GetName(int Index)
{
  return (Index >= 0 && Index <= LastIndex) ? QString::fromLatin1(GMedia[Index].Name) : QString();
}

QString TMediaObject::GetCode(int Index)
{
  return (Index >= 0 && Index <= LastIndex) ? QString::fromLatin1(GMedia[Index].Code) : QString();
}

quint8 TMediaObject::CodeIndex(const QString &Code)
{
  for (int i = 0; i <= LastIndex; ++i)
    if (Code.compare(QLatin1String(GMedia[i].Code), Qt::CaseInsensitive) == 0)
      return quint8(i);
  return 255;
}

void TMediaObject::GetNames(QStringList &Strings)
{
  Strings.clear();
  for (const TMediaEntry &M : GMedia)
    Strings << QString::fromLatin1(M.Name);
}

void TLANObject::GetLanguageNames(QStringList &Strings)
{
  Strings.clear();
  // These names are decoded as UTF-8, the other tables as Latin-1.
  for (const char *L : GLanguages)
    Strings << QString::fromUtf8(L);
}
