<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>FlashScreen</name>
    <message>
        <source>no flash file to read (--flash FILE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the welcome screen&apos;s pages are outside the flash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome screen at flash page %1: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none (the flash is erased)
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disabled
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unreadable (flag 0x%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1x%2 pixels
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GaugeEmulator</name>
    <message>
        <source>--%1 needs a whole number, not &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A gauge on a pseudo-terminal; prints the port path first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line rate the gauge listens at (19200).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First letter of the identification (X).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Model string (730).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Firmware version (207).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identification field 2, hexadecimal: the number of flash pages (as --flash-pages).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identification field 3, hexadecimal (0).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identification field 4, hexadecimal (3F8).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Identification field 5, decimal (1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File of 264-byte flash pages, kept across runs.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of flash pages (1024).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer every Nth frame with NAK.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send EOS once after page K.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer nothing after page K.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the line after page K.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Also make a symbolic link to the port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Record every exchange with time and rate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first read of page N carries a wrong CRC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page N is stored with its byte 100 changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer this frame text with the batch list (&apos;|&apos; separates fields).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer this text, &apos;|&apos; and a batch number with its details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch N&apos;s details carry day 00.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send EOS once after batch N&apos;s readings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pages a streamed read (firmware above 207) sends; 0: to the end of flash.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch readings for &quot;C&quot;: lines of BATCH FLAGS(hex) VALUE.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;J&quot; messages sent after a readings-mode command (3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send page K&apos;s ACK twice and refuse the next page frame with NAK.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wait MS milliseconds before answering each frame or EOT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Answer batch N&apos;s details with EOT in place of the details.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every read of page N carries one byte too many.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every read of page N carries a wrong CRC.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line noise with ACK, NAK, EOT and EOS before the identification.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never answer EOT.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Run N gauges, each on its own port; one port path a line.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Options of gauge I only, with --count (for example &quot;3=--bel-upload&quot;).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>With --count: a FIFO taking &quot;plug I&quot;, &quot;unplug I&quot;, &quot;mute I&quot;, &quot;unmute I&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refuse flash page reads with BEL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Refuse the upload command with BEL.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Line noise before answers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delay each byte by 10 bits at the line rate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print the welcome screen held in --flash as text and exit.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
