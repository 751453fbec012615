<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>FlashReadBack</name>
    <message>
        <source>page %1, offset %2</source>
        <translation>Seite %1, Position %2</translation>
    </message>
    <message>
        <source>%1: nothing was read back</source>
        <translation>%1: nichts zurückgelesen</translation>
    </message>
    <message>
        <source>%1: wrote %2, read %3</source>
        <translation>%1: %2 geschrieben, %3 gelesen</translation>
    </message>
</context>
<context>
    <name>PortDetails</name>
    <message>
        <source>made by %1</source>
        <translation>hergestellt von %1</translation>
    </message>
    <message>
        <source>serial number %1</source>
        <translation>Seriennummer %1</translation>
    </message>
    <message>
        <source>USB ID %1:%2</source>
        <translation>USB-ID %1:%2</translation>
    </message>
    <message>
        <source>%1; %2</source>
        <translation>%1; %2</translation>
    </message>
</context>
<context>
    <name>PortProbe</name>
    <message>
        <source>it is in use by another program; close that program or choose another port</source>
        <translation>sie wird von einem anderen Programm benutzt; schließen Sie dieses Programm oder wählen Sie eine andere Schnittstelle</translation>
    </message>
    <message>
        <source>you have no access to it; add yourself to the &quot;dialout&quot; group (sudo adduser &quot;$USER&quot; dialout) and log in again</source>
        <translation>Sie haben keinen Zugriff darauf; nehmen Sie sich in die Gruppe „dialout“ auf (sudo adduser &quot;$USER&quot; dialout) und melden Sie sich neu an</translation>
    </message>
    <message>
        <source>there is no such port; check the name and that the adapter is plugged in</source>
        <translation>diese Schnittstelle gibt es nicht; prüfen Sie den Namen und ob der Adapter eingesteckt ist</translation>
    </message>
    <message>
        <source>it does not open as a serial port (%1)</source>
        <translation>sie lässt sich nicht als serielle Schnittstelle öffnen (%1)</translation>
    </message>
    <message>
        <source>in use by another program</source>
        <translation>von einem anderen Programm belegt</translation>
    </message>
    <message>
        <source>no access (join the &quot;dialout&quot; group)</source>
        <translation>kein Zugriff (Gruppe „dialout“ beitreten)</translation>
    </message>
    <message>
        <source>not there</source>
        <translation>nicht vorhanden</translation>
    </message>
    <message>
        <source>not a serial port (%1)</source>
        <translation>keine serielle Schnittstelle (%1)</translation>
    </message>
    <message>
        <source>Cannot open the port &quot;%1&quot;: %2</source>
        <translation>Die Schnittstelle „%1“ lässt sich nicht öffnen: %2</translation>
    </message>
    <message>
        <source>lock file %1</source>
        <translation>Sperrdatei %1</translation>
    </message>
    <message>
        <source>PID %1</source>
        <translation>PID %1</translation>
    </message>
    <message>
        <source>%1, PID %2</source>
        <translation>%1, PID %2</translation>
    </message>
    <message>
        <source>this program has it open already; choose another port</source>
        <translation>dieses Programm hat sie schon geöffnet; wählen Sie eine andere Schnittstelle</translation>
    </message>
    <message>
        <source>it is in use by another program (%1); close that program or choose another port</source>
        <translation>sie wird von einem anderen Programm benutzt (%1); schließen Sie dieses Programm oder wählen Sie eine andere Schnittstelle</translation>
    </message>
    <message>
        <source>open in this program</source>
        <translation>in diesem Programm geöffnet</translation>
    </message>
    <message>
        <source>in use by another program (%1)</source>
        <translation>von einem anderen Programm belegt (%1)</translation>
    </message>
    <message>
        <source>free</source>
        <translation>frei</translation>
    </message>
