<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>BlankScreen</name>
    <message>
        <source>the converted screen is blank: no part of the picture is dark enough to turn a pixel on</source>
        <translation>der umgewandelte Bildschirm ist leer: kein Teil des Bildes ist dunkel genug, um ein Pixel einzuschalten</translation>
    </message>
</context>
<context>
    <name>TScreen730</name>
    <message>
        <source>There is not enough memory for a screen of %1 x %2 pixels</source>
        <translation>Es ist nicht genug Speicher für einen Bildschirm mit %1 x %2 Pixeln vorhanden</translation>
    </message>
</context>
</TS>
