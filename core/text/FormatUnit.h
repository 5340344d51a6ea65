#pragma once

#include <QString>
#include <QVariantList>

// Fills the program's placeholders, "%" [index ":"] ["-"] [width] ["." precision] type, from
// Arguments in order (an index sets the position of this and the following arguments):
//   %s text (precision: at most that many characters)   %d %u decimal (precision: minimum digits)
//   %x upper-case hex (precision: minimum digits)       %f fixed, two decimals unless a precision
//   %g general, 15 significant digits                   %e scientific   %n fixed with "," grouping
//   %% a percent sign
// Width pads with blanks on the left, or on the right after "-". Formats come from language files,
// so nothing here fails: a placeholder without its argument, with an argument of a kind it cannot
// take, or of an unknown type stays in the text as it is. Numbers use "." as decimal separator.
QString Format(const QString &Fmt, const QVariantList &Arguments);
