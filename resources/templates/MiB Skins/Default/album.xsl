<?xml version="1.0" encoding="UTF-8"?>
<!-- The album page of the default skin: cover and facts, review, the tracks by disc. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Album/@name"/>
      <xsl:with-param name="kind" select="'Album'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Album" mode="byline">
    <xsl:if test="string(@artist) != ''">
      <div class="byline">
        <xsl:text>by </xsl:text>
        <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@artist"/><xsl:with-param name="available" select="@availableartist"/></xsl:call-template>
      </div>
    </xsl:if>
  </xsl:template>

  <xsl:template match="Album" mode="body">
    <div class="overview">
      <xsl:call-template name="picture">
        <xsl:with-param name="file" select="Picture/@filename"/>
        <xsl:with-param name="alt" select="@name"/>
      </xsl:call-template>
      <table class="facts">
        <xsl:if test="string(ReleaseYear/@value) != ''">
          <tr><th>Released</th><td><xsl:call-template name="year-link"><xsl:with-param name="year" select="ReleaseYear/@value"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:if test="string(Publisher/@value) != ''">
          <tr><th>Label</th><td><xsl:call-template name="label-link"><xsl:with-param name="name" select="Publisher/@value"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:if test="Genres/Genre[string(@value) != '']">
          <tr><th>Genre</th><td>
            <xsl:for-each select="Genres/Genre[string(@value) != '']">
              <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
              <xsl:call-template name="genre-link"><xsl:with-param name="name" select="@value"/></xsl:call-template>
            </xsl:for-each>
          </td></tr>
        </xsl:if>
        <xsl:if test="number(Releasetype/@value) &gt; 0">
          <tr><th>Type</th><td><xsl:call-template name="release-type"><xsl:with-param name="code" select="Releasetype/@value"/></xsl:call-template></td></tr>
        </xsl:if>
        <xsl:if test="Tracks/Track">
          <tr><th>Tracks</th><td><xsl:value-of select="count(Tracks/Track[isSubtrack/@value != '1'])"/></td></tr>
        </xsl:if>
        <xsl:if test="string(Totallength/@value) != '' and Totallength/@value != '00:00'">
          <tr><th>Length</th><td><xsl:value-of select="Totallength/@value"/></td></tr>
        </xsl:if>
        <xsl:call-template name="fact"><xsl:with-param name="caption" select="'Catalog number'"/><xsl:with-param name="value" select="CatalogNumber/@value"/></xsl:call-template>
        <xsl:if test="number(Rating/@value) &gt; 0">
          <tr><th>Rating</th><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="Rating/@value"/></xsl:call-template></td></tr>
        </xsl:if>
      </table>
    </div>

    <xsl:call-template name="html-section">
      <xsl:with-param name="caption" select="'Review'"/>
      <xsl:with-param name="text" select="Review"/>
    </xsl:call-template>

    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Tracks'"/></xsl:call-template>
      <div class="section-body">
        <xsl:choose>
          <xsl:when test="Tracks/Track">
            <xsl:variable name="discs" select="CDS/CD[not(@value = preceding-sibling::CD/@value)]"/>
            <xsl:variable name="other-artists" select="Tracks/Track[Artist/@value != /Album/@artist]"/>
            <!-- Columns that no track fills are left out. -->
            <xsl:variable name="lengths" select="Tracks/Track[string(Songlength/@value) != '' and Songlength/@value != '00:00']"/>
            <xsl:variable name="ratings" select="Tracks/Track[number(Rating/@value) &gt; 0]"/>
            <table class="list">
              <tr>
                <th class="num">#</th><th>Title</th>
                <xsl:if test="$other-artists"><th>Artist</th></xsl:if>
                <xsl:if test="$lengths"><th class="num">Length</th></xsl:if>
                <xsl:if test="$ratings"><th>Rating</th></xsl:if>
              </tr>
              <xsl:choose>
                <xsl:when test="count($discs) &gt; 1">
                  <xsl:for-each select="$discs">
                    <xsl:variable name="disc" select="string(@value)"/>
                    <tr class="disc"><td colspan="{2 + number(boolean($other-artists)) + number(boolean($lengths)) + number(boolean($ratings))}">
                      <xsl:value-of select="concat('Disc ', $disc)"/>
                      <xsl:if test="string(@subtitle) != ''"><xsl:value-of select="concat(': ', @subtitle)"/></xsl:if>
                    </td></tr>
                    <xsl:apply-templates select="/Album/Tracks/Track[string(@cd) = $disc or (string(@cd) = '' and $disc = '1')]">
                      <xsl:with-param name="artist-column" select="boolean($other-artists)"/>
                      <xsl:with-param name="length-column" select="boolean($lengths)"/>
                      <xsl:with-param name="rating-column" select="boolean($ratings)"/>
                    </xsl:apply-templates>
                  </xsl:for-each>
                </xsl:when>
                <xsl:otherwise>
                  <xsl:apply-templates select="Tracks/Track">
                    <xsl:with-param name="artist-column" select="boolean($other-artists)"/>
                    <xsl:with-param name="length-column" select="boolean($lengths)"/>
                    <xsl:with-param name="rating-column" select="boolean($ratings)"/>
                  </xsl:apply-templates>
                </xsl:otherwise>
              </xsl:choose>
            </table>
          </xsl:when>
          <xsl:otherwise><div class="note">The collection holds no tracks of this album.</div></xsl:otherwise>
        </xsl:choose>
      </div>
    </div>
  </xsl:template>

  <xsl:template match="Track">
    <xsl:param name="artist-column"/>
    <xsl:param name="length-column"/>
    <xsl:param name="rating-column"/>
    <tr>
      <xsl:if test="isSubtrack/@value = '1'"><xsl:attribute name="class">subtrack</xsl:attribute></xsl:if>
      <td class="num"><xsl:if test="string(@value) != '0'"><xsl:value-of select="@value"/></xsl:if></td>
      <td class="title">
        <xsl:call-template name="track-link"><xsl:with-param name="id" select="DBID/@value"/><xsl:with-param name="name" select="Title/@value"/></xsl:call-template>
        <xsl:if test="Available/@value = '0' and isSubtrack/@value != '1'"><span class="note" title="The file is not found"> (file missing)</span></xsl:if>
      </td>
      <xsl:if test="$artist-column">
        <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="Artist/@value"/></xsl:call-template></td>
      </xsl:if>
      <xsl:if test="$length-column"><td class="num"><xsl:call-template name="length"><xsl:with-param name="value" select="Songlength/@value"/></xsl:call-template></td></xsl:if>
      <xsl:if test="$rating-column"><td><xsl:call-template name="stars"><xsl:with-param name="rating" select="Rating/@value"/></xsl:call-template></td></xsl:if>
    </tr>
  </xsl:template>
</xsl:stylesheet>
