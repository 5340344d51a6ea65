<?xml version="1.0" encoding="UTF-8"?>
<!-- The track page of the default skin: the track's fields, comments, the albums that hold the
     same song, its other performers, its lyrics and suggested tracks. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/track/@name"/>
      <xsl:with-param name="kind" select="'Track'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="track" mode="byline">
    <xsl:variable name="artist" select="fields/field[@name = 'artist']"/>
    <div class="byline">
      <xsl:if test="$artist">
        <xsl:text>by </xsl:text>
        <xsl:for-each select="$artist"><xsl:call-template name="track-artists"><xsl:with-param name="text" select="normalize-space(text())"/></xsl:call-template></xsl:for-each>
      </xsl:if>
      <xsl:if test="string(@album) != ''">
        <xsl:text> on </xsl:text>
        <xsl:call-template name="album-link"><xsl:with-param name="id" select="@album-id"/><xsl:with-param name="name" select="@album"/></xsl:call-template>
      </xsl:if>
    </div>
  </xsl:template>

  <xsl:template match="track" mode="body">
    <table class="facts">
      <xsl:if test="string(@track) != ''"><tr><th>Track</th><td><xsl:value-of select="@track"/><xsl:if test="string(@cd) != ''"><xsl:value-of select="concat(' (disc ', @cd, ')')"/></xsl:if></td></tr></xsl:if>
      <xsl:apply-templates select="fields/field"/>
      <xsl:if test="string(@filename) != ''">
        <tr><th>File</th><td><xsl:value-of select="@filename"/><xsl:if test="@available = '0'"><span class="note"> (not found)</span></xsl:if></td></tr>
      </xsl:if>
    </table>

    <xsl:if test="comments/comment[normalize-space(.) != '']">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Comments'"/></xsl:call-template>
        <div class="section-body">
          <table class="facts">
            <xsl:for-each select="comments/comment[normalize-space(.) != '']">
              <tr><th><xsl:value-of select="@description"/></th><td><xsl:value-of select="."/></td></tr>
            </xsl:for-each>
          </table>
        </div>
      </div>
    </xsl:if>

    <xsl:if test="lyrics/lyrics-content[normalize-space(.) != '']">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Lyrics'"/></xsl:call-template>
        <div class="section-body lyrics">
          <xsl:call-template name="lines"><xsl:with-param name="text" select="string(lyrics/lyrics-content)"/></xsl:call-template>
        </div>
      </div>
    </xsl:if>

    <xsl:if test="appears-on/album | performed-by/performer">
      <div class="columns2">
        <xsl:if test="appears-on/album">
          <div class="section">
            <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Also on these albums'"/></xsl:call-template>
            <div class="section-body">
              <ul class="plain">
                <xsl:for-each select="appears-on/album">
                  <li>
                    <xsl:call-template name="album-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@name"/></xsl:call-template>
                    <xsl:if test="number(@release-type) &gt; 0"><span class="count"><xsl:text> (</xsl:text><xsl:call-template name="release-type"><xsl:with-param name="code" select="@release-type"/></xsl:call-template><xsl:text>)</xsl:text></span></xsl:if>
                  </li>
                </xsl:for-each>
              </ul>
            </div>
          </div>
        </xsl:if>
        <xsl:if test="performed-by/performer">
          <div class="section">
            <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Performed by'"/></xsl:call-template>
            <div class="section-body">
              <ul class="plain">
                <xsl:for-each select="performed-by/performer">
                  <li><xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></li>
                </xsl:for-each>
              </ul>
            </div>
          </div>
        </xsl:if>
      </div>
    </xsl:if>

    <xsl:if test="suggested-tracks/track">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'You may also like'"/></xsl:call-template>
        <div class="section-body">
          <table class="list">
            <tr><th>Title</th><th>Artist</th><th class="num">Plays</th><th>Rating</th></tr>
            <xsl:for-each select="suggested-tracks/track">
              <tr>
                <td><xsl:call-template name="track-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@title"/></xsl:call-template></td>
                <td><xsl:call-template name="track-artists"><xsl:with-param name="text" select="@artist"/></xsl:call-template></td>
                <td class="num"><xsl:if test="number(@playcount) &gt; 0"><xsl:value-of select="@playcount"/></xsl:if></td>
                <td><xsl:call-template name="byte-stars"><xsl:with-param name="byte" select="@rating"/></xsl:call-template></td>
              </tr>
            </xsl:for-each>
          </table>
        </div>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- One field of the track: the title, artist, album, file and numbering stand elsewhere; empty
       values and "none" captions are left out; the artist, genre, label and years link. -->
  <xsl:template match="field">
    <xsl:variable name="value" select="normalize-space(text())"/>
    <xsl:choose>
      <xsl:when test="contains('|title|artist|album|AlbumSubtitle|path|filename|current_track|total_tracks|current_cd|total_cds|', concat('|', @name, '|'))"/>
      <xsl:when test="$value = '' or $value = '-1' or starts-with($value, '&lt;')"/>
      <xsl:when test="@name = 'rating'">
        <xsl:if test="number($value) &gt; 0">
          <tr><th><xsl:value-of select="@displayname"/></th><td><xsl:call-template name="byte-stars"><xsl:with-param name="byte" select="$value"/></xsl:call-template></td></tr>
        </xsl:if>
      </xsl:when>
      <xsl:otherwise>
        <tr>
          <th><xsl:value-of select="@displayname"/></th>
          <td>
            <xsl:choose>
              <xsl:when test="@name = 'genre'"><xsl:call-template name="genre-link"><xsl:with-param name="name" select="$value"/></xsl:call-template></xsl:when>
              <xsl:when test="@name = 'publisher'"><xsl:call-template name="label-link"><xsl:with-param name="name" select="$value"/></xsl:call-template></xsl:when>
              <xsl:when test="@name = 'relyear' or @name = 'recyear'"><xsl:call-template name="year-link"><xsl:with-param name="year" select="$value"/></xsl:call-template></xsl:when>
              <xsl:when test="@name = 'AlbumArtist' or @name = 'org_artist'"><xsl:call-template name="artist-link"><xsl:with-param name="name" select="$value"/></xsl:call-template></xsl:when>
              <xsl:when test="@name = 'releasetype' and string(number($value)) != 'NaN'">
                <xsl:call-template name="release-type"><xsl:with-param name="code" select="$value"/></xsl:call-template>
              </xsl:when>
              <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
            </xsl:choose>
          </td>
        </tr>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Lyrics: one line per "<br/>" of the text, each written as text. -->
  <xsl:template name="lines">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="contains($text, '&lt;br/&gt;')">
        <xsl:value-of select="substring-before($text, '&lt;br/&gt;')"/><br/>
        <xsl:call-template name="lines"><xsl:with-param name="text" select="substring-after($text, '&lt;br/&gt;')"/></xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
