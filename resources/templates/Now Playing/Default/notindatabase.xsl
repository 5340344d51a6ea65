<?xml version="1.0" encoding="UTF-8"?>
<!-- The now-playing pane of a file that is not in the collection. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no" doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>
  <xsl:param name="template_path"/>
  <xsl:template match="/">
    <html>
      <head>
        <title>Now Playing</title>
        <style type="text/css">
          body { margin: 0; padding: 6px; font-family: sans-serif; font-size: 9pt; color: #1E2733; background: #FFFFFF; }
          h1 { font-size: 12pt; margin: 0 0 4px 0; color: #12324F; }
        </style>
      </head>
      <body>
        <h1>Not in the Collection</h1>
        <div>The playing file is not in the collection database: add it to see its information here.</div>
      </body>
    </html>
  </xsl:template>
</xsl:stylesheet>
