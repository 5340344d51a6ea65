#pragma once

#include <QString>

class TActionDataModule;

// Help pages, the maker's web pages and the mail link, and the end of the program. None of them
// asks for the party-mode password: they change nothing.
class THelpWebActions
{
public:
  explicit THelpWebActions(TActionDataModule &Module);

  void Connect();

  // The addresses the web commands open (the edition's base, one trailing "/" removed).
  static QString ForumURL();
  static QString TellAFriendURL();
  // The help's index page beside the program; the online table of contents without one.
  static QString HelpIndex();

private:
  TActionDataModule &FModule;
};
