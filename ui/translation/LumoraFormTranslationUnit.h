#pragma once

class QObject;
struct TRTForm;

// Applies one section of a language file to a window or frame and the objects it owns, found by
// their objectName. The translation engine chooses the section; this class knows Qt's widgets.
class TLumoraFormTranslation
{
public:
  // The window's own caption and hint, then the entries of its named children.
  static void ApplyForm(QObject *Component, const TRTForm &Section);
  // The entries of Root's named children, action entries first; Root itself stays.
  static void ApplyEntries(QObject *Root, const TRTForm &Section);
};
