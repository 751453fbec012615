<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Pelmora</name>
    <message>
        <source>Usage: Pelmora [--demo [EMULATOR OPTIONS]]

The wizard that puts a welcome screen into the gauge.

  --demo      Start a gauge emulator on a pseudo-terminal and list it first
              among the ports; the options after it go to the emulator
              (see the manual page gauge-emulator(1)).
  -h, --help  Show this help and exit.
  --version   Show the version and exit.
</source>
        <translation>Aufruf: Pelmora [--demo [EMULATOR-OPTIONEN]]

Der Assistent, der ein Begrüßungsbild in das Messgerät bringt.

  --demo      Einen Messgeräte-Emulator an einem Pseudoterminal starten und
              ihn als erste Schnittstelle aufführen; die Optionen danach gehen
              an den Emulator (siehe die Handbuchseite gauge-emulator(1)).
  -h, --help  Diese Hilfe zeigen und beenden.
  --version   Die Version zeigen und beenden.
</translation>
    </message>
    <message>
        <source>Exit codes: 0 closed, 1 no display or a failure, 2 usage error,
143 ended by SIGTERM or a hang-up.
</source>
        <translation>Rückgabewerte: 0 geschlossen, 1 keine Anzeige oder ein Fehler, 2 Aufruffehler,
143 beendet durch SIGTERM oder Auflegen (SIGHUP).
</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>unknown argument &quot;%1&quot;</source>
        <translation>unbekanntes Argument „%1“</translation>
    </message>
</context>
<context>
    <name>TComSelectForm</name>
    <message>
        <source>Select a port</source>
        <translation>Schnittstelle wählen</translation>
    </message>
    <message>
        <source>No port is free. Cancel, then check the ports.</source>
        <translation>Keine Schnittstelle ist frei. Brechen Sie ab und prüfen Sie dann die Schnittstellen.</translation>
    </message>
    <message>
        <source>Choose a free port, or Cancel.</source>
        <translation>Wählen Sie eine freie Schnittstelle oder klicken Sie auf „Abbrechen“.</translation>
    </message>
</context>
<context>
    <name>TDemoGauge</name>
    <message>
        <source>Cannot find the gauge emulator: neither &quot;%1&quot; nor &quot;%2&quot; is a program; reinstall Pelmora</source>
        <translation>Der Messgeräte-Emulator ist nicht zu finden: weder „%1“ noch „%2“ ist ein Programm; installieren Sie Pelmora neu</translation>
    </message>
    <message>
        <source>Cannot start the gauge emulator &quot;%1&quot;: %2</source>
        <translation>Der Messgeräte-Emulator „%1“ lässt sich nicht starten: %2</translation>
    </message>
    <message>
        <source>The gauge emulator &quot;%1&quot; did not report its port</source>
        <translation>Der Messgeräte-Emulator „%1“ hat seine Schnittstelle nicht gemeldet</translation>
    </message>
    <message>
        <source>Gauge emulator (%1)</source>
        <translation>Messgeräte-Emulator (%1)</translation>
    </message>
</context>
<context>
    <name>TFormLicense</name>
    <message>
        <source>Software License</source>
        <translation>Softwarelizenz</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>PELMORA SOFTWARE LICENSE

1. Use. You may use this software to prepare welcome screens and to transfer them to gauges that you own or are allowed to configure.

2. Copies. You may copy the software for your own use and pass it on unchanged, together with this licence.

3. Your gauge. Writing a welcome screen changes the memory of your gauge. Keep the gauge switched on and connected until the transfer has finished. An interrupted transfer can be repeated at any time.

4. Your pictures. You are responsible for having the right to use any picture you import and transfer.

5. No warranty. The software is provided &quot;as is&quot;, without warranty of any kind. In no event shall the authors be liable for any claim, damages or other liability arising from the use of the software.
</source>
        <translation>PELMORA-SOFTWARELIZENZ

1. Nutzung. Sie dürfen diese Software nutzen, um Begrüßungsbilder zu erstellen und sie auf Messgeräte zu übertragen, die Ihnen gehören oder die Sie einrichten dürfen.

2. Kopien. Sie dürfen die Software für den eigenen Gebrauch kopieren und unverändert zusammen mit dieser Lizenz weitergeben.

