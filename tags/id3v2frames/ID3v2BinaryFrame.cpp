/*
 * Summarises a raw frame for debugging by size, not content.
 */
#include "tags/id3v2frames/ID3v2BinaryFrame.h"

#include "tags/VXAAudioFileHelperUnit.h"

using TagText::BoolText;

QString TVXAID3v2UndefinedField::GetDebugText() const
{
  // A single arg() call keeps any "%2" within Key from being replaced.
  return QStringLiteral("Key: %1, Datalength: %2, Class: %3, Exists: %4")
      .arg(Key, QString::number(Data.size()), ClassName(), BoolText(Exists()));
}
