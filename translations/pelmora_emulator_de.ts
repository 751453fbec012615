<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>FlashScreen</name>
    <message>
        <source>no flash file to read (--flash FILE)</source>
        <translation>keine Flash-Datei zum Lesen (--flash DATEI)</translation>
    </message>
    <message>
        <source>the welcome screen&apos;s pages are outside the flash</source>
        <translation>die Seiten des Begrüßungsbilds liegen außerhalb des Flash-Speichers</translation>
    </message>
    <message>
        <source>Welcome screen at flash page %1: </source>
        <translation>Begrüßungsbild ab Flash-Seite %1: </translation>
    </message>
    <message>
        <source>none (the flash is erased)
</source>
        <translation>keiner (der Flash-Speicher ist gelöscht)
</translation>
    </message>
    <message>
        <source>disabled
</source>
        <translation>ausgeschaltet
</translation>
    </message>
    <message>
        <source>unreadable (flag 0x%1)</source>
        <translation>unlesbar (Kennung 0x%1)</translation>
    </message>
    <message>
        <source>%1x%2 pixels
</source>
        <translation>%1x%2 Pixel
</translation>
    </message>
</context>
<context>
    <name>GaugeEmulator</name>
    <message>
        <source>--%1 needs a whole number, not &quot;%2&quot;</source>
        <translation>--%1 braucht eine ganze Zahl, nicht „%2“</translation>
    </message>
    <message>
        <source>A gauge on a pseudo-terminal; prints the port path first.</source>
        <translation>Ein Messgerät an einem Pseudoterminal; gibt zuerst den Pfad der Schnittstelle aus.</translation>
    </message>
    <message>
        <source>Line rate the gauge listens at (19200).</source>
        <translation>Baudrate, auf der das Messgerät hört (19200).</translation>
    </message>
    <message>
        <source>First letter of the identification (X).</source>
        <translation>Erster Buchstabe der Kennung (X).</translation>
    </message>
    <message>
        <source>Model string (730).</source>
        <translation>Modellbezeichnung (730).</translation>
    </message>
    <message>
        <source>Firmware version (207).</source>
        <translation>Firmware-Version (207).</translation>
    </message>
    <message>
        <source>Identification field 2, hexadecimal: the number of flash pages (as --flash-pages).</source>
        <translation>Kennungsfeld 2, hexadezimal: die Zahl der Flash-Seiten (wie --flash-pages).</translation>
    </message>
    <message>
        <source>Identification field 3, hexadecimal (0).</source>
        <translation>Kennungsfeld 3, hexadezimal (0).</translation>
    </message>
    <message>
        <source>Identification field 4, hexadecimal (3F8).</source>
        <translation>Kennungsfeld 4, hexadezimal (3F8).</translation>
    </message>
    <message>
        <source>Identification field 5, decimal (1).</source>
        <translation>Kennungsfeld 5, dezimal (1).</translation>
    </message>
    <message>
        <source>File of 264-byte flash pages, kept across runs.</source>
        <translation>Datei mit Flash-Seiten zu 264 Bytes, bleibt über Läufe hinweg erhalten.</translation>
    </message>
    <message>
        <source>Number of flash pages (1024).</source>
        <translation>Zahl der Flash-Seiten (1024).</translation>
    </message>
    <message>
        <source>Answer every Nth frame with NAK.</source>
        <translation>Jeden N-ten Rahmen mit NAK beantworten.</translation>
    </message>
    <message>
        <source>Send EOS once after page K.</source>
        <translation>Nach Seite K einmal EOS senden.</translation>
    </message>
    <message>
        <source>Answer nothing after page K.</source>
        <translation>Nach Seite K nichts mehr beantworten.</translation>
    </message>
    <message>
        <source>Close the line after page K.</source>
        <translation>Die Leitung nach Seite K schließen.</translation>
    </message>
    <message>
        <source>Also make a symbolic link to the port.</source>
        <translation>Zusätzlich einen symbolischen Link auf die Schnittstelle anlegen.</translation>
    </message>
    <message>
        <source>Record every exchange with time and rate.</source>
        <translation>Jeden Austausch mit Zeit und Rate aufzeichnen.</translation>
    </message>
    <message>
        <source>The first read of page N carries a wrong CRC.</source>
        <translation>Das erste Lesen von Seite N liefert eine falsche CRC.</translation>
    </message>
    <message>
        <source>Page N is stored with its byte 100 changed.</source>
        <translation>Seite N wird mit verändertem Byte 100 gespeichert.</translation>
    </message>
    <message>
        <source>Answer this frame text with the batch list (&apos;|&apos; separates fields).</source>
        <translation>Diesen Rahmentext mit der Messreihenliste beantworten (&apos;|&apos; trennt die Felder).</translation>
    </message>
    <message>
        <source>Answer this text, &apos;|&apos; and a batch number with its details.</source>
        <translation>Diesen Text, &apos;|&apos; und eine Messreihennummer mit den Angaben der Messreihe beantworten.</translation>
    </message>
    <message>
        <source>Batch N&apos;s details carry day 00.</source>
        <translation>Die Angaben der Messreihe N tragen den Tag 00.</translation>
    </message>
    <message>
        <source>Send EOS once after batch N&apos;s readings.</source>
        <translation>Nach den Messwerten der Messreihe N einmal EOS senden.</translation>
    </message>
    <message>
        <source>Pages a streamed read (firmware above 207) sends; 0: to the end of flash.</source>
        <translation>Seiten, die ein fortlaufendes Lesen (Firmware über 207) sendet; 0: bis zum Ende des Flash-Speichers.</translation>
    </message>
    <message>
        <source>Batch readings for &quot;C&quot;: lines of BATCH FLAGS(hex) VALUE.</source>
        <translation>Messwerte für „C“: Zeilen aus MESSREIHE KENNUNGEN(hex) WERT.</translation>
    </message>
    <message>
        <source>&quot;J&quot; messages sent after a readings-mode command (3).</source>
        <translation>„J“-Meldungen nach einem Befehl für den Messwertmodus (3).</translation>
    </message>
    <message>
        <source>Send page K&apos;s ACK twice and refuse the next page frame with NAK.</source>
        <translation>Das ACK für Seite K zweimal senden und den nächsten Seitenrahmen mit NAK ablehnen.</translation>
    </message>
    <message>
        <source>Wait MS milliseconds before answering each frame or EOT.</source>
        <translation>MS Millisekunden warten, bevor jeder Rahmen oder jedes EOT beantwortet wird.</translation>
    </message>
    <message>
        <source>Answer batch N&apos;s details with EOT in place of the details.</source>
        <translation>Die Angaben der Messreihe N mit EOT statt der Angaben beantworten.</translation>
    </message>
    <message>
        <source>Every read of page N carries one byte too many.</source>
        <translation>Jedes Lesen von Seite N liefert ein Byte zu viel.</translation>
    </message>
    <message>
        <source>Every read of page N carries a wrong CRC.</source>
        <translation>Jedes Lesen von Seite N liefert eine falsche CRC.</translation>
    </message>
    <message>
        <source>Line noise with ACK, NAK, EOT and EOS before the identification.</source>
        <translation>Leitungsrauschen mit ACK, NAK, EOT und EOS vor der Kennung.</translation>
    </message>
    <message>
        <source>Never answer EOT.</source>
        <translation>EOT nie beantworten.</translation>
    </message>
    <message>
        <source>Run N gauges, each on its own port; one port path a line.</source>
        <translation>N Messgeräte betreiben, jedes an seiner eigenen Schnittstelle; ein Schnittstellenpfad je Zeile.</translation>
    </message>
    <message>
        <source>Options of gauge I only, with --count (for example &quot;3=--bel-upload&quot;).</source>
        <translation>Optionen nur für Messgerät I, mit --count (zum Beispiel „3=--bel-upload“).</translation>
    </message>
    <message>
        <source>With --count: a FIFO taking &quot;plug I&quot;, &quot;unplug I&quot;, &quot;mute I&quot;, &quot;unmute I&quot;.</source>
        <translation type="vanished">Mit --count: ein FIFO, das „plug I“, „unplug I“, „mute I“, „unmute I“ annimmt.</translation>
    </message>
    <message>
        <source>Refuse flash page reads with BEL.</source>
        <translation>Das Lesen von Flash-Seiten mit BEL ablehnen.</translation>
    </message>
    <message>
        <source>Refuse the upload command with BEL.</source>
        <translation>Den Befehl zum Übertragen mit BEL ablehnen.</translation>
    </message>
    <message>
        <source>Line noise before answers.</source>
        <translation>Leitungsrauschen vor den Antworten.</translation>
    </message>
    <message>
        <source>Delay each byte by 10 bits at the line rate.</source>
        <translation>Jedes Byte um 10 Bit bei der Baudrate verzögern.</translation>
    </message>
    <message>
        <source>Print the welcome screen held in --flash as text and exit.</source>
        <translation>Das Begrüßungsbild aus --flash als Text ausgeben und beenden.</translation>
    </message>
    <message>
        <source>flash file: %1</source>
        <translation>Flash-Datei: %1</translation>
    </message>
    <message>
        <source>%1 (see gauge-emulator --help)</source>
        <translation>%1 (siehe gauge-emulator --help)</translation>
    </message>
    <message>
        <source>--%1 is given %2 times; give it once</source>
        <translation>--%1 ist %2-mal angegeben; geben Sie es nur einmal an</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot;</source>
        <translation>unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>Exit codes: 0 ended (SIGTERM, SIGINT or the port closed), 1 failure, 2 usage error.</source>
        <translation>Rückgabewerte: 0 beendet (SIGTERM, SIGINT oder Schnittstelle geschlossen), 1 Fehler, 2 Aufruffehler.</translation>
    </message>
    <message>
        <source>Send EOS after page K of every upload (a gauge that restarts each time).</source>
        <translation>Bei jeder Übertragung nach Seite K EOS senden (ein Messgerät, das jedes Mal neu startet).</translation>
    </message>
    <message>
        <source>A second symbolic link to the port, as by-id and by-path links name one adapter twice.</source>
        <translation>Ein zweiter symbolischer Link auf die Schnittstelle, so wie by-id- und by-path-Links einen Adapter doppelt benennen.</translation>
    </message>
    <message>
        <source>With --count: a FIFO taking &quot;plug I&quot;, &quot;unplug I&quot;, &quot;mute I&quot;, &quot;unmute I&quot;, &quot;swap I&quot;.</source>
        <translation>Mit --count: ein FIFO, das „plug I“, „unplug I“, „mute I“, „unmute I“, „swap I“ annimmt.</translation>
    </message>
    <message>
        <source>Answer nothing once the identification is sent.</source>
        <translation>Nichts mehr beantworten, sobald die Kennung gesendet ist.</translation>
    </message>
    <message>
        <source>protocol error: upload command for pages &quot;%1&quot; to &quot;%2&quot;</source>
        <translation>Protokollfehler: Befehl zum Übertragen der Seiten „%1“ bis „%2“</translation>
    </message>
    <message>
        <source>--identification: \x needs two hexadecimal digits</source>
        <translation>--identification: \x braucht zwei hexadezimale Ziffern</translation>
    </message>
    <message>
        <source>The whole identification in place of --letter to --info5: &apos;|&apos; separates fields, \xHH is any byte.</source>
        <translation>Die ganze Kennung anstelle von --letter bis --info5: &apos;|&apos; trennt die Felder, \xHH ist ein beliebiges Byte.</translation>
    </message>
    <message>
        <source>Refuse data page K of every upload with BEL, after storing the pages before it.</source>
        <translation>Datenseite K jeder Übertragung mit BEL ablehnen, nachdem die Seiten davor gespeichert sind.</translation>
    </message>