3. Ihr Messgerät. Das Schreiben eines Begrüßungsbilds verändert den Speicher Ihres Messgeräts. Lassen Sie das Messgerät eingeschaltet und verbunden, bis die Übertragung beendet ist. Eine unterbrochene Übertragung kann jederzeit wiederholt werden.

4. Ihre Bilder. Sie sind dafür verantwortlich, dass Sie jedes Bild, das Sie importieren und übertragen, verwenden dürfen.

5. Keine Gewährleistung. Die Software wird „wie besehen“ ohne jede Gewährleistung bereitgestellt. Die Autoren haften in keinem Fall für Ansprüche, Schäden oder sonstige Haftung aus der Nutzung der Software.

Maßgeblich ist die englische Fassung dieser Lizenz.
</translation>
    </message>
</context>
<context>
    <name>TFormPelmora</name>
    <message>
        <source>Setup File (*.gsu);;All Files (*)</source>
        <translation>Einstellungsdatei (*.gsu);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>The wizard is complete.

Click Finish to exit the software.</source>
        <translation type="vanished">Der Assistent ist abgeschlossen.

Klicken Sie auf „Fertig stellen“, um die Software zu beenden.</translation>
    </message>
    <message>
        <source>This wizard will allow you to add a welcome screen to your gauge.</source>
        <translation>Mit diesem Assistenten fügen Sie Ihrem Messgerät ein Begrüßungsbild hinzu.</translation>
    </message>
    <message>
        <source>Welcome Screen Details</source>
        <translation>Begrüßungsbild</translation>
    </message>
    <message>
        <source>Select whether you wish to transfer an existing welcome screen</source>
        <translation>Vorhandene Einstellung übertragen oder neue erstellen?</translation>
    </message>
    <message>
        <source>Select the option you wish to do</source>
        <translation>Wählen Sie, was Sie tun möchten</translation>
    </message>
    <message>
        <source>Select an existing screen setup</source>
        <translation>Vorhandene Einstellung wählen</translation>
    </message>
    <message>
        <source>Create a new screen setup</source>
        <translation>Neue Einstellung erstellen</translation>
    </message>
    <message>
        <source>Select Gauge Type</source>
        <translation>Messgerätetyp wählen</translation>
    </message>
    <message>
        <source>Select the gauge type for showing the welcome screen</source>
        <translation>Für welches Messgerät ist das Begrüßungsbild?</translation>
    </message>
    <message>
        <source>Select the gauge type:</source>
        <translation>Wählen Sie den Messgerätetyp:</translation>
    </message>
    <message>
        <source>Ostrevan 730, 582 or 961 (128x64 pixels)</source>
        <translation>Ostrevan 730, 582 oder 961 (128x64 Pixel)</translation>
    </message>
    <message>
        <source>Ostrevan 807 (128x128 pixels)</source>
        <translation>Ostrevan 807 (128x128 Pixel)</translation>
    </message>
    <message>
        <source>Select Previous Screen Setup</source>
        <translation>Vorhandene Einstellung wählen</translation>
    </message>
    <message>
        <source>Select a previously created welcome screen setup</source>
        <translation>Wählen Sie eine vorhandene Einstellung</translation>
    </message>
    <message>
        <source>Select the setup file</source>
        <translation>Wählen Sie die Einstellungsdatei</translation>
    </message>
    <message>
        <source>Select Welcome screen</source>
        <translation>Begrüßungsbild wählen</translation>
    </message>
    <message>
        <source>Import a graphic or disable the welcome screen?</source>
        <translation>Bild importieren oder Begrüßungsbild ausschalten?</translation>
    </message>
    <message>
        <source>Select custom welcome screen display option</source>
        <translation>Wählen Sie, was das Begrüßungsbild zeigt</translation>
    </message>
    <message>
        <source>Import a graphic</source>
        <translation>Ein Bild importieren</translation>
    </message>
    <message>
        <source>To design a custom graphic using the Tessolin click the Design button</source>
        <translation>Um mit Tessolin ein eigenes Bild zu gestalten, klicken Sie auf „Gestalten“</translation>
    </message>
    <message>
        <source>Import Graphic</source>
        <translation>Bild importieren</translation>
    </message>
    <message>
        <source>Select the filename of the graphic file to import</source>
        <translation>Wählen Sie den Namen der zu importierenden Bilddatei</translation>
    </message>
    <message>
        <source>Select the graphic to import</source>
        <translation>Wählen Sie das zu importierende Bild</translation>
    </message>
    <message>
        <source>Scaling Method</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Select the method in which to scale the imported graphic</source>
        <translation>Wählen Sie, wie das importierte Bild angepasst wird</translation>
    </message>
    <message>
        <source>Select Image Scaling Method</source>
        <translation>Wählen Sie die Skalierung des Bildes</translation>
    </message>
    <message>
        <source>Maintain aspect ratio of original graphic</source>
        <translation>Seitenverhältnis des Bildes beibehalten</translation>
    </message>
    <message>
        <source>Stretch graphic to fit screen size</source>
        <translation>Bild auf den ganzen Bildschirm strecken</translation>
    </message>
    <message>
        <source>Save Setup</source>
        <translation>Einstellung speichern</translation>
    </message>
    <message>
        <source>Save setup to a file?</source>
        <translation>Einstellung in einer Datei speichern?</translation>
    </message>
    <message>
        <source>Do you wish to save the setup to a file?</source>
        <translation>Möchten Sie die Einstellung in einer Datei speichern?</translation>
    </message>
    <message>
        <source>Select Setup Filename</source>
        <translation>Namen der Einstellungsdatei wählen</translation>
    </message>
    <message>
        <source>Select filename to give new setup</source>
        <translation>Wählen Sie den Dateinamen für die neue Einstellung</translation>
    </message>
    <message>
        <source>Select the filename to save setup to</source>
        <translation>Wählen Sie die Datei, in der die Einstellung gespeichert wird</translation>
    </message>
    <message>
        <source>Transfer Setup</source>
        <translation>Einstellung übertragen</translation>
    </message>
    <message>
        <source>Do you wish to transfer?</source>
        <translation>Möchten Sie übertragen?</translation>
    </message>
    <message>
        <source>Please read the following before transfering to your gauge</source>
        <translation>Bitte lesen Sie Folgendes, bevor Sie auf Ihr Messgerät übertragen</translation>
    </message>
    <message>
        <source>Accept (Transfer to the gauge)</source>
        <translation>Zustimmen (auf das Messgerät übertragen)</translation>
    </message>
    <message>
        <source>Not Accept (Do not transfer to the gauge)</source>
        <translation>Ablehnen (nicht übertragen)</translation>
    </message>
    <message>
        <source>Setup Transfer</source>
        <translation>Übertragung</translation>
    </message>
    <message>
        <source>Select COM port</source>
        <translation>Serielle Schnittstelle wählen</translation>
    </message>
    <message>
        <source>Select the COM port the gauge is connected to</source>
        <translation>Wählen Sie die serielle Schnittstelle, an der das Messgerät angeschlossen ist</translation>
    </message>
    <message>
        <source>Please Wait</source>
        <translation>Bitte warten</translation>
    </message>
    <message>
        <source>Transfering Data to instrument</source>
        <translation>Daten werden auf das Messgerät übertragen</translation>
    </message>
    <message>
        <source>Please wait....</source>
        <translation>Bitte warten …</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>An error occured</source>
        <translation>Ein Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>The following error occured</source>
        <translation>Folgender Fehler ist aufgetreten</translation>
    </message>
    <message>
        <source>Click &quot;&lt; Back&quot; to retry or &quot;Next &gt;&quot; to cancel</source>
        <translation>Klicken Sie auf „&lt; Zurück“ für einen neuen Versuch oder auf „Weiter &gt;“ zum Abbrechen</translation>
    </message>
    <message>
        <source>Change gauge type</source>
        <translation>Messgerätetyp ändern</translation>
    </message>
    <message>
        <source>Welcome to the Pelmora %1</source>
        <translation>Willkommen bei Pelmora %1</translation>
    </message>
    <message>
        <source>Unable to locate file</source>
        <translation>Die Datei wurde nicht gefunden</translation>
    </message>
    <message>
        <source>Overwrite existing file?</source>
        <translation>Vorhandene Datei überschreiben?</translation>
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
        <source>Choose another setup</source>
        <translation>Andere Einstellung wählen</translation>
    </message>
    <message>
        <source>Exit Software?</source>
        <translation>Software beenden?</translation>
    </message>
    <message>
        <source>Select setup filename</source>
        <translation>Einstellungsdatei wählen</translation>
    </message>
    <message>
        <source>Select filename to save to</source>
        <translation>Datei zum Speichern wählen</translation>
    </message>
    <message>
        <source>Disabled</source>
        <translation>Ausgeschaltet</translation>
    </message>
    <message>
        <source>Design</source>
        <translation>Gestalten</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>&lt;html&gt;
