/*
 * Builds the station window that gathers the welcome screen source (a setup file or a converted
 * picture), the port patterns and the verify and force choices, runs a TWatchEngine on them, and
 * shows the engine's callbacks as per-port tiles, running totals and a log. The choices persist
 * through QSettings: they are loaded at construction and saved by ApplyOptions, StartRun and an
 * accepted close. StartRun builds a TUploadSetup, keeps it in FRunSetup and creates the engine
 * with this window as its TProductionListener. The engine's end reaches EngineEnded through a
 * zero-delay timer; EngineEnded drops the engine and the setup and may then close the window. Stop
 * requests from the button, Escape, closing and signals all pass through FStopping, so the engine
 * is told to stop once per run.
 */
#include "TStationWindow.h"

#include "BackgroundWork.h"
#include "BlankScreen.h"
#include "FocusFrame.h"
#include "PelmoraSettings.h"
#include "PictureWorker.h"
#include "RecordsConfig.h"
#include "RecordsError.h"
#include "SetupFile.h"
#include "StationLog.h"
#include "TAppError.h"
#include "TDialogs.h"
#include "TEnterKey.h"
#include "TPortTile.h"
#include "WatchEngine.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// With QtWarningMsg as the default level, the qCInfo lines of this category are dropped unless
// logging rules enable them.
Q_LOGGING_CATEGORY(lcStation, "pelmora.station", QtWarningMsg)

