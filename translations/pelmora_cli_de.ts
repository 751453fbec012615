<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Cli</name>
    <message>
        <source>%1%2 is given %3 times (%4); give it once</source>
        <translation>%1%2 ist %3-mal angegeben (%4); geben Sie es nur einmal an</translation>
    </message>
    <message>
        <source>expected exactly one %1</source>
        <translation>genau ein %1 erwartet</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>%1 exclude each other; give one of them</source>
        <translation>%1 schließen einander aus; geben Sie nur eines davon an</translation>
    </message>
    <message>
        <source>Exit codes: 0 success, 1 failure, 2 usage error, 130 interrupted (Ctrl+C),
143 ended by SIGTERM or a hang-up.</source>
        <translation>Rückgabewerte: 0 Erfolg, 1 Fehler, 2 Aufruffehler, 130 abgebrochen (Strg+C),
143 beendet durch SIGTERM oder Auflegen (SIGHUP).</translation>
    </message>
    <message>
        <source>The gauge&apos;s serial port (for example ttyUSB0 or /dev/ttyUSB0).</source>
        <translation>Die serielle Schnittstelle des Messgeräts (zum Beispiel ttyUSB0 oder /dev/ttyUSB0).</translation>
    </message>
    <message>
        <source>--port is required; &apos;pelmora-cli ports&apos; lists the ports</source>
        <translation>--port fehlt; &apos;pelmora-cli ports&apos; listet die Schnittstellen auf</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>It was waiting for %1.</source>
        <translation type="vanished">Es wurde auf %1 gewartet.</translation>
    </message>
    <message>
        <source>No byte from the gauge for %1 seconds while waiting for %2; make sure the gauge is connected and switched on</source>
        <translation type="vanished">Seit %1 Sekunden kein Byte vom Messgerät beim Warten auf %2; stellen Sie sicher, dass das Messgerät angeschlossen und eingeschaltet ist</translation>
    </message>
    <message>
        <source>Print a setup file&apos;s gauge type, state and picture</source>
        <translation>Messgerätetyp, Zustand und Bild einer Einstellungsdatei ausgeben</translation>
    </message>
    <message>
        <source>List the serial ports</source>
        <translation>Die seriellen Schnittstellen auflisten</translation>
    </message>
    <message>
        <source>Find the gauge on a port and print its identification</source>
        <translation>Das Messgerät an einer Schnittstelle suchen und seine Kennung ausgeben</translation>
    </message>
    <message>
        <source>Upload a setup&apos;s welcome screen to the gauge</source>
        <translation>Das Begrüßungsbild einer Einstellungsdatei auf das Messgerät übertragen</translation>
    </message>
    <message>
        <source>Convert a picture into a setup file</source>
        <translation>Ein Bild in eine Einstellungsdatei umwandeln</translation>
    </message>
    <message>
        <source>Read flash pages from the gauge into a file</source>
        <translation>Flash-Seiten aus dem Messgerät in eine Datei lesen</translation>
    </message>
    <message>
        <source>Read the gauge&apos;s stored batches and readings</source>
        <translation>Die gespeicherten Messreihen und Messwerte des Messgeräts lesen</translation>
    </message>
    <message>
        <source>Usage: pelmora-cli [--trace] COMMAND [OPTIONS]
       pelmora-cli --version

Commands:
</source>
        <translation>Aufruf: pelmora-cli [--trace] BEFEHL [OPTIONEN]
       pelmora-cli --version