&lt;body&gt;
&lt;font face=&quot;Tahoma&quot; size=&quot;-2&quot;&gt;
&lt;p&gt;Please read the points below and confirm that you agree to them and to the &lt;a href=&quot;license&quot;&gt;software license&lt;/a&gt; by choosing Accept.&lt;/p&gt;
&lt;ol&gt;
&lt;li&gt;Transferring replaces the welcome screen your gauge shows when it is switched on. Measurements and stored readings are not changed.&lt;/li&gt;
&lt;li&gt;Keep the gauge switched on and connected until the transfer has finished; an interrupted transfer can simply be repeated.&lt;/li&gt;
&lt;li&gt;You have the right to use the picture you transfer.&lt;/li&gt;
&lt;/ol&gt;
&lt;/font&gt;
&lt;/body&gt;
&lt;/html&gt;</source>
        <translation>&lt;html&gt;
&lt;body&gt;
&lt;font face=&quot;Tahoma&quot; size=&quot;-2&quot;&gt;
&lt;p&gt;Bitte lesen Sie die folgenden Punkte und bestätigen Sie mit „Zustimmen“, dass Sie mit ihnen und mit der &lt;a href=&quot;license&quot;&gt;Softwarelizenz&lt;/a&gt; einverstanden sind.&lt;/p&gt;
&lt;ol&gt;
&lt;li&gt;Die Übertragung ersetzt das Begrüßungsbild, das Ihr Messgerät beim Einschalten zeigt. Messungen und gespeicherte Messwerte bleiben unverändert.&lt;/li&gt;
&lt;li&gt;Lassen Sie das Messgerät eingeschaltet und verbunden, bis die Übertragung beendet ist; eine unterbrochene Übertragung kann einfach wiederholt werden.&lt;/li&gt;
&lt;li&gt;Sie haben das Recht, das übertragene Bild zu verwenden.&lt;/li&gt;
&lt;/ol&gt;
&lt;/font&gt;
&lt;/body&gt;
&lt;/html&gt;</translation>
    </message>
    <message>
        <source>the upload to the gauge on %1 (looking for the gauge)</source>
        <translation type="vanished">das Hochladen auf das Messgerät an %1 (Suche nach dem Messgerät)</translation>
    </message>
    <message>
        <source>the upload to the %1 on %2 (reading its pages back)</source>
        <translation type="vanished">das Hochladen auf das Messgerät %1 an %2 (Zurücklesen der Seiten)</translation>
    </message>
    <message>
        <source>the upload to the %1 on %2 (%3% done)</source>
        <translation type="vanished">das Hochladen auf das Messgerät %1 an %2 (%3 % erledigt)</translation>
    </message>
    <message>
        <source>Stop %1 and exit?

