<?xml version="1.0" encoding="UTF-8"?>
<!-- The genre overview page of the default skin: categories, their styles and the genres the
     collection's tracks use, then the genres of no style. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="'Genres'"/>
      <xsl:with-param name="kind" select="'Genres overview'"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template match="GenreOverview" mode="body">
    <div class="columns2">
      <xsl:for-each select="categories/category">
        <div class="section">
          <div class="section-head" data-fold="1">
            <xsl:call-template name="link"><xsl:with-param name="call" select="'ShowGenreCategory'"/><xsl:with-param name="arg" select="@id"/><xsl:with-param name="label" select="@name"/></xsl:call-template>
          </div>
          <div class="section-body"><xsl:apply-templates select="style" mode="tree"/></div>
        </div>
      </xsl:for-each>
      <xsl:if test="uncategorized/genre">
        <div class="section">
          <xsl:call-template name="section-head"><xsl:with-param name="caption" select="'Genres of no style'"/></xsl:call-template>
          <div class="section-body">
            <ul class="columns">
              <xsl:for-each select="uncategorized/genre">
                <li><xsl:call-template name="genre-link"><xsl:with-param name="name" select="@name"/></xsl:call-template></li>
              </xsl:for-each>
            </ul>
          </div>
        </div>
      </xsl:if>
    </div>
    <xsl:if test="not(categories/category | uncategorized/genre)"><div class="note">The collection has no genres yet.</div></xsl:if>
  </xsl:template>
</xsl:stylesheet>
