/*
 * Turns the collected records into the XML text of an information data file and writes it to disk.
 * Each section method passes its list to Section, which calls a lambda for each item; the lambda
 * uses a TRecordWriter that opens the element when created and closes it when destroyed. BuildXml
 * joins the header, the root and the sections in a fixed order, and SaveToFile encodes the result
 * as UTF-8. The element names are the ones ImportMIBData looks up, so renaming one here makes the
 * import miss it.
 */
#include "management/jobs/MIBExportDataUnit.h"

#include "core/files/VXAClassHelperUnit.h"
#include "management/jobs/MIBDetailColumns.h"
#include <QSaveFile>

#include <stdexcept>

namespace {

using K = TMIBValueKind;
// A reference, so the table is not copied into this unit under a second name.
constexpr const auto &kDetailColumns = LumoraMIBDetails::kColumns;

QString Enc(const QString &Text) { return TVXAClassHelper::XMLEncode(Text); }
// ReadBool in the import takes any number but 0 as true, so "-1" comes back as true.
QString BoolText(bool Value) { return Value ? QStringLiteral("-1") : QStringLiteral("0"); }

// One record: "<name id="n">", its children indented by two spaces, the closing tag.
class TRecordWriter
{
public:
  // Name is kept as a bare pointer for the closing tag and Out as a reference, so both must
  // outlive the writer; the callers pass string literals.
  TRecordWriter(QString &Out, const char *Name, int Id) : FOut(Out), FName(Name)
  {
    FOut += QStringLiteral("<%1 id=\"%2\">\r\n").arg(QLatin1String(Name)).arg(Id);
  }
  // The closing tag is written when the writer goes out of scope. Anything added to the same
  // string before that, such as the artists of a detail, lies inside the record.
  ~TRecordWriter() { FOut += QStringLiteral("</%1>\r\n").arg(QLatin1String(FName)); }
  // Content goes in unescaped, so callers encode it first or pass plain numbers. Both arguments
  // are filled in by one arg call, so a "%2" inside the content stays as it is.
  void Raw(const char *Element, const QString &Content)
  {
    FOut += QStringLiteral("  <%1>%2</%1>\r\n").arg(QLatin1String(Element), Content);
  }
  void Text(const char *Element, const QString &Value) { Raw(Element, Enc(Value)); }
  void CData(const char *Element, const QString &Value) { Raw(Element, TMIBExportData::CData(Value)); }
  void Int(const char *Element, qint64 Value) { Raw(Element, QString::number(Value)); }
  void Bool(const char *Element, bool Value) { Raw(Element, BoolText(Value)); }

private:
  QString &FOut;
  const char *FName;
};

// An empty list still gives its opening and closing tags, which the import reads as a section
// without entries.
template <typename List, typename Writer> QString Section(const char *Name, const List &Items, Writer Write)
{
  QString out = QStringLiteral("<%1>\r\n").arg(QLatin1String(Name));
  for (const auto &item : Items)
    Write(out, item);
  out += QStringLiteral("</%1>\r\n").arg(QLatin1String(Name));
  return out;
}

} // namespace

// The span points at a compile-time table that lasts as long as the program, so callers may keep
// it.
std::span<const TMIBDetailColumn> MIBDetailColumns() { return kDetailColumns; }

