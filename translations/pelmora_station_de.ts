<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>PelmoraStation</name>
    <message>
        <source>Usage: PelmoraStation [SETUP.gsu] [--port PATTERN]... [--all] [--verify | --no-verify]
                      [--force] [--start] [--interval MS] [--records FILE] [--records-server URL]

The production station: programs every gauge plugged into the line&apos;s ports
and shows one tile per port, the totals and a log of every result.

  SETUP.gsu             The setup to upload. Given, the command line states the
                        whole batch as pelmora-cli upload --watch takes it;
                        otherwise the remembered choices stay and the options
                        given change them.
  --port PATTERN        A port or a pattern (/dev/ttyUSB*); repeat for more.
  --all                 Every serial port of the system.
  --verify              Fail a gauge that cannot read its pages back.
  --no-verify           Do not read the pages back.
  --force               Write also gauges that hold the screen already.
  --start               Start watching at once (needs SETUP.gsu).
  --interval MS         How often the ports are looked at (1000).
  --records FILE        Where production records go (remembered).
  --records-server URL  The shared records server (remembered).
  -h, --help            Show this help and exit.
  --version             Show the version and exit.
</source>
        <translation>Aufruf: PelmoraStation [SETUP.gsu] [--port MUSTER] … [--all] [--verify | --no-verify]
                      [--force] [--start] [--interval MS] [--records DATEI] [--records-server URL]

Die Produktionsstation: programmiert jedes Messgerät, das an die Schnittstellen
der Linie angeschlossen wird, und zeigt eine Kachel je Schnittstelle, die Summen
und ein Protokoll aller Ergebnisse.

  SETUP.gsu             Die zu übertragende Einstellungsdatei. Ist sie
                        angegeben, legt die Befehlszeile den ganzen Auftrag
                        fest, wie pelmora-cli upload --watch ihn nimmt; sonst
                        bleiben die gemerkten Einstellungen, und die
                        angegebenen Optionen ändern sie.
  --port MUSTER         Eine Schnittstelle oder ein Muster (/dev/ttyUSB*); für
                        weitere wiederholen.
  --all                 Jede serielle Schnittstelle des Systems.
  --verify              Ein Messgerät, das seine Seiten nicht zurücklesen kann,
                        schlägt fehl.
  --no-verify           Die Seiten nicht zurücklesen.
  --force               Auch Messgeräte beschreiben, die das Bild schon haben.
  --start               Sofort mit dem Beobachten beginnen (braucht SETUP.gsu).
  --interval MS         Wie oft die Schnittstellen angesehen werden (1000).
  --records DATEI       Wohin die Produktionsnachweise gehen (wird gemerkt).
  --records-server URL  Der gemeinsame Server der Nachweise (wird gemerkt).
  -h, --help            Diese Hilfe zeigen und beenden.
  --version             Die Version zeigen und beenden.
</translation>
    </message>
    <message>
        <source>Exit codes: 0 closed, 1 no display, 2 usage error,
130 ended by SIGINT, 143 ended by SIGTERM or a hang-up.
</source>
        <translation>Rückgabewerte: 0 geschlossen, 1 keine Anzeige, 2 Aufruffehler,
130 durch SIGINT beendet, 143 durch SIGTERM oder ein Auflegen beendet.
</translation>
    </message>
</context>
<context>
    <name>ProgramStart</name>
    <message>
        <source>%1: %2 (see %1 --help)</source>
        <translation>%1: %2 (siehe %1 --help)</translation>
    </message>
</context>
<context>
    <name>StationOptions</name>
    <message>
        <source>expected one setup file, not %1 (&quot;%2&quot;)</source>
        <translation>eine Einstellungsdatei erwartet, nicht %1 („%2“)</translation>
    </message>
    <message>
        <source>--%1 is given more than once</source>
        <translation>--%1 ist mehr als einmal angegeben</translation>
    </message>
    <message>
        <source>--verify and --no-verify exclude each other</source>
        <translation>--verify und --no-verify schließen einander aus</translation>
    </message>
    <message>
        <source>--all and --port exclude each other (--port PATTERN names the ports to watch)</source>
        <translation>--all und --port schließen einander aus (--port MUSTER nennt die zu beobachtenden Schnittstellen)</translation>
    </message>
    <message>
        <source>--port needs a port or a pattern, not an empty text</source>
        <translation>--port braucht eine Schnittstelle oder ein Muster, keinen leeren Text</translation>
    </message>
    <message>
        <source>--start needs the setup file to upload (PelmoraStation SETUP.gsu --start)</source>
        <translation>--start braucht die zu übertragende Einstellungsdatei (PelmoraStation SETUP.gsu --start)</translation>
    </message>
    <message>
        <source>--interval needs a number of milliseconds of at least %1, not &quot;%2&quot;</source>
        <translation>--interval braucht eine Zahl von Millisekunden, mindestens %1, nicht „%2“</translation>
    </message>
