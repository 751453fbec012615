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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormLicense</name>
    <message>
        <source>Software License</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PELMORA SOFTWARE LICENSE

1. Use. You may use this software to prepare welcome screens and to transfer them to gauges that you own or are allowed to configure.

2. Copies. You may copy the software for your own use and pass it on unchanged, together with this licence.

3. Your gauge. Writing a welcome screen changes the memory of your gauge. Keep the gauge switched on and connected until the transfer has finished. An interrupted transfer can be repeated at any time.

4. Your pictures. You are responsible for having the right to use any picture you import and transfer.

5. No warranty. The software is provided &quot;as is&quot;, without warranty of any kind. In no event shall the authors be liable for any claim, damages or other liability arising from the use of the software.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TFormPelmora</name>
    <message>
        <source>Setup File (*.gsu);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The wizard is complete.

Click Finish to exit the software.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This wizard will allow you to add a welcome screen to your gauge.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome Screen Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select whether you wish to transfer an existing welcome screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the option you wish to do</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select an existing screen setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a new screen setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Gauge Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the gauge type for showing the welcome screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the gauge type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrevan 730, 582 or 961 (128x64 pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ostrevan 807 (128x128 pixels)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Previous Screen Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a previously created welcome screen setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the setup file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Welcome screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import a graphic or disable the welcome screen?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select custom welcome screen display option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import a graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To design a custom graphic using the Tessolin click the Design button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the filename of the graphic file to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the graphic to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaling Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the method in which to scale the imported graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Image Scaling Method</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maintain aspect ratio of original graphic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stretch graphic to fit screen size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save setup to a file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to save the setup to a file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Setup Filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select filename to give new setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the filename to save setup to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfer Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you wish to transfer?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please read the following before transfering to your gauge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept (Transfer to the gauge)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Accept (Do not transfer to the gauge)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup Transfer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select COM port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the COM port the gauge is connected to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transfering Data to instrument</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait....</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The following error occured</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click &quot;&lt; Back&quot; to retry or &quot;Next &gt;&quot; to cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change gauge type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome to the Pelmora %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to locate file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite existing file?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading the picture...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting the picture...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose another setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Software?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select setup filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select filename to save to</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TWizard</name>
    <message>
        <source>&amp;Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Last</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt; &amp;Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Next &gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Finish</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
