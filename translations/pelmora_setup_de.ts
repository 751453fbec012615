<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>SetupFile</name>
    <message>
        <source>Invalid file format: %1 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is of version %1 (this program reads version %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is cut short (%1 bytes, its header alone has %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>is cut short (%1 of the %2 bytes of a setup for a %3x%4 screen)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