</context>
<context>
    <name>TTessolinTransfer</name>
    <message>
        <source>The link is still closing</source>
        <translation>Die Verbindung wird noch geschlossen</translation>
    </message>
    <message>
        <source>No serial port was chosen</source>
        <translation>Es wurde keine serielle Schnittstelle gewählt</translation>
    </message>
    <message>
        <source>The connection to the gauge was lost (port &quot;%1&quot;%2); check the cable and that the gauge is switched on</source>
        <translation>Die Verbindung zum Messgerät ist abgebrochen (Schnittstelle „%1“%2); prüfen Sie das Kabel und ob das Messgerät eingeschaltet ist</translation>
    </message>
    <message>
        <source>The gauge refused page %1 ten times</source>
        <translation>Das Messgerät hat Seite %1 zehnmal abgelehnt</translation>
    </message>
    <message>
        <source>The gauge refused the upload command for pages %1 to %2 ten times</source>
        <translation>Das Messgerät hat den Befehl zum Übertragen der Seiten %1 bis %2 zehnmal abgelehnt</translation>
    </message>
    <message>
        <source>The gauge refused the end of the transfer ten times</source>
        <translation>Das Messgerät hat das Ende der Übertragung zehnmal abgelehnt</translation>
    </message>
    <message>
        <source>The gauge refused the same frame ten times (while waiting for %1)</source>
        <translation>Das Messgerät hat denselben Rahmen zehnmal abgelehnt (beim Warten auf %1)</translation>
    </message>
    <message>
        <source>The gauge sent %1 damaged ten times</source>
        <translation>Das Messgerät hat %1 zehnmal beschädigt gesendet</translation>
    </message>
    <message>
        <source>the gauge&apos;s identification</source>
        <translation>die Kennung des Messgeräts</translation>
    </message>
    <message>
        <source>nothing</source>
        <translation>nichts</translation>
    </message>
    <message>
        <source>the EEPROM data</source>
        <translation>die EEPROM-Daten</translation>
    </message>
    <message>
        <source>the batch list</source>
        <translation>die Messreihenliste</translation>
    </message>
    <message>
        <source>the readings</source>
        <translation>die Messwerte</translation>
    </message>
    <message>
        <source>the batch details</source>
        <translation>die Angaben der Messreihe</translation>
    </message>
    <message>
        <source>the end of the calibration</source>
        <translation>das Ende der Kalibrierung</translation>
    </message>
    <message>
        <source>flash page %1</source>
        <translation>Flash-Seite %1</translation>
    </message>
    <message>
        <source>the serial number</source>
        <translation>die Seriennummer</translation>
    </message>
    <message>
        <source>the instrument EEPROM byte at %1</source>
        <translation>das EEPROM-Byte des Geräts an Adresse %1</translation>
    </message>
    <message>
        <source>the answer to the upload command</source>
        <translation>die Antwort auf den Befehl zum Übertragen</translation>
    </message>
    <message>
        <source>the answer to page %1</source>
        <translation>die Antwort auf Seite %1</translation>
    </message>
    <message>
        <source>the answer to the end of the transfer (EOT)</source>
        <translation>die Antwort auf das Ende der Übertragung (EOT)</translation>
    </message>
    <message>
        <source>the answer to the end of the session (EOS)</source>
        <translation>die Antwort auf das Ende der Sitzung (EOS)</translation>
    </message>
    <message>
        <source>the answer to the escape (ESC)</source>
        <translation>die Antwort auf das Escape-Zeichen (ESC)</translation>
    </message>
    <message>
        <source>the answer to the read of page %1</source>
        <translation>die Antwort auf das Lesen von Seite %1</translation>
    </message>
    <message>
        <source>the answer to the EEPROM data at %1</source>
        <translation>die Antwort auf die EEPROM-Daten an Adresse %1</translation>
    </message>
    <message>
        <source>the answer to the command</source>
        <translation>die Antwort auf den Befehl</translation>
    </message>
    <message>
        <source>Invalid Date in Batch - Using PC Date</source>
        <translation>Ungültiges Datum in der Messreihe – das Datum des PCs wird verwendet</translation>
    </message>
    <message>
        <source>an entry of the batch list</source>
        <translation>einen Eintrag der Messreihenliste</translation>
    </message>
    <message>
        <source>the details of batch %1</source>
        <translation>die Angaben der Messreihe %1</translation>
    </message>
    <message>
        <source>page %1</source>
        <translation>Seite %1</translation>
    </message>
