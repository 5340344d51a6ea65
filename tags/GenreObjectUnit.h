#pragma once

#include <QStringList>

// The fixed vocabularies of tag fields: ID3v1 genres, ID3v2 "TMED" media types, language names.
class TGenreObject
{
public:
  static constexpr int LastIndex = 147;
  // The name of a genre byte; empty above LastIndex.
  static QString GetName(int Index);
  // The byte of a genre name, letter case ignored; 255 when empty or unknown.
  static quint8 IndexOf(const QString &Name);
  static void GetNames(QStringList &Strings);
};

class TMediaObject
{
public:
  static constexpr int LastIndex = 65;
  static QString GetName(int Index);
  static QString GetCode(int Index);
  // The index of a media code, letter case ignored; 255 when not found.
  static quint8 CodeIndex(const QString &Code);
  static void GetNames(QStringList &Strings);
};

class TLANObject
{
public:
  // English names of the ISO 639-2 languages, in alphabetical order.
  static void GetLanguageNames(QStringList &Strings);
};