The gauge keeps what was written so far: its welcome screen may be incomplete until you upload again.</source>
        <translation type="vanished">%1 abbrechen und beenden?

Das Messgerät behält, was bisher geschrieben wurde: sein Begrüßungsbild kann unvollständig sein, bis Sie erneut übertragen.</translation>
    </message>
    <message>
        <source>Looking for the gauge on %1…</source>
        <translation>Suche das Messgerät an %1 …</translation>
    </message>
    <message>
        <source>No port was opened. Click &quot;&lt; Back&quot; to choose another port, or Cancel.</source>
        <translation>Es wurde keine Schnittstelle geöffnet. Klicken Sie auf „&lt; Zurück“, um eine andere Schnittstelle zu wählen, oder auf „Abbrechen“.</translation>
    </message>
    <message>
        <source>The gauge restarted; looking for it again on %1…</source>
        <translation>Das Messgerät ist neu gestartet; suche es erneut an %1 …</translation>
    </message>
    <message>
        <source>Found an %1, uploading…</source>
        <translation>Messgerät %1 gefunden, übertrage …</translation>
    </message>
    <message>
        <source>Found a %1, uploading…</source>
        <translation>Messgerät %1 gefunden, übertrage …</translation>
    </message>
    <message>
        <source>Found an %1 (firmware %2), uploading…</source>
        <translation>Messgerät %1 (Firmware %2) gefunden, übertrage …</translation>
    </message>
    <message>
        <source>Found a %1 (firmware %2), uploading…</source>
        <translation>Messgerät %1 (Firmware %2) gefunden, übertrage …</translation>
    </message>
    <message>
        <source>Verifying…</source>
        <translation>Überprüfe …</translation>
    </message>
    <message>
        <source>The wizard is complete.</source>
        <translation>Der Assistent ist abgeschlossen.</translation>
    </message>
    <message>
        <source>Click Finish to exit the software.</source>
        <translation>Klicken Sie auf „Fertig stellen“, um die Software zu beenden.</translation>
    </message>
    <message>
        <source>Invalid Gauge Type</source>
        <translation type="vanished">Ungültiger Messgerätetyp</translation>
    </message>
    <message>
        <source>The connection to the gauge was lost, please make sure the gauge is connected to the specified communications port and is switched on.</source>
        <translation type="vanished">Die Verbindung zum Messgerät ist abgebrochen. Bitte stellen Sie sicher, dass das Messgerät an der angegebenen Schnittstelle angeschlossen und eingeschaltet ist.</translation>
    </message>
    <message>
        <source>Stop the upload to the gauge on %1 (looking for the gauge) and exit?</source>
        <translation>Die Übertragung auf das Messgerät an %1 (Suche nach dem Messgerät) abbrechen und das Programm beenden?</translation>
    </message>
    <message>
        <source>Stop the upload to the %1 on %2 (reading its pages back) and exit?</source>
        <translation>Die Übertragung auf das Messgerät %1 an %2 (Zurücklesen der Seiten) abbrechen und das Programm beenden?</translation>
    </message>
    <message>
        <source>Stop the upload to the %1 on %2 (%3% done) and exit?</source>
        <translation>Die Übertragung auf das Messgerät %1 an %2 (%3 % erledigt) abbrechen und das Programm beenden?</translation>
    </message>
    <message>
        <source>The gauge keeps what was written so far: its welcome screen may be incomplete until you upload again.</source>
        <translation>Das Messgerät behält, was bisher geschrieben wurde: sein Begrüßungsbild kann unvollständig sein, bis Sie erneut übertragen.</translation>
    </message>
    <message>
        <source>How to tell the gauge types apart:

