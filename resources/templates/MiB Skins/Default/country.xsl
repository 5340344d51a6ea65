<?xml version="1.0" encoding="UTF-8"?>
<!-- The country page of the default skin. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="common.xsl"/>
  <xsl:template match="/">
    <xsl:call-template name="page">
      <xsl:with-param name="title" select="/Country/@name"/>
      <xsl:with-param name="kind" select="'Country'"/>
    </xsl:call-template>
  </xsl:template>
</xsl:stylesheet>