// Leaves out characters that XML 1.0 does not allow, as a CDATA section has no way to escape them.
// The text a]]>b is split into two sections holding a]] and >b, which a parser joins to the same
// text again.
QString TMIBExportData::CData(const QString &Text)
{
  // Cleaning has to come before the search for "]]>": a control character between "]]" and ">"
  // would hide the sequence, and removing it afterwards would close the section too early.
  QString clean;
  clean.reserve(Text.size());
  for (const QChar c : Text) {
    if (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    if (c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
      continue;
    clean += c;
  }
  // "]]>" closes the section: the "]]" stays in this one and ">" opens the next.
  clean.replace(QStringLiteral("]]>"), QStringLiteral("]]]]><![CDATA[>"));
  return QStringLiteral("<![CDATA[") + clean + QStringLiteral("]]>");
}

// Writes at most 15 significant digits with a dot, whatever the locale: 0.1 gives "0.1" and one
// third gives "0.333333333333333".
QString TMIBExportData::FloatText(double Value) { return QString::number(Value, 'g', 15); }

// A comma is read as a decimal point, so "3,5" gives 3.5. Thousands separators are not understood:
// "1.234,5" turns into "1.234.5", which is no number and gives Default.
double TMIBExportData::ReadFloat(const QString &Text, double Default)
{
  QString t = Text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double value = t.toDouble(&ok);
  return ok ? value : Default;
}

// Biography goes out as CDATA and the other texts are encoded. The country is a name, so the entry
// does not depend on this collection's country numbers.
QString TMIBExportData::ArtistsXml() const
{
  return Section("artists", FArtists, [](QString &Out, const TMIBExportArtistItem &A) {
    TRecordWriter w(Out, "artist", A.ArtistId);
    w.Text("ArtistName", A.ArtistName);
    w.Text("ArtistSortorder", A.ArtistSortorder);
    w.CData("Biography", A.Biography);
    w.Int("Formed", A.Formed);
    w.Text("FormedDate", A.FormedDate);
    w.Int("Disbanded", A.Disbanded);
    w.Text("DisbandedDate", A.DisbandedDate);
    w.Text("ArtistURL", A.ArtistURL);
    w.Text("BornName", A.BornName);
    w.Int("IsArtist", A.IsArtist);
    w.Text("Country", A.Country);
    w.Text("ArtistPicturePath", A.ArtistPicturePath);
    w.Bool("HasPicture", A.HasPicture);
    w.Bool("HasBiography", false);
  });
}

QString TMIBExportData::PublishersXml() const
{
  return Section("publishers", FPublishers, [](QString &Out, const TMIBExportPublisherItem &P) {
    TRecordWriter w(Out, "publisher", P.LabelId);
    w.Text("LabelName", P.LabelName);
    w.CData("Profile", P.Profile);
    w.Text("LabelURL", P.LabelURL);
    w.Text("Country", P.Country);
    w.Text("LabelPicturePath", P.LabelPicturePath);
    w.Bool("HasPicture", P.HasPicture);
  });
}

QString TMIBExportData::AlbumsXml() const
{
  return Section("albums", FAlbums, [](QString &Out, const TMIBExportAlbumItem &A) {
    TRecordWriter w(Out, "album", A.AlbumId);
    w.Text("AlbumName", A.AlbumName);
    w.Text("AlbumSortorder", A.AlbumSortorder);
    w.Text("AlbumSubtitle", A.AlbumSubtitle);
    w.Text("AlbumArtist", A.AlbumArtist);
    w.Int("ThumbSize", A.ThumbSize);
    w.Text("AlbumLabel", A.AlbumLabel);
    w.Int("Releasetype", A.Releasetype);
    w.Int("ReleaseYear", A.ReleaseYear);
    w.Text("PartOfSeries", A.PartOfSeries);
    w.Int("Hidden", A.Hidden);
    w.Int("CDID", A.CDID);
    w.Int("Downloaded", A.Downloaded);
    w.Text("ArtistSortOrder", A.ArtistSortOrder);
    w.Text("AlbumPicturePath", A.AlbumPicturePath);
    w.Bool("HasPicture", A.HasPicture);
  });
}

// StyleParent holds the parent's name and not its id, and the import hands it on as a name too.
QString TMIBExportData::StylesXml() const
{
  return Section("styles", FStyles, [](QString &Out, const TMIBExportStyleItem &S) {
    TRecordWriter w(Out, "style", S.StyleId);
    w.Text("StyleName", S.StyleName);
    w.CData("StyleDefinition", S.StyleDefinition);
    w.Text("StyleParent", S.StyleParent);
  });
}

QString TMIBExportData::GenresXml() const
{
  return Section("genres", FGenres, [](QString &Out, const TMIBExportGenreItem &G) {
    TRecordWriter w(Out, "genre", G.GenreId);
    w.Text("GenreName", G.GenreName);
    w.CData("GenreDefinition", G.GenreDefinition);
    w.Text("GenreStyle", G.GenreStyle);
  });
}

QString TMIBExportData::RelationsXml() const
{
  return Section("relations", FRelations, [](QString &Out, const TMIBExportRelationItem &R) {
    TRecordWriter w(Out, "relation", R.RelationId);
    w.Text("ArtistName", R.ArtistName);
    w.Text("RelatedArtistName", R.RelatedArtistName);
    w.Int("RelationType", R.RelationType);
  });
}

QString TMIBExportData::DetailsXml() const
{
  return Section("details", FDetails, [](QString &Out, const TMIBExportDetailItem &D) {
    TRecordWriter w(Out, "detail", D.DetailId);
    // Going through the shared table gives each detail the same elements in the same order,
    // whatever its Values hold. A null value turns into 0 for the number kinds and into an empty
    // text for Text.
    for (const TMIBDetailColumn &column : kDetailColumns) {
      const QVariant value = D.Value(column.Name);
      switch (column.Kind) {
      case K::Int: w.Int(column.Name, value.toLongLong()); break;
      case K::Text: w.Text(column.Name, value.toString()); break;
      case K::Float: w.Raw(column.Name, FloatText(value.toDouble())); break;
      }
    }
    Out += QStringLiteral("  <artists>\r\n");
    // The names decide how many artists are written; a shorter list of ids or functions gives 0 or
    // an empty text through value(i). The id is filled in first and the two texts together, so a
    // "%3" in a name is not replaced.
    for (qsizetype i = 0; i < D.ArtistNames.size(); ++i)
      Out += QStringLiteral("    <artist id=\"%1\" name=\"%2\" function=\"%3\"/>\r\n")
                 .arg(D.ArtistIds.value(i))
                 .arg(Enc(D.ArtistNames.at(i)), Enc(D.ArtistFunctions.value(i)));
    Out += QStringLiteral("  </artists>\r\n");
  });
}

// Adds to Text without clearing it, so the caller passes an empty string. The import checks the id
// on the root before it reads anything else.
void TMIBExportData::BuildXml(QString &Text) const
{
  // The declaration names UTF-8: a raw text keeps characters that Latin-1 cannot hold.
  Text += TVXAClassHelper::GetXMLHeader(QStringLiteral("UTF-8"));
  Text += QStringLiteral("<DataRoot id=\"#mibdata\">\r\n");
  Text += ArtistsXml();
  Text += PublishersXml();
  Text += AlbumsXml();
  Text += StylesXml();
  Text += GenresXml();
  Text += RelationsXml();
  Text += DetailsXml();
  Text += QStringLiteral("</DataRoot>\r\n");
}

// QSaveFile writes to a temporary file and replaces the target only in commit, so a failure on the
// way leaves an existing file untouched. The conditions run in order, and the first that fails
// leads to the exception with the file's error text.
void TMIBExportData::SaveToFile() const
{
  QString text;
  BuildXml(text);
  QSaveFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
    throw std::runtime_error(
        QStringLiteral("The file \"%1\" could not be written: %2").arg(FFileName, file.errorString()).toStdString());
}
