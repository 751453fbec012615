<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>UploadJob</name>
    <message>
        <source>The upload did not finish within %1 seconds</source>
        <translation>Die Übertragung wurde nicht innerhalb von %1 Sekunden fertig</translation>
    </message>
    <message>
        <source>No byte from the gauge for %1 seconds while waiting for %2; make sure the gauge is connected and switched on</source>
        <translation>Seit %1 Sekunden kein Byte vom Messgerät beim Warten auf %2; stellen Sie sicher, dass das Messgerät angeschlossen und eingeschaltet ist</translation>
    </message>
</context>
<context>
    <name>WatchEngine</name>
    <message>
        <source>plugged in</source>
        <translation>eingesteckt</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation>ausgesteckt</translation>
    </message>
    <message>
        <source>no gauge answers; waiting for one</source>
        <translation>kein Messgerät antwortet; warte auf eines</translation>
    </message>
    <message>
        <source>the gauge stopped answering; waiting for the next</source>
        <translation>das Messgerät antwortet nicht mehr; warte auf das nächste</translation>
    </message>
    <message>
        <source>the same device as %1</source>
        <translation>dasselbe Gerät wie %1</translation>
    </message>
    <message>
        <source>%1; waiting for it to be free</source>
        <translation>%1; warte, bis sie frei ist</translation>
    </message>
    <message>
        <source>another gauge answers</source>
        <translation>ein anderes Messgerät antwortet</translation>
    </message>
</context>
</TS>
