#pragma once

#include "UnitScreen730.h"
#include "WizardPages.h"
#include "WizardRecords.h"

#include <QImage>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTextBrowser;
class TFormLicense;
class TNoErasePanel;
class TNotebookDB;
class TPaintBox;
namespace PictureWorker {
struct TDrawnPicture;
struct TDrawRequest;
} // namespace PictureWorker
class TScreen730;
class TTessolinTransfer;
class TWizard;
class TWizardPage;
class TUploadSession;

// The Pelmora wizard window: the pages from the welcome page to the
// complete page, the setup file, the remembered settings and the preview.
class TFormPelmora : public QWidget {
    Q_OBJECT
  public:
    static constexpr int PageCount = CompletePage;

    explicit TFormPelmora(QWidget* parent = nullptr);
    ~TFormPelmora() override;

    // Page n of the flow, counted from 1.
    TWizardPage* PageNumber(int number) const { return FPages.at(size_t(number - 1)); }
    int ActivePageNumber() const;

    int ScreenWidth() const { return 128; }
    int ScreenHeight() const;
    int ScreenPageCount() const;
    int GaugeType() const; // 0: 128x64 family, 1: 807

    // Shared with the transfer pages.
    // The imported picture drawn for both conversions at the screen's size.
    std::unique_ptr<PictureWorker::TDrawnPicture> ImportedPicture;
    std::unique_ptr<TScreen730> WelcomeScreen;
    bool WelcomeEnabled = true;
    QString AppFolder;
    bool Loading = false;

    // Opened by any hyperlink of the terms view; not owned.
    TFormLicense* FormLicense = nullptr;
    // Starts a program without waiting for it; tests replace it.
    std::function<void(const QString& program, const QStringList& arguments, const QString& folder)>
        StartProgram;
    // The Design button's program: the last design it reports saved (one
    // path a line on its output) goes into the import field when it ends.
    void StartDesigner(const QString& program, const QStringList& arguments, const QString& folder);
    void DesignSaved(const QString& fileName);
    // Loads an imported picture, off the GUI thread; tests replace it.
    std::function<PictureWorker::TDrawnPicture(
        const QString& fileName, const std::vector<PictureWorker::TDrawRequest>& requests)>
        LoadPicture;

    // The gauge link; open exactly while page 12 is the active page.
    std::unique_ptr<TTessolinTransfer> TessolinTransfer;
    // Ports listed before the system's on page 11 (the demo gauge).
    QStringList ExtraComPorts;
    // The port-selection dialog the link offers when a port cannot be
    // opened: the chosen port, or nothing; tests replace it.
    std::function<std::optional<QString>(const QString& failure)> ComSelect;

    TWizard* KWizardWelcomeScreen = nullptr;
    QComboBox* ComboBoxComPort = nullptr;
    // The chosen port's state and adapter, under the port list.
    QLabel* LabelComPortState = nullptr;
    QProgressBar* ProgressBarTransfer = nullptr;
    QPlainTextEdit* MemoError = nullptr;
    QLabel* LabelTransferStatus = nullptr;
    // The error page's way back to where the gauge type is chosen.
    QPushButton* ButtonChangeGaugeType = nullptr;

    // The question of Cancel and the close box while the link is open on
    // "Please Wait" ("Stop the upload to the 730 on /dev/ttyUSB0 (40% done)
    // and exit?"); empty when nothing runs.
    QString StopUploadQuestion() const;
    // Closes the window without a question, ending a running upload through
    // the link's close path (end byte, port released); for SIGTERM.
    void CloseWithoutQuestion();

    // The status line of "Please Wait": what the link is doing now.
    void SetTransferStatus(const QString& text);
    // Under the scaling choices: shown while the converted screen is blank.
    QLabel* LabelBlankScreen = nullptr;

    // Side panel and previews.
    void PaintScreens();
    void DrawLcdPreview(const TScreen730& screen, int x, int y, QImage& target) const;
    void LoadStandardScreen();
    QImage ComposeScreens() const;

    // Setup file and remembered settings.
    void LoadSettings();
    void SaveSettings();
    void LoadSetupFile(bool& allow);
    void SaveSetupFile(bool& allow);

    void ItemChange();

    // What the complete page says happened to the gauge.
    enum class TOutcome { NothingTransferred, Verified, Unverified, Failed };
    TOutcome Outcome() const;

    static QString DesignerProgramName();
    static QString TermsDocument();
    // What the Help button of the gauge-type page explains.
    static QString GaugeTypeHelp();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildWindow();
    void BuildSidePanel();
    void BuildPages();
    void BuildWelcomePages();
    void BuildChoicePages();
    void BuildFilePages();
    void BuildTransferPages();
    void ConnectHandlers();
    void ConnectOptionHandlers();
    void FormCreate();
    void Guarded(const std::function<void()>& handler);

    TWizardPage* AddPage(int number, const QString& name, const QString& title,
                         const QString& subtitle);
    QLabel* AddBoldLabel(TWizardPage* page, const QString& name, const QString& text, int top);
    QRadioButton* AddOption(TWizardPage* page, const QString& name, const QString& text, int top);
    QLineEdit* AddFileBox(TWizardPage* page, const QString& editName, const QString& buttonName,
                          int top);
    void SetPagesEnabled(std::initializer_list<int> numbers, bool enabled);
    // "Unable to locate file" and a veto when no such file exists.
    bool FileLocated(const QString& fileName, bool& allow);

