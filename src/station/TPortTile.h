#pragma once

#include "StationTexts.h"

#include <QFrame>

class QLabel;
class QProgressBar;

// One port of the line: its name, the gauge on it, what happens now and the
// last result in words, symbol and colour, large enough to read from a few
// steps away. A result stays until the next gauge on the port answers.
class TPortTile : public QFrame {
    Q_OBJECT
  public:
    explicit TPortTile(const QString& port, QWidget* parent = nullptr);

    void ShowStatus(const TJobStatus& status);
    // A new gauge answered: the previous one's result goes.
    void ShowNewGauge(const TJobStatus& status);
    void ShowResult(const TJobResult& result);
    // A port event (plugged in, unplugged, waiting...) in words.
    void ShowEvent(const QString& text);

    QString Port() const { return FPort; }
    // A gauge's upload is under way (answered, no result yet).
    bool Busy() const { return FBusy; }
    bool HasResult() const { return FHasResult; }
    TOutcome Outcome() const { return FOutcome; }
    // What the tile says, for tests and screen readers.
    QString StateLine() const;
    QString ResultLine() const;
    QString ReasonLine() const;
    QString GaugeLine() const;
    int Progress() const;
    bool ProgressVisible() const;

  private:
    void ClearResult();

    QString FPort;
    bool FBusy = false;
    bool FHasResult = false;
    TOutcome FOutcome = TOutcome::Failed;
    QLabel* FName;
    QLabel* FGauge;
    QLabel* FState;
    QProgressBar* FProgress;
    QLabel* FResult;
    QLabel* FReason;
};
