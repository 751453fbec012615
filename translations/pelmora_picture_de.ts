<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>PictureContents</name>
    <message>
        <source>an %1</source>
        <translation>ein %1</translation>
    </message>
    <message>
        <source>a %1</source>
        <translation>ein %1</translation>
    </message>
</context>
<context>
    <name>PictureWorker</name>
    <message>
        <source>raise it with --decode-time-limit SECONDS</source>
        <translation>erhöhen Sie sie mit --decode-time-limit SEKUNDEN</translation>
    </message>
    <message>
        <source>raise it with the environment variable PELMORA_DECODE_TIME_LIMIT (seconds)</source>
        <translation>erhöhen Sie sie mit der Umgebungsvariablen PELMORA_DECODE_TIME_LIMIT (Sekunden)</translation>
    </message>
    <message>
        <source>raise it with --decode-memory-limit MEGABYTES</source>
        <translation>erhöhen Sie sie mit --decode-memory-limit MEGABYTE</translation>
    </message>
    <message>
        <source>raise it with the environment variable PELMORA_DECODE_MEMORY_LIMIT (megabytes)</source>
        <translation>erhöhen Sie sie mit der Umgebungsvariablen PELMORA_DECODE_MEMORY_LIMIT (Megabyte)</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: decoding it takes more than the time limit of %2 s; %3</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Das Dekodieren dauert länger als die Zeitgrenze von %2 s; %3</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: decoding it needs more than the memory limit of %2 MB; %3</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Das Dekodieren braucht mehr als die Speichergrenze von %2 MB; %3</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the picture decoder picture-worker is missing; reinstall Pelmora</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Der Bilddekoder picture-worker fehlt; installieren Sie Pelmora neu</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the picture decoder &quot;%2&quot; does not start (%3)</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Der Bilddekoder „%2“ startet nicht (%3)</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the picture decoder answered more than was asked</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Der Bilddekoder hat mehr geantwortet als gefragt war</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the picture decoder failed (%2), perhaps at the memory limit of %3 MB or the time limit of %4 s; %5</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Der Bilddekoder ist gescheitert (%2), vielleicht an der Speichergrenze von %3 MB oder der Zeitgrenze von %4 s; %5</translation>
    </message>
    <message>
        <source>it crashed</source>
        <translation>er ist abgestürzt</translation>
    </message>
    <message>
        <source>exit status %1</source>
        <translation>Exit-Status %1</translation>
    </message>
    <message>
        <source>the picture decoder&apos;s answer is malformed (%1)</source>
        <translation>die Antwort des Bilddekoders ist fehlerhaft (%1)</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: %2</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: %2</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the environment variable %2 names &quot;%3&quot;, which is not a program that can run; correct it or unset it</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Die Umgebungsvariable %2 nennt „%3“, und das ist kein Programm, das laufen kann; berichtigen oder entfernen Sie sie</translation>
    </message>
    <message>
        <source>the environment variable %1 is &quot;%2&quot;, not a whole number from %3 to %4</source>
        <translation>die Umgebungsvariable %1 ist „%2“ und keine ganze Zahl von %3 bis %4</translation>
    </message>
    <message>
        <source>Warning: %1; the default of %2 is used</source>
        <translation>Warnung: %1; der Standardwert %2 wird verwendet</translation>
    </message>