Befehle:
</translation>
    </message>
    <message>
        <source>Print every byte to and from the gauge on stderr</source>
        <translation>Jedes Byte vom und zum Messgerät auf stderr ausgeben</translation>
    </message>
    <message>
        <source>Run &apos;pelmora-cli COMMAND --help&apos; for a command&apos;s options.</source>
        <translation>Mit &apos;pelmora-cli BEFEHL --help&apos; sehen Sie die Optionen eines Befehls.</translation>
    </message>
    <message>
        <source>unknown command &apos;%1&apos; (see pelmora-cli --help)</source>
        <translation>unbekannter Befehl &apos;%1&apos; (siehe pelmora-cli --help)</translation>
    </message>
    <message>
        <source>interrupted; the port is closed</source>
        <translation>abgebrochen; die Schnittstelle ist geschlossen</translation>
    </message>
    <message>
        <source>(see &apos;%1 --help&apos;)</source>
        <translation>(siehe &apos;%1 --help&apos;)</translation>
    </message>
    <message>
        <source>Finds the gauge on a port and prints its identification.</source>
        <translation>Sucht das Messgerät an einer Schnittstelle und gibt seine Kennung aus.</translation>
    </message>
    <message>
        <source>Lists the serial ports a gauge can be connected to, as the wizard offers them.
A whole line, or the name in its brackets, can be given to --port.</source>
        <translation type="vanished">Listet die seriellen Schnittstellen auf, an die ein Messgerät angeschlossen werden kann, so wie der Assistent sie anbietet.
