<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>DesignBitmap</name>
    <message>
        <source>A design of %1 x %2 pixels cannot be saved</source>
        <translation>Ein Entwurf mit %1 x %2 Pixeln kann nicht gespeichert werden</translation>
    </message>
    <message>
        <source>A design of %1 x %2 pixels cannot be saved: out of memory</source>
        <translation>Ein Entwurf mit %1 x %2 Pixeln kann nicht gespeichert werden: zu wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <source>The design could not be encoded: %1</source>
        <translation>Der Entwurf konnte nicht kodiert werden: %1</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>the width and height are whole numbers, not &quot;%1&quot;</source>
        <translation>Breite und Höhe sind ganze Zahlen, nicht „%1“</translation>
    </message>
    <message>
        <source>the width and height must each be from 1 to 4096, not %1</source>
        <translation>Breite und Höhe müssen jeweils zwischen 1 und 4096 liegen, nicht %1</translation>
    </message>
    <message>
        <source>give both the width and the height, or neither: &quot;%1&quot;</source>
        <translation>Geben Sie Breite und Höhe an oder keines von beiden: „%1“</translation>
    </message>
</context>
<context>
    <name>TFormAbout</name>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TFormMain</name>
    <message>
        <source>Bitmaps (*.bmp);;All Files (*)</source>
        <translation type="vanished">Bitmaps (*.bmp);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Press ESCAPE to abandon, or left click to place</source>
        <translation>ESC zum Verwerfen, Linksklick zum Platzieren</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Leeren</translation>
    </message>
    <message>
        <source>Clear design area</source>
        <translation>Zeichenfläche leeren</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Import Graphic...</source>
        <translation>Bild importieren …</translation>
    </message>
    <message>
        <source>Import a bitmap or windows meta file</source>
        <translation type="vanished">Eine Bitmap- oder Windows-Metadatei importieren</translation>
    </message>
    <message>
        <source>Save Design...</source>
        <translation type="vanished">Entwurf speichern...</translation>
        <translation>Entwurf speichern …</translation>
    </message>
    <message>
        <source>Save design to a bitmap</source>
        <translation type="vanished">Entwurf als Bitmap speichern</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Escape</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Open Design...</source>
        <translation>Entwurf öffnen …</translation>
    </message>
    <message>
        <source>Open a saved design of this size to go on with it</source>
        <translation>Einen gespeicherten Entwurf dieser Größe öffnen, um daran weiterzuarbeiten</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertieren</translation>
    </message>
    <message>
        <source>Turn every pixel over</source>
        <translation>Jedes Pixel umkehren</translation>
    </message>
    <message>
        <source>Flip Horizontal</source>
        <translation>Horizontal spiegeln</translation>
    </message>
    <message>
        <source>Mirror the design left to right</source>
        <translation>Den Entwurf von links nach rechts spiegeln</translation>
    </message>
    <message>
        <source>Flip Vertical</source>
        <translation>Vertikal spiegeln</translation>
    </message>
    <message>
        <source>Mirror the design top to bottom</source>
        <translation>Den Entwurf von oben nach unten spiegeln</translation>
    </message>
    <message>
        <source>Shift Left</source>
        <translation>Nach links verschieben</translation>
    </message>
    <message>
        <source>Move the design one pixel left</source>
        <translation>Den Entwurf um ein Pixel nach links verschieben</translation>
    </message>
    <message>
        <source>Shift Right</source>
        <translation>Nach rechts verschieben</translation>
    </message>
    <message>
        <source>Move the design one pixel right</source>
        <translation>Den Entwurf um ein Pixel nach rechts verschieben</translation>
    </message>
    <message>
        <source>Shift Up</source>
        <translation>Nach oben verschieben</translation>
    </message>
    <message>
        <source>Move the design one pixel up</source>
        <translation>Den Entwurf um ein Pixel nach oben verschieben</translation>
    </message>
    <message>
        <source>Shift Down</source>
        <translation>Nach unten verschieben</translation>
    </message>
    <message>
        <source>Move the design one pixel down</source>
        <translation>Den Entwurf um ein Pixel nach unten verschieben</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Fit to Window</source>
        <translation>An Fenster anpassen</translation>
    </message>
    <message>
        <source>Pencil</source>
        <translation>Stift</translation>
    </message>
    <message>
        <source>Pencil: a press toggles a pixel, dragging draws its new value</source>
        <translation>Stift: Ein Klick schaltet ein Pixel um; beim Ziehen erhalten alle berührten Pixel denselben neuen Wert</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Line: drag from end to end; right button erases</source>
        <translation>Linie: von Ende zu Ende ziehen; die rechte Maustaste löscht</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rechteck</translation>
    </message>
    <message>
        <source>Rectangle: drag corner to corner, with Shift filled; right button erases</source>
        <translation>Rechteck: von Ecke zu Ecke ziehen, mit Umschalt gefüllt; die rechte Maustaste löscht</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Ellipse</translation>
    </message>
    <message>
        <source>Ellipse: drag across its box, with Shift filled; right button erases</source>
        <translation>Ellipse: über ihr umgebendes Rechteck ziehen, mit Umschalt gefüllt; die rechte Maustaste löscht</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Füllen</translation>
    </message>
    <message>
        <source>Fill: fills the area under the click; right button erases</source>
        <translation>Füllen: füllt die angeklickte Fläche; die rechte Maustaste löscht</translation>
    </message>
    <message>
        <source>Text: type text, then place it with a click or Space (%1)</source>
        <translation>Text: Text eingeben, dann mit einem Klick oder der Leertaste platzieren (%1)</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Drawing tools</source>
        <translation>Zeichenwerkzeuge</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Column %1, Row %2</source>
        <translation>Spalte %1, Zeile %2</translation>
    </message>
    <message>
        <source>Import Graphic</source>
        <translation>Bild importieren</translation>
    </message>
    <message>
        <source>Loading the picture...</source>
        <translation>Das Bild wird geladen …</translation>
    </message>
    <message>
        <source>Converting the picture...</source>
        <translation>Das Bild wird umgewandelt …</translation>
    </message>
    <message>
        <source>Save Design</source>
        <translation>Entwurf speichern</translation>
    </message>
    <message>
        <source>Are you sure you wish to clear the design?</source>
        <translation>Soll der Entwurf wirklich geleert werden?</translation>
    </message>
    <message>
        <source>Open Design</source>
        <translation>Entwurf öffnen</translation>
    </message>
    <message>
        <source>Designs (*.bmp *.png);;All Files (*)</source>
        <translation>Entwürfe (*.bmp *.png);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Cannot open %1: %2.</source>
        <translation>%1 kann nicht geöffnet werden: %2.</translation>
    </message>
    <message>
        <source>%1 is %2 x %3 pixels, but the design is %4 x %5. Use Import Graphic to scale a picture to the design.</source>
        <translation>%1 hat %2 x %3 Pixel, der Entwurf aber %4 x %5. Mit „Bild importieren“ lässt sich ein Bild auf die Größe des Entwurfs bringen.</translation>
    </message>
    <message>
        <source>Save Design before exiting?</source>
        <translation type="vanished">Entwurf vor dem Beenden speichern?</translation>
    </message>
    <message>
        <source>Bitmaps (*.bmp);;PNG pictures (*.png);;All Files (*)</source>
        <translation>Bitmaps (*.bmp);;PNG-Bilder (*.png);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>On the gauge:</source>
        <translation>Auf dem Messgerät:</translation>
    </message>
    <message>
        <source>Import a picture (BMP, PNG, JPEG, SVG, ICO or a Windows metafile), scaled to the design</source>
        <translation>Ein Bild (BMP, PNG, JPEG, SVG, ICO oder eine Windows-Metadatei) importieren und an den Entwurf anpassen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Save the design to its file</source>
        <translation>Den Entwurf in seine Datei speichern</translation>
    </message>
    <message>
        <source>Save As...</source>
        <translation>Speichern unter …</translation>
    </message>
    <message>
        <source>Save the design to a new BMP or PNG file</source>
        <translation>Den Entwurf in eine neue BMP- oder PNG-Datei speichern</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Ausschneiden</translation>
    </message>
    <message>
        <source>Move the selection to the clipboard</source>
        <translation>Die Auswahl in die Zwischenablage verschieben</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Copy the selection, or the whole design, to the clipboard</source>
        <translation>Die Auswahl oder den ganzen Entwurf in die Zwischenablage kopieren</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Paste a picture from the clipboard as a selection to move into place</source>
        <translation>Ein Bild aus der Zwischenablage als Auswahl einfügen, die Sie an ihren Platz schieben</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Clear the selected pixels</source>
        <translation>Die ausgewählten Pixel löschen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alles auswählen</translation>
    </message>
    <message>
        <source>Select the whole design</source>
        <translation>Den ganzen Entwurf auswählen</translation>
    </message>
    <message>
        <source>Show Grid</source>
        <translation>Raster zeigen</translation>
    </message>
    <message>
        <source>Show the grid between the pixels where they are large enough</source>
        <translation>Das Raster zwischen den Pixeln zeigen, wo sie groß genug sind</translation>
    </message>
    <message>
        <source>Gauge Preview</source>
        <translation>Vorschau auf dem Messgerät</translation>
    </message>
    <message>
        <source>Show the design at actual size as the gauge shows it</source>
        <translation>Den Entwurf in Originalgröße so zeigen, wie ihn das Messgerät zeigt</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswahl</translation>
    </message>
    <message>
        <source>Select: drag a rectangle, then drag it or use the arrow keys to move it</source>
        <translation>Auswahl: ein Rechteck aufziehen, dann mit der Maus oder den Pfeiltasten verschieben</translation>
    </message>
    <message>
        <source>Recent Designs</source>
        <translation>Zuletzt verwendete Entwürfe</translation>
    </message>
    <message>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <source>No designs yet</source>
        <translation>Noch keine Entwürfe</translation>
    </message>
    <message>
        <source>Cannot save %1: %2.</source>
        <translation>%1 kann nicht gespeichert werden: %2.</translation>
    </message>
    <message>
        <source>The clipboard holds no picture to paste. Copy a picture in another program first.</source>
        <translation>Die Zwischenablage enthält kein Bild zum Einfügen. Kopieren Sie zuerst ein Bild in einem anderen Programm.</translation>
    </message>
    <message>
        <source>The design has unsaved changes. Save them before closing?</source>
        <translation>Der Entwurf hat ungespeicherte Änderungen. Sollen sie vor dem Schließen gespeichert werden?</translation>
    </message>
    <message>
        <source>%1 has unsaved changes. Save them before closing?</source>
        <translation>%1 hat ungespeicherte Änderungen. Sollen sie vor dem Schließen gespeichert werden?</translation>
    </message>
