<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre style page of the default skin: its category, definition and genres, a featured
     genre with sample albums, and the style's highlight albums. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Style/@name"/>
      <xsl:with-param name="kind" select="'Genre style'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Style" mode="body">
    <table class="facts">
      <xsl:if test="string(@category) != ''">
        <tr><th>Category</th><td><xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreCategory'"/><xsl:with-param name="arg" select="@categoryid"/><xsl:with-param name="label" select="@category"/></xsl:call-template></td></tr>
      </xsl:if>
      <tr><th>Genres</th><td>
        <xsl:for-each select="genres/genre">
          <xsl:if test="position() &gt; 1"><xsl:text>, </xsl:text></xsl:if>
          <xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template>
        </xsl:for-each>
        <xsl:if test="not(genres/genre)"><span class="note">No track of the collection has a genre of this style.</span></xsl:if>
      </td></tr>
    </table>
    <xsl:call-template name="html-section"><xsl:with-param name="caption" select="'Definition'"/><xsl:with-param name="text" select="Definition"/></xsl:call-template>
    <xsl:call-template name="statistics-picture"><xsl:with-param name="caption" select="'Tracks by genre'"/></xsl:call-template>
    <xsl:apply-templates select="featured-genre"/>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Highlights'"/>
      <xsl:with-param name="items" select="AlbumHighlights/Album"/>
      <xsl:with-param name="call" select="'ShowAlbumLink'"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