The model number is printed on the label of the gauge: 730, 582, 961 or 807.

The 730, 582 and 961 have a wide display of 128x64 pixels, twice as wide as it is high. The 807 has a square display of 128x128 pixels.

If the gauge on the cable is not of the type chosen here, the upload stops before anything is written and says which model it found.</source>
        <translation>So unterscheiden Sie die Messgerätetypen:

Die Modellnummer steht auf dem Typenschild des Messgeräts: 730, 582, 961 oder 807.

Das 730, das 582 und das 961 haben eine breite Anzeige mit 128x64 Pixeln, doppelt so breit wie hoch. Das 807 hat eine quadratische Anzeige mit 128x128 Pixeln.

Ist das Messgerät am Kabel nicht vom hier gewählten Typ, bricht die Übertragung ab, bevor etwas geschrieben wird, und nennt das gefundene Modell.</translation>
    </message>
    <message>
        <source>The welcome screen was uploaded to the %1 on %2 and verified.</source>
        <translation>Das Begrüßungsbild wurde auf das Messgerät %1 an %2 übertragen und überprüft.</translation>
    </message>
    <message>
        <source>The welcome screen was uploaded to the %1 on %2 but not verified.</source>
        <translation>Das Begrüßungsbild wurde auf das Messgerät %1 an %2 übertragen, aber nicht überprüft.</translation>
    </message>
    <message>
        <source>The upload to the %1 on %2 did not succeed: the welcome screen of the gauge may be incomplete until you upload again.</source>
        <translation>Die Übertragung auf das Messgerät %1 an %2 ist nicht gelungen: sein Begrüßungsbild kann unvollständig sein, bis Sie erneut übertragen.</translation>
    </message>
    <message>
        <source>Nothing was transferred to the gauge.</source>
        <translation>Es wurde nichts auf das Messgerät übertragen.</translation>
    </message>
</context>
<context>
    <name>TWizard</name>
    <message>
        <source>&amp;Start</source>
        <translation>&amp;Anfang</translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation>&amp;Ende</translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation>&lt; &amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation>&amp;Weiter &gt;</translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation>&amp;Fertig stellen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
</context>
</TS>