Eine ganze Zeile oder der Name in ihren Klammern kann an --port übergeben werden.</translation>
    </message>
    <message>
        <source>List, count or forward the production records</source>
        <translation>Die Produktionsprotokolle auflisten, zählen oder weiterleiten</translation>
    </message>
    <message>
        <source>The records database (default: PELMORA_RECORDS, the setting %1, or pelmora/records.sqlite in the user&apos;s data folder).</source>
        <translation>Die Protokolldatenbank (Vorgabe: PELMORA_RECORDS, die Einstellung %1 oder pelmora/records.sqlite im Datenordner des Benutzers).</translation>
    </message>
    <message>
        <source>The shared records server, postgresql://USER@HOST:PORT/DATABASE (default: PELMORA_RECORDS_SERVER or the setting %1).</source>
        <translation>Der gemeinsame Protokollserver, postgresql://BENUTZER@RECHNER:PORT/DATENBANK (Vorgabe: PELMORA_RECORDS_SERVER oder die Einstellung %1).</translation>
    </message>
    <message>
        <source>Keep no record of this run.</source>
        <translation>Von diesem Lauf kein Protokoll führen.</translation>
        <source>Show only the ports that match PATTERN: a name, a path or a glob such as &apos;/dev/pts/*&apos; (may be given more than once).</source>
        <translation>Nur die Schnittstellen zeigen, die zu MUSTER passen: ein Name, ein Pfad oder ein Platzhaltermuster wie &apos;/dev/pts/*&apos; (kann mehrfach angegeben werden).</translation>
    </message>
    <message>
        <source>Lists the serial ports a gauge can be connected to, as the wizard offers them,
each with an indented line under it: whether it is free, in use by another
program (named), or out of reach, and what the system tells of the adapter.
A port&apos;s first line, or the name in its brackets, can be given to --port.</source>
        <translation>Listet die seriellen Schnittstellen auf, an die ein Messgerät angeschlossen werden kann, so wie der Assistent sie anbietet,
jede mit einer eingerückten Zeile darunter: ob sie frei ist, von einem anderen Programm belegt ist (mit dessen Namen)
oder nicht erreichbar ist, und was das System über den Adapter mitteilt.
Die erste Zeile einer Schnittstelle oder der Name in ihren Klammern kann an --port übergeben werden.</translation>
    </message>
</context>
<context>
    <name>ConvertCommand</name>
    <message>
        <source>unknown gauge &quot;%1&quot; (expected 730, 582, 961 or 807)</source>
        <translation>unbekanntes Messgerät „%1“ (erwartet: 730, 582, 961 oder 807)</translation>
    </message>
    <message>
        <source>The setup file to write.</source>
        <translation>Die zu schreibende Einstellungsdatei.</translation>
    </message>
    <message>
        <source>Gauge model: 730, 582, 961 (128x64) or 807 (128x128).</source>
        <translation>Messgerätemodell: 730, 582, 961 (128x64) oder 807 (128x128).</translation>
    </message>
    <message>
        <source>Stretch the picture over the whole screen.</source>
        <translation>Das Bild über den ganzen Bildschirm strecken.</translation>
    </message>
    <message>
        <source>Write the welcome screen as disabled.</source>
        <translation>Das Begrüßungsbild als ausgeschaltet schreiben.</translation>
    </message>
    <message>
        <source>Print nothing on success.</source>
        <translation>Bei Erfolg nichts ausgeben.</translation>
    </message>
    <message>
        <source>A bmp, wmf, emf, ico, png, jpg, jpeg, svg or svgz picture; with --disabled it may be left out.</source>
        <translation>Ein Bild (bmp, wmf, emf, ico, png, jpg, jpeg, svg oder svgz); mit --disabled darf es fehlen.</translation>
    </message>
    <message>
        <source>Converts a picture to the welcome screen and writes a setup file.</source>
        <translation>Wandelt ein Bild in das Begrüßungsbild um und schreibt eine Einstellungsdatei.</translation>
    </message>
    <message>
        <source>expected exactly one picture (none with --disabled)</source>
        <translation>genau ein Bild erwartet (keines mit --disabled)</translation>
    </message>
    <message>
        <source>no setup file given (-o SETUP.gsu)</source>
        <translation>keine Einstellungsdatei angegeben (-o SETUP.gsu)</translation>
    </message>
    <message>
        <source>pelmora-cli: warning: %1 (&quot;%2&quot;); the setup is written all the same</source>
        <translation>pelmora-cli: Warnung: %1 („%2“); die Einstellungsdatei wird trotzdem geschrieben</translation>
    </message>
    <message>
        <source>--%1 takes a whole number from %2 to %3, not &quot;%4&quot;</source>
        <translation>--%1 braucht eine ganze Zahl von %2 bis %3, nicht „%4“</translation>
    </message>
    <message>
        <source>CPU seconds the picture&apos;s decoding may take (default %1, or PELMORA_DECODE_TIME_LIMIT).</source>
        <translation>CPU-Sekunden, die das Dekodieren des Bildes dauern darf (Vorgabe %1, oder PELMORA_DECODE_TIME_LIMIT).</translation>
    </message>
    <message>
        <source>Megabytes of memory the picture&apos;s decoding may use (default %1, or PELMORA_DECODE_MEMORY_LIMIT).</source>
        <translation>Megabyte Speicher, die das Dekodieren des Bildes belegen darf (Vorgabe %1, oder PELMORA_DECODE_MEMORY_LIMIT).</translation>
    </message>
    <message>
        <source>%1 (or give --%2)</source>
        <translation>%1 (oder geben Sie --%2 an)</translation>
    </message>
</context>
<context>
    <name>MultiUpload</name>
    <message>
        <source>Every serial port that is free now (with --port PATTERN: the ports matching it); ports held by another program are skipped.</source>
        <translation>Jede serielle Schnittstelle, die gerade frei ist (mit --port MUSTER: die dazu passenden); von einem anderen Programm belegte Schnittstellen werden übersprungen.</translation>
    </message>
    <message>
        <source>Keep running and program every gauge once per plug-in, on the system&apos;s ports or those matching --port PATTERN; Ctrl+C ends.</source>
        <translation>Weiterlaufen und jedes Messgerät einmal je Einstecken programmieren, an den Schnittstellen des Systems oder den zu --port MUSTER passenden; Strg+C beendet.</translation>
    </message>
    <message>
        <source>One JSON object per result on stdout (the summary goes to stderr).</source>
        <translation>Ein JSON-Objekt je Ergebnis auf stdout (die Zusammenfassung geht nach stderr).</translation>
    </message>
    <message>
        <source>How often --watch looks at the ports (1000).</source>
        <translation>Wie oft --watch nach den Schnittstellen sieht (1000).</translation>
    </message>
    <message>
        <source>With --watch: write every gauge at its plug-in, also one that already holds the screen.</source>
        <translation>Mit --watch: jedes Messgerät beim Einstecken beschreiben, auch eines, das das Begrüßungsbild schon enthält.</translation>
    </message>
    <message>
        <source>the gauge stopped answering; waiting for the next</source>
        <translation type="vanished">das Messgerät antwortet nicht mehr; warte auf das nächste</translation>
    </message>
    <message>
        <source>no gauge answers; waiting for one</source>
        <translation type="vanished">kein Messgerät antwortet; warte auf eines</translation>
    </message>
    <message>
        <source>no port matches %1 (see &apos;pelmora-cli ports&apos;)</source>
        <translation>keine Schnittstelle passt zu %1 (siehe &apos;pelmora-cli ports&apos;)</translation>
    </message>
    <message>
        <source>no free serial port to upload to (see &apos;pelmora-cli ports&apos;)</source>
        <translation>keine freie serielle Schnittstelle zum Übertragen (siehe &apos;pelmora-cli ports&apos;)</translation>
    </message>
    <message>
        <source>plugged in</source>
        <translation type="vanished">eingesteckt</translation>
    </message>
    <message>
        <source>unplugged</source>
        <translation type="vanished">ausgesteckt</translation>
    </message>
    <message>
        <source>the same device as %1</source>
        <translation type="vanished">dasselbe Gerät wie %1</translation>
    </message>
    <message>
        <source>%1; waiting for it to be free</source>
        <translation type="vanished">%1; warte, bis sie frei ist</translation>
    </message>
    <message>
        <source>--interval needs a number of milliseconds of at least 10, not &quot;%1&quot;</source>
        <translation>--interval braucht eine Zahl von Millisekunden, mindestens 10, nicht „%1“</translation>
    </message>
    <message>
        <source>--port is required, or --all or --watch (see &apos;pelmora-cli ports&apos;)</source>
        <translation>--port fehlt, oder --all oder --watch (siehe &apos;pelmora-cli ports&apos;)</translation>
    </message>
</context>
<context>
    <name>ReadBatchesCommand</name>
    <message>
        <source>The gauge&apos;s text that asks for the batch list; &apos;|&apos; separates fields.</source>
        <translation>Der Text des Messgeräts, der die Messreihenliste anfordert; &apos;|&apos; trennt die Felder.</translation>
    </message>
    <message>
        <source>The gauge&apos;s text that asks for a batch&apos;s details; %1 stands for the batch number (added as a last field when missing). With it each batch&apos;s readings are read too.</source>
        <translation>Der Text des Messgeräts, der die Angaben einer Messreihe anfordert; %1 steht für die Nummer der Messreihe (fehlt es, wird sie als letztes Feld angehängt). Damit werden auch die Messwerte jeder Messreihe gelesen.</translation>
    </message>
    <message>
        <source>Reads the gauge&apos;s stored batches and their readings.</source>
        <translation>Liest die gespeicherten Messreihen des Messgeräts und ihre Messwerte.</translation>
    </message>
    <message>
        <source>--list-command is required: the batch list command of this gauge model</source>
        <translation>--list-command fehlt: der Befehl dieses Messgerätemodells für die Messreihenliste</translation>
    </message>
    <message>
        <source>The gauge refused the command</source>
        <translation>Das Messgerät hat den Befehl abgelehnt</translation>
    </message>
</context>
<context>
    <name>ReadFlash</name>
    <message>
        <source>The gauge cannot read back its flash pages</source>
        <translation>Das Messgerät kann seine Flash-Seiten nicht zurücklesen</translation>
    </message>
</context>
<context>
    <name>ReadFlashCommand</name>
    <message>
        <source>--%1 needs a whole number of at least %2</source>
        <translation>--%1 braucht eine ganze Zahl von mindestens %2</translation>
    </message>
    <message>
        <source>The gauge has %1 flash pages (0 to %2): pages %3 to %4 are not all there</source>
        <translation>Das Messgerät hat %1 Flash-Seiten (0 bis %2): die Seiten %3 bis %4 sind nicht alle vorhanden</translation>
    </message>
    <message>
        <source>Pages %1 to %2 cannot be asked for</source>
        <translation>Die Seiten %1 bis %2 können nicht angefordert werden</translation>
    </message>
    <message>
        <source>The first page to read.</source>
        <translation>Die erste zu lesende Seite.</translation>
    </message>
    <message>
        <source>How many pages to read.</source>
        <translation>Wie viele Seiten gelesen werden.</translation>
    </message>
    <message>
        <source>The file the pages go to, 264 bytes a page.</source>
        <translation>Die Datei für die Seiten, 264 Bytes je Seite.</translation>
    </message>
    <message>
        <source>The gauge&apos;s own text for the first request instead of &quot;R&quot; and the page; &apos;|&apos; separates fields.</source>
        <translation>Der eigene Text des Messgeräts für die erste Anfrage statt „R“ und der Seite; &apos;|&apos; trennt die Felder.</translation>
    </message>
    <message>
        <source>Reads flash pages from the gauge into a file.</source>
        <translation>Liest Flash-Seiten aus dem Messgerät in eine Datei.</translation>
    </message>
    <message>
        <source>-o FILE is required</source>
        <translation>-o DATEI fehlt</translation>
    </message>
    <message>
        <source>--first %1 with --count %2 runs past the largest page number %3</source>
        <translation>--first %1 mit --count %2 geht über die größte Seitennummer %3 hinaus</translation>
    </message>
    <message>
        <source>The gauge sent %1 of %2 pages</source>
        <translation>Das Messgerät hat %1 von %2 Seiten gesendet</translation>
    </message>
    <message>
        <source>Read pages %1 to %2 into %3</source>
        <translation>Seiten %1 bis %2 in %3 gelesen</translation>
    </message>
</context>
<context>
    <name>RecordsCommand</name>
    <message>
        <source>--%1 takes a date or date-time such as 2026-12-13 or 2026-12-13T14:30 (UTC), not &quot;%2&quot;</source>
        <translation>--%1 erwartet ein Datum oder eine Datum-Uhrzeit wie 2026-12-13 oder 2026-12-13T14:30 (UTC), nicht „%2“</translation>
    </message>
    <message>
        <source>No records.</source>
        <translation>Keine Protokolleinträge.</translation>
    </message>
    <message>
        <source>Start (UTC)</source>
        <translation>Beginn (UTC)</translation>
    </message>
    <message>
        <source>Host</source>
        <translation>Rechner</translation>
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
        <source>Firmware</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Verified</source>
        <translation>Überprüft</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellungsdatei</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Meldung</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
    <message>
        <source>Day (UTC)</source>
        <translation>Tag (UTC)</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>ok</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>failed</source>
        <translation>fehlgeschlagen</translation>
    </message>
    <message>
        <source>skipped</source>
        <translation>übersprungen</translation>
    </message>
    <message>
        <source>total</source>
        <translation>gesamt</translation>
    </message>
    <message>
        <source>Only records of uploads started at or after this date or date-time (UTC).</source>
        <translation>Nur Protokolleinträge von Übertragungen, die zu oder nach diesem Datum oder dieser Datum-Uhrzeit (UTC) begannen.</translation>
    </message>
    <message>
        <source>Only records of uploads started before this date-time, or on or before this date (UTC).</source>
        <translation>Nur Protokolleinträge von Übertragungen, die vor dieser Datum-Uhrzeit oder an oder vor diesem Datum (UTC) begannen.</translation>
    </message>
    <message>
        <source>Only this port, as given or as resolved.</source>
        <translation>Nur diese Schnittstelle, wie angegeben oder wie aufgelöst.</translation>
    </message>
    <message>
        <source>Only this gauge model.</source>
        <translation>Nur dieses Messgerätemodell.</translation>
    </message>
    <message>
        <source>Only this result: ok, unchanged, failed or skipped.</source>
        <translation>Nur dieses Ergebnis: ok, unchanged, failed oder skipped.</translation>
    </message>
    <message>
        <source>Only this setup file (its name, with or without the folder).</source>
        <translation>Nur diese Einstellungsdatei (ihr Name, mit oder ohne Ordner).</translation>
    </message>
    <message>
        <source>Print CSV (RFC 4180) with a header row.</source>
        <translation>CSV (RFC 4180) mit einer Kopfzeile ausgeben.</translation>
    </message>
    <message>
        <source>Print one JSON object per line.</source>
        <translation>Ein JSON-Objekt je Zeile ausgeben.</translation>
    </message>
    <message>
        <source>Count the records per day and result.</source>
        <translation>Die Protokolleinträge je Tag und Ergebnis zählen.</translation>
    </message>
    <message>
        <source>Send the records waiting for the records server to it, then exit.</source>
        <translation>Die Protokolleinträge, die auf den Protokollserver warten, an ihn senden und dann beenden.</translation>
    </message>
    <message>
        <source>Lists the production records: one per upload, kept in a local database and shared through a PostgreSQL server. Without --records-server the local database is read.</source>
        <translation>Listet die Produktionsprotokolle auf: ein Eintrag je Übertragung, gespeichert in einer lokalen Datenbank und über einen PostgreSQL-Server geteilt. Ohne --records-server wird die lokale Datenbank gelesen.</translation>
    </message>
    <message>
        <source>--forward needs a records server: give --records-server, set PELMORA_RECORDS_SERVER or the setting %1</source>
        <translation>--forward braucht einen Protokollserver: geben Sie --records-server an oder setzen Sie PELMORA_RECORDS_SERVER oder die Einstellung %1</translation>
    </message>
    <message>
        <source>Records sent to %1: %2</source>
        <translation>An %1 gesendete Protokolleinträge: %2</translation>
    </message>
    <message>
        <source>--since must be before --until</source>
        <translation>--since muss vor --until liegen</translation>
    </message>
    <message>
        <source>--result takes ok, unchanged, failed or skipped, not &quot;%1&quot;</source>
        <translation>--result erwartet ok, unchanged, failed oder skipped, nicht „%1“</translation>
    </message>
    <message>
        <source>No records yet in %1.</source>
        <translation>In %1 gibt es noch keine Protokolleinträge.</translation>
    </message>
</context>
<context>
    <name>SetupPrint</name>
    <message>
        <source>730, 582 or 961 (128x64 pixels)</source>
        <translation>730, 582 oder 961 (128x64 Pixel)</translation>
    </message>
    <message>
        <source>807 (128x128 pixels)</source>
        <translation>807 (128x128 Pixel)</translation>
    </message>
    <message>
        <source>Gauge type: %1</source>
        <translation>Messgerätetyp: %1</translation>
    </message>
    <message>
        <source>Welcome screen: enabled</source>
        <translation>Begrüßungsbild: eingeschaltet</translation>
    </message>
    <message>
        <source>Welcome screen: disabled (the gauge does not show the picture below)</source>
        <translation>Begrüßungsbild: ausgeschaltet (das Messgerät zeigt das Bild unten nicht)</translation>
    </message>
</context>
<context>
    <name>ShowCommand</name>
    <message>
        <source>Also write the picture as PNG.</source>
        <translation>Das Bild auch als PNG schreiben.</translation>
    </message>
    <message>
        <source>The setup file to show.</source>
        <translation>Die anzuzeigende Einstellungsdatei.</translation>
    </message>
    <message>
        <source>Shows a setup file&apos;s gauge type, state and picture.</source>
        <translation>Zeigt Messgerätetyp, Zustand und Bild einer Einstellungsdatei.</translation>
    </message>
    <message>
        <source>setup file</source>
        <translation>Einstellungsdatei</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>„%1“ kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>UploadCommand</name>
    <message>
        <source>Welcome screen uploaded to pages %1 to %2</source>
        <translation>Begrüßungsbild in die Seiten %1 bis %2 übertragen</translation>
    </message>
    <message>
        <source>Verified: the pages read back hold the welcome screen byte for byte</source>
        <translation>Überprüft: die zurückgelesenen Seiten enthalten das Begrüßungsbild Byte für Byte</translation>
    </message>
    <message>
        <source>Not verified: the pages were not read back (--no-verify)</source>
        <translation>Nicht überprüft: die Seiten wurden nicht zurückgelesen (--no-verify)</translation>
    </message>
    <message>
        <source>warning: %1</source>
        <translation>Warnung: %1</translation>
    </message>
    <message>
        <source>Fail when the pages cannot be read back (they are read back and compared by default).</source>
        <translation>Mit Fehler enden, wenn die Seiten nicht zurückgelesen werden können (standardmäßig werden sie zurückgelesen und verglichen).</translation>
    </message>
    <message>
        <source>Do not read the pages back afterwards.</source>
        <translation>Die Seiten danach nicht zurücklesen.</translation>
    </message>
    <message>
        <source>The setup to put into the gauge.</source>
        <translation>Die Einstellungsdatei, die in das Messgerät soll.</translation>
    </message>
    <message>
        <source>Uploads a setup&apos;s welcome screen to the gauge.</source>
        <translation>Überträgt das Begrüßungsbild einer Einstellungsdatei auf das Messgerät.</translation>
    </message>
    <message>
        <source>--force only applies to --watch (the other uploads always write)</source>
        <translation>--force gilt nur mit --watch (die anderen Übertragungen schreiben immer)</translation>
    </message>
    <message>
        <source>setup file</source>
        <translation>Einstellungsdatei</translation>
    </message>
</context>
<context>
    <name>UploadJob</name>
    <message>
        <source>The upload did not finish within %1 seconds</source>
        <translation type="vanished">Das Hochladen wurde nicht innerhalb von %1 Sekunden fertig</translation>
        <translation>Die Übertragung wurde nicht innerhalb von %1 Sekunden fertig</translation>
    </message>
</context>
<context>
    <name>UploadReport</name>
    <message>
        <source>%1 fw %2</source>
        <translation>%1 FW %2</translation>
    </message>
    <message>
        <source>looking for the gauge</source>
        <translation>suche das Messgerät</translation>
    </message>
    <message>
        <source>reading what the gauge holds</source>
        <translation>lese, was das Messgerät enthält</translation>
    </message>
    <message>
        <source>uploading</source>
        <translation>übertrage</translation>
    </message>
    <message>
        <source>verifying</source>
        <translation>überprüfe</translation>
    </message>
    <message>
        <source>releasing the port</source>
        <translation>gebe die Schnittstelle frei</translation>
    </message>
    <message>
        <source>FAILED: %1</source>
        <translation>FEHLGESCHLAGEN: %1</translation>
    </message>
    <message>
        <source>unchanged: %1</source>
        <translation>unverändert: %1</translation>
    </message>
    <message>
        <source>OK, pages %1 to %2 written and verified</source>
        <translation>OK, Seiten %1 bis %2 geschrieben und überprüft</translation>
    </message>
    <message>
        <source>OK, pages %1 to %2 written, not verified (%3)</source>
        <translation>OK, Seiten %1 bis %2 geschrieben, nicht überprüft (%3)</translation>
    </message>
    <message>
        <source>%1: gauge %2, firmware %3</source>
        <translation>%1: Messgerät %2, Firmware %3</translation>
    </message>
    <message>
        <source>skipped: %1</source>
        <translation>übersprungen: %1</translation>
    </message>
    <message>
        <source>PORT</source>
        <translation>SCHNITTSTELLE</translation>
    </message>
    <message>
        <source>MODEL</source>
        <translation>MODELL</translation>
    </message>
    <message>
        <source>RESULT</source>
        <translation>ERGEBNIS</translation>
    </message>
    <message>
        <source>TIME</source>
        <translation>ZEIT</translation>
    </message>
    <message>
        <source>Programmed: %1, failed: %2, skipped: %3, unchanged: %4</source>
        <translation>Programmiert: %1, fehlgeschlagen: %2, übersprungen: %3, unverändert: %4</translation>
    </message>
</context>
</TS>