</context>
<context>
    <name>TFormScalingMethod</name>
    <message>
        <source>Select Scaling Method</source>
        <translation>Skalierung wählen</translation>
    </message>
    <message>
        <source>Maintain Original Image Aspect Ratio</source>
        <translation>Seitenverhältnis des Bildes beibehalten</translation>
    </message>
    <message>
        <source>Scale graphic to fit whole screen</source>
        <translation>Bild auf den ganzen Bildschirm strecken</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TFormText</name>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>%1 (default)</source>
        <translation>%1 (Standard)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>TScreenSizeArguments</name>
    <message>
        <source>The screen size %1 x %2 cannot be used: width and height must each be from 1 to %3 pixels. The design is %4 x %5 pixels.</source>
        <translation>Die Bildschirmgröße %1 x %2 kann nicht verwendet werden: Breite und Höhe müssen jeweils zwischen 1 und %3 Pixeln liegen. Der Entwurf hat %4 x %5 Pixel.</translation>
    </message>
</context>
<context>
    <name>Tessolin</name>
    <message>
        <source>Exit codes: 0 closed, 1 no display, 2 usage error.
</source>
        <translation>Rückgabewerte: 0 geschlossen, 1 keine Anzeige, 2 Aufruffehler.
</translation>
    </message>
    <message>
        <source>Usage: Tessolin [--print-saved] [WIDTH HEIGHT]

The pixel editor for the gauge&apos;s welcome screen.

  WIDTH HEIGHT   The screen&apos;s size in pixels, each from 1 to 4096
                 (128 64 unless given; the wizard&apos;s Design button
                 gives 128 64 or 128 128).
  --print-saved  Print the full path of every design saved on
                 standard output, one a line.
  -h, --help     Show this help and exit.
  --version      Show the version and exit.
</source>
        <translation>Aufruf: Tessolin [--print-saved] [BREITE HÖHE]

Der Pixeleditor für das Begrüßungsbild des Messgeräts.

  BREITE HÖHE    Die Größe des Bildschirms in Pixeln, jeweils 1 bis 4096
                 (128 64, wenn nicht angegeben; die Schaltfläche
                 „Gestalten“ des Assistenten gibt 128 64 oder 128 128).
  --print-saved  Den vollständigen Pfad jedes gespeicherten Entwurfs
                 auf der Standardausgabe ausgeben, einen je Zeile.
  -h, --help     Diese Hilfe zeigen und beenden.
  --version      Die Version zeigen und beenden.
</translation>
    </message>
</context>
</TS>