</context>
<context>
    <name>StationTexts</name>
    <message>
        <source>Programmed and verified</source>
        <translation>Programmiert und überprüft</translation>
    </message>
    <message>
        <source>Programmed, not verified</source>
        <translation>Programmiert, nicht überprüft</translation>
    </message>
    <message>
        <source>Unchanged: holds this screen</source>
        <translation>Unverändert: hat dieses Bild schon</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>FEHLGESCHLAGEN</translation>
    </message>
    <message>
        <source>Look at the welcome screen on the gauge before it leaves the line.</source>
        <translation>Sehen Sie sich das Begrüßungsbild auf dem Messgerät an, bevor es die Linie verlässt.</translation>
    </message>
    <message>
        <source>Close the program that holds the port, or check the adapter and your access to it; the station tries again by itself.</source>
        <translation>Schließen Sie das Programm, das die Schnittstelle belegt, oder prüfen Sie den Adapter und Ihre Zugriffsrechte; die Station versucht es von selbst wieder.</translation>
    </message>
    <message>
        <source>Put this gauge aside: the setup is not made for its model.</source>
        <translation>Legen Sie dieses Messgerät beiseite: die Einstellung ist nicht für sein Modell gemacht.</translation>
    </message>
    <message>
        <source>Put this gauge aside: it does not take a welcome screen.</source>
        <translation>Legen Sie dieses Messgerät beiseite: es nimmt kein Begrüßungsbild an.</translation>
    </message>
    <message>
        <source>Unplug the gauge and plug it in again to program it once more; if it fails again, put it aside.</source>
        <translation>Trennen Sie das Messgerät und schließen Sie es wieder an, um es noch einmal zu programmieren; schlägt es wieder fehl, legen Sie es beiseite.</translation>
    </message>
    <message>
        <source>The upload was stopped: program this gauge again before it leaves the line.</source>
        <translation>Die Übertragung wurde angehalten: programmieren Sie dieses Messgerät noch einmal, bevor es die Linie verlässt.</translation>
    </message>
    <message>
        <source>Check the cable and the gauge, then unplug it and plug it in again to program it once more.</source>
        <translation>Prüfen Sie Kabel und Messgerät, trennen Sie es dann und schließen Sie es wieder an, um es noch einmal zu programmieren.</translation>
    </message>
    <message>
        <source>Checking what the gauge holds</source>
        <translation>Prüfe, was das Messgerät enthält</translation>
    </message>
    <message>
        <source>Uploading: %1%</source>
        <translation>Übertrage: %1 %</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>Übertrage</translation>
    </message>
    <message>
        <source>Verifying</source>
        <translation>Überprüfe</translation>
    </message>
    <message>
        <source>Waiting for a gauge</source>
        <translation>Warte auf ein Messgerät</translation>
    </message>
    <message>
        <source>Looking for the gauge</source>
        <translation>Suche das Messgerät</translation>
    </message>
    <message>
        <source>%1, firmware %2</source>
        <translation>%1, Firmware %2</translation>
    </message>
</context>
<context>
    <name>TStationLog</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Gauge</source>
        <translation>Messgerät</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Einzelheiten</translation>
    </message>