</context>
<context>
    <name>GaugeRack</name>
    <message>
        <source>%1 needs a value</source>
        <translation>%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>--count needs a number from 1 to %1, not &quot;%2&quot;</source>
        <translation>--count braucht eine Zahl von 1 bis %1, nicht „%2“</translation>
    </message>
    <message>
        <source>--gauge needs INDEX=OPTIONS, not &quot;%1&quot;</source>
        <translation>--gauge braucht NUMMER=OPTIONEN, nicht „%1“</translation>
    </message>
    <message>
        <source>--gauge and --control need --count</source>
        <translation>--gauge und --control brauchen --count</translation>
    </message>
    <message>
        <source>--gauge %1 is beyond --count %2</source>
        <translation>--gauge %1 liegt über --count %2</translation>
    </message>
    <message>
        <source>--control %1: cannot make the FIFO</source>
        <translation>--control %1: das FIFO kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>--control %1: cannot open the FIFO</source>
        <translation>--control %1: das FIFO kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>gauge %1 did not start</source>
        <translation>Messgerät %1 ist nicht gestartet</translation>
    </message>
    <message>
        <source>control: expected plug, unplug, mute or unmute and a gauge, not &quot;%1&quot;</source>
        <translation type="vanished">control: erwartet plug, unplug, mute oder unmute und ein Messgerät, nicht „%1“</translation>
    </message>
    <message>
        <source>control: expected plug, unplug, mute, unmute or swap and a gauge, not &quot;%1&quot;</source>
        <translation>control: erwartet plug, unplug, mute, unmute oder swap und ein Messgerät, nicht „%1“</translation>
    </message>
</context>
</TS>