</context>
<context>
    <name>RasterCheck</name>
    <message>
        <source>the file is cut short: %1 of %2 bytes</source>
        <translation>die Datei ist abgeschnitten: %1 von %2 Byte</translation>
    </message>
    <message>
        <source>the header is damaged: its pixels need %1 bytes, the file has %2 as its header says</source>
        <translation>der Kopf ist beschädigt: seine Pixel brauchen %1 Byte, die Datei hat %2, wie ihr Kopf angibt</translation>
    </message>
    <message>
        <source>the file is cut short: its pixels end before the end-of-bitmap code</source>
        <translation>die Datei ist abgeschnitten: ihre Pixel enden vor dem Bitmap-Endcode</translation>
    </message>
    <message>
        <source>the file is cut short: no end-of-image marker</source>
        <translation>die Datei ist abgeschnitten: keine Bildende-Markierung</translation>
    </message>
    <message>
        <source>no PNG signature</source>
        <translation>keine PNG-Signatur</translation>
    </message>
    <message>
        <source>the file is cut short before its end chunk</source>
        <translation>die Datei ist vor ihrem End-Chunk abgeschnitten</translation>
    </message>
    <message>
        <source>a chunk is cut short</source>
        <translation>ein Chunk ist abgeschnitten</translation>
    </message>
    <message>
        <source>chunk &quot;%1&quot; has a wrong checksum</source>
        <translation>der Chunk „%1“ hat eine falsche Prüfsumme</translation>
    </message>
    <message>
        <source>not enough memory to read the picture</source>
        <translation type="vanished">nicht genug Speicher, um das Bild zu lesen</translation>
    </message>
    <message>
        <source>the PNG data is damaged</source>
        <translation>die PNG-Daten sind beschädigt</translation>
    </message>
    <message>
        <source>the file is cut short</source>
        <translation>die Datei ist abgeschnitten</translation>
    </message>
    <message>
        <source>a segment&apos;s length is damaged: it runs past the end of the file</source>
        <translation>die Länge eines Segments ist beschädigt: es reicht über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>a chunk&apos;s length is damaged: the chunks miss the end chunk</source>
        <translation>die Länge eines Chunks ist beschädigt: der End-Chunk wird verfehlt</translation>
    </message>
    <message>
        <source>a chunk&apos;s length is damaged: it runs past the end of the file</source>
        <translation>die Länge eines Chunks ist beschädigt: er reicht über das Dateiende hinaus</translation>
    </message>
</context>
<context>
    <name>RasterRows</name>
    <message>
        <source>the file is cut short</source>
        <translation>die Datei ist abgeschnitten</translation>
    </message>
    <message>
        <source>its image data is damaged: %1</source>
        <translation>ihre Bilddaten sind beschädigt: %1</translation>
    </message>
    <message>
        <source>not enough memory to read the picture</source>
        <translation type="vanished">nicht genug Speicher, um das Bild zu lesen</translation>
    </message>
    <message>
        <source>the PNG data is damaged</source>
        <translation>die PNG-Daten sind beschädigt</translation>
    </message>
    <message>
        <source>its image data ends before the picture does: the data is cut short or the header is damaged</source>
        <translation>seine Bilddaten enden vor dem Bild: die Daten sind abgeschnitten oder der Kopf ist beschädigt</translation>
    </message>
    <message>
        <source>a chunk&apos;s length is damaged: it runs past the end of the file</source>
        <translation>die Länge eines Chunks ist beschädigt: er reicht über das Dateiende hinaus</translation>
    </message>
    <message>
        <source>the header is damaged: its size says %1 bytes</source>
        <translation>der Kopf ist beschädigt: seine Größe nennt %1 Byte</translation>
    </message>
    <message>
        <source>the header is damaged: a colour mask covers all 32 bits</source>
        <translation>der Kopf ist beschädigt: eine Farbmaske umfasst alle 32 Bit</translation>
    </message>
    <message>
        <source>the pixels do not fit the picture: a run passes the end of its row</source>
        <translation>die Pixel passen nicht zum Bild: ein Lauf reicht über das Ende seiner Zeile hinaus</translation>
    </message>
    <message>
        <source>the pixels do not fit the picture: a run lies past its last row</source>
        <translation>die Pixel passen nicht zum Bild: ein Lauf liegt hinter seiner letzten Zeile</translation>
    </message>