</context>
<context>
    <name>TStationWindow</name>
    <message>
        <source>Pelmora Station</source>
        <translation>Pelmora Station</translation>
    </message>
    <message>
        <source>Welcome screen</source>
        <translation>Begrüßungsbild</translation>
    </message>
    <message>
        <source>&amp;Setup file:</source>
        <translation>&amp;Einstellungsdatei:</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>Auswählen …</translation>
    </message>
    <message>
        <source>P&amp;icture:</source>
        <translation>&amp;Bild:</translation>
    </message>
    <message>
        <source>Keep the aspect ratio</source>
        <translation>Seitenverhältnis beibehalten</translation>
    </message>
    <message>
        <source>Stretch to the screen</source>
        <translation>Auf Bildschirmgröße strecken</translation>
    </message>
    <message>
        <source>&amp;Gauge type:</source>
        <translation>&amp;Messgerätetyp:</translation>
    </message>
    <message>
        <source>S&amp;caling:</source>
        <translation>S&amp;kalierung:</translation>
    </message>
    <message>
        <source>Ports and checks</source>
        <translation>Schnittstellen und Prüfung</translation>
    </message>
    <message>
        <source>&amp;Every serial port</source>
        <translation>&amp;Jede serielle Schnittstelle</translation>
    </message>
    <message>
        <source>/dev/ttyUSB* /dev/serial/by-id/*</source>
        <translation>/dev/ttyUSB* /dev/serial/by-id/*</translation>
    </message>
    <message>
        <source>Ports or patterns, separated by spaces, as pelmora-cli upload --port takes them.</source>
        <translation>Schnittstellen oder Muster, durch Leerzeichen getrennt, wie pelmora-cli upload --port sie nimmt.</translation>
    </message>
    <message>
        <source>Verify when the gauge can read back</source>
        <translation>Überprüfen, wenn das Messgerät zurücklesen kann</translation>
    </message>
    <message>
        <source>Verify, fail when it cannot</source>
        <translation>Überprüfen, fehlschlagen, wenn es das nicht kann</translation>
    </message>
    <message>
        <source>Do not verify</source>
        <translation>Nicht überprüfen</translation>
    </message>
    <message>
        <source>&amp;Write also gauges that hold the screen already</source>
        <translation>Auch Messgeräte &amp;beschreiben, die das Bild schon haben</translation>
    </message>
    <message>
        <source>&amp;Ports:</source>
        <translation>&amp;Schnittstellen:</translation>
    </message>
    <message>
        <source>&amp;Verify:</source>
        <translation>Über&amp;prüfen:</translation>
    </message>
    <message>
        <source>S&amp;tart</source>
        <translation>S&amp;tarten</translation>
    </message>
    <message>
        <source>St&amp;op</source>
        <translation>&amp;Anhalten</translation>
    </message>
    <message>
        <source>Choose the welcome screen and the ports, then Start.</source>
        <translation>Wählen Sie das Begrüßungsbild und die Schnittstellen, dann Starten.</translation>
    </message>
    <message>
        <source>Open Setup</source>
        <translation>Einstellungsdatei öffnen</translation>
    </message>
    <message>
        <source>Setup files (*.gsu);;All files (*)</source>
        <translation>Einstellungsdateien (*.gsu);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import Graphic</source>
        <translation>Bild importieren</translation>
    </message>
    <message>
        <source>Pictures (*.bmp *.wmf *.emf *.ico *.png *.jpg *.jpeg *.svg *.svgz);;All files (*)</source>
        <translation>Bilder (*.bmp *.wmf *.emf *.ico *.png *.jpg *.jpeg *.svg *.svgz);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Choose the setup file to upload.</source>
        <translation>Wählen Sie die zu übertragende Einstellungsdatei.</translation>
    </message>
    <message>
        <source>Choose the picture to upload.</source>
        <translation>Wählen Sie das zu übertragende Bild.</translation>
    </message>
    <message>
        <source>Converting %1...</source>
        <translation>Wandle %1 um …</translation>
    </message>
    <message>
        <source>%1 (&quot;%2&quot;). Upload it all the same?</source>
        <translation>%1 („%2“). Trotzdem übertragen?</translation>
    </message>
    <message>
        <source>Name the ports to watch (for example /dev/ttyUSB*), or choose every serial port.</source>
        <translation>Nennen Sie die zu beobachtenden Schnittstellen (zum Beispiel /dev/ttyUSB*), oder wählen Sie jede serielle Schnittstelle.</translation>
    </message>
    <message>
        <source>Watching every serial port. Plug in the gauges.</source>
        <translation>Beobachte jede serielle Schnittstelle. Schließen Sie die Messgeräte an.</translation>
    </message>
    <message>
        <source>Watching %1. Plug in the gauges.</source>
        <translation>Beobachte %1. Schließen Sie die Messgeräte an.</translation>
    </message>
    <message numerus="yes">
        <source>Stop the uploads to %n gauge(s) (%1)?

Each gauge keeps what was written so far: its welcome screen may be incomplete until it is programmed again.</source>
        <translation type="vanished">
            <numerusform>Das Hochladen auf %n Messgerät (%1) anhalten?

Jedes Messgerät behält, was bisher geschrieben wurde: sein Begrüßungsbild kann unvollständig sein, bis es noch einmal programmiert wird.</numerusform>
            <numerusform>Das Hochladen auf %n Messgeräte (%1) anhalten?

Jedes Messgerät behält, was bisher geschrieben wurde: sein Begrüßungsbild kann unvollständig sein, bis es noch einmal programmiert wird.</numerusform>
        </translation>
    </message>
    <message>
        <source>Stopping: every link ends with its gauge...</source>
        <translation>Halte an: jede Verbindung endet mit ihrem Messgerät …</translation>
    </message>
    <message>
        <source>Stopped</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Stopped.</source>
        <translation>Angehalten.</translation>
    </message>
    <message>
        <source>Programmed: %1    Unchanged: %2    Failed: %3    Gauges per hour: %4</source>
        <translation>Programmiert: %1    Unverändert: %2    Fehlgeschlagen: %3    Messgeräte pro Stunde: %4</translation>
    </message>
    <message>
        <source>Stop the uploads to the gauges on %1?

Each gauge keeps what was written so far: its welcome screen may be incomplete until it is programmed again.</source>
        <translation>Die Übertragungen auf die Messgeräte an %1 anhalten?

Jedes Messgerät behält, was bisher geschrieben wurde: sein Begrüßungsbild kann unvollständig sein, bis es noch einmal programmiert wird.</translation>
    </message>
</context>
</TS>
