<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Records</name>
    <message>
        <source>the records database %1 is locked by another program; close that program or try again</source>
        <translation>Die Protokolldatenbank %1 ist von einem anderen Programm gesperrt; beenden Sie dieses Programm oder versuchen Sie es erneut</translation>
    </message>
    <message>
        <source>the records database %1 is damaged (%2); move it aside, and a new one is started</source>
        <translation>Die Protokolldatenbank %1 ist beschädigt (%2); verschieben Sie sie, dann wird eine neue angelegt</translation>
    </message>
    <message>
        <source>the records database %1 cannot grow: the disk is full; free some space</source>
        <translation>Die Protokolldatenbank %1 kann nicht wachsen, weil der Datenträger voll ist; schaffen Sie Platz</translation>
    </message>
    <message>
        <source>the records database %1 cannot be written (%2); check its permissions or choose another file with --records</source>
        <translation>Die Protokolldatenbank %1 kann nicht geschrieben werden (%2); prüfen Sie ihre Zugriffsrechte oder wählen Sie mit --records eine andere Datei</translation>
    </message>
    <message>
        <source>cannot open the records database %1 (%2); check the folder or choose another file with --records</source>
        <translation>Die Protokolldatenbank %1 lässt sich nicht öffnen (%2); prüfen Sie den Ordner oder wählen Sie mit --records eine andere Datei</translation>
    </message>
    <message>
        <source>the records database %1 failed: %2</source>
        <translation>Die Protokolldatenbank %1 hat einen Fehler gemeldet: %2</translation>
    </message>
    <message>
        <source>the records database %1 was made by a newer version of the program (schema %2, this one knows up to %3); use the newer version or another file with --records</source>
        <translation>Die Protokolldatenbank %1 stammt von einer neueren Programmversion (Schema %2, diese kennt bis %3); verwenden Sie die neuere Version oder mit --records eine andere Datei</translation>
    </message>
    <message>
        <source>the records server %1 cannot be reached (%2)</source>
        <translation>Der Protokollserver %1 ist nicht erreichbar (%2)</translation>
    </message>
    <message>
        <source>the records server %1 refused the statement (%2)</source>
        <translation>Der Protokollserver %1 hat die Anweisung abgelehnt (%2)</translation>
    </message>
    <message>
        <source>records waiting in %1: %2</source>
        <translation>In %1 warten noch %2 Protokolleinträge</translation>
    </message>
    <message>
        <source>the record of this upload was not kept: %1</source>
        <translation>Der Protokolleintrag dieser Übertragung wurde nicht gespeichert: %1</translation>
    </message>
    <message>
        <source>Qt&apos;s SQLite driver is not installed (libqt6sql6-sqlite)</source>
        <translation>Der SQLite-Treiber von Qt ist nicht installiert (libqt6sql6-sqlite)</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>Das ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>its folder cannot be made</source>
        <translation>Ihr Ordner lässt sich nicht anlegen</translation>
    </message>
    <message>
        <source>Qt&apos;s PostgreSQL driver is not installed (libqt6sql6-psql)</source>
        <translation>Der PostgreSQL-Treiber von Qt ist nicht installiert (libqt6sql6-psql)</translation>
    </message>
    <message>
        <source>not a postgresql:// address</source>
        <translation>Das ist keine postgresql://-Adresse</translation>
    </message>
</context>
</TS>
