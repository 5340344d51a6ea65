<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing pane of the default template: the playing track, its pictures and play data,
     the tracks of its album, its sub-tracks, suggested and favourite tracks, the artist's albums,
     the lyrics and the biography. Values are written as text; the cleaned biography as HTML. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:strip-space elements="*"/>
  <xsl:param name="template_path"/>
  <xsl:param name="thm_section_middle" select="'#E6EAF0'"/>
  <xsl:param name="thm_nowplaying_start" select="'#FFFFFF'"/>
  <xsl:param name="thm_nowplaying_bottom" select="'#E6EAF0'"/>
  <xsl:param name="thm_nowplaying_border" select="'#A9B4C4'"/>
  <xsl:param name="thm_textcolor" select="'#1E2733'"/>
  <xsl:param name="thm_textcolor_dark" select="'#5A6575'"/>
  <xsl:param name="thm_textcolor_hover" select="'#0B5CAD'"/>

  <xsl:template match="/track">
    <html>
      <head>
        <title><xsl:value-of select="@name"/></title>
        <style type="text/css">
          body { margin: 0; padding: 6px; font-family: sans-serif; font-size: 9pt; color: <xsl:value-of select="$thm_textcolor"/>;
                 background: <xsl:value-of select="$thm_nowplaying_start"/>; }
          h1 { font-size: 12pt; margin: 0 0 4px 0; padding: 2px 4px; color: <xsl:value-of select="$thm_textcolor"/>;
               background: <xsl:value-of select="$thm_section_middle"/>; }
          .section { margin-top: 6px; border-top: 1px solid <xsl:value-of select="$thm_nowplaying_border"/>; }
          .section-head { font-weight: bold; cursor: pointer; padding: 2px 0; background: <xsl:value-of select="$thm_nowplaying_bottom"/>; }
          .section.folded .section-body { display: none; }
          .dark { color: <xsl:value-of select="$thm_textcolor_dark"/>; }
          a.link { color: <xsl:value-of select="$thm_textcolor"/>; text-decoration: none; }
          a.link:hover { color: <xsl:value-of select="$thm_textcolor_hover"/>; }
          img { max-width: 120px; max-height: 120px; margin: 2px; }
        </style>
        <script type="text/javascript" src="{$template_path}skin.js"></script>
      </head>
      <body>
        <h1><xsl:value-of select="@name"/></h1>
        <div><xsl:apply-templates select="artists/artist"/></div>
        <div class="dark"><xsl:value-of select="@album"/></div>
        <div>
          <xsl:if test="string(pictures) != ''"><img src="{pictures}" alt="{@album}"/></xsl:if>
          <xsl:if test="string(pictures/@artist-picture) != ''"><img src="{pictures/@artist-picture}" alt=""/></xsl:if>
        </div>
        <xsl:for-each select="play-data">
          <div class="dark">
            <xsl:value-of select="concat(@playcount, substring(' plays', 1, 6 - number(@playcount = 1)), '; first ', @first-played, ', last ', @last-played)"/>
          </div>
        </xsl:for-each>
        <xsl:for-each select="subtrack-data">
          <div class="dark"><xsl:value-of select="concat(@title, ' (', @duration, ')')"/></div>
        </xsl:for-each>
        <xsl:call-template name="list"><xsl:with-param name="title" select="'Album'"/>
          <xsl:with-param name="rows" select="current-album/track"/></xsl:call-template>
        <xsl:call-template name="list"><xsl:with-param name="title" select="'Sub-tracks'"/>
          <xsl:with-param name="rows" select="subtracks/track"/></xsl:call-template>
        <xsl:call-template name="list"><xsl:with-param name="title" select="'Suggested tracks'"/>
          <xsl:with-param name="rows" select="suggested-tracks/track"/></xsl:call-template>
        <xsl:call-template name="list"><xsl:with-param name="title" select="'Favourite tracks'"/>
          <xsl:with-param name="rows" select="favourite-tracks/track"/></xsl:call-template>
        <xsl:if test="albums-by-artist/album">
          <div class="section">
            <div class="section-head" data-fold="1">Albums by the artist</div>
            <div class="section-body">
              <xsl:for-each select="albums-by-artist/album">
                <div><a class="link" href="#" data-call="ShowAlbumLink" data-arg="{@id}"><xsl:value-of select="@name"/></a>
                  <span class="dark"><xsl:value-of select="concat(' ', @year)"/></span></div>
              </xsl:for-each>
            </div>
          </div>
        </xsl:if>
        <xsl:if test="string(lyrics/lyrics-content) != ''">
          <div class="section">
            <div class="section-head" data-fold="1">Lyrics</div>
            <div class="section-body"><xsl:call-template name="lines">
              <xsl:with-param name="text" select="string(lyrics/lyrics-content)"/></xsl:call-template></div>
          </div>
        </xsl:if>
        <xsl:if test="normalize-space(biography) != ''">
          <div class="section">
            <div class="section-head" data-fold="1">Biography</div>
            <div class="section-body"><xsl:value-of select="biography" disable-output-escaping="yes"/></div>
          </div>
        </xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="artist">
    <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
    <xsl:if test="string(@function) != ''"><xsl:value-of select="concat(@function, ' ')"/></xsl:if>
    <a class="link" href="#" data-call="ShowArtist" data-arg="{@name}"><xsl:value-of select="@name"/></a>
  </xsl:template>

  <xsl:template name="list">
    <xsl:param name="title"/>
    <xsl:param name="rows"/>
    <xsl:if test="$rows">
      <div class="section">
        <div class="section-head" data-fold="1"><xsl:value-of select="$title"/></div>
        <div class="section-body">
          <xsl:for-each select="$rows">
            <div>
              <a class="link" href="#" data-call="PlayItem" data-arg="{@id}">
                <xsl:if test="@artist"><xsl:value-of select="concat(@artist, ' - ')"/></xsl:if>
                <xsl:value-of select="@title"/>
              </a>
              <xsl:if test="@length"><span class="dark"><xsl:value-of select="concat(' ', @length)"/></span></xsl:if>
            </div>
          </xsl:for-each>
        </div>
      </div>
    </xsl:if>
  </xsl:template>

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
