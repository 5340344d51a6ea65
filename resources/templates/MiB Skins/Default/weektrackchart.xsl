<?xml version="1.0" encoding="UTF-8"?>
<!-- The track chart page of the default skin. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="chart.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="chart-page"><xsl:with-param name="kind" select="'Track chart'"/></xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