namespace {

// Four tiles to a row: the fifth port by name goes to row 1, column 0.
constexpr int TileColumns = 4;
// While a run goes, the totals line and its gauges-per-hour figure are redrawn every 5 s, besides
// after each result.
constexpr int RateRefreshMs = 5000;

// The gauge types of the picture route, as the wizard and pelmora-cli convert
// name them; the 807 alone has the tall screen.
struct TGaugeChoice {
    const char* Model;
    // Passed to SetupFile::ScreenHeight to size the screen; the array order is the combo's order,
    // whose index is what the settings store.
    int GaugeType;
};
constexpr TGaugeChoice GaugeChoices[] = {{"730", 0}, {"582", 0}, {"961", 0}, {"807", 1}};

// The verify policies in the order of the list, as pelmora-cli's --verify,
// default and --no-verify.
constexpr TUploadSession::TVerify VerifyChoices[] = {
    TUploadSession::TVerify::Try, TUploadSession::TVerify::Require, TUploadSession::TVerify::Skip};

// Maps a policy to its combo index, e.g. Skip gives 2.
int VerifyIndex(TUploadSession::TVerify verify) {
    for (int i = 0; i < int(std::size(VerifyChoices)); ++i)
        if (VerifyChoices[i] == verify)
            return i;
    // A policy that is not listed falls back to index 0, Try.
    return 0;
}

// LoadSettings and SaveSettings both open this same store and use its "Station" group.
QSettings StationSettings() {
    return QSettings(QStringLiteral("Ostrevan"), QStringLiteral("PelmoraStation"));
}

// Any run of whitespace or commas separates patterns, and empty pieces are dropped: "/dev/ttyUSB0,
// /dev/ttyUSB1" gives two patterns, and blank text gives an empty list.
QStringList SplitPatterns(const QString& text) {
    return text.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
}

// Scales the widget's font by 1.3 and makes it bold, so a 10 pt font becomes 13 pt; used for the
// totals line.
QLabel* BigLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// FIntervalMs starts at the default and changes only through ApplyOptions with a positive
// interval.
TStationWindow::TStationWindow(QWidget* parent)
    : QWidget(parent), FLog(new TStationLog(this)), FRateTimer(new QTimer(this)),
      FIntervalMs(StationOptions::DefaultIntervalMs) {
    setWindowTitle(tr("Pelmora Station"));

    // What to upload.
    auto* what = new QGroupBox(tr("Welcome screen"), this);
    // Both radio buttons have the same parent, so Qt's auto-exclusivity lets only one be checked.
    FUseSetup = new QRadioButton(tr("&Setup file:"), what);
    FSetupFile = new QLineEdit(what);
    FBrowseSetup = new QPushButton(tr("Browse..."), what);
    FUsePicture = new QRadioButton(tr("P&icture:"), what);
    FPictureFile = new QLineEdit(what);
    FBrowsePicture = new QPushButton(tr("Browse..."), what);
    FGaugeType = new QComboBox(what);
    for (const TGaugeChoice& choice : GaugeChoices)
        FGaugeType->addItem(QString::fromLatin1(choice.Model));
    FScaling = new QComboBox(what);
    FScaling->addItems({tr("Keep the aspect ratio"), tr("Stretch to the screen")});
    // The setup file is chosen until LoadSettings or ApplyOptions says otherwise.
    FUseSetup->setChecked(true);
    auto* whatGrid = new QGridLayout(what);
    whatGrid->addWidget(FUseSetup, 0, 0);
    whatGrid->addWidget(FSetupFile, 0, 1, 1, 3);
    whatGrid->addWidget(FBrowseSetup, 0, 4);
    whatGrid->addWidget(FUsePicture, 1, 0);
    whatGrid->addWidget(FPictureFile, 1, 1, 1, 3);
    whatGrid->addWidget(FBrowsePicture, 1, 4);
    auto* gaugeLabel = new QLabel(tr("&Gauge type:"), what);
    gaugeLabel->setBuddy(FGaugeType);
    auto* scalingLabel = new QLabel(tr("S&caling:"), what);
    scalingLabel->setBuddy(FScaling);
    whatGrid->addWidget(gaugeLabel, 2, 1);
    whatGrid->addWidget(FGaugeType, 2, 2);
    whatGrid->addWidget(scalingLabel, 2, 3);
    whatGrid->addWidget(FScaling, 2, 4);
    // Only the gauge-type column takes spare width.
    whatGrid->setColumnStretch(2, 1);

    // Where and how.
    auto* how = new QGroupBox(tr("Ports and checks"), this);
    FAllPorts = new QCheckBox(tr("&Every serial port"), how);
    FPorts = new QLineEdit(how);
    FPorts->setPlaceholderText(tr("/dev/ttyUSB* /dev/serial/by-id/*"));
    FPorts->setToolTip(
        tr("Ports or patterns, separated by spaces, as pelmora-cli upload --port takes them."));
    FVerify = new QComboBox(how);
    FVerify->addItems({tr("Verify when the gauge can read back"), tr("Verify, fail when it cannot"),
                       tr("Do not verify")});
    FForce = new QCheckBox(tr("&Write also gauges that hold the screen already"), how);
    auto* howForm = new QFormLayout(how);
    auto* portsRow = new QHBoxLayout;
    portsRow->addWidget(FPorts, 1);
    portsRow->addWidget(FAllPorts);
    auto* portsLabel = new QLabel(tr("&Ports:"), how);
    portsLabel->setBuddy(FPorts);
    howForm->addRow(portsLabel, portsRow);
    auto* verifyLabel = new QLabel(tr("&Verify:"), how);
    verifyLabel->setBuddy(FVerify);
    howForm->addRow(verifyLabel, FVerify);
    // An empty label puts the checkbox in the field column, under the other controls.
    howForm->addRow(QString(), FForce);

    FStart = new QPushButton(tr("S&tart"), this);
    FStop = new QPushButton(tr("St&op"), this);
    // Start is the default button; keyPressEvent also clicks it on Return or Enter while it is
    // enabled.
    FStart->setDefault(true);
    FStart->setAutoDefault(true);
    FStatus = new QLabel(this);
    FStatus->setWordWrap(true);
    FTotals = BigLabel(this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FStart);
    buttons->addWidget(FStop);
    buttons->addWidget(FStatus, 1);

    // The tile area has no parent of its own; setWidget makes the scroll area its owner.
    FTileArea = new QWidget;
    FTileGrid = new QGridLayout(FTileArea);
    FTileGrid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* scroll = new QScrollArea;
    scroll->setWidget(FTileArea);
    scroll->setWidgetResizable(true);
    // With no focus of its own, the scroll area is passed over by Tab, which goes from Stop
    // straight to the log.
    scroll->setFocusPolicy(Qt::NoFocus);

    FLogView = new QTableView;
    FLogView->setModel(FLog);
    FLogView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FLogView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FLogView->verticalHeader()->hide();
    FLogView->horizontalHeader()->setStretchLastSection(true);
    FLogView->setWordWrap(false);
    ShowFocusFrame(*FLogView);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(scroll);
    split->addWidget(FLogView);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    split->setSizes({520, 180}); // the tiles first: they are read from a distance

    auto* layout = new QVBoxLayout(this);
    auto* choices = new QHBoxLayout;
    choices->addWidget(what, 3);
    choices->addWidget(how, 2);
    layout->addLayout(choices);
    layout->addLayout(buttons);
    layout->addWidget(FTotals);
    layout->addWidget(split, 1);

    // The keyboard goes through the choices in reading order, then the log.
    setTabOrder(FUseSetup, FSetupFile);
    setTabOrder(FSetupFile, FBrowseSetup);
    setTabOrder(FBrowseSetup, FUsePicture);
    setTabOrder(FUsePicture, FPictureFile);
    setTabOrder(FPictureFile, FBrowsePicture);
    setTabOrder(FBrowsePicture, FGaugeType);
    setTabOrder(FGaugeType, FScaling);
    setTabOrder(FScaling, FPorts);
    setTabOrder(FPorts, FAllPorts);
    setTabOrder(FAllPorts, FVerify);
    setTabOrder(FVerify, FForce);
    setTabOrder(FForce, FStart);
    setTabOrder(FStart, FStop);
    setTabOrder(FStop, FLogView);

    connect(FBrowseSetup, &QPushButton::clicked, this, &TStationWindow::ChooseSetupFile);
    connect(FBrowsePicture, &QPushButton::clicked, this, &TStationWindow::ChoosePicture);
    // The lambdas call StartRun and StopRun and discard their bool results.
    connect(FStart, &QPushButton::clicked, this, [this] { StartRun(); });
    connect(FStop, &QPushButton::clicked, this, [this] { StopRun(); });
    // Switching the source or the every-port box changes which fields are enabled.
    for (QAbstractButton* toggle :
         std::initializer_list<QAbstractButton*>{FUseSetup, FUsePicture, FAllPorts})
        connect(toggle, &QAbstractButton::toggled, this, &TStationWindow::UpdateControls);
    FRateTimer->setInterval(RateRefreshMs);
    connect(FRateTimer, &QTimer::timeout, this, &TStationWindow::UpdateTotals);

    // Settings are loaded before UpdateControls so the enabled fields follow the loaded choices;
    // UpdateTotals then shows a dash for the rate, because FRunClock has not started.
    LoadSettings();
    UpdateControls();
    UpdateTotals();
    FStatus->setText(tr("Choose the welcome screen and the ports, then Start."));
    resize(1100, 760);
}

// Events are pumped in 50 ms slices for at most StopBoundMs plus one second. FEngine is checked on
// each pass because the queued EngineEnded can reset it during processEvents.
TStationWindow::~TStationWindow() {
    // Closing stops first; a window destroyed while running (a program's
    // end without its event loop) still lets every link end its normal way,
    // within the engine's own bound, before the engine goes.
    if (FEngine && !FEngine->Ended()) {
        FEngine->Stop();
        QElapsedTimer waited;
        waited.start();
        while (FEngine && !FEngine->Ended() && waited.elapsed() < TWatchEngine::StopBoundMs + 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Drops any engine still left, whether EngineEnded did not run in time or no run was active.
    FEngine.reset();
}

// A missing key gives the default. Stored indexes are clamped to the combo's range, so a stored
// GaugeType of 9 selects index 3.
void TStationWindow::LoadSettings() {
    QSettings settings = StationSettings();
    settings.beginGroup(QStringLiteral("Station"));
    (settings.value(QStringLiteral("UsePicture"), false).toBool() ? FUsePicture : FUseSetup)
        ->setChecked(true);
    FSetupFile->setText(settings.value(QStringLiteral("SetupFile")).toString());
    FPictureFile->setText(settings.value(QStringLiteral("PictureFile")).toString());
    FGaugeType->setCurrentIndex(
        qBound(0, settings.value(QStringLiteral("GaugeType"), 0).toInt(), FGaugeType->count() - 1));
    // Scaling is stored as a bool: true selects "Stretch", index 1.
    FScaling->setCurrentIndex(settings.value(QStringLiteral("Stretch"), false).toBool() ? 1 : 0);
    FAllPorts->setChecked(settings.value(QStringLiteral("AllPorts"), false).toBool());
    FPorts->setText(settings.value(QStringLiteral("Ports")).toString());
    FVerify->setCurrentIndex(
        qBound(0, settings.value(QStringLiteral("Verify"), 0).toInt(), FVerify->count() - 1));
    FForce->setChecked(settings.value(QStringLiteral("Force"), false).toBool());
    // The records choices have no field in the window; they are kept here and passed on to each
    // run and to Choices.
    FRecords = settings.value(QStringLiteral("Records")).toString();
    FRecordsServer = settings.value(QStringLiteral("RecordsServer")).toString();
}

void TStationWindow::SaveSettings() const {
    QSettings settings = StationSettings();
    settings.beginGroup(QStringLiteral("Station"));
    settings.setValue(QStringLiteral("UsePicture"), FUsePicture->isChecked());
    settings.setValue(QStringLiteral("SetupFile"), FSetupFile->text());
    settings.setValue(QStringLiteral("PictureFile"), FPictureFile->text());
    settings.setValue(QStringLiteral("GaugeType"), FGaugeType->currentIndex());
    settings.setValue(QStringLiteral("Stretch"), FScaling->currentIndex() == 1);
    settings.setValue(QStringLiteral("AllPorts"), FAllPorts->isChecked());
    settings.setValue(QStringLiteral("Ports"), FPorts->text());
    settings.setValue(QStringLiteral("Verify"), FVerify->currentIndex());
    settings.setValue(QStringLiteral("Force"), FForce->isChecked());
    settings.setValue(QStringLiteral("Records"), FRecords);
    settings.setValue(QStringLiteral("RecordsServer"), FRecordsServer);
}

// Records and RecordsServer replace the kept values whenever they are present, even when empty.
// The result is saved at once, so the options become the remembered choices.
void TStationWindow::ApplyOptions(const TStationOptions& options) {
    if (options.IntervalMs > 0)
        FIntervalMs = options.IntervalMs;
    if (options.Records)
        FRecords = *options.Records;
    if (options.RecordsServer)
        FRecordsServer = *options.RecordsServer;
    if (options.SetupFile.isEmpty()) {
        // Only what is given changes the remembered choices.
        if (options.AllPorts || !options.Ports.isEmpty()) {
            FAllPorts->setChecked(options.AllPorts);
            FPorts->setText(options.Ports.join(QLatin1Char(' ')));
        }
        if (options.Verify)
            FVerify->setCurrentIndex(VerifyIndex(*options.Verify));
        // Without a setup file, Force can only switch writing over on; it is never turned off
        // here.
        if (options.Force)
            FForce->setChecked(true);
    } else {
        // A launcher with a setup file states the whole batch, as pelmora-cli
        // upload --watch takes it: no --port is every port.
        FUseSetup->setChecked(true);
        FSetupFile->setText(options.SetupFile);
        // No ports checks every port and leaves the field empty; given ports clear the box and
        // fill the field, joined with spaces.
        FAllPorts->setChecked(options.Ports.isEmpty());
        FPorts->setText(options.Ports.join(QLatin1Char(' ')));
        FVerify->setCurrentIndex(
            VerifyIndex(options.Verify.value_or(TUploadSession::TVerify::Try)));
        FForce->setChecked(options.Force);
    }
    SaveSettings();
    UpdateControls();
}

// SetupFile stays empty when the picture is chosen. Ports are split from the field even when every
// port is checked.
TStationOptions TStationWindow::Choices() const {
    TStationOptions choices;
    if (FUseSetup->isChecked())
        choices.SetupFile = FSetupFile->text();
    choices.AllPorts = FAllPorts->isChecked();
    choices.Ports = SplitPatterns(FPorts->text());
    choices.Verify = VerifyChoices[FVerify->currentIndex()];
    choices.Force = FForce->isChecked();
    choices.IntervalMs = FIntervalMs;
    choices.Records = FRecords;
    choices.RecordsServer = FRecordsServer;
    return choices;
}

// Cancelling returns an empty name and leaves the field and the chosen source as they were;
// picking a file also selects the setup-file source.
void TStationWindow::ChooseSetupFile() {
    const QString name = TDialogs::Current().OpenFileName(
        this, tr("Open Setup"), FSetupFile->text(), tr("Setup files (*.gsu);;All files (*)"));
    if (!name.isEmpty()) {
        FSetupFile->setText(name);
        FUseSetup->setChecked(true);
    }
}

void TStationWindow::ChoosePicture() {
    const QString name = TDialogs::Current().OpenPictureName(
        this, tr("Import Graphic"), FPictureFile->text(),
        tr("Pictures (*.bmp *.wmf *.emf *.ico *.png *.jpg *.jpeg *.svg *.svgz);;All files (*)"));
    if (!name.isEmpty()) {
        FPictureFile->setText(name);
        FUsePicture->setChecked(true);
    }
}

// Returns the filled setup, or nullptr when the user declines to upload a blank picture. An empty
// path throws TAppError, which StartRun shows.
std::unique_ptr<TUploadSetup> TStationWindow::LoadSetup() {
    auto setup = std::make_unique<TUploadSetup>();
    if (FUseSetup->isChecked()) {
        if (FSetupFile->text().trimmed().isEmpty())
            throw TAppError(tr("Choose the setup file to upload."));
        LoadSetupFile(FSetupFile->text().trimmed(), setup->WelcomeEnabled, setup->GaugeType,
                      setup->Screen730);
        return setup;
    }
    const QString picture = FPictureFile->text().trimmed();
    if (picture.isEmpty())
        throw TAppError(tr("Choose the picture to upload."));
    // The index is clamped into the array, so the lookup cannot read past its end.
    setup->GaugeType =
        GaugeChoices[qBound(0, FGaugeType->currentIndex(), int(std::size(GaugeChoices)) - 1)]
            .GaugeType;
    // The width is fixed for every gauge; only the height depends on the gauge type.
    setup->Screen730.SetSize(SetupFile::ScreenWidth, SetupFile::ScreenHeight(setup->GaugeType));
    const bool stretch = FScaling->currentIndex() == 1;
    const PictureWorker::TFit fit =
        stretch ? PictureWorker::TFit::Stretch : PictureWorker::TFit::KeepAspect;
    const QSize size(setup->Screen730.Width(), setup->Screen730.Height());
    PictureWorker::TDrawnPicture drawn;
    // The lambda captures drawn by reference, and ConvertDrawnPicture reads it after Run returns.
    BackgroundWork::Run(this, tr("Converting %1...").arg(QFileInfo(picture).fileName()), [&] {
        drawn = PictureWorker::Draw(picture, {{size, fit}});
    });
    PictureWorker::ConvertDrawnPicture(drawn, 0, !stretch, setup->Screen730);
    // The question defaults to No, and any answer but Yes returns nullptr, which StartRun takes as
    // a silent cancel.
    if (ScreenIsBlank(setup->Screen730) &&
        TDialogs::Current().Message(
            this, TDialogs::Kind::Warning,
            tr("%1 (\"%2\"). Upload it all the same?").arg(BlankScreenWarning(), picture),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return nullptr;
    return setup;
}

// Fails without a message when a run already exists or the blank-picture question is declined. The
// ports are checked before LoadSetup, so no picture is converted for a run that cannot start.
bool TStationWindow::StartRun() {
    if (FEngine)
        return false;
    const QStringList patterns =
        FAllPorts->isChecked() ? QStringList() : SplitPatterns(FPorts->text());
    if (!FAllPorts->isChecked() && patterns.isEmpty()) {
        ShowErrorBox(
            this,
            tr("Name the ports to watch (for example /dev/ttyUSB*), or choose every serial port."));
        FPorts->setFocus();
        return false;
    }
    std::unique_ptr<TUploadSetup> setup;
    try {
        setup = LoadSetup();
    } catch (const TAppError& error) {
        ShowErrorBox(this, error.Message());
        return false;
    }
    if (!setup)
        return false;
    // Every gauge of the run leaves its record, where the station's choices,
    // the environment or the shared settings say.
    if (FUseSetup->isChecked())
        setup->SetupFile = QFileInfo(FSetupFile->text().trimmed()).absoluteFilePath();
    TRecordsOptions records;
    records.File = FRecords;
    records.Server = FRecordsServer;
    // Combines the station's file and server with the shared settings, which
    // PelmoraSettings::ReadString reads by name.
    setup->Records = Records::ResolveConfig(records, Records::SettingsFrom([](const QString& name) {
                                                return PelmoraSettings::ReadString(name);
                                            }));
    // A record that cannot be kept becomes a warning in the records category; the handler does not
    // stop the run.
    setup->OnRecordNotKept = [](const QString& reason) {
        qCWarning(lcRecords).noquote() << reason;
    };
    // Choices are saved before the run begins.
    SaveSettings();
    // Totals and tiles are the run's; the log keeps every result.
    for (auto& [port, tile] : FTiles)
        delete tile;
    FTiles.clear();
    FProgrammed = FUnchanged = FFailed = 0;
    // The engine receives a reference to *FRunSetup, so the setup moves into FRunSetup first.
    // EngineEnded and the destructor drop the engine before the setup.
    FRunSetup = std::move(setup);
    TProductionListener& listener = *this;
    FEngine = std::make_unique<TWatchEngine>(
        *FRunSetup, listener, VerifyChoices[FVerify->currentIndex()], FForce->isChecked());
    // Never from inside the engine's own call: it is deleted there.
    FEngine->OnEnded = [this] { QTimer::singleShot(0, this, &TStationWindow::EngineEnded); };
    FStopping = false;
    // From here UpdateTotals computes a rate; the clock stays valid after the run ends.
    FRunClock.start();
    FRateTimer->start();
    qCInfo(lcStation) << "watching"
                      << (patterns.isEmpty() ? QStringList{QStringLiteral("every port")}
                                             : patterns);
    // An empty pattern list means every serial port.
    FEngine->StartWatching(patterns, FIntervalMs);
    FStatus->setText(
        patterns.isEmpty()
            ? tr("Watching every serial port. Plug in the gauges.")
            : tr("Watching %1. Plug in the gauges.").arg(patterns.join(QLatin1Char(' '))));
    UpdateControls();
    UpdateTotals();
    FStop->setFocus();
    return true;
}

// Listed in port-name order, as the map keeps them.
QStringList TStationWindow::BusyPorts() const {
    QStringList busy;
    for (const auto& [port, tile] : FTiles)
        if (tile->Busy())
            busy << port;
    return busy;
}

// Returns false when nothing runs, a stop is already under way or the user declines. The question
// comes only when some tile shows an upload in progress.
bool TStationWindow::StopRun() {
    if (!FEngine || FStopping)
        return false;
    const QStringList busy = BusyPorts();
    if (!busy.isEmpty() &&
        TDialogs::Current().Message(
            this, TDialogs::Kind::Confirmation,
            tr("Stop the uploads to the gauges on %1?\n\nEach gauge keeps what was written so far: "
               "its "
               "welcome screen may be incomplete until it is programmed again.")
                .arg(busy.join(QStringLiteral(", "))),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // Set before the engine is told, so UpdateControls disables Stop and a repeated request
    // returns false.
    FStopping = true;
    FStatus->setText(tr("Stopping: every link ends with its gauge..."));
    UpdateControls();
    qCInfo(lcStation) << "stopping;" << busy.size() << "uploads under way";
    FEngine->Stop();
    return true;
}

// For example, SIGINT (2) gives 130 and SIGTERM (15) gives 143. With no engine the window closes
// at once; during a stop already under way, only the exit code and the close flag are set.
void TStationWindow::StopBySignal(int signal) {
    FExitCode = 128 + signal;
    FCloseWhenEnded = true;
    if (!FEngine) {
        close();
        return;
    }
    if (!FStopping) {
        FStopping = true;
        UpdateControls();
        FEngine->Stop(signal);
    }
}

// Runs from the zero-delay timer, outside the engine's own call. The engine is dropped before the
// setup it reads, and tiles still marked as uploading are told "Stopped".
void TStationWindow::EngineEnded() {
    FEngine.reset();
    FRunSetup.reset();
    FStopping = false;
    FRateTimer->stop();
    for (auto& [port, tile] : FTiles)
        if (tile->Busy())
            tile->ShowEvent(tr("Stopped"));
    FStatus->setText(tr("Stopped."));
    UpdateControls();
    UpdateTotals();
    // closeEvent now finds no engine, saves the settings and accepts.
    if (FCloseWhenEnded)
        close();
}

// While an engine exists the close is always ignored. The window closes later only when a stop is
// under way or the user confirms one; a declined stop keeps it open and running.
void TStationWindow::closeEvent(QCloseEvent* event) {
    if (FEngine) {
        // Closing is Stop first: every link ends its normal way, then the window goes.
        if (FStopping || StopRun())
            FCloseWhenEnded = true;
        event->ignore();
        return;
    }
    SaveSettings();
    event->accept();
}

// Escape without modifiers stops a run, or closes the window when none runs. A focused button
// takes Return or Enter before the Start fallback.
void TStationWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (FEngine)
            StopRun();
        else
            close();
        return;
    }
    if (PressFocusedButton(this, event))
        return;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && FStart->isEnabled()) {
        FStart->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Every choice is disabled while an engine exists. The Browse buttons stay enabled while idle
// whatever the source, because a picked file selects its own source.
void TStationWindow::UpdateControls() {
    const bool idle = !FEngine;
    for (QWidget* choice :
         std::initializer_list<QWidget*>{FUseSetup, FUsePicture, FAllPorts, FVerify, FForce})
        choice->setEnabled(idle);
    FSetupFile->setEnabled(idle && FUseSetup->isChecked());
    FBrowseSetup->setEnabled(idle);
    FPictureFile->setEnabled(idle && FUsePicture->isChecked());
    FBrowsePicture->setEnabled(idle);
    FGaugeType->setEnabled(idle && FUsePicture->isChecked());
    FScaling->setEnabled(idle && FUsePicture->isChecked());
    FPorts->setEnabled(idle && !FAllPorts->isChecked());
    FStart->setEnabled(idle);
    // Stop is enabled only while a run goes and is not already stopping.
    FStop->setEnabled(FEngine && !FStopping);
}

QString TStationWindow::TotalsLine() const {
    return FTotals->text();
}
QString TStationWindow::StatusLine() const {
    return FStatus->text();
}

// The rate counts every result, failed ones too; -1 before the first run shows as an em dash.
void TStationWindow::UpdateTotals() {
    const int rate = FRunClock.isValid()
                         ? GaugesPerHour(FProgrammed + FUnchanged + FFailed, FRunClock.elapsed())
                         : -1;
    FTotals->setText(tr("Programmed: %1    Unchanged: %2    Failed: %3    Gauges per hour: %4")
                         .arg(FProgrammed)
                         .arg(FUnchanged)
                         .arg(FFailed)
                         .arg(rate < 0 ? QStringLiteral("\u2014") : QString::number(rate)));
}

// Creates a port's tile on first mention. The map orders names as strings, so every new tile
// re-places the whole grid: with ttyUSB0 and ttyUSB2 shown, a new ttyUSB1 takes (0,1) and ttyUSB2
// moves to (0,2). As strings, ttyUSB10 sorts before ttyUSB2.
TPortTile& TStationWindow::TileFor(const QString& port) {
    auto found = FTiles.find(port);
    if (found != FTiles.end())
        return *found->second;
    auto* tile = new TPortTile(port, FTileArea);
    FTiles.emplace(port, tile);
    // In the order of their names, so that a tile's place tells its port.
    int index = 0;
    for (const auto& [name, each] : FTiles) {
        FTileGrid->removeWidget(each);
        FTileGrid->addWidget(each, index / TileColumns, index % TileColumns);
        ++index;
    }
    // The tile joins an area that may already be visible, so it must be shown explicitly.
    tile->show();
    return *tile;
}

// Gives nullptr for a port that has no tile in this run.
const TPortTile* TStationWindow::Tile(const QString& port) const {
    const auto found = FTiles.find(port);
    return found == FTiles.end() ? nullptr : found->second;
}

// ShowNewGauge clears the previous gauge's result from the tile.
void TStationWindow::Identified(const TJobStatus& job) {
    TileFor(job.Port).ShowNewGauge(job);
}

void TStationWindow::ProgressChanged(const TJobStatus& job) {
    // Before a gauge answers, the port event says what the port waits for.
    if (job.Identified)
        TileFor(job.Port).ShowStatus(job);
}

// A Skipped result counts as failed in the totals.
void TStationWindow::Finished(const TJobResult& result) {
    TileFor(result.Port).ShowResult(result);
    switch (result.Kind) {
    case TResultKind::Ok:
        ++FProgrammed;
        break;
    case TResultKind::Unchanged:
        ++FUnchanged;
        break;
    case TResultKind::Failed:
    case TResultKind::Skipped:
        ++FFailed;
        break;
    }
    // The one place where results enter the log.
    FLog->Add(LogEntryFor(result));
    UpdateTotals();
}

// A skip is neither counted nor logged.
void TStationWindow::Skipped(const TJobResult& result) {
    // Watching skips nothing (a busy port is a note); said on its tile all the same.
    TileFor(result.Port).ShowEvent(result.Message);
}

// Any event, even an unplug, creates a tile when the port has none.
void TStationWindow::Note(const QString& port, TPortEvent event, const QString& detail) {
    TPortTile& tile = TileFor(port);
    switch (event) {
    case TPortEvent::PluggedIn:
        tile.ShowEvent(StationTexts::LookingText());
        break;
    case TPortEvent::NoGaugeYet:
        tile.ShowEvent(StationTexts::WaitingText());
        break;
    case TPortEvent::Unplugged:
    case TPortEvent::StoppedAnswering:
    case TPortEvent::SameDevice:
    case TPortEvent::Busy:
    case TPortEvent::OtherGauge:
        tile.ShowEvent(PortEventText(event, detail));
        break;
    }
}
