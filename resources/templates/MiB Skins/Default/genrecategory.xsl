<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre category page of the default skin: its definition, its styles with their genres, a
     featured genre with sample albums, and the category's highlight albums. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Category/@name"/>
      <xsl:with-param name="kind" select="'Genre category'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="Category" mode="body">
    <xsl:call-template name="html-section"><xsl:with-param name="caption" select="'Definition'"/><xsl:with-param name="text" select="Definition"/></xsl:call-template>
    <div class="section">
      <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Styles and genres'"/></xsl:call-template>
      <div class="section-body">
        <xsl:apply-templates select="styles/style" mode="tree"/>
        <xsl:if test="not(styles/style)"><div class="note">No track of the collection has a genre of this category.</div></xsl:if>
      </div>
    </div>
    <xsl:call-template name="statistics-picture"><xsl:with-param name="caption" select="'Tracks by style'"/></xsl:call-template>
    <xsl:apply-templates select="featured-genre"/>
    <xsl:call-template name="samples">
      <xsl:with-param name="caption" select="'Highlights'"/>
      <xsl:with-param name="items" select="AlbumHighlights/Album"/>
      <xsl:with-param name="call" select="'ShowAlbumLink'"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