    // Handlers.
    void KWizardWelcomePageWelcomeScreenEnterPage();
    void KWizardWelcomePageWelcomeScreenExitPage();
    void KWizardInteriorPageWelcomeDetailsPage();
    void KWizardInteriorPageWelcomeDetailsNextButtonClick(bool& allow);
    void KWizardInteriorPageGaugeTypeNextButtonClick(bool& allow);
    void KWizardInteriorPageGaugeTypeHelpButtonClick();
    void KWizardInteriorPageSelectPreviousEnterPage();
    void KWizardInteriorPageSelectPreviousNextButtonClick(bool& allow);
    void KWizardInteriorPageWelcomeTypeNextButtonClick(bool& allow);
    void KWizardInteriorPageImportNextButtonClick(bool& allow);
    void KWizardInteriorPageAspectEnterPage();
    void KWizardInteriorPageAspectBackButtonClick(bool& allow);
    void RadioButtonMaintainAspectRatioClick();
    void KWizardInteriorPageSaveSetupAskNextButtonClick(bool& allow);
    void KWizardInteriorPageSaveSetupNextButtonClick(bool& allow);
    void KWizardInteriorPageTransferAskNextButtonClick(bool& allow);
    void KWizardInteriorPageErrorEnterPage();
    void ButtonChangeGaugeTypeClick();
    void IpHtmlPanelMainHotClick();
    void KWizardWelcomePageWelcomeScreenCreatedEnterPage();
    void KWizardWelcomePageWelcomeScreenCreatedFinishButtonClick();
    QString OutcomeText() const;
    void KWizardWelcomeScreenCancelButtonClick();
    void ButtonBrowseOpenClick();
    void ButtonBrowseImportClick();
    void ButtonBrowseSaveClick();
    void FocusAfterBrowse(const QString& chosen);
    void ButtonDesignClick();
    // Transfer pages and the link's events.
    void ConnectTransferHandlers();
    void KWizardInteriorPageComPortPage();
    void KWizardInteriorPageTransferingEnterPage();
    void KWizardInteriorPageTransferingExitPage();
    void TransferChanged();
    void TransferProgress(int written, int total);
    void TransferFinished();
    void ShowTransferError(const QString& message);
    void CloseTransferLink();
    void PaintBoxScreensPaint(QPainter& canvas);

    // One picture conversion with everything it needs copied from the
    // window, so that it can run off the GUI thread.
    struct TConversion {
        TScreen730 Screen;
        int Width = 0;
        int Height = 0;
        bool KeepAspect = true;
        TScreen730 Run(const PictureWorker::TDrawnPicture& picture) const;
    };
    std::optional<TConversion> PendingConversion() const;
    void ShowConversion(const TScreen730& converted);

    std::array<TWizardPage*, PageCount> FPages{};
    // Link events move the wizard only while page 12 is entered and not being left.
    bool FTransferPageActive = false;
    // The question about a running upload was answered (or is not to be asked).
    bool FCloseConfirmed = false;
    // The upload of this visit of page 12; it alone decides how it ended.
    std::unique_ptr<TUploadSession> FUploadSession;
    // The port of the last upload session, for the complete page.
    QString FUploadPort;
    // Every upload leaves its record.
    TWizardRecords FRecords;
    // The last failure was the gauge's model: the error page offers to change the type.
    bool FWrongGauge = false;
    QPixmap FHeaderPicture;

    TNoErasePanel* PanelSideBar = nullptr;
    TNotebookDB* NotebookSide = nullptr;
    QLabel* ImageWelcome = nullptr;
    TPaintBox* PaintBoxScreens = nullptr;
    QLabel* LabelWelcomeTitle = nullptr;
    QLabel* LabelTransfering = nullptr;
    QLabel* LabelComplete = nullptr;

    QRadioButton* RadioButtonSelectWelcomeScreen = nullptr;
    QRadioButton* RadioButtonImportWelcomeScreen = nullptr;
    QRadioButton* RadioButton730961 = nullptr;
    QRadioButton* RadioButton807 = nullptr;
    QLineEdit* EditFilenameOpen = nullptr;
    QRadioButton* RadioButtonWelcomeImport = nullptr;
    QRadioButton* RadioButtonWelcomeDisabled = nullptr;
    QPushButton* ButtonDesign = nullptr;
    QLineEdit* EditFilenameImport = nullptr;
    QRadioButton* RadioButtonMaintainAspectRatio = nullptr;
    QRadioButton* RadioButtonStretchGraphic = nullptr;
    QRadioButton* RadioButtonYesSave = nullptr;
    QRadioButton* RadioButtonNoSave = nullptr;
    QLineEdit* EditFilenameSave = nullptr;
    QTextBrowser* IpHtmlPanelMain = nullptr;
    QPlainTextEdit* MemoHTML = nullptr;
    QRadioButton* RadioButtonYesTransfer = nullptr;
    QRadioButton* RadioButtonNoTransfer = nullptr;
};