</context>
<context>
    <name>TUploadSession</name>
    <message>
        <source>The gauge did not name its model</source>
        <translation>Das Messgerät hat sein Modell nicht genannt</translation>
    </message>
    <message>
        <source>The gauge is an %1</source>
        <translation>Das Messgerät ist ein %1</translation>
    </message>
    <message>
        <source>The gauge is a %1</source>
        <translation>Das Messgerät ist ein %1</translation>
    </message>
    <message>
        <source>%1; this setup is for the 730 family.</source>
        <translation>%1; diese Einstellung gilt für die 730-Reihe.</translation>
    </message>
    <message>
        <source>%1; this setup is for the 807.</source>
        <translation>%1; diese Einstellung gilt für das 807.</translation>
    </message>
    <message>
        <source>Invalid Gauge Type: %1</source>
        <translation>Ungültiger Messgerätetyp: %1</translation>
    </message>
    <message>
        <source>The gauge reports no room for the welcome screen: it places it below page %1, which leaves no room for its %2 pages</source>
        <translation>Das Messgerät meldet keinen Platz für das Begrüßungsbild: es legt es unterhalb von Seite %1 ab, wo kein Platz für seine %2 Seiten bleibt</translation>
    </message>
    <message>
        <source>The gauge reports no room for the welcome screen</source>
        <translation>Das Messgerät meldet keinen Platz für das Begrüßungsbild</translation>
    </message>
    <message>
        <source>The pages were not read back, so nothing was verified</source>
        <translation>Die Seiten wurden nicht zurückgelesen, daher wurde nichts überprüft</translation>
    </message>
    <message>
        <source>The pages just written cannot be read back</source>
        <translation>Die soeben geschriebenen Seiten können nicht zurückgelesen werden</translation>
    </message>
    <message>
        <source>already holds this screen</source>
        <translation>enthält dieses Begrüßungsbild bereits</translation>
    </message>
    <message>
        <source>The welcome screen read back differs from what was written at %1</source>
        <translation>Das zurückgelesene Begrüßungsbild weicht an dieser Stelle vom Geschriebenen ab: %1</translation>
    </message>
    <message>
        <source>The gauge does not support downloading welcome screens</source>
        <translation>Das Messgerät unterstützt die Übertragung von Begrüßungsbildern nicht</translation>
    </message>
    <message>
        <source>The gauge refused to read back page %1 after sending the pages before it</source>
        <translation>Das Messgerät hat das Zurücklesen von Seite %1 verweigert, nachdem es die Seiten davor gesendet hatte</translation>
    </message>
    <message>
        <source>The gauge cannot read back its flash pages: the welcome screen was uploaded but could not be verified</source>
        <translation>Das Messgerät kann seine Flash-Seiten nicht zurücklesen: das Begrüßungsbild wurde übertragen, konnte aber nicht überprüft werden</translation>
    </message>
    <message>
        <source>The gauge restarted %1 times during the upload; check its battery and cable, then upload again</source>
        <translation>Das Messgerät ist während der Übertragung %1-mal neu gestartet; prüfen Sie Akku und Kabel und übertragen Sie es dann erneut</translation>
    </message>
    <message>
        <source>The gauge failed to respond, please make sure the gauge is connected to the specified communications port and is switched on.</source>
        <translation>Das Messgerät antwortet nicht. Bitte stellen Sie sicher, dass das Messgerät an der angegebenen Schnittstelle angeschlossen und eingeschaltet ist.</translation>
    </message>
    <message>
        <source>It was waiting for %1.</source>
        <translation>Es wurde auf %1 gewartet.</translation>
    </message>
    <message>
        <source>Interrupted</source>
        <translation>Unterbrochen</translation>
    </message>
    <message>
        <source>Page %1 may hold part of the new screen: upload again.</source>
        <translation>Seite %1 enthält möglicherweise einen Teil des neuen Begrüßungsbilds: übertragen Sie es erneut.</translation>
    </message>
    <message>
        <source>The screen is partly written (pages %1 to %2 hold new data, page %3 perhaps too): upload again.</source>
        <translation>Das Begrüßungsbild ist teilweise geschrieben (die Seiten %1 bis %2 enthalten neue Daten, Seite %3 vielleicht auch): übertragen Sie es erneut.</translation>
    </message>
    <message>
        <source>The screen was written (pages %1 to %2) but not verified: upload again to check it.</source>
        <translation>Das Begrüßungsbild wurde geschrieben (Seiten %1 bis %2), aber nicht überprüft: übertragen Sie es erneut, um es zu prüfen.</translation>
    </message>
    <message>
        <source>Interrupted before the gauge was programmed</source>
        <translation>Unterbrochen, bevor das Messgerät programmiert wurde</translation>
    </message>
    <message>
        <source>The gauge refused page %1 of the welcome screen</source>
        <translation>Das Messgerät hat Seite %1 des Begrüßungsbilds abgelehnt</translation>
    </message>
    <message>
        <source>Nothing was written: the gauge keeps the screen it had.</source>
        <translation>Es wurde nichts geschrieben: das Messgerät behält sein bisheriges Begrüßungsbild.</translation>
    </message>
</context>
<context>
    <name>WelcomePayload</name>
    <message>
        <source>The packed screen has %1 bytes instead of %2</source>
        <translation>Das gepackte Begrüßungsbild hat %1 statt %2 Bytes</translation>
    </message>
    <message>
        <source>Invalid number of pages for welcome screen</source>
        <translation>Ungültige Seitenzahl für das Begrüßungsbild</translation>
    </message>
    <message>
        <source>The gauge failed to respond, please make sure the gauge is connected to the specified communications port and is switched on.</source>
        <translation type="vanished">Das Messgerät antwortet nicht. Bitte stellen Sie sicher, dass das Messgerät an der angegebenen Schnittstelle angeschlossen und eingeschaltet ist.</translation>
    </message>
</context>
</TS>