</context>
<context>
    <name>SvgCheck</name>
    <message>
        <source>Cannot unpack the svgz picture (zlib failed to start)</source>
        <translation>Das SVGZ-Bild kann nicht entpackt werden (zlib startet nicht)</translation>
    </message>
    <message>
        <source>The svgz picture unpacks to more than %1 bytes</source>
        <translation>Das SVGZ-Bild entpackt zu mehr als %1 Byte</translation>
    </message>
    <message>
        <source>cut short</source>
        <translation>abgeschnitten</translation>
    </message>
    <message>
        <source>Damaged svgz picture (%1)</source>
        <translation>Beschädigtes SVGZ-Bild (%1)</translation>
    </message>
    <message>
        <source>The svg picture embeds a damaged picture (its data: address has no data)</source>
        <translation>Das SVG-Bild bettet ein beschädigtes Bild ein (seine data:-Adresse enthält keine Daten)</translation>
    </message>
    <message>
        <source>The svg picture embeds a damaged picture (its base64 data cannot be read)</source>
        <translation>Das SVG-Bild bettet ein beschädigtes Bild ein (seine Base64-Daten sind nicht lesbar)</translation>
    </message>
    <message>
        <source>The svg picture embeds a picture that is not PNG or JPEG</source>
        <translation>Das SVG-Bild bettet ein Bild ein, das weder PNG noch JPEG ist</translation>
    </message>
    <message>
        <source>The svg picture refers to another file (&quot;%1&quot;); only self-contained documents are read, so embed the picture in the document</source>
        <translation>Das SVG-Bild verweist auf eine andere Datei („%1“); nur in sich geschlossene Dokumente werden gelesen, betten Sie das Bild also in das Dokument ein</translation>
    </message>
    <message>
        <source>The svg picture has a &lt;use&gt; that repeats itself</source>
        <translation>Das SVG-Bild hat ein &lt;use&gt;, das sich selbst wiederholt</translation>
    </message>
    <message>
        <source>The svg picture is too large (%1 bytes, at most %2)</source>
        <translation>Das SVG-Bild ist zu groß (%1 Byte, höchstens %2)</translation>
    </message>
    <message>
        <source>The svg picture declares entities, which are not accepted</source>
        <translation>Das SVG-Bild deklariert Entitäten, die nicht angenommen werden</translation>
    </message>
    <message>
        <source>The svg picture refers to a style sheet file, which is not read</source>
        <translation>Das SVG-Bild verweist auf eine Stylesheet-Datei, die nicht gelesen wird</translation>
    </message>
    <message>
        <source>The svg picture nests its elements more than %1 deep</source>
        <translation>Das SVG-Bild verschachtelt seine Elemente tiefer als %1 Ebenen</translation>
    </message>
    <message>
        <source>The svg picture has more than %1 elements</source>
        <translation>Das SVG-Bild hat mehr als %1 Elemente</translation>
    </message>
    <message>
        <source>Damaged svg picture (line %1: %2)</source>
        <translation>Beschädigtes SVG-Bild (Zeile %1: %2)</translation>
    </message>
    <message>
        <source>Damaged svg picture (no elements)</source>
        <translation>Beschädigtes SVG-Bild (keine Elemente)</translation>
    </message>
    <message>
        <source>The svg picture draws more than %1 elements (counting what each &lt;use&gt; repeats)</source>
        <translation>Das SVG-Bild zeichnet mehr als %1 Elemente (mitgezählt, was jedes &lt;use&gt; wiederholt)</translation>
    </message>
    <message>
        <source>The svg picture&apos;s paths are too long to draw in time (more than %1 points, counting what each &lt;use&gt; repeats and long paths more)</source>
        <translation>Die Pfade des SVG-Bildes sind zu lang, um rechtzeitig gezeichnet zu werden (mehr als %1 Punkte, mitgezählt, was jedes &lt;use&gt; wiederholt, lange Pfade stärker)</translation>
    </message>
    <message>
        <source>The svg picture&apos;s text is too long to draw in time (more than %1 characters, counting what each &lt;use&gt; repeats and long lines more)</source>
        <translation>Der Text des SVG-Bildes ist zu lang, um rechtzeitig gezeichnet zu werden (mehr als %1 Zeichen, mitgezählt, was jedes &lt;use&gt; wiederholt, lange Zeilen stärker)</translation>
    </message>
    <message>
        <source>The svg picture draws too many filters, masks, clip paths or see-through groups to draw in time (more than %1, counting what each &lt;use&gt; repeats and filters more)</source>
        <translation>Das SVG-Bild zeichnet zu viele Filter, Masken, Beschneidungspfade oder durchsichtige Gruppen, um rechtzeitig fertig zu werden (mehr als %1, mitgezählt, was jedes &lt;use&gt; wiederholt, Filter stärker)</translation>
    </message>
