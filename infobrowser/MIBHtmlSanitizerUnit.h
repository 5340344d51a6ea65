#pragma once

// Stored HTML (biographies, reviews, label profiles, genre definitions) comes from users and from
// downloads, and our pages carry the automation bridge, so it reaches a page as data: formatting
// tags and attributes from an allow-list, http(s) links, and the stored links to information pages
// rewritten into the page view's own link form. Scripts, event attributes, styles, frames, objects
// and forms never pass.

#include <QString>

class TMIBHtmlSanitizer
{
public:
  TMIBHtmlSanitizer() = delete;

  // The scheme of the page view's links: "lumora-mib:" + the call ("ShowArtist", ...) + "/" + the
  // percent-encoded argument.
  static constexpr const char *kLinkScheme = "lumora-mib";

  // The cleaned HTML, ASCII only (other characters as numeric references).
  static QString Sanitize(const QString &Html);
  // The page view's link for a stored link "JavaScript: window.external.ShowArtist('x');" (and the
  // four other calls) with one quoted argument, or an http(s) address unchanged; empty for any
  // other link.
  static QString RewriteLink(const QString &Href);
  static QString MakePageLink(const QString &Call, const QString &Argument);
};
