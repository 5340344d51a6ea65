<?xml version="1.0" encoding="UTF-8"?>
<!-- The frame and the building blocks of every page of the default skin. Every value is written
     as text; only the cleaned HTML of biographies, reviews, profiles and definitions is written as
     HTML. Links carry their call and argument in data- attributes, which skin.js reads. Each page's
     stylesheet matches its document element in the mode "body" (and "byline" for a line under the
     heading). -->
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

  <!-- The page: the heading, the page's own body, the skin's style sheet and script. -->
  <xsl:template name="page">
    <xsl:param name="title"/>
    <xsl:param name="kind"/>
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
        <link rel="stylesheet" type="text/css" href="{$template_path}skin.css"/>
        <!-- The program's theme gives the heading band its toolbar gradient and the bars their
             colour; every text colour is the skin's own, so that pages stay readable in any theme. -->
        <style type="text/css">
          .header { background: <xsl:value-of select="$thm_toolbar_middle"/>;
                    background: linear-gradient(<xsl:value-of select="$thm_toolbar_top"/>, <xsl:value-of select="$thm_toolbar_bottom"/>);
                    border-bottom-color: <xsl:value-of select="$thm_toolbar_frame"/>; }
          .bar { background: <xsl:value-of select="$thm_toolbar_hot_bottom"/>; }
        </style>
        <script type="text/javascript" src="{$template_path}skin.js"></script>
      </head>
      <body>
        <div class="header">
          <h1><xsl:value-of select="$title"/></h1>
          <xsl:if test="string($kind) != ''"><div class="kind"><xsl:value-of select="$kind"/></div></xsl:if>
          <xsl:apply-templates select="/*" mode="byline"/>
        </div>
        <div class="content">
          <xsl:apply-templates select="/*" mode="body"/>
        </div>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*" mode="byline"/>

  <!-- A link to a page: the call of window.external and its argument. Without an argument, or for
       an entry the collection does not hold (available "0") while such entries are not linked,
       the label is plain text. -->
  <xsl:template name="link">
    <xsl:param name="call"/>
    <xsl:param name="arg"/>
    <xsl:param name="label"/>
    <xsl:param name="available" select="'-1'"/>
    <xsl:choose>
      <xsl:when test="string($label) = ''"/>
      <xsl:when test="string($call) != '' and string($arg) != '' and string($arg) != '-1' and string($arg) != 'id_-1'
                      and (string($available) != '0' or $link_unavail_items = '-1')">
        <a class="link" href="#" data-call="{$call}" data-arg="{$arg}"><xsl:value-of select="$label"/></a>
      </xsl:when>
      <xsl:when test="string($available) = '0'"><span class="unavailable"><xsl:value-of select="$label"/></span></xsl:when>
      <xsl:otherwise><xsl:value-of select="$label"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A command of the start page that takes no argument. -->
  <xsl:template name="command">
    <xsl:param name="call"/>
    <xsl:param name="label"/>
    <a class="link command" href="#" data-call="{$call}"><xsl:value-of select="$label"/></a>
  </xsl:template>

  <xsl:template name="artist-link">
    <xsl:param name="name"/>
    <xsl:param name="key" select="$name"/>
    <xsl:param name="available" select="'-1'"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowArtist'"/>
      <xsl:with-param name="arg" select="$key"/>
      <xsl:with-param name="label" select="$name"/>
      <xsl:with-param name="available" select="$available"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="album-link">
    <xsl:param name="id"/>
    <xsl:param name="name"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowAlbumLink'"/>
      <xsl:with-param name="arg" select="$id"/>
      <xsl:with-param name="label" select="$name"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="track-link">
    <xsl:param name="id"/>
    <xsl:param name="name"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowTrack'"/>
      <xsl:with-param name="arg" select="$id"/>
      <xsl:with-param name="label" select="$name"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="genre-link">
    <xsl:param name="name"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowGenre'"/>
      <xsl:with-param name="arg" select="$name"/>
      <xsl:with-param name="label" select="$name"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="label-link">
    <xsl:param name="name"/>
    <xsl:param name="available" select="'-1'"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowLabel'"/>
      <xsl:with-param name="arg" select="$name"/>
      <xsl:with-param name="label" select="$name"/>
      <xsl:with-param name="available" select="$available"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="country-link">
    <xsl:param name="name"/>
    <xsl:call-template name="link">
      <xsl:with-param name="call" select="'ShowCountry'"/>
      <xsl:with-param name="arg" select="$name"/>
      <xsl:with-param name="label" select="$name"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A year that is known (not empty, 0 or -1), as a link to its page. -->
  <xsl:template name="year-link">
    <xsl:param name="year"/>
    <xsl:if test="string($year) != '' and string($year) != '0' and string($year) != '-1'">
      <xsl:call-template name="link">
        <xsl:with-param name="call" select="'ShowYear'"/>
        <xsl:with-param name="arg" select="$year"/>
        <xsl:with-param name="label" select="$year"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- The artists of a track (an artists element): each a link, joined by their functions
       ("feat.") or commas. -->
  <xsl:template match="artists" mode="names">
    <xsl:for-each select="artist[string(@name) != '']">
      <xsl:if test="position() &gt; 1">
        <xsl:choose>
          <xsl:when test="string(@function) != ''"><xsl:value-of select="concat(' ', @function, ' ')"/></xsl:when>
          <xsl:otherwise><xsl:text>, </xsl:text></xsl:otherwise>
        </xsl:choose>
      </xsl:if>
      <xsl:call-template name="artist-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- The artists of a track, or its artist text as one link when it has no artist rows. -->
  <xsl:template name="track-artists">
    <xsl:param name="text"/>
    <xsl:choose>
      <xsl:when test="artists/artist[string(@name) != '']"><xsl:apply-templates select="artists" mode="names"/></xsl:when>
      <xsl:otherwise><xsl:call-template name="artist-link"><xsl:with-param name="name" select="$text"/></xsl:call-template></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A rating of 1 to 10 as five stars (halves for odd values); nothing for 0 or none. -->
  <xsl:template name="stars">
    <xsl:param name="rating"/>
    <xsl:if test="number($rating) &gt; 0">
      <span class="stars" title="{concat(format-number(number($rating) div 2, '0.#'), ' of 5')}">
        <span class="stars-on" style="{concat('width: ', number($rating) * 10, '%')}"></span>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- A stored rating byte (0 to 255) as stars. -->
  <xsl:template name="byte-stars">
    <xsl:param name="byte"/>
    <xsl:call-template name="stars">
      <xsl:with-param name="rating" select="round(number($byte) * 10 div 255)"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A length ("mm:ss" or "hh:mm:ss"); an unknown or zero length is left out. -->
  <xsl:template name="length">
    <xsl:param name="value"/>
    <xsl:if test="string($value) != '00:00' and string($value) != '00:00:00'"><xsl:value-of select="$value"/></xsl:if>
  </xsl:template>

  <!-- A whole number with its thousands apart. -->
  <xsl:template name="number">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string(number($value)) != 'NaN'"><xsl:value-of select="format-number(number($value), '#,##0')"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="$value"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- "1 track", "3 tracks". -->
  <xsl:template name="count">
    <xsl:param name="value"/>
    <xsl:param name="one"/>
    <xsl:param name="many"/>
    <xsl:call-template name="number"><xsl:with-param name="value" select="$value"/></xsl:call-template>
    <xsl:choose>
      <xsl:when test="number($value) = 1"><xsl:value-of select="concat(' ', $one)"/></xsl:when>
      <xsl:otherwise><xsl:value-of select="concat(' ', $many)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The caption of a release type code. -->
  <xsl:template name="release-type">
    <xsl:param name="code"/>
    <xsl:choose>
      <xsl:when test="$code = 1">Single/Maxi/EP</xsl:when>
      <xsl:when test="$code = 2">Album</xsl:when>
      <xsl:when test="$code = 3">Anthology</xsl:when>
      <xsl:when test="$code = 4">Bootleg</xsl:when>
      <xsl:when test="$code = 5">Sampler</xsl:when>
      <xsl:when test="$code = 6">Soundtrack</xsl:when>
      <xsl:when test="$code = 7">Live Performance</xsl:when>
      <xsl:when test="$code = 8">Compilation</xsl:when>
      <xsl:when test="$code = 9">Audio Book</xsl:when>
      <xsl:when test="$code = 10">Sound Effects</xsl:when>
      <xsl:when test="$code = 11">Video</xsl:when>
      <xsl:when test="$code = 12">DVD</xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A range of years: "1978 - 1990", "1978", or nothing. -->
  <xsl:template name="years">
    <xsl:param name="start"/>
    <xsl:param name="end"/>
    <xsl:call-template name="year-link"><xsl:with-param name="year" select="$start"/></xsl:call-template>
    <xsl:if test="string($end) != '' and string($end) != '0' and string($end) != '-1' and string($end) != string($start)">
      <xsl:if test="string($start) != '' and string($start) != '0' and string($start) != '-1'"><xsl:text> - </xsl:text></xsl:if>
      <xsl:call-template name="year-link"><xsl:with-param name="year" select="$end"/></xsl:call-template>
    </xsl:if>
  </xsl:template>

  <!-- A picture written into the temporary folder, as a link when a call is given. -->
  <xsl:template name="picture">
    <xsl:param name="file"/>
    <xsl:param name="alt"/>
    <xsl:param name="class" select="'picture'"/>
    <xsl:param name="call"/>
    <xsl:param name="arg"/>
    <xsl:if test="string($file) != ''">
      <xsl:choose>
        <xsl:when test="string($call) != '' and string($arg) != ''">
          <a class="picture-link" href="#" data-call="{$call}" data-arg="{$arg}"><img class="{$class}" src="{$file}" alt="{$alt}" title="{$alt}"/></a>
        </xsl:when>
        <xsl:otherwise><img class="{$class}" src="{$file}" alt="{$alt}" title="{$alt}"/></xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- Stored HTML, cleaned when it was read. -->
  <xsl:template name="html">
    <xsl:param name="text" select="string(.)"/>
    <div class="html"><xsl:value-of select="$text" disable-output-escaping="yes"/></div>
  </xsl:template>

  <!-- A section that folds when its head is clicked; its body comes from the caller as a mode. -->
  <xsl:template name="section-head">
    <xsl:param name="caption"/>
    <div class="section-head" data-fold="1"><xsl:value-of select="$caption"/></div>
  </xsl:template>

  <!-- A stored HTML text as a section of its own, left out when it is empty. -->
  <xsl:template name="html-section">
    <xsl:param name="caption"/>
    <xsl:param name="text"/>
    <xsl:if test="normalize-space($text) != ''">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
        <div class="section-body"><xsl:call-template name="html"><xsl:with-param name="text" select="$text"/></xsl:call-template></div>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- The statistics picture drawn for the page, when the settings show it. -->
  <xsl:template name="statistics-picture">
    <xsl:param name="file" select="/*/@statistics"/>
    <xsl:param name="caption"/>
    <xsl:if test="string($file) != '' and $show_statistics = '-1'">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
        <div class="section-body"><img class="chart-picture statistics" src="{$file}" alt="{$caption}"/></div>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- A line of the facts table, left out when its value is empty. -->
  <xsl:template name="fact">
    <xsl:param name="caption"/>
    <xsl:param name="value"/>
    <xsl:if test="string($value) != '' and string($value) != '-1'">
      <tr><th><xsl:value-of select="$caption"/></th><td><xsl:value-of select="$value"/></td></tr>
    </xsl:if>
  </xsl:template>

  <!-- Artists with their number of tracks (Artist elements with name, id, num), as links. -->
  <xsl:template match="Artist" mode="counted">
    <li>
      <xsl:call-template name="artist-link">
        <xsl:with-param name="name" select="@name"/>
        <xsl:with-param name="key" select="concat('id_', @id)"/>
      </xsl:call-template>
      <xsl:if test="string(@num) != ''">
        <span class="count"><xsl:text> (</xsl:text><xsl:call-template name="count"><xsl:with-param name="value" select="@num"/><xsl:with-param name="one" select="'track'"/><xsl:with-param name="many" select="'tracks'"/></xsl:call-template><xsl:text>)</xsl:text></span>
      </xsl:if>
    </li>
  </xsl:template>

  <!-- The artist list of the genre, label, year and country pages, with the rest after the first ones. -->
  <xsl:template name="artist-list">
    <xsl:param name="caption" select="'Artists'"/>
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
      <div class="section-body">
        <xsl:choose>
          <xsl:when test="Artists/Artist">
            <ul class="columns"><xsl:apply-templates select="Artists/Artist" mode="counted"/></ul>
            <xsl:if test="AdditionalArtists/Artist">
              <div class="section folded">
                <xsl:call-template name="section-head">
                  <xsl:with-param name="caption" select="concat('More artists (', count(AdditionalArtists/Artist), ')')"/>
                </xsl:call-template>
                <div class="section-body"><ul class="columns"><xsl:apply-templates select="AdditionalArtists/Artist" mode="counted"/></ul></div>
              </div>
            </xsl:if>
          </xsl:when>
          <xsl:otherwise><div class="note">No artists.</div></xsl:otherwise>
        </xsl:choose>
      </div>
    </div>
  </xsl:template>

  <!-- Sample albums or artists with their pictures (elements with name, id, picture). -->
  <xsl:template name="samples">
    <xsl:param name="caption"/>
    <xsl:param name="items"/>
    <xsl:param name="call"/>
    <xsl:if test="$items">
      <div class="section">
        <xsl:call-template name="section-head"><xsl:with-param name="caption" select="$caption"/></xsl:call-template>
        <div class="section-body cards">
          <xsl:for-each select="$items">
            <xsl:variable name="arg">
              <xsl:choose>
                <xsl:when test="$call = 'ShowArtist'"><xsl:value-of select="concat('id_', @id)"/></xsl:when>
                <xsl:otherwise><xsl:value-of select="@id"/></xsl:otherwise>
              </xsl:choose>
            </xsl:variable>
            <div class="card">
              <xsl:call-template name="picture">
                <xsl:with-param name="file" select="@picture"/>
                <xsl:with-param name="alt" select="@name"/>
                <xsl:with-param name="class" select="'thumb'"/>
                <xsl:with-param name="call" select="$call"/>
                <xsl:with-param name="arg" select="$arg"/>
              </xsl:call-template>
              <xsl:if test="string(@picture) = ''"><div class="no-picture"></div></xsl:if>
              <div class="card-name">
                <xsl:call-template name="link">
                  <xsl:with-param name="call" select="$call"/>
                  <xsl:with-param name="arg" select="$arg"/>
                  <xsl:with-param name="label" select="@name"/>
                </xsl:call-template>
              </div>
            </div>
          </xsl:for-each>
        </div>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- A share of the collection: "27% of the collection's tracks". -->
  <xsl:template name="share">
    <xsl:param name="percent" select="/*/@percent"/>
    <xsl:if test="string($percent) != '' and $percent != 'N/A'">
      <tr><th>Share</th><td><xsl:value-of select="concat($percent, ' of the collection')"/></td></tr>
    </xsl:if>
  </xsl:template>

  <!-- A style with its genres (the style and category pages, the overview). -->
  <xsl:template match="style" mode="tree">
    <div class="tree-style">
      <xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreStyle'"/><xsl:with-param name="arg" select="@id"/><xsl:with-param name="label" select="@name"/></xsl:call-template>
      <xsl:if test="genre">
        <div class="tree-genres">
          <xsl:for-each select="genre">
            <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
            <xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
          </xsl:for-each>
        </div>
      </xsl:if>
    </div>
  </xsl:template>

  <!-- The featured genre of the style and category pages with its sample albums. -->
  <xsl:template match="featured-genre">
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Featured genre'"/></xsl:call-template>
      <div class="section-body">
        <div><xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></div>
        <xsl:if test="SampleAlbums/SampleAlbum">
          <div class="cards">
            <xsl:for-each select="SampleAlbums/SampleAlbum">
              <div class="card">
                <xsl:call-template name="picture">
                  <xsl:with-param name="file" select="@picture"/><xsl:with-param name="alt" select="@name"/><xsl:with-param name="class" select="'thumb'"/>
                  <xsl:with-param name="call" select="'ShowAlbumLink'"/><xsl:with-param name="arg" select="@id"/>
                </xsl:call-template>
                <xsl:if test="string(@picture) = ''"><div class="no-picture"></div></xsl:if>
                <div class="card-name"><xsl:call-template name="album-link"><xsl:with-param name="id" select="@id"/><xsl:with-param name="name" select="@name"/></xsl:call-template></div>
              </div>
            </xsl:for-each>
          </div>
        </xsl:if>
      </div>
    </div>
  </xsl:template>
</xsl:stylesheet>
