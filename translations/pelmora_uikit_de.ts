<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BackgroundWork</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>%1: %2 (see %1 --help)</source>
        <translation>%1: %2 (siehe %1 --help)</translation>
    </message>
    <message>
        <source>%1: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set); pelmora-cli works without one (see pelmora-cli --help)</source>
        <translation>%1: es gibt keine Anzeige (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt); pelmora-cli funktioniert ohne (siehe pelmora-cli --help)</translation>
    </message>
</context>
<context>
    <name>TOpenPictureDialog</name>
    <message>
        <source>All Valid Graphics (%1);;Bitmaps (*.bmp);;Meta Files (*.wmf *.emf);;All Files (*)</source>
        <translation>Alle gültigen Bilder (%1);;Bitmaps (*.bmp);;Metadateien (*.wmf *.emf);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 x %2</source>
        <translation>%1 x %2</translation>
    </message>
</context>
</TS>
