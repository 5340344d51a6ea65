#pragma once

#include <QList>
#include <QString>

struct vorbis_comment;

struct TStrComment
{
  QString Name;
  QString Value;
  QString Text; // "Name=Value", or Value alone when the name is empty
};

// The raw user comments of a Vorbis comment header as name/value records.
class TStrComments : public QList<TStrComment>
{
public:
  // Mode 0 keeps the bytes below 0x80 and turns every other byte into "?"; modes 1 to 3 decode
  // UTF-8 (the program's text is Unicode inside, so the code-page modes agree).
  static TStrComments CreateFrom(const vorbis_comment &RawComments, quint8 Mode);
  static TStrComment Split(const QByteArray &Raw, quint8 Mode);
};
