# Which Qt modules and project libraries each target may reach, directly or
# through the libraries it links. A lower floor never reaches a higher one:
#   core < screen < picture, pelmora_setup; core < link; core < records;
#   screen, link, records < production < pelmora-cli, wizard
#   picture < uikit < wizard, designer
#   uikit, production, pelmora_setup < station
# and the command-line tool and the emulator stay free of widgets.
# Each rule: <target> QT <modules...> LIBS <project libraries...>
set(PELMORA_LAYER_RULES
    "core QT Core LIBS"
    # The screen bitmap alone: a QImage-backed 1-bit picture, no decoders.
    "screen QT Core Gui LIBS core"
    "picture QT Core Gui LIBS core screen"
    # librsvg, not Qt SVG, draws the .svg pictures: only where it is linked.
    "picture_svg QT Core Gui LIBS core screen picture"
    "pelmora-svg QT Core Gui LIBS core screen picture"
    # Decodes one picture under the limits its parent sets.
    "picture-worker QT Core Gui LIBS core screen picture"
    "link QT Core SerialPort LIBS core"
    # The production line's engine: upload jobs per port, no widgets.
    "production QT Core Gui SerialPort Sql LIBS core screen link records"
    # Production records: SQLite locally, PostgreSQL shared, both through Qt SQL.
    "records QT Core Sql LIBS core"
    # The setup file carries a TScreen730, hence Gui by way of screen.
    "pelmora_setup QT Core Gui LIBS core screen"
    "uikit QT Core Gui Widgets Concurrent LIBS core screen picture"
    "wizard QT Core Gui Widgets Concurrent SerialPort Sql LIBS core screen picture link pelmora_setup uikit production records"
    # The designer draws its own SVG icons with Qt SVG.
    "designer QT Core Gui Widgets Concurrent Svg LIBS core screen picture uikit"
    # The production station: the engine's window.
    "station QT Core Gui Widgets Concurrent SerialPort Sql LIBS core screen picture link pelmora_setup uikit production records"
    "PelmoraStation QT Core Gui Widgets Concurrent SerialPort Sql LIBS core screen picture link pelmora_setup uikit production records station"
    "pelmora-cli QT Core Gui SerialPort Sql LIBS core screen picture link pelmora_setup production records"
    "gauge-emulator QT Core LIBS core"
)
