#pragma once

#include <QString>

#include <array>
#include <vector>

// Which tag kinds can hold a field, in the order of the designer's icon legend.
struct TTEFieldTagSupport
{
  bool ID3v1 = false;
  bool ID3v2 = false;
  bool VorbisComments = false;
  bool APEv2 = false;
  bool Lyrics3v2 = false;
  bool WMA = false;
  bool Database = false; // the collection database alone (audio CD tracks, custom items)
  bool MP4 = false;
  bool WAVE = false;

  bool operator==(const TTEFieldTagSupport &) const = default;
  bool Any() const { return ID3v1 || ID3v2 || VorbisComments || APEv2 || Lyrics3v2 || WMA || Database || MP4 || WAVE; }
};

// The support combinations that occur among the field codes.
enum class TTESupportPattern : quint8 { S1 = 1, S2, S3, S4, S5, S6, S7, S8, S9 };

TTEFieldTagSupport TagSupportOfPattern(TTESupportPattern Pattern);

struct TTEFieldItem
{
  QString Code;
  QString DisplayName;
  TTEFieldTagSupport Support;
};

// The field codes of the tag editor with their display names, read from "Tag Editor Field Names"
// of the language active when the translator is made, and the tag kinds that can hold each.
class TTEFieldNameTranslator
{
public:
  TTEFieldNameTranslator();

  // Codes compare exactly, case included; an unknown code gives an empty name and no support.
  QString GetDisplayName(const QString &Code) const;
  TTEFieldTagSupport GetTagSupport(const QString &Code) const;
  void AddField(const QString &Code, const QString &DisplayName, bool ID3v1, bool ID3v2, bool VorbisComments,
                bool APEv2, bool Lyrics3v2, bool WMA, bool Database, bool MP4, bool WAVE);

  int Count() const { return static_cast<int>(FItems.size()); }
  const TTEFieldItem &Item(int Index) const { return FItems.at(static_cast<size_t>(Index)); }

  // The number of rows named by the language file; the rows after them are the custom fields.
  static constexpr int kTranslatedFieldCount = 62;
  static constexpr int kFieldCount = 67;

private:
  void FillFields();
  const TTEFieldItem *find(const QString &Code) const;

  std::vector<TTEFieldItem> FItems;
};