</context>
<context>
    <name>TDecodeMemoryError</name>
    <message>
        <source>not enough memory to read the picture</source>
        <translation>nicht genug Speicher, um das Bild zu lesen</translation>
    </message>
</context>
<context>
    <name>TEmfPlayer</name>
    <message>
        <source>the header is cut short</source>
        <translation>der Kopf ist abgeschnitten</translation>
    </message>
    <message>
        <source>the header is not an EMF header</source>
        <translation>der Kopf ist kein EMF-Kopf</translation>
    </message>
    <message>
        <source>the file is cut short: its header gives %1 bytes, the file has %2</source>
        <translation>die Datei ist abgeschnitten: ihr Kopf nennt %1 Byte, die Datei hat %2</translation>
    </message>
    <message>
        <source>the file is cut short: record %1 at byte %2 needs %3 bytes</source>
        <translation>die Datei ist abgeschnitten: Datensatz %1 bei Byte %2 braucht %3 Byte</translation>
    </message>
    <message>
        <source>record %1 at byte %2 has a bad size</source>
        <translation>Datensatz %1 bei Byte %2 hat eine ungültige Größe</translation>
    </message>
    <message>
        <source>record %1 at byte %2: %3</source>
        <translation>Datensatz %1 bei Byte %2: %3</translation>
    </message>
    <message>
        <source>the file is cut short: it has no end-of-file record</source>
        <translation>die Datei ist abgeschnitten: ihr fehlt der Dateiende-Datensatz</translation>
    </message>
    <message>
        <source>a poly-polygon&apos;s counts do not add up</source>
        <translation>die Anzahlen eines Mehrfachpolygons gehen nicht auf</translation>
    </message>
</context>
<context>
    <name>TMetaBudget</name>
    <message>
        <source>it needs more than the limit of %1 %2 for one picture</source>
        <translation>sie braucht mehr als die Grenze von %1 %2 für ein Bild</translation>
    </message>
    <message>
        <source>bitmap pixels</source>
        <translation>Bitmap-Pixeln</translation>
    </message>
    <message>
        <source>characters of text</source>
        <translation>Textzeichen</translation>
    </message>
    <message>
        <source>points of shapes, paths and regions</source>
        <translation>Punkten von Formen, Pfaden und Regionen</translation>
    </message>
</context>
<context>
    <name>TMetaDC</name>
    <message>
        <source>SaveDC is nested deeper than %1 levels</source>
        <translation>SaveDC ist tiefer als %1 Ebenen verschachtelt</translation>
    </message>
    <message>
        <source>a path has more than %1 points</source>
        <translation>ein Pfad hat mehr als %1 Punkte</translation>
    </message>
</context>
<context>
    <name>TMetaDib</name>
    <message>
        <source>a bitmap header has an unknown size</source>
        <translation>ein Bitmap-Kopf hat eine unbekannte Größe</translation>
    </message>
    <message>
        <source>a bitmap has an impossible size</source>
        <translation>eine Bitmap hat eine unmögliche Größe</translation>
    </message>
    <message>
        <source>a bitmap has fewer pixels than its size</source>
        <translation>eine Bitmap hat weniger Pixel, als ihre Größe verlangt</translation>
    </message>
    <message>
        <source>a compressed bitmap is too small for its size</source>
        <translation>eine komprimierte Bitmap ist zu klein für ihre Größe</translation>
    </message>
    <message>
        <source>a bitmap is too large</source>
        <translation>eine Bitmap ist zu groß</translation>
    </message>
    <message>
        <source>a bitmap&apos;s colour table is cut short</source>
        <translation>die Farbtabelle einer Bitmap ist abgeschnitten</translation>
    </message>
