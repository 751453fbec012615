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
    <message>
        <source>is damaged or not a setup file (it does not start with a version)</source>
        <translation>ist beschädigt oder keine Einstellungsdatei (sie beginnt nicht mit einer Versionsnummer)</translation>
    </message>
    <message>
        <source>&quot;%1&quot;</source>
        <comment>a file name in quotes</comment>
        <translation>„%1“</translation>
    </message>
</context>
<context>
    <name>TIniGroupFile</name>
    <message>
        <source>the settings file &quot;%1&quot; is not a regular file; using the defaults and leaving it untouched</source>
        <translation>die Konfigurationsdatei „%1“ ist keine reguläre Datei; es gelten die Standardwerte, die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>the settings file &quot;%1&quot; is larger than %2 bytes; using the defaults and leaving it untouched</source>
        <translation>die Konfigurationsdatei „%1“ ist größer als %2 Bytes; es gelten die Standardwerte, die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>cannot read the settings file &quot;%1&quot; (%2); using the defaults and leaving it untouched</source>
        <translation>die Konfigurationsdatei „%1“ kann nicht gelesen werden (%2); es gelten die Standardwerte, die Datei bleibt unverändert</translation>
    </message>
    <message>
        <source>Cannot save the settings: the folder &quot;%1&quot; cannot be created.</source>
        <translation>Die Programmeinstellungen können nicht gespeichert werden: der Ordner „%1“ kann nicht angelegt werden.</translation>
    </message>
    <message>
        <source>another program is saving them; try again</source>
        <translation>ein anderes Programm speichert sie gerade; versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>the lock file &quot;%1&quot; cannot be created</source>
        <translation>die Sperrdatei „%1“ kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Cannot save the settings to &quot;%1&quot;: %2.</source>
        <translation>Die Programmeinstellungen können nicht in „%1“ gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>Cannot save the settings: %1.</source>
        <translation>Die Programmeinstellungen können nicht gespeichert werden: %1.</translation>
    </message>
    <message>
        <source>Cannot save the settings to &quot;%1&quot;: the file would grow to %2 bytes, more than the %3 bytes a settings file may hold; the old file is kept. Remove what other programs keep in it.</source>
        <translation>Die Programmeinstellungen können nicht in „%1“ gespeichert werden: die Datei würde auf %2 Bytes anwachsen, mehr als die %3 Bytes, die eine Konfigurationsdatei fassen darf; die alte Datei bleibt erhalten. Entfernen Sie, was andere Programme darin ablegen.</translation>
    </message>
</context>
</TS>
