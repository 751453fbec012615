<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>SetupFile</name>
    <message>
        <source>Invalid file format: %1 %2</source>
        <translation>Ungültiges Dateiformat: %1 %2</translation>
    </message>
    <message>
        <source>the setup</source>
        <translation>die Einstellung</translation>
    </message>
    <message>
        <source>is empty</source>
        <translation>ist leer</translation>
    </message>
    <message>
        <source>is of version %1 (this program reads version %2)</source>
        <translation>hat die Version %1 (dieses Programm liest Version %2)</translation>
    </message>
    <message>
        <source>is cut short (%1 bytes, its header alone has %2)</source>
        <translation>ist abgeschnitten (%1 Bytes, allein der Kopf hat %2)</translation>
    </message>
    <message>
        <source>is cut short (%1 of the %2 bytes of a setup for a %3x%4 screen)</source>
        <translation>ist abgeschnitten (%1 der %2 Bytes einer Einstellung für einen Bildschirm mit %3x%4)</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: not a regular file</source>
        <translation>„%1“ kann nicht geöffnet werden: keine reguläre Datei</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht gelesen werden: %2</translation>
    </message>
</context>
</TS>