</context>
<context>
    <name>TMetaReader</name>
    <message>
        <source>a record is shorter than its contents</source>
        <translation>ein Datensatz ist kürzer als sein Inhalt</translation>
    </message>
    <message>
        <source>an offset points outside its record</source>
        <translation>ein Versatz zeigt aus seinem Datensatz heraus</translation>
    </message>
    <message>
        <source>an offset or size points outside its record</source>
        <translation>ein Versatz oder eine Größe zeigt aus seinem Datensatz heraus</translation>
    </message>
    <message>
        <source>a count of %1 does not fit in its record</source>
        <translation>eine Anzahl von %1 passt nicht in ihren Datensatz</translation>
    </message>
</context>
<context>
    <name>TMetafile</name>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>The file is not a valid metafile: %1</source>
        <translation>Die Datei ist keine gültige Metadatei: %1</translation>
    </message>
</context>
<context>
    <name>TOperationCancelled</name>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
</context>
<context>
    <name>TPicture</name>
    <message>
        <source>The type of a picture is taken from its file name&apos;s extension, and this name has none (supported: %1)</source>
        <translation>Die Art eines Bildes ergibt sich aus der Endung seines Dateinamens, und dieser Name hat keine (unterstützt: %1)</translation>
    </message>
    <message>
        <source>Pictures of type &quot;%1&quot; are not supported (supported: %2)</source>
        <translation>Bilder der Art „%1“ werden nicht unterstützt (unterstützt: %2)</translation>
    </message>
    <message>
        <source>The %1 picture is too large (%2x%3 pixels, at most %4 pixels)</source>
        <translation>Das %1-Bild ist zu groß (%2x%3 Pixel, höchstens %4 Pixel)</translation>
    </message>
    <message>
        <source>The %1 picture needs %2 MB to decode, more than the limit of %3 MB</source>
        <translation>Das %1-Bild braucht zum Dekodieren %2 MB, mehr als die Grenze von %3 MB</translation>
    </message>
    <message>
        <source>Damaged %1 picture (%2)</source>
        <translation>Beschädigtes %1-Bild (%2)</translation>
    </message>
    <message>
        <source>Not a valid %1 picture</source>
        <translation>Kein gültiges %1-Bild</translation>
    </message>
    <message>
        <source>%1 is %2 picture; rename it to .%3</source>
        <translation>%1 ist %2-Bild; benennen Sie sie in .%3 um</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: the type of a picture is taken from its file name&apos;s extension, and this name has none (supported: %2)</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: Die Art eines Bildes ergibt sich aus der Endung seines Dateinamens, und dieser Name hat keine (unterstützt: %2)</translation>
    </message>
    <message>
        <source>; it holds %1 picture, so rename it to %2.%3</source>
        <translation>; sie enthält %1-Bild, benennen Sie sie also in %2.%3 um</translation>
    </message>
    <message>
        <source>The metafile is too large (%1 bytes)</source>
        <translation>Die Metadatei ist zu groß (%1 Byte)</translation>
    </message>
    <message>
        <source>The file</source>
        <translation>Die Datei</translation>
    </message>
    <message>
        <source>Cannot open the picture &quot;%1&quot;: it is not a regular file</source>
        <translation>Das Bild „%1“ kann nicht geöffnet werden: Es ist keine normale Datei</translation>
    </message>
    <message>
        <source>Cannot open the picture &quot;%1&quot;: %2</source>
        <translation>Das Bild „%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>The file is too large (%1 bytes)</source>
        <translation>Die Datei ist zu groß (%1 Byte)</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
    <message>
        <source>Cannot load the picture &quot;%1&quot;: %2</source>
        <translation>Das Bild „%1“ kann nicht geladen werden: %2</translation>
    </message>
