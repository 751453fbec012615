<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>ConvertCommand</name>
    <message>
        <source>unknown gauge &quot;%1&quot; (expected 730, 582, 961 or 807)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The setup file to write.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gauge model: 730, 582, 961 (128x64) or 807 (128x128).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch the picture over the whole screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Write the welcome screen as disabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print nothing on success.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A bmp, wmf, emf, ico, png, jpg, jpeg, svg or svgz picture; with --disabled it may be left out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converts a picture to the welcome screen and writes a setup file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>expected exactly one picture (none with --disabled)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no setup file given (-o SETUP.gsu)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>pelmora-cli: warning: %1 (&quot;%2&quot;); the setup is written all the same</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadBatchesCommand</name>
    <message>
        <source>The gauge&apos;s text that asks for the batch list; &apos;|&apos; separates fields.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gauge&apos;s text that asks for a batch&apos;s details; %1 stands for the batch number (added as a last field when missing). With it each batch&apos;s readings are read too.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reads the gauge&apos;s stored batches and their readings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--list-command is required: the batch list command of this gauge model</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gauge refused the command</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ReadFlashCommand</name>
    <message>
        <source>--%1 needs a whole number of at least %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gauge has %1 flash pages (0 to %2): pages %3 to %4 are not all there</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages %1 to %2 cannot be asked for</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first page to read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How many pages to read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file the pages go to, 264 bytes a page.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gauge&apos;s own text for the first request instead of &quot;R&quot; and the page; &apos;|&apos; separates fields.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reads flash pages from the gauge into a file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-o FILE is required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--first %1 with --count %2 runs past the largest page number %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The gauge sent %1 of %2 pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read pages %1 to %2 into %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SetupPrint</name>
    <message>
        <source>730, 582 or 961 (128x64 pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>807 (128x128 pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gauge type: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome screen: enabled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome screen: disabled (the gauge does not show the picture below)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ShowCommand</name>
    <message>
        <source>Also write the picture as PNG.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The setup file to show.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shows a setup file&apos;s gauge type, state and picture.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>setup file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
