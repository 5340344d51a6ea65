<?xml version="1.0" encoding="UTF-8"?>
<!-- The summary while no album is selected. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:param name="template_path"/>
  <xsl:template match="/">
    <html>
      <head>
        <title>Summary</title>
        <link rel="stylesheet" type="text/css" href="{$template_path}style.css"/>
      </head>
      <body>
        <h1>No Album Selected</h1>
        <div class="note">Select an album to see its summary here.</div>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
