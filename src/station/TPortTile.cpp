/*
 * A panel for one port that shows its name, the gauge, the state, upload progress and the last
 * outcome. The window drives it through ShowNewGauge, ShowStatus, ShowResult and ShowEvent. Status
 * and event updates change the state line and the progress bar but leave the coloured result in
 * place, and only ClearResult, reached through ShowNewGauge, resets it. The accessors at the end
 * read back what the labels and the bar show.
 */
#include "TPortTile.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
// Every label wraps and takes no clicks or selection. Its font is the default size times scale, so
// 1.4 gives a name 40% larger.
QLabel* NewLabel(QWidget* parent, double scale, bool bold) {
    auto* label = new QLabel(parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(bold);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}
} // namespace

TPortTile::TPortTile(const QString& port, QWidget* parent)
    : QFrame(parent), FPort(port), FName(NewLabel(this, 1.4, true)),
      FGauge(NewLabel(this, 1.2, false)), FState(NewLabel(this, 1.2, false)),
      FProgress(new QProgressBar(this)), FResult(NewLabel(this, 1.8, true)),
      FReason(NewLabel(this, 1.1, false)) {
    setObjectName(QStringLiteral("tile:") + port);
    setFrameShape(QFrame::StyledPanel);
    setMinimumWidth(280);
    // The end of a long path tells the ports apart (gauge-1, ttyUSB3).
    FName->setWordWrap(false);
    // ElideLeft keeps the end of the path. The 260 pixels fit inside the tile's minimum width of
    // 280, and the tooltip holds the whole name.
    FName->setText(FName->fontMetrics().elidedText(port, Qt::ElideLeft, 260));
    FName->setToolTip(port);
    FProgress->setRange(0, 100);
    FProgress->setMinimumHeight(24);
    FProgress->hide();
    FResult->setAutoFillBackground(true);
    FResult->setMargin(6);
    FResult->setAlignment(Qt::AlignCenter);
    // Room for two lines of outcome text plus the margin of 6 on each side.
    FResult->setMinimumHeight(FResult->fontMetrics().height() * 2 + 12);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FName);
    layout->addWidget(FGauge);
    layout->addWidget(FState);
    layout->addWidget(FProgress);
    layout->addWidget(FResult);
    layout->addWidget(FReason);
    layout->addStretch();
    FState->setText(StationTexts::WaitingText());
    ClearResult();
}

void TPortTile::ClearResult() {
    FHasResult = false;
    FResult->setText(QStringLiteral("\u2014"));
    // Taking the tile's own palette drops the outcome colour that ShowResult set.
    FResult->setPalette(palette());
    FReason->clear();
}

void TPortTile::ShowNewGauge(const TJobStatus& status) {
    ClearResult();
    ShowStatus(status);
}

void TPortTile::ShowStatus(const TJobStatus& status) {
    // A tile is busy only while an identified gauge is in a state other than Done.
    FBusy = status.Identified && status.State != TUploadSession::TState::Done;
    // A status without an identified gauge leaves the last gauge text as it was.
    if (status.Identified)
        FGauge->setText(StationTexts::GaugeText(status.Model, status.Firmware));
    FState->setText(StationTexts::StateText(status));
    const bool uploading =
        status.State == TUploadSession::TState::Uploading && status.ProgressTotal > 0;
    if (uploading)
        FProgress->setValue(status.ProgressWritten * 100 / status.ProgressTotal);
    // During Verifying the bar stays visible at its last value, since only Uploading with a known
    // total sets the value.
    FProgress->setVisible(uploading || status.State == TUploadSession::TState::Verifying);
}

void TPortTile::ShowResult(const TJobResult& result) {
    FBusy = false;
    FHasResult = true;
    FOutcome = OutcomeOf(result);
    if (result.Identified)
        FGauge->setText(StationTexts::GaugeText(result.Model, result.Firmware));
    FProgress->hide();
    FState->setText(StationTexts::WaitingText());
    FResult->setText(StationTexts::OutcomeSymbol(FOutcome) + QLatin1Char(' ') +
                     StationTexts::OutcomeTitle(FOutcome));
    // White text on the outcome colour.
    QPalette colours = FResult->palette();
    colours.setColor(QPalette::Window, StationTexts::OutcomeColour(FOutcome));
    colours.setColor(QPalette::WindowText, Qt::white);
    FResult->setPalette(colours);
    QStringList reason;
    if (!result.Message.isEmpty())
        reason << result.Message;
    const QString todo = StationTexts::WhatToDo(result);
    if (!todo.isEmpty())
        reason << todo;
    FReason->setText(reason.join(QLatin1Char('\n')));
}

void TPortTile::ShowEvent(const QString& text) {
    // An event ends the busy time and hides the bar, but the last result and its colour stay.
    FBusy = false;
    FProgress->hide();
    FState->setText(text);
}

QString TPortTile::StateLine() const {
    return FState->text();
}
QString TPortTile::ResultLine() const {
    return FResult->text();
}
QString TPortTile::ReasonLine() const {
    return FReason->text();
}
QString TPortTile::GaugeLine() const {
    return FGauge->text();
}
int TPortTile::Progress() const {
    return FProgress->value();
}
bool TPortTile::ProgressVisible() const {
    return !FProgress->isHidden();
}
