<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ConvertCommand</name>
    <message>
        <source>unknown gauge &quot;%1&quot; (expected 730, 582, 961 or 807)</source>
        <translation>unbekanntes Messgerät „%1“ (erwartet: 730, 582, 961 oder 807)</translation>
    </message>
    <message>
        <source>The setup file to write.</source>
        <translation>Die zu schreibende Einstellungsdatei.</translation>
    </message>
    <message>
        <source>Gauge model: 730, 582, 961 (128x64) or 807 (128x128).</source>
        <translation>Messgerätemodell: 730, 582, 961 (128x64) oder 807 (128x128).</translation>
    </message>
    <message>
        <source>Stretch the picture over the whole screen.</source>
        <translation>Das Bild über den ganzen Bildschirm strecken.</translation>
    </message>
    <message>
        <source>Write the welcome screen as disabled.</source>
        <translation>Den Begrüßungsbildschirm als ausgeschaltet schreiben.</translation>
    </message>
    <message>
        <source>Print nothing on success.</source>
        <translation>Bei Erfolg nichts ausgeben.</translation>
    </message>
    <message>
        <source>A bmp, wmf, emf, ico, png, jpg, jpeg, svg or svgz picture; with --disabled it may be left out.</source>
        <translation>Ein Bild (bmp, wmf, emf, ico, png, jpg, jpeg, svg oder svgz); mit --disabled darf es fehlen.</translation>
    </message>
    <message>
        <source>Converts a picture to the welcome screen and writes a setup file.</source>
        <translation>Wandelt ein Bild in den Begrüßungsbildschirm um und schreibt eine Einstellungsdatei.</translation>
    </message>
    <message>
        <source>expected exactly one picture (none with --disabled)</source>
        <translation>genau ein Bild erwartet (keines mit --disabled)</translation>
    </message>
    <message>
        <source>no setup file given (-o SETUP.gsu)</source>
        <translation>keine Einstellungsdatei angegeben (-o SETUP.gsu)</translation>
    </message>
    <message>
        <source>pelmora-cli: warning: %1 (&quot;%2&quot;); the setup is written all the same</source>
        <translation>pelmora-cli: Warnung: %1 („%2“); die Einstellungsdatei wird trotzdem geschrieben</translation>
    </message>
</context>
<context>
    <name>ReadBatchesCommand</name>
    <message>
        <source>The gauge&apos;s text that asks for the batch list; &apos;|&apos; separates fields.</source>
        <translation>Der Text des Messgeräts, der die Messreihenliste anfordert; &apos;|&apos; trennt die Felder.</translation>
    </message>
    <message>
        <source>The gauge&apos;s text that asks for a batch&apos;s details; %1 stands for the batch number (added as a last field when missing). With it each batch&apos;s readings are read too.</source>
        <translation>Der Text des Messgeräts, der die Angaben einer Messreihe anfordert; %1 steht für die Nummer der Messreihe (fehlt es, wird sie als letztes Feld angehängt). Damit werden auch die Messwerte jeder Messreihe gelesen.</translation>
    </message>
    <message>
        <source>Reads the gauge&apos;s stored batches and their readings.</source>
        <translation>Liest die gespeicherten Messreihen des Messgeräts und ihre Messwerte.</translation>
    </message>
    <message>
        <source>--list-command is required: the batch list command of this gauge model</source>
        <translation>--list-command fehlt: der Befehl dieses Messgerätemodells für die Messreihenliste</translation>
    </message>
    <message>
        <source>The gauge refused the command</source>
        <translation>Das Messgerät hat den Befehl abgelehnt</translation>
    </message>
</context>
<context>
    <name>ReadFlashCommand</name>
    <message>
        <source>--%1 needs a whole number of at least %2</source>
        <translation>--%1 braucht eine ganze Zahl von mindestens %2</translation>
    </message>
    <message>
        <source>The gauge has %1 flash pages (0 to %2): pages %3 to %4 are not all there</source>
        <translation>Das Messgerät hat %1 Flash-Seiten (0 bis %2): die Seiten %3 bis %4 sind nicht alle vorhanden</translation>
    </message>
    <message>
        <source>Pages %1 to %2 cannot be asked for</source>
        <translation>Die Seiten %1 bis %2 können nicht angefordert werden</translation>
    </message>
    <message>
        <source>The first page to read.</source>
        <translation>Die erste zu lesende Seite.</translation>
    </message>
    <message>
        <source>How many pages to read.</source>
        <translation>Wie viele Seiten gelesen werden.</translation>
    </message>
    <message>
        <source>The file the pages go to, 264 bytes a page.</source>
        <translation>Die Datei für die Seiten, 264 Bytes je Seite.</translation>
    </message>
    <message>
        <source>The gauge&apos;s own text for the first request instead of &quot;R&quot; and the page; &apos;|&apos; separates fields.</source>
        <translation>Der eigene Text des Messgeräts für die erste Anfrage statt „R“ und der Seite; &apos;|&apos; trennt die Felder.</translation>
    </message>
    <message>
        <source>Reads flash pages from the gauge into a file.</source>
        <translation>Liest Flash-Seiten aus dem Messgerät in eine Datei.</translation>
    </message>
    <message>
        <source>-o FILE is required</source>
        <translation>-o DATEI fehlt</translation>
    </message>
    <message>
        <source>--first %1 with --count %2 runs past the largest page number %3</source>
        <translation>--first %1 mit --count %2 geht über die größte Seitennummer %3 hinaus</translation>
    </message>
    <message>
        <source>The gauge sent %1 of %2 pages</source>
        <translation>Das Messgerät hat %1 von %2 Seiten gesendet</translation>
    </message>
    <message>
        <source>Read pages %1 to %2 into %3</source>
        <translation>Seiten %1 bis %2 in %3 gelesen</translation>
    </message>
</context>
<context>
    <name>SetupPrint</name>
    <message>
        <source>730, 582 or 961 (128x64 pixels)</source>
        <translation>730, 582 oder 961 (128x64 Pixel)</translation>
    </message>
    <message>
        <source>807 (128x128 pixels)</source>
        <translation>807 (128x128 Pixel)</translation>
    </message>
    <message>
        <source>Gauge type: %1</source>
        <translation>Messgerätetyp: %1</translation>
    </message>
    <message>
        <source>Welcome screen: enabled</source>
        <translation>Begrüßungsbildschirm: eingeschaltet</translation>
    </message>
    <message>
        <source>Welcome screen: disabled (the gauge does not show the picture below)</source>
        <translation>Begrüßungsbildschirm: ausgeschaltet (das Messgerät zeigt das Bild unten nicht)</translation>
    </message>
</context>
<context>
    <name>ShowCommand</name>
    <message>
        <source>Also write the picture as PNG.</source>
        <translation>Das Bild auch als PNG schreiben.</translation>
    </message>
    <message>
        <source>The setup file to show.</source>
        <translation>Die anzuzeigende Einstellungsdatei.</translation>
    </message>
    <message>
        <source>Shows a setup file&apos;s gauge type, state and picture.</source>
        <translation>Zeigt Messgerätetyp, Zustand und Bild einer Einstellungsdatei.</translation>
    </message>
    <message>
        <source>setup file</source>
        <translation>Einstellungsdatei</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>
