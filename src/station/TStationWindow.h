#pragma once

#include "ProductionEvents.h"
#include "StationOptions.h"

#include <QElapsedTimer>
#include <QWidget>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTimer;
class TPortTile;
class TStationLog;
class TWatchEngine;
struct TUploadSetup;

// The production station: choose what to upload and where, Start, and watch
// one tile per port while gauges are plugged in; Stop ends every link its
// normal way. The engine's jobs run on this window's event loop.
class TStationWindow : public QWidget, private TProductionListener {
    Q_OBJECT
  public:
    explicit TStationWindow(QWidget* parent = nullptr);
    ~TStationWindow() override;

    // The command line's choices over the remembered ones (see --help).
    void ApplyOptions(const TStationOptions& options);

    // The choices in the window, as the command line would give them.
    TStationOptions Choices() const;

    // Loads or converts the setup and starts watching; false (and said why)
    // when it cannot.
    bool StartRun();
    // Asks first while uploads run (default No); true when stopping.
    bool StopRun();
    // SIGTERM or SIGINT: stops without a question and closes once every link
    // has ended; ExitCode() then answers 128 + signal.
    void StopBySignal(int signal);
    int ExitCode() const { return FExitCode; }

    bool Running() const { return FEngine != nullptr; }
    bool Stopping() const { return FStopping; }
    const TPortTile* Tile(const QString& port) const;
    const TStationLog& Log() const { return *FLog; }
    int Programmed() const { return FProgrammed; }
    int Unchanged() const { return FUnchanged; }
    int Failed() const { return FFailed; }
    QString TotalsLine() const;
    QString StatusLine() const;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // TProductionListener
    void Identified(const TJobStatus& job) override;
    void ProgressChanged(const TJobStatus& job) override;
    void Finished(const TJobResult& result) override;
    void Skipped(const TJobResult& result) override;
    void Note(const QString& port, TPortEvent event, const QString& detail) override;

    TPortTile& TileFor(const QString& port);
    std::unique_ptr<TUploadSetup> LoadSetup();
    QStringList BusyPorts() const;
    void EngineEnded();
    void UpdateControls();
    void UpdateTotals();
    void ChooseSetupFile();
    void ChoosePicture();
    void LoadSettings();
    void SaveSettings() const;

    std::unique_ptr<TUploadSetup> FRunSetup; // outlives the engine that reads it
    std::unique_ptr<TWatchEngine> FEngine;
    std::map<QString, TPortTile*> FTiles;
    TStationLog* FLog;
    QElapsedTimer FRunClock;
    QTimer* FRateTimer;
    int FProgrammed = 0;
    int FUnchanged = 0;
    int FFailed = 0;
    bool FStopping = false;
    bool FCloseWhenEnded = false;
    int FExitCode = 0;
    int FIntervalMs;
    QString FRecords;
    QString FRecordsServer;

    QRadioButton* FUseSetup;
    QLineEdit* FSetupFile;
    QPushButton* FBrowseSetup;
    QRadioButton* FUsePicture;
    QLineEdit* FPictureFile;
    QPushButton* FBrowsePicture;
    QComboBox* FGaugeType;
    QComboBox* FScaling;
    QCheckBox* FAllPorts;
    QLineEdit* FPorts;
    QComboBox* FVerify;
    QCheckBox* FForce;
    QPushButton* FStart;
    QPushButton* FStop;
    QLabel* FStatus;
    QLabel* FTotals;
    QWidget* FTileArea;
    QGridLayout* FTileGrid;
    QTableView* FLogView;
};