</context>
<context>
    <name>TSvgPicture</name>
    <message>
        <source>no reason given</source>
        <translation>kein Grund angegeben</translation>
    </message>
    <message>
        <source>The svg picture embeds pictures of more than %1 pixels together</source>
        <translation>Das SVG-Bild bettet Bilder mit zusammen mehr als %1 Pixeln ein</translation>
    </message>
    <message>
        <source>The svg picture embeds a PNG picture that cannot be used: %1</source>
        <translation>Das SVG-Bild bettet ein PNG-Bild ein, das nicht verwendbar ist: %1</translation>
    </message>
    <message>
        <source>The svg picture embeds a JPEG picture that cannot be used: %1</source>
        <translation>Das SVG-Bild bettet ein JPEG-Bild ein, das nicht verwendbar ist: %1</translation>
    </message>
    <message>
        <source>Damaged svg picture (%1)</source>
        <translation>Beschädigtes SVG-Bild (%1)</translation>
    </message>
    <message>
        <source>The svg picture has no size (%1x%2 pixels)</source>
        <translation>Das SVG-Bild hat keine Größe (%1x%2 Pixel)</translation>
    </message>
    <message>
        <source>The svg picture is too large (%1x%2 pixels, at most %3 pixels)</source>
        <translation>Das SVG-Bild ist zu groß (%1x%2 Pixel, höchstens %3 Pixel)</translation>
    </message>
    <message>
        <source>Cannot draw the svg picture (%1)</source>
        <translation>Das SVG-Bild kann nicht gezeichnet werden (%1)</translation>
    </message>
    <message>
        <source>This program does not draw svg pictures itself; the picture worker does</source>
        <translation>Dieses Programm zeichnet SVG-Bilder nicht selbst; das tut der Bilddekoder</translation>
    </message>
</context>
<context>
    <name>TSvgRenderer</name>
    <message>
        <source>The svg renderer cannot be loaded (%1); reinstall Pelmora</source>
        <translation>Der SVG-Renderer kann nicht geladen werden (%1); installieren Sie Pelmora neu</translation>
    </message>
</context>
<context>
    <name>TWmfPlayer</name>
    <message>
        <source>the header is not a WMF header</source>
        <translation>der Kopf ist kein WMF-Kopf</translation>
    </message>
    <message>
        <source>the file is cut short: its header gives %1 bytes, the file has %2</source>
        <translation>die Datei ist abgeschnitten: ihr Kopf nennt %1 Byte, die Datei hat %2</translation>
    </message>
    <message>
        <source>the placeable header has an empty box</source>
        <translation>der Placeable-Kopf hat einen leeren Rahmen</translation>
    </message>
    <message>
        <source>the file is cut short: record %1 at byte %2 needs %3 bytes</source>
        <translation>die Datei ist abgeschnitten: Datensatz %1 bei Byte %2 braucht %3 Byte</translation>
    </message>
    <message>
        <source>record %1 at byte %2 has a bad size</source>
        <translation>Datensatz %1 bei Byte %2 hat eine ungültige Größe</translation>
    </message>
    <message>
        <source>record %1 at byte %2: %3</source>
        <translation>Datensatz %1 bei Byte %2: %3</translation>
    </message>
    <message>
        <source>the file is cut short: it has no end-of-file record</source>
        <translation>die Datei ist abgeschnitten: ihr fehlt der Dateiende-Datensatz</translation>
    </message>
</context>
<context>
    <name>UnitDither</name>
    <message>
        <source>Invalid number of bits</source>
        <translation>Ungültige Anzahl Bits</translation>
    </message>
    <message>
        <source>Not enough memory to dither a %1x%2 picture</source>
        <translation>Nicht genug Speicher, um ein Bild mit %1x%2 Pixeln zu rastern</translation>
    </message>
    <message>
        <source>The picture has no pixels (it is %1x%2), so its aspect ratio cannot be kept</source>
        <translation>Das Bild hat keine Pixel (es ist %1x%2 groß), daher kann sein Seitenverhältnis nicht beibehalten werden</translation>
    </message>
    <message>
        <source>Not enough memory for a %1x%2 screen</source>
        <translation>Nicht genug Speicher für einen Bildschirm mit %1x%2 Pixeln</translation>
    </message>
</context>
</TS>
