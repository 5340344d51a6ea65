<?xml version="1.0" encoding="UTF-8"?>
<!-- The frame and the building blocks of every page of the default skin. Every value is written
     as text; only the cleaned HTML of biographies, reviews, profiles and definitions is written as
     HTML. Links carry their call and argument in data- attributes, which skin.js reads. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:strip-space elements="*"/>

  <xsl:param name="template_path"/>
  <xsl:param name="link_unavail_items" select="'0'"/>
  <xsl:param name="show_statistics" select="'-1'"/>
  <xsl:param name="thm_toolbar_top" select="'#F4F6F9'"/>
  <xsl:param name="thm_toolbar_middle" select="'#E6EAF0'"/>
  <xsl:param name="thm_toolbar_bottom" select="'#D5DBE4'"/>
  <xsl:param name="thm_toolbar_hot_top" select="'#FFF4D6'"/>
  <xsl:param name="thm_toolbar_hot_middle" select="'#FFE7A8'"/>
  <xsl:param name="thm_toolbar_hot_bottom" select="'#FFD877'"/>
  <xsl:param name="thm_section_top" select="'#E9EDF3'"/>
  <xsl:param name="thm_section_middle" select="'#DDE3EC'"/>
  <xsl:param name="thm_section_bottom" select="'#CDD5E1'"/>
  <xsl:param name="thm_section_lighter" select="'#F7F8FB'"/>
  <xsl:param name="thm_nowplaying_start" select="'#FFFFFF'"/>
  <xsl:param name="thm_nowplaying_bottom" select="'#E6EAF0'"/>
  <xsl:param name="thm_nowplaying_border" select="'#A9B4C4'"/>
  <xsl:param name="thm_toolbar_frame" select="'#A9B4C4'"/>
  <xsl:param name="thm_textcolor" select="'#1E2733'"/>
  <xsl:param name="thm_textcolor_hover" select="'#0B5CAD'"/>
  <xsl:param name="thm_textcolor_dark" select="'#5A6575'"/>
  <xsl:param name="thm_textcolor_header" select="'#12324F'"/>

  <!-- The page: a heading, the sections of the document, the skin's script. -->
  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="kind"/>
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <style type="text/css">
          body { margin: 0; font-family: sans-serif; font-size: 10pt; color: <xsl:value-of select="$thm_textcolor"/>;
                 background: <xsl:value-of select="$thm_section_lighter"/>; }
          .header { padding: 10px 14px; border-bottom: 1px solid <xsl:value-of select="$thm_toolbar_frame"/>;
                    background: <xsl:value-of select="$thm_toolbar_middle"/>; }
          .header h1 { margin: 0; font-size: 16pt; color: <xsl:value-of select="$thm_textcolor_header"/>; }
          .header .kind { color: <xsl:value-of select="$thm_textcolor_dark"/>; }
          .content { padding: 8px 14px; }
          .section { margin: 8px 0; border: 1px solid <xsl:value-of select="$thm_toolbar_frame"/>; background: #FFFFFF; }
          .section-head { padding: 4px 8px; cursor: pointer; font-weight: bold; color: <xsl:value-of select="$thm_textcolor_header"/>;
                          background: <xsl:value-of select="$thm_section_middle"/>; }
          .section.folded .section-body { display: none; }
          .section-body { padding: 4px 8px; }
          .item { padding: 2px 0; }
          .attr { margin-left: 10px; color: <xsl:value-of select="$thm_textcolor_dark"/>; }
          .attr-name { font-style: italic; }
          a.link { color: <xsl:value-of select="$thm_textcolor"/>; text-decoration: none; }
          a.link:hover { color: <xsl:value-of select="$thm_textcolor_hover"/>; text-decoration: underline; }
          .unavailable { color: <xsl:value-of select="$thm_textcolor_dark"/>; }
          .rank { display: inline-block; width: 28px; text-align: right; margin-right: 6px; }
          .bar { display: inline-block; height: 9px; margin-right: 6px; background: <xsl:value-of select="$thm_toolbar_hot_bottom"/>; }
          .picture { max-width: 128px; max-height: 128px; margin: 2px; }
          .statistics { max-width: 100%; margin: 4px 0; }
          .lyrics { white-space: normal; }
        </style>
        <script type="text/javascript" src="{$template_path}skin.js"></script>
      </head>
      <body>
        <div class="header">
          <h1><xsl:value-of select="$title"/></h1>
          <xsl:if test="string($kind) != ''"><span class="kind"><xsl:value-of select="$kind"/></span></xsl:if>
        </div>
        <div class="content">
          <xsl:apply-templates select="/*/@*" mode="root-attribute"/>
          <xsl:apply-templates select="/*/node()" mode="item"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <!-- The statistics picture of a genre, publisher, style or category page. -->
  <xsl:template match="@statistics" mode="root-attribute">
    <xsl:if test="string(.) != '' and $show_statistics != '0'">
      <div class="item"><img class="statistics" src="{.}" alt="Statistics"/></div>
    </xsl:if>
  </xsl:template>

  <!-- Attributes of the document element that say something beside the title. -->
  <xsl:template match="@*" mode="root-attribute">
    <xsl:if test="string(.) != '' and not(contains('|id|name|title|filename|available|', concat('|', local-name(), '|')))">
      <div class="item"><span class="attr-name"><xsl:call-template name="caption"/></span>: <xsl:value-of select="."/></div>
    </xsl:if>
  </xsl:template>

  <!-- The caption of an element or attribute: its name with words apart. -->
  <xsl:template name="caption">
    <xsl:param name="name" select="local-name()"/>
    <xsl:choose>
      <xsl:when test="$name = 'Apperances'">Appearances</xsl:when>
      <xsl:when test="$name = 'Albumpictures'">Album pictures</xsl:when>
      <xsl:when test="$name = 'weekly-data'">Totals of the period</xsl:when>
      <xsl:when test="$name = 'tracks' and @title">
        <xsl:value-of select="@title"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="translate($name, '-_', '  ')"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Stored HTML, cleaned when it was read: shown as HTML. -->
  <xsl:template match="Biography | biography | Review | Profile | Definition | Info" mode="item">
    <xsl:if test="normalize-space(.) != ''">
      <div class="section">
        <div class="section-head" data-fold="1"><xsl:call-template name="caption"/></div>
        <div class="section-body html"><xsl:value-of select="." disable-output-escaping="yes"/></div>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- Lyrics: one line per "<br/>" of the text, each written as text. -->
  <xsl:template match="lyrics-content" mode="item">
    <div class="lyrics"><xsl:call-template name="lines"><xsl:with-param name="text" select="string(.)"/></xsl:call-template></div>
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

  <!-- Pictures written into the temporary folder. -->
  <xsl:template match="image | Picture | Albumpicture | pictures" mode="item">
    <xsl:variable name="file" select="(@filename | @picture | @artist-picture | self::node()[not(*)])[string(.) != ''][1]"/>
    <xsl:if test="string($file) != ''">
      <img class="picture" src="{$file}" alt="{(@artist | @album | @name)[1]}"/>
    </xsl:if>
  </xsl:template>

  <!-- A field of a track: its display name and value; the artist, album and genre lead to their pages. -->
  <xsl:template match="field" mode="item">
    <div class="item">
      <span class="attr-name"><xsl:value-of select="@displayname"/></span>
      <xsl:text>: </xsl:text>
      <xsl:choose>
        <xsl:when test="artists/artist">
          <xsl:for-each select="artists/artist">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:if test="string(@function) != ''"><xsl:value-of select="concat(@function, ' ')"/></xsl:if>
            <a class="link" href="#" data-call="ShowArtist" data-arg="{@name}"><xsl:value-of select="@name"/></a>
          </xsl:for-each>
        </xsl:when>
        <xsl:when test="@name = 'album' and @id != '-1'">
          <a class="link" href="#" data-call="ShowAlbumLink" data-arg="{@id}"><xsl:value-of select="."/></a>
        </xsl:when>
        <xsl:when test="@name = 'genre'">
          <a class="link" href="#" data-call="ShowGenre" data-arg="{.}"><xsl:value-of select="."/></a>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="normalize-space(text())"/></xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>

  <!-- A chart row: rank, bar and the row's link. -->
  <xsl:template match="track[@rank]" mode="item">
    <div class="item">
      <span class="rank"><xsl:value-of select="@rank"/></span>
      <span class="bar" style="width: {number(@width)}px"></span>
      <xsl:call-template name="link"/>
      <span class="attr"><xsl:value-of select="@playcounter"/></span>
    </div>
  </xsl:template>

  <!-- An element with children is a section; a leaf is one line. -->
  <xsl:template match="*" mode="item">
    <xsl:choose>
      <xsl:when test="*">
        <div class="section">
          <div class="section-head" data-fold="1">
            <xsl:call-template name="caption"/>
            <xsl:if test="(@name | @title) and not(self::tracks)">
              <xsl:text>: </xsl:text><xsl:call-template name="link"/>
            </xsl:if>
          </div>
          <div class="section-body">
            <xsl:apply-templates select="node()" mode="item"/>
          </div>
        </div>
      </xsl:when>
      <xsl:when test="@value and normalize-space(.) = ''">
        <!-- A field written as its value attribute: its name and its value. -->
        <xsl:if test="string(@value) != ''">
          <div class="item">
            <span class="attr-name"><xsl:call-template name="caption"/></span><xsl:text>: </xsl:text>
            <xsl:call-template name="link"/>
          </div>
        </xsl:if>
      </xsl:when>
      <xsl:when test="@* or normalize-space(.) != ''">
        <div class="item">
          <xsl:if test="normalize-space(.) != '' and not(@name | @title | @artist | @album) and not(self::Name | self::Title)">
            <span class="attr-name"><xsl:call-template name="caption"/></span><xsl:text>: </xsl:text>
          </xsl:if>
          <xsl:call-template name="link"/>
          <xsl:for-each select="@*[string(.) != '' and not(contains('|id|name|title|artist|album|album-id|dblink|available|width|', concat('|', local-name(), '|')))]">
            <span class="attr"><span class="attr-name"><xsl:call-template name="caption"/></span>: <xsl:value-of select="."/></span>
          </xsl:for-each>
        </div>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="text()" mode="item">
    <xsl:if test="normalize-space(.) != ''"><div class="item"><xsl:value-of select="."/></div></xsl:if>
  </xsl:template>

  <!-- The text of a line, as a link to its page when it names one. -->
  <xsl:template name="link">
    <xsl:variable name="label">
      <xsl:choose>
        <xsl:when test="self::track[@artist and @title]"><xsl:value-of select="concat(@artist, ' - ', @title)"/></xsl:when>
        <xsl:when test="@name"><xsl:value-of select="@name"/></xsl:when>
        <xsl:when test="@title"><xsl:value-of select="@title"/></xsl:when>
        <xsl:when test="@artist"><xsl:value-of select="@artist"/></xsl:when>
        <xsl:when test="@album"><xsl:value-of select="@album"/></xsl:when>
        <xsl:when test="@value and normalize-space(.) = ''"><xsl:value-of select="@value"/></xsl:when>
        <xsl:when test="not(*)"><xsl:value-of select="."/></xsl:when>
        <xsl:otherwise><xsl:call-template name="caption"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="element" select="local-name()"/>
    <xsl:variable name="call">
      <xsl:choose>
        <xsl:when test="contains('|Artist|artist|performer|RelatedArtist|Relation|ArtistYear|', concat('|', $element, '|'))">ShowArtist</xsl:when>
        <xsl:when test="self::track and @id and @id != '0'">ShowTrack</xsl:when>
        <xsl:when test="@album-id">ShowAlbumLink</xsl:when>
        <xsl:when test="number(@dblink) &gt; 0">ShowAlbumLink</xsl:when>
        <xsl:when test="contains('|Album|album|DiscographyItem|SampleAlbum|', concat('|', $element, '|')) and @id">ShowAlbumLink</xsl:when>
        <xsl:when test="contains('|Genre|genre|RelatedGenre|featured-genre|', concat('|', $element, '|'))">ShowGenre</xsl:when>
        <xsl:when test="contains('|Label|Publisher|AvailableLabel|', concat('|', $element, '|'))">ShowLabel</xsl:when>
        <xsl:when test="$element = 'Country'">ShowCountry</xsl:when>
        <xsl:when test="$element = 'Year'">ShowYear</xsl:when>
        <xsl:when test="self::track[@artist] or self::tracks/../self::chart">ShowArtist</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="argument">
      <xsl:choose>
        <xsl:when test="$call = 'ShowTrack'"><xsl:value-of select="@id"/></xsl:when>
        <xsl:when test="$call = 'ShowAlbumLink'"><xsl:value-of select="(@album-id | @id | @dblink)[1]"/></xsl:when>
        <xsl:when test="$call = 'ShowArtist'"><xsl:value-of select="(@artist | @name | @value)[1]"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$label"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="string($call) != '' and string($argument) != '' and (string(@available) != '0' or $link_unavail_items = '-1')">
        <a class="link" href="#" data-call="{$call}" data-arg="{$argument}"><xsl:value-of select="$label"/></a>
      </xsl:when>
      <xsl:when test="string(@available) = '0'">
        <span class="unavailable"><xsl:value-of select="$label"/></span>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$label"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
