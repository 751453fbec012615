/*
 * Builds the main wizard window: a side panel whose notebook shows a picture on the welcome pages
 * and a live gauge-screen preview elsewhere, and a TWizard of numbered pages placed by absolute
 * geometry. The constructor's order matters: widgets are built first, handlers are then wired to
 * them (some found by object name), then state and remembered settings are filled in while Loading
 * holds back the change handlers. Next handlers pick the route by enabling or disabling later
 * pages (existing setup or new import, save or not, transfer or not), and some of them veto the
 * move by clearing allow. WelcomeScreen is the shared state: a setup file fills it,
 * LoadStandardScreen resets it, or a picture conversion run as background work replaces it; the
 * preview is repainted from it. Closing during an active upload asks before the link is closed.
 */
#include "UnitFormPelmora.h"

#include "BackgroundWork.h"
#include "BlankScreen.h"
#include "FocusFrame.h"
#include "GuardedCall.h"
#include "LcdPreview.h"
#include "PelmoraSettings.h"
#include "PictureWorker.h"
#include "SetupFile.h"
#include "StandardScreen.h"
#include "TAppError.h"
#include "TDialogs.h"
#include "TOpenPictureDialog.h"
#include "TPaintBox.h"
#include "TUploadSession.h"
#include "TWizard.h"
#include "UnitComPorts.h"
#include "UnitDither.h"
#include "UnitFormLicense.h"
#include "UnitNoErasePanel.h"
#include "UnitNotebookDB.h"
#include "UnitScreen730.h"
#include "UnitScreenTransfer730.h"
#include "WelcomePayload.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <memory>

#ifndef PELMORA_VERSION
// Without a build-supplied version the welcome title ends after the product name.
#define PELMORA_VERSION ""
#endif

namespace {

constexpr int ClientWidth = TWizard::ClientWidth;
constexpr int ClientHeight = TWizard::ClientHeight;
// The page area is the client width minus the wizard's side panel; every page layout below is
// measured against it.
constexpr int PageWidth = ClientWidth - TWizard::SideWidth;
// Left edge of options and file boxes; bold labels sit 16 pixels further left.
constexpr int ContentLeft = 40;
// Top of the first control on each interior page, below its header.
constexpr int ContentTop = 76;
// PreviewLeft and PreviewTop place the gauge-screen preview inside the side-panel image.
constexpr int PreviewLeft = 29;
constexpr int PreviewTop = 33;

QString SetupFilter() {
    return TFormPelmora::tr("Setup File (*.gsu);;All Files (*)");
}

// The substitution is inserted only while Tahoma has none, so repeated calls add nothing and an
// existing system substitution is left as it is.
QFont TahomaFont() {
    // Tahoma is rarely installed outside Windows; take a sans of similar width.
    if (QFont::substitutes(QStringLiteral("Tahoma")).isEmpty())
        QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("Liberation Sans"),
                                                              QStringLiteral("DejaVu Sans")});
    return QFont(QStringLiteral("Tahoma"), 8);
}

QFont BoldFont(QFont font) {
    font.setBold(true);
    return font;
}

// Only one button of the pair is set. The other unchecks through Qt's auto-exclusive radio
// buttons, since each pair shares the same page as parent.
void CheckPair(QRadioButton* first, QRadioButton* second, bool firstChecked) {
    (firstChecked ? first : second)->setChecked(true);
}

} // namespace

// The designer launch and the picture loader are held as callables; the code below calls them only
// through StartProgram and LoadPicture.
TFormPelmora::TFormPelmora(QWidget* parent) : QWidget(parent) {
    Q_INIT_RESOURCE(wizard);
    FHeaderPicture = QPixmap(QStringLiteral(":/wizard/header.png"));
    StartProgram = [this](const QString& program, const QStringList& arguments,
                          const QString& folder) { StartDesigner(program, arguments, folder); };
    LoadPicture = &PictureWorker::Draw;
    BuildWindow();
    // Connecting must come after building because handlers find buttons by object name. It must
    // also come before FormCreate, whose restored settings then fire the toggled handlers while
    // Loading is set.
    ConnectHandlers();
    FormCreate();
    // The welcome page's enter handler switches the side notebook to its picture page.
    KWizardWelcomeScreen->SetActivePage(PageNumber(WelcomePage));
}

TFormPelmora::~TFormPelmora() {
    // A designer still open may hold unsaved work: it outlives the wizard
    // (deleting its QProcess would kill it), and ignores the closed pipe.
    for (QProcess* designer : findChildren<QProcess*>(QString(), Qt::FindDirectChildrenOnly))
        if (designer->state() != QProcess::NotRunning) {
            // Drops every connection whose receiver is this form, so no handler of the form runs
            // for that process later.
            designer->disconnect(this);
            // With no parent the process is not deleted along with the form's children.
            designer->setParent(nullptr);
        }
}

void TFormPelmora::BuildWindow() {
    setObjectName(QStringLiteral("FormPelmora"));
    setWindowTitle(QStringLiteral("Pelmora"));
    // A fixed-size window with close and minimise buttons only, and no maximise.
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setFont(TahomaFont());
    // The whole layout uses absolute positions in this fixed client area.
    setFixedSize(ClientWidth, ClientHeight);
    KWizardWelcomeScreen = new TWizard(this);
    KWizardWelcomeScreen->setGeometry(0, 0, ClientWidth, ClientHeight);
    BuildSidePanel();
    BuildPages();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormPelmora::BuildSidePanel() {
    // The side panel stops above the wizard's button bar.
    const int height = ClientHeight - TWizard::ButtonBarHeight;
    PanelSideBar = new TNoErasePanel(KWizardWelcomeScreen);
    PanelSideBar->setObjectName(QStringLiteral("PanelSideBar"));
    PanelSideBar->setGeometry(0, 0, TWizard::SideWidth, height);
    NotebookSide = new TNotebookDB(PanelSideBar);
    NotebookSide->setObjectName(QStringLiteral("NotebookSide"));
    NotebookSide->setGeometry(PanelSideBar->rect());

    // The pages get their parent from addWidget. Index 0 (the picture) and index 1 (the preview)
    // are the indices the welcome page's enter and exit handlers switch between.
    auto* pageDefault = new QWidget;
    pageDefault->setObjectName(QStringLiteral("Default"));
    ImageWelcome = new QLabel(pageDefault);
    ImageWelcome->setObjectName(QStringLiteral("ImageWelcome"));
    ImageWelcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ImageWelcome->setPixmap(QPixmap(QStringLiteral(":/wizard/side.png")));
    ImageWelcome->setGeometry(PanelSideBar->rect());
    NotebookSide->addWidget(pageDefault);

    auto* pageScreens = new QWidget;
    pageScreens->setObjectName(QStringLiteral("Screens"));
    PaintBoxScreens = new TPaintBox(pageScreens);
    PaintBoxScreens->setObjectName(QStringLiteral("PaintBoxScreens"));
    PaintBoxScreens->setGeometry(PanelSideBar->rect());
    // Painting runs through PaintBoxScreensPaint, which composes the preview afresh on each paint.
    PaintBoxScreens->OnPaint = [this](QPainter& canvas) { PaintBoxScreensPaint(canvas); };
    auto* bevel = new QFrame(pageScreens);
    bevel->setObjectName(QStringLiteral("BevelSideBar"));
    bevel->setFrameShape(QFrame::VLine);
    bevel->setFrameShadow(QFrame::Sunken);
    // A 2-pixel sunken line along the right edge of the preview page.
    bevel->setGeometry(TWizard::SideWidth - 2, 0, 2, height);
    NotebookSide->addWidget(pageScreens);
}

TWizardPage* TFormPelmora::AddPage(int number, const QString& name, const QString& title,
                                   const QString& subtitle) {
    // Page 1 and the last page are welcome pages with no header; every other page is an interior
    // page.
    const bool welcome = number == 1 || number == PageCount;
    auto* page =
        new TWizardPage(welcome ? TWizardPage::Kind::Welcome : TWizardPage::Kind::Interior, name);
    KWizardWelcomeScreen->AddPage(page);
    // Welcome pages also get the call, with the empty title and subtitle they are added with.
    page->SetHeader(title, subtitle, FHeaderPicture);
    // Stores the page under its 1-based number; a number outside 1 to the size of FPages makes
    // at() throw std::out_of_range.
    FPages.at(size_t(number - 1)) = page;
    return page;
}

QLabel* TFormPelmora::AddBoldLabel(TWizardPage* page, const QString& name, const QString& text,
                                   int top) {
    auto* label = new QLabel(text, page);
    label->setObjectName(name);
    label->setFont(BoldFont(font()));
    label->setWordWrap(true);
    // The label starts 16 pixels left of the content, at x = 24, and runs PageWidth - 40 wide.
    label->setGeometry(ContentLeft - 16, top, PageWidth - ContentLeft, 28);
    return label;
}

QRadioButton* TFormPelmora::AddOption(TWizardPage* page, const QString& name, const QString& text,
                                      int top) {
    auto* option = new QRadioButton(text, page);
    option->setObjectName(name);
    option->setFont(BoldFont(font()));
    // As wide as its text: only the indicator and the text take clicks, so a
    // wider box would leave a dead strip that looks clickable.
    option->setGeometry(ContentLeft, top,
                        qMin(option->sizeHint().width(), PageWidth - ContentLeft - 8), 20);
    return option;
}

QLineEdit* TFormPelmora::AddFileBox(TWizardPage* page, const QString& editName,
                                    const QString& buttonName, int top) {
    auto* edit = new QLineEdit(page);
    edit->setObjectName(editName);
    // The edit stops 100 pixels short of the page edge; the Browse button starts at PageWidth -
    // 92, which leaves an 8-pixel gap.
    edit->setGeometry(ContentLeft, top, PageWidth - ContentLeft - 100, 23);
    // The Browse button is returned nowhere. ConnectHandlers finds it by buttonName to connect its
    // click.
    auto* browse = new QPushButton(tr("Browse"), page);
    browse->setObjectName(buttonName);
    browse->setGeometry(PageWidth - 92, top, 75, 23);
    return edit;
}

void TFormPelmora::BuildPages() {
    // AddPage adds pages to the wizard in call order, so these calls must run in page-number order
    // for the wizard's indices to match the numbers.
    BuildWelcomePages();
    BuildChoicePages();
    BuildFilePages();
    BuildTransferPages();
    // Pages are added in flow order; the complete page closes the list.
    auto* complete = PageNumber(PageCount);
    // The last page shows only Finish.
    complete->SetVisibleButtons(TWizardButton::Finish);
    LabelComplete = new QLabel(complete);
    LabelComplete->setObjectName(QStringLiteral("LabelComplete"));
    LabelComplete->setWordWrap(true);
    LabelComplete->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelComplete->setGeometry(24, 24, PageWidth - 48, 200);
}

void TFormPelmora::BuildWelcomePages() {
    // The welcome page has no header, so it is added with an empty title and subtitle.
    auto* welcome = AddPage(WelcomePage, QStringLiteral("KWizardWelcomePageWelcomeScreen"), {}, {});
    LabelWelcomeTitle = new QLabel(welcome);
    LabelWelcomeTitle->setObjectName(QStringLiteral("LabelWelcomeTitle"));
    QFont title = BoldFont(font());
    // The welcome title is the window's bold font enlarged to 12 points.
    title.setPointSize(12);
    LabelWelcomeTitle->setFont(title);
    LabelWelcomeTitle->setWordWrap(true);
    LabelWelcomeTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelWelcomeTitle->setGeometry(24, 24, PageWidth - 48, 48);
    auto* text = new QLabel(tr("This wizard will allow you to add a welcome screen to your gauge."),
                            welcome);
    text->setObjectName(QStringLiteral("LabelWelcomeText"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->setGeometry(24, 88, PageWidth - 48, 40);

    auto* details = AddPage(WelcomeDetailsPage, QStringLiteral("KWizardInteriorPageWelcomeDetails"),
                            tr("Welcome Screen Details"),
                            tr("Select whether you wish to transfer an existing welcome screen"));
    AddBoldLabel(details, QStringLiteral("LabelWelcomeDetails"),
                 tr("Select the option you wish to do"), ContentTop);
    RadioButtonSelectWelcomeScreen =
        AddOption(details, QStringLiteral("RadioButtonSelectWelcomeScreen"),
                  tr("Select an existing screen setup"), ContentTop + 32);
    RadioButtonImportWelcomeScreen =
        AddOption(details, QStringLiteral("RadioButtonImportWelcomeScreen"),
                  tr("Create a new screen setup"), ContentTop + 56);
}

void TFormPelmora::BuildChoicePages() {
    auto* gauge = AddPage(GaugeTypePage, QStringLiteral("KWizardInteriorPageGaugeType"),
                          tr("Select Gauge Type"),
                          tr("Select the gauge type for showing the welcome screen"));
    // Only the gauge-type page adds Help, which shows GaugeTypeHelp.
    gauge->SetVisibleButtons(gauge->VisibleButtons() | TWizardButton::Help);
    AddBoldLabel(gauge, QStringLiteral("LabelGaugeType"), tr("Select the gauge type:"), ContentTop);
    RadioButton730961 = AddOption(gauge, QStringLiteral("RadioButton730961"),
                                  tr("Ostrevan 730, 582 or 961 (128x64 pixels)"), ContentTop + 32);
    RadioButton807 = AddOption(gauge, QStringLiteral("RadioButton807"),
                               tr("Ostrevan 807 (128x128 pixels)"), ContentTop + 56);

    auto* previous = AddPage(
        SelectPreviousPage, QStringLiteral("KWizardInteriorPageSelectPrevious"),
        tr("Select Previous Screen Setup"), tr("Select a previously created welcome screen setup"));
    AddBoldLabel(previous, QStringLiteral("LabelSelectPrevious"), tr("Select the setup file"),
                 ContentTop);
    EditFilenameOpen = AddFileBox(previous, QStringLiteral("EditFilenameOpen"),
                                  QStringLiteral("ButtonBrowseOpen"), ContentTop + 32);

    auto* type =
        AddPage(WelcomeTypePage, QStringLiteral("KWizardInteriorPageWelcomeType"),
                tr("Select Welcome screen"), tr("Import a graphic or disable the welcome screen?"));
    AddBoldLabel(type, QStringLiteral("LabelWelcomeType"),
                 tr("Select custom welcome screen display option"), ContentTop);
    RadioButtonWelcomeImport = AddOption(type, QStringLiteral("RadioButtonWelcomeImport"),
                                         tr("Import a graphic"), ContentTop + 32);
    RadioButtonWelcomeDisabled = AddOption(type, QStringLiteral("RadioButtonWelcomeDisabled"),
                                           tr("Disabled"), ContentTop + 56);
    auto* separator = new QFrame(type);
    separator->setObjectName(QStringLiteral("BevelWelcomeType"));
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    separator->setGeometry(ContentLeft - 16, ContentTop + 92, PageWidth - ContentLeft, 2);
    QLabel* design =
        AddBoldLabel(type, QStringLiteral("LabelDesign"),
                     tr("To design a custom graphic using the Tessolin click the Design button"),
                     ContentTop + 104);
    // The label is narrowed by 100 pixels so it ends before the Design button to its right.
    design->setGeometry(ContentLeft - 16, ContentTop + 104, PageWidth - ContentLeft - 100, 32);
    ButtonDesign = new QPushButton(tr("Design"), type);
    ButtonDesign->setObjectName(QStringLiteral("ButtonDesign"));
    // Placed 4 pixels below the label's top, so the button lines up with the label's text.
    ButtonDesign->setGeometry(PageWidth - 92, ContentTop + 108, 75, 23);
}

void TFormPelmora::BuildFilePages() {
    auto* import =
        AddPage(ImportPage, QStringLiteral("KWizardInteriorPageImport"), tr("Import Graphic"),
                tr("Select the filename of the graphic file to import"));
    AddBoldLabel(import, QStringLiteral("LabelImport"), tr("Select the graphic to import"),
                 ContentTop);
    EditFilenameImport = AddFileBox(import, QStringLiteral("EditFilenameImport"),
                                    QStringLiteral("ButtonBrowseImport"), ContentTop + 32);

    auto* aspect =
        AddPage(AspectPage, QStringLiteral("KWizardInteriorPageAspect"), tr("Scaling Method"),
                tr("Select the method in which to scale the imported graphic"));
    AddBoldLabel(aspect, QStringLiteral("LabelAspect"), tr("Select Image Scaling Method"),
                 ContentTop);
    RadioButtonMaintainAspectRatio =
        AddOption(aspect, QStringLiteral("RadioButtonMaintainAspectRatio"),
                  tr("Maintain aspect ratio of original graphic"), ContentTop + 32);
    RadioButtonStretchGraphic =
        AddOption(aspect, QStringLiteral("RadioButtonStretchGraphic"),
                  tr("Stretch graphic to fit screen size"), ContentTop + 56);
    QString blank = BlankScreenWarning();
    // The warning's first letter is raised so it reads as a sentence on its own here.
    blank[0] = blank[0].toUpper();
    LabelBlankScreen = new QLabel(blank, aspect);
    LabelBlankScreen->setObjectName(QStringLiteral("LabelBlankScreen"));
    LabelBlankScreen->setWordWrap(true);
    LabelBlankScreen->setGeometry(ContentLeft, ContentTop + 88, PageWidth - ContentLeft - 8, 32);
    // Hidden until ShowConversion finds the converted screen blank.
    LabelBlankScreen->hide();

    auto* ask = AddPage(SaveSetupAskPage, QStringLiteral("KWizardInteriorPageSaveSetupAsk"),
                        tr("Save Setup"), tr("Save setup to a file?"));
    AddBoldLabel(ask, QStringLiteral("LabelSaveSetupAsk"),
                 tr("Do you wish to save the setup to a file?"), ContentTop);
    RadioButtonYesSave =
        AddOption(ask, QStringLiteral("RadioButtonYesSave"), tr("Yes"), ContentTop + 32);
    RadioButtonNoSave =
        AddOption(ask, QStringLiteral("RadioButtonNoSave"), tr("No"), ContentTop + 56);

    auto* save = AddPage(SaveSetupPage, QStringLiteral("KWizardInteriorPageSaveSetup"),
                         tr("Select Setup Filename"), tr("Select filename to give new setup"));
    AddBoldLabel(save, QStringLiteral("LabelSaveSetup"), tr("Select the filename to save setup to"),
                 ContentTop);
    EditFilenameSave = AddFileBox(save, QStringLiteral("EditFilenameSave"),
                                  QStringLiteral("ButtonBrowseSave"), ContentTop + 32);

    auto* terms = AddPage(TransferAskPage, QStringLiteral("KWizardInteriorPageTransferAsk"),
                          tr("Transfer Setup"), tr("Do you wish to transfer?"));
    AddBoldLabel(terms, QStringLiteral("LabelTransferAsk"),
                 tr("Please read the following before transfering to your gauge"), ContentTop - 10);
    IpHtmlPanelMain = new QTextBrowser(terms);
    IpHtmlPanelMain->setObjectName(QStringLiteral("IpHtmlPanelMain"));
    IpHtmlPanelMain->setGeometry(ContentLeft, ContentTop + 12, 335, 155);
    ShowFocusFrame(*IpHtmlPanelMain);
    // Link clicks only emit anchorClicked, which opens the licence dialog; the view itself never
    // navigates away from the terms.
    IpHtmlPanelMain->setOpenLinks(false);
    // Tab reaches the view and then its link; Enter on the link opens it.
    IpHtmlPanelMain->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                             Qt::LinksAccessibleByKeyboard);
    IpHtmlPanelMain->setFocusPolicy(Qt::StrongFocus);
    IpHtmlPanelMain->document()->setDocumentMargin(2);
    // HTML size 3 is a browser's medium (12 pt), so the document's size -2
    // reads like the window's own 8 pt text.
    IpHtmlPanelMain->setFont(QFont(font().family(), 12));
    // The hidden text box holds the terms' HTML source; FormCreate copies it into the view.
    MemoHTML = new QPlainTextEdit(terms);
    MemoHTML->setObjectName(QStringLiteral("MemoHTML"));
    MemoHTML->setPlainText(TermsDocument());
    MemoHTML->hide();
    RadioButtonYesTransfer = AddOption(terms, QStringLiteral("RadioButtonYesTransfer"),
                                       tr("Accept (Transfer to the gauge)"), ContentTop + 172);
    RadioButtonNoTransfer =
        AddOption(terms, QStringLiteral("RadioButtonNoTransfer"),
                  tr("Not Accept (Do not transfer to the gauge)"), ContentTop + 194);
}

void TFormPelmora::BuildTransferPages() {
    auto* port = AddPage(ComPortPage, QStringLiteral("KWizardInteriorPageComPort"),
                         tr("Setup Transfer"), tr("Select COM port"));
    AddBoldLabel(port, QStringLiteral("LabelComPort"),
                 tr("Select the COM port the gauge is connected to"), ContentTop);
    ComboBoxComPort = new QComboBox(port);
    ComboBoxComPort->setObjectName(QStringLiteral("ComboBoxComPort"));
    // Only listed ports can be chosen; no free text can be typed in.
    ComboBoxComPort->setEditable(false);
    ComboBoxComPort->setGeometry(ContentLeft, ContentTop + 32, 260, 23);
    LabelComPortState = new QLabel(port);
    LabelComPortState->setObjectName(QStringLiteral("LabelComPortState"));
    LabelComPortState->setWordWrap(true);
    LabelComPortState->setTextFormat(Qt::PlainText); // a program's name is no markup
    LabelComPortState->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelComPortState->setGeometry(ContentLeft, ContentTop + 64, PageWidth - ContentLeft - 24, 48);
    // After a clear the index is -1 and the state label goes empty through ComPortDetails.
    connect(ComboBoxComPort, &QComboBox::currentIndexChanged, LabelComPortState, [this](int index) {
        LabelComPortState->setText(ComPortDetails(ComboBoxComPort, index));
    });

    auto* transfering = AddPage(TransferingPage, QStringLiteral("KWizardInteriorPageTransfering"),
                                tr("Please Wait"), tr("Transfering Data to instrument"));
    // Next is disabled while the transfer page is shown; Back, Cancel and the rest keep their
    // enabled state.
    transfering->SetEnabledButtons(AllWizardButtons & ~TWizardButtons(TWizardButton::Next));
    LabelTransfering = AddBoldLabel(transfering, QStringLiteral("LabelTransfering"),
                                    tr("Please wait...."), ContentTop);
    ProgressBarTransfer = new QProgressBar(transfering);
    ProgressBarTransfer->setObjectName(QStringLiteral("ProgressBarTransfer"));
    ProgressBarTransfer->setTextVisible(false);
    ProgressBarTransfer->setValue(0);
    ProgressBarTransfer->setGeometry(ContentLeft, ContentTop + 32, PageWidth - ContentLeft - 24,
                                     18);
    // What the link is doing, so the page never seems to wait for nothing.
    LabelTransferStatus = new QLabel(transfering);
    LabelTransferStatus->setObjectName(QStringLiteral("LabelTransferStatus"));
    LabelTransferStatus->setWordWrap(true);
    LabelTransferStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelTransferStatus->setGeometry(ContentLeft, ContentTop + 64, PageWidth - ContentLeft - 24,
                                     48);

    auto* error = AddPage(ErrorPage, QStringLiteral("KWizardInteriorPageError"), tr("Error"),
                          tr("An error occured"));
    AddBoldLabel(error, QStringLiteral("LabelError"), tr("The following error occured"),
                 ContentTop);
    MemoError = new QPlainTextEdit(error);
    MemoError->setObjectName(QStringLiteral("MemoError"));
    MemoError->setReadOnly(true);
    ShowFocusFrame(*MemoError);
    MemoError->setGeometry(ContentLeft, ContentTop + 28, PageWidth - ContentLeft - 24, 120);
    AddBoldLabel(error, QStringLiteral("LabelErrorRetry"),
                 tr("Click \"< Back\" to retry or \"Next >\" to cancel"), ContentTop + 156);
    // A retry cannot cure a wrong gauge type: this leads back to where it is chosen.
    ButtonChangeGaugeType = new QPushButton(tr("Change gauge type"), error);
    ButtonChangeGaugeType->setObjectName(QStringLiteral("ButtonChangeGaugeType"));
    // With auto-default on, Enter presses the button while it has the focus.
    ButtonChangeGaugeType->setAutoDefault(true);
    ButtonChangeGaugeType->setGeometry(ContentLeft - 16, ContentTop + 190, 150, 23);

    AddPage(CompletePage, QStringLiteral("KWizardWelcomePageWelcomeScreenCreated"), {}, {});
}

void TFormPelmora::ConnectHandlers() {
    // The welcome page and the complete page share the side-panel enter and exit handlers.
    TWizardPage* const welcome = PageNumber(WelcomePage);
    TWizardPage* const complete = PageNumber(PageCount);
    for (TWizardPage* page : {welcome, complete}) {
        page->OnEnterPage = [this] { KWizardWelcomePageWelcomeScreenEnterPage(); };
        page->OnExitPage = [this] { KWizardWelcomePageWelcomeScreenExitPage(); };
    }
    PageNumber(WelcomeDetailsPage)->OnPage = [this] { KWizardInteriorPageWelcomeDetailsPage(); };
    PageNumber(WelcomeDetailsPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageWelcomeDetailsNextButtonClick(a);
    };
    PageNumber(GaugeTypePage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageGaugeTypeNextButtonClick(a);
    };
    PageNumber(GaugeTypePage)->OnHelpButtonClick = [this] {
        KWizardInteriorPageGaugeTypeHelpButtonClick();
    };
    PageNumber(SelectPreviousPage)->OnEnterPage = [this] {
        KWizardInteriorPageSelectPreviousEnterPage();
    };
    PageNumber(SelectPreviousPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageSelectPreviousNextButtonClick(a);
    };
    PageNumber(WelcomeTypePage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageWelcomeTypeNextButtonClick(a);
    };
    PageNumber(ImportPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageImportNextButtonClick(a);
    };
    PageNumber(AspectPage)->OnEnterPage = [this] { KWizardInteriorPageAspectEnterPage(); };
    PageNumber(AspectPage)->OnBackButtonClick = [this](bool& a) {
        KWizardInteriorPageAspectBackButtonClick(a);
    };
    PageNumber(SaveSetupAskPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageSaveSetupAskNextButtonClick(a);
    };
    PageNumber(SaveSetupPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageSaveSetupNextButtonClick(a);
    };
    PageNumber(TransferAskPage)->OnNextButtonClick = [this](bool& a) {
        KWizardInteriorPageTransferAskNextButtonClick(a);
    };
    PageNumber(ErrorPage)->OnEnterPage = [this] { KWizardInteriorPageErrorEnterPage(); };
    // This replaces the enter handler the loop set for the complete page. That is why the
    // side-panel switch is called again here before the outcome text is refreshed.
    complete->OnEnterPage = [this] {
        KWizardWelcomePageWelcomeScreenEnterPage();
        KWizardWelcomePageWelcomeScreenCreatedEnterPage();
    };
    complete->OnFinishButtonClick = [this] {
        KWizardWelcomePageWelcomeScreenCreatedFinishButtonClick();
    };
    KWizardWelcomeScreen->OnCancelButtonClick = [this] { KWizardWelcomeScreenCancelButtonClick(); };

    // Connects the named button's click to a member handler and runs it through Guarded, like
    // every handler wired below.
    const auto click = [this](const char* name, void (TFormPelmora::*handler)()) {
        auto* button = findChild<QPushButton*>(QLatin1String(name));
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    click("ButtonBrowseOpen", &TFormPelmora::ButtonBrowseOpenClick);
    click("ButtonBrowseImport", &TFormPelmora::ButtonBrowseImportClick);
    click("ButtonBrowseSave", &TFormPelmora::ButtonBrowseSaveClick);
    click("ButtonDesign", &TFormPelmora::ButtonDesignClick);
    click("ButtonChangeGaugeType", &TFormPelmora::ButtonChangeGaugeTypeClick);
    // The preview is rebuilt on every page switch and every gauge-type change.
    connect(KWizardWelcomeScreen, &TWizard::PageChanged, this, &TFormPelmora::PaintScreens);
    // toggled fires both on checking and on unchecking, so choosing either gauge type repaints the
    // preview through this one connection.
    connect(RadioButton730961, &QRadioButton::toggled, this, &TFormPelmora::PaintScreens);
    connect(IpHtmlPanelMain, &QTextBrowser::anchorClicked, this,
            [this] { Guarded([this] { IpHtmlPanelMainHotClick(); }); });
    ConnectOptionHandlers();
    ConnectTransferHandlers();
}

void TFormPelmora::ConnectOptionHandlers() {
    // A click on the option already checked changes nothing and runs nothing.
    const auto onChecked = [this](QRadioButton* option, void (TFormPelmora::*handler)()) {
        connect(option, &QRadioButton::toggled, this, [this, handler](bool checked) {
            // toggled also fires for the button being unchecked; only the checked one runs the
            // handler, so switching within a pair runs it once.
            if (checked)
                Guarded([this, handler] { (this->*handler)(); });
        });
    };
    for (QRadioButton* option :
         {RadioButtonSelectWelcomeScreen, RadioButtonImportWelcomeScreen, RadioButton730961,
          RadioButton807, RadioButtonWelcomeImport, RadioButtonWelcomeDisabled, RadioButtonYesSave,
          RadioButtonNoSave, RadioButtonYesTransfer, RadioButtonNoTransfer})
        onChecked(option, &TFormPelmora::ItemChange);
    // Both scaling options share one handler, which reads the aspect option itself.
    onChecked(RadioButtonMaintainAspectRatio, &TFormPelmora::RadioButtonMaintainAspectRatioClick);
    onChecked(RadioButtonStretchGraphic, &TFormPelmora::RadioButtonMaintainAspectRatioClick);
    for (QLineEdit* edit : {EditFilenameOpen, EditFilenameImport, EditFilenameSave})
        connect(edit, &QLineEdit::textChanged, this, [this] { Guarded([this] { ItemChange(); }); });
    connect(ComboBoxComPort, &QComboBox::currentTextChanged, this,
            [this] { Guarded([this] { ItemChange(); }); });
}

void TFormPelmora::FormCreate() {
    LabelWelcomeTitle->setText(
        tr("Welcome to the Pelmora %1").arg(QStringLiteral(PELMORA_VERSION)));
    // The imported picture starts empty and the screen starts as a default TScreen730.
    ImportedPicture = std::make_unique<PictureWorker::TDrawnPicture>();
    WelcomeScreen = std::make_unique<TScreen730>();
    AppFolder = QCoreApplication::applicationDirPath();
    // The trailing slash lets ButtonDesignClick append the program name directly.
    if (!AppFolder.endsWith(QLatin1Char('/')))
        AppFolder += QLatin1Char('/');
    // Both cover every pixel they own; nothing behind them needs painting.
    PanelSideBar->setAttribute(Qt::WA_OpaquePaintEvent);
    NotebookSide->setAttribute(Qt::WA_OpaquePaintEvent);
    // Settings are restored under Loading, so toggled and textChanged handlers skip their work and
    // write nothing back.
    LoadSettings();
    // With no upload session yet, the complete page's text starts as nothing transferred.
    KWizardWelcomePageWelcomeScreenCreatedEnterPage();
    // Text after the closing tags would become a last line in the view's
    // base font and push the last list item out of line.
    IpHtmlPanelMain->setHtml(MemoHTML->toPlainText().trimmed());
}

void TFormPelmora::Guarded(const std::function<void()>& handler) {
    GuardedCall(this, handler);
}

int TFormPelmora::ActivePageNumber() const {
    // IndexOf is 0-based, so the +1 gives the same 1-based numbering AddPage uses.
    return KWizardWelcomeScreen->IndexOf(KWizardWelcomeScreen->ActivePage()) + 1;
}

// All three follow the gauge-type option.
int TFormPelmora::GaugeType() const {
    // 0 is the 730, 582 or 961 option and 1 is the 807 option; the same values are stored in
    // settings and setup files.
    return RadioButton730961->isChecked() ? 0 : 1;
}

int TFormPelmora::ScreenHeight() const {
    return SetupFile::ScreenHeight(GaugeType());
}

int TFormPelmora::ScreenPageCount() const {
    return WelcomePayload::PageCount(ScreenHeight());
}

void TFormPelmora::SetPagesEnabled(std::initializer_list<int> numbers, bool enabled) {
    for (int number : numbers)
        PageNumber(number)->SetEnabled(enabled);
}

QString TFormPelmora::StopUploadQuestion() const {
    // An empty result means no question is needed: another page is showing, there is no transfer
    // object, or its link is closed.
    if (ActivePageNumber() != TransferingPage || !TessolinTransfer || !TessolinTransfer->LinkOpen())
        return QString();
    const QString port = TessolinTransfer->PortName();
    // A finished session needs no question either.
    if (FUploadSession && FUploadSession->Finished())
        return QString();
    // Whole sentences each, so that every language can order its words.
    QString question;
    // Before the gauge is identified there is no model name to show yet.
    if (!FUploadSession || !FUploadSession->Identified()) {
        question =
            tr("Stop the upload to the gauge on %1 (looking for the gauge) and exit?").arg(port);
    } else if (FUploadSession->State() == TUploadSession::TState::Verifying) {
        question = tr("Stop the upload to the %1 on %2 (reading its pages back) and exit?")
                       .arg(FUploadSession->Model().trimmed(), port);
    } else {
        // The maximum is kept at least 1 so the division cannot be by zero, and the value is
        // clamped into range. For example, value 30 of maximum 120 gives 30 * 100 / 120 = 25
        // percent.
        const int maximum = qMax(1, ProgressBarTransfer->maximum());
        const int done = qBound(0, ProgressBarTransfer->value(), maximum) * 100 / maximum;
        question = tr("Stop the upload to the %1 on %2 (%3% done) and exit?")
                       .arg(FUploadSession->Model().trimmed(), port)
                       .arg(done);
    }
    return question + QStringLiteral("\n\n") +
           tr("The gauge keeps what was written so far: its welcome screen may be incomplete "
              "until you upload again.");
}

namespace {

// Yes ends the upload and the wizard; No (the default) goes on.
bool ConfirmStopUpload(QWidget* parent, const QString& question) {
    // No is the default button, so Enter keeps the upload going.
    return TDialogs::Current().Message(parent, TDialogs::Kind::Confirmation, question,
                                       QMessageBox::Yes | QMessageBox::No,
                                       QMessageBox::No) == QMessageBox::Yes;
}

} // namespace

void TFormPelmora::CloseWithoutQuestion() {
    // Lets the next closeEvent pass without asking; closeEvent resets the flag.
    FCloseConfirmed = true;
    close();
}

// The close box and Alt+F4 during an upload would otherwise leave the gauge
// half written without a word.
void TFormPelmora::closeEvent(QCloseEvent* event) {
    const QString question = StopUploadQuestion();
    // The close is ignored only when there is a question, it was not confirmed before, and the
    // answer is not Yes.
    if (!FCloseConfirmed && !question.isEmpty() && !ConfirmStopUpload(this, question)) {
        event->ignore();
        return;
    }
    // Cleared so that any later close asks again.
    FCloseConfirmed = false;
    // Runs on every accepted close, whether or not an upload was active.
    CloseTransferLink(); // the link's own close: end byte, port released
    event->accept();
}

// ---- Side panel and previews ----

void TFormPelmora::PaintScreens() {
    // Only schedules a repaint; the preview image is built in the paint handler.
    PaintBoxScreens->update();
}

QImage TFormPelmora::ComposeScreens() const {
    // A fresh white image the size of the paint box, built on each paint; only the LCD preview is
    // drawn on it.
    QImage bitmap(PaintBoxScreens->size(), QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    DrawLcdPreview(*WelcomeScreen, PreviewLeft, PreviewTop, bitmap);
    return bitmap;
}

void TFormPelmora::PaintBoxScreensPaint(QPainter& canvas) {
    canvas.drawImage(0, 0, ComposeScreens());
}

void TFormPelmora::DrawLcdPreview(const TScreen730& screen, int x, int y, QImage& target) const {
    QPainter painter(&target);
    // The screen is rendered at the current gauge type's size, so a change of gauge type changes
    // the preview size.
    painter.drawImage(x, y, LcdPreview::Render(screen, QSize(ScreenWidth(), ScreenHeight())));
}

void TFormPelmora::LoadStandardScreen() {
    // Until the gauge type is left the screen still has its first 16x16
    // size, and the picture would be cut to its corner.
    WelcomeScreen->SetSize(ScreenWidth(), ScreenHeight());
    SetStandardScreen(*WelcomeScreen, ScreenWidth(), ScreenHeight());
}

// ---- Setup file and settings ----

void TFormPelmora::LoadSettings() {
    Loading = true;
    // The guard clears Loading on every exit from this method, an exception included.
    const auto clearLoading = qScopeGuard([this] { Loading = false; });
    const TRememberedSettings s = TRememberedSettings::Load();
    CheckPair(RadioButtonSelectWelcomeScreen, RadioButtonImportWelcomeScreen, s.OpenExisting);
    EditFilenameOpen->setText(s.FilenameOpen);
    CheckPair(RadioButtonWelcomeImport, RadioButtonWelcomeDisabled, s.ImportGraphic);
    // A stored gauge type other than 0 or 1 falls back to the 730 option.
    if (s.GaugeType == 0 || s.GaugeType == 1)
        CheckPair(RadioButton730961, RadioButton807, s.GaugeType == 0);
    else
        RadioButton730961->setChecked(true);
    EditFilenameImport->setText(s.FilenameImport);
    CheckPair(RadioButtonMaintainAspectRatio, RadioButtonStretchGraphic, s.AspectRatio);
    CheckPair(RadioButtonYesSave, RadioButtonNoSave, s.SaveSetup);
    EditFilenameSave->setText(s.FilenameSave);
    CheckPair(RadioButtonYesTransfer, RadioButtonNoTransfer, s.TransferSetup);
}

void TFormPelmora::SaveSettings() {
    // While loading, the controls are only half restored, so writing them now would overwrite the
    // stored values.
    if (Loading)
        return;
    TRememberedSettings s;
    s.OpenExisting = RadioButtonSelectWelcomeScreen->isChecked();
    s.FilenameOpen = EditFilenameOpen->text();
    s.ImportGraphic = RadioButtonWelcomeImport->isChecked();
    s.GaugeType = GaugeType();
    s.FilenameImport = EditFilenameImport->text();
    s.AspectRatio = RadioButtonMaintainAspectRatio->isChecked();
    s.SaveSetup = RadioButtonYesSave->isChecked();
    s.FilenameSave = EditFilenameSave->text();
    s.TransferSetup = RadioButtonYesTransfer->isChecked();
    s.Save();
}

bool TFormPelmora::FileLocated(const QString& fileName, bool& allow) {
    // An existing file returns true and leaves allow untouched.
    if (QFileInfo::exists(fileName))
        return true;
    TDialogs::Current().Message(this, TDialogs::Kind::Error, tr("Unable to locate file"),
                                QMessageBox::Ok);
    // Clearing allow vetoes the page move after the error message.
    allow = false;
    return false;
}

void TFormPelmora::LoadSetupFile(bool& allow) {
    const QString fileName = EditFilenameOpen->text();
    if (!FileLocated(fileName, allow))
        return;
    bool enabled = true;
    int gaugeType = 0;
    // Changes nothing unless the whole file is valid; the screen takes the file's size.
    ::LoadSetupFile(fileName, enabled, gaugeType, *WelcomeScreen);
    WelcomeEnabled = enabled;
    // The 807 comes first in this call, so any non-zero gauge type from the file checks it. The
    // toggle then repaints the preview and runs ItemChange.
    CheckPair(RadioButton807, RadioButton730961, gaugeType != 0);
    // Records which setup file was used for this run.
    FRecords.SetupFile = fileName;
}

void TFormPelmora::SaveSetupFile(bool& allow) {
    const QString fileName = EditFilenameSave->text();
    // Anything other than Yes, including closing the message, vetoes the move and writes nothing.
    if (QFileInfo::exists(fileName) &&
        TDialogs::Current().Message(this, TDialogs::Kind::Warning, tr("Overwrite existing file?"),
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) != QMessageBox::Yes) {
        allow = false;
        return;
    }
    ::SaveSetupFile(fileName, WelcomeEnabled, GaugeType(), *WelcomeScreen);
    // Records the saved file for this run.
    FRecords.SetupFile = fileName;
}

// ---- Page handlers ----

void TFormPelmora::KWizardWelcomePageWelcomeScreenEnterPage() {
    // Index 0 is the side picture and index 1 the preview page.
    NotebookSide->setCurrentIndex(0);
}

void TFormPelmora::KWizardWelcomePageWelcomeScreenExitPage() {
    NotebookSide->setCurrentIndex(1);
}

void TFormPelmora::KWizardInteriorPageWelcomeDetailsPage() {
    // Each time this page shows, the screen goes back to the standard one.
    LoadStandardScreen();
}

void TFormPelmora::KWizardInteriorPageWelcomeDetailsNextButtonClick(bool&) {
    if (RadioButtonSelectWelcomeScreen->isChecked()) {
        // Existing-setup route: the setup file's page and then the terms page; the file supplies
        // the gauge type and screen, so the gauge, import, scaling and save pages are skipped.
        SetPagesEnabled({SelectPreviousPage, TransferAskPage}, true);
        SetPagesEnabled({GaugeTypePage, WelcomeTypePage, ImportPage, AspectPage, SaveSetupAskPage,
                         SaveSetupPage},
                        false);
    } else {
        // New-setup route. The import and scaling pages are left to the welcome-type page's Next,
        // and the save and terms pages to the save-ask page's Next.
        SetPagesEnabled({GaugeTypePage, WelcomeTypePage, SaveSetupAskPage}, true);
        SetPagesEnabled({SelectPreviousPage}, false);
    }
}

void TFormPelmora::KWizardInteriorPageGaugeTypeNextButtonClick(bool&) {
    // Sizes the screen for the chosen gauge before the picture is loaded and converted at that
    // size.
    WelcomeScreen->SetSize(ScreenWidth(), ScreenHeight());
}

QString TFormPelmora::GaugeTypeHelp() {
    return tr(
        "How to tell the gauge types apart:\n\n"
        "The model number is printed on the label of the gauge: 730, 582, 961 or 807.\n\n"
        "The 730, 582 and 961 have a wide display of 128x64 pixels, twice as wide as it is high. "
        "The 807 has a square display of 128x128 pixels.\n\n"
        "If the gauge on the cable is not of the type chosen here, the upload stops before "
        "anything is written and says which model it found.");
}

void TFormPelmora::KWizardInteriorPageGaugeTypeHelpButtonClick() {
    TDialogs::Current().Message(this, TDialogs::Kind::Information, GaugeTypeHelp(),
                                QMessageBox::Ok);
}

void TFormPelmora::KWizardInteriorPageSelectPreviousEnterPage() {
    // The preview shows the standard screen until a setup file is loaded on Next.
    LoadStandardScreen();
    PaintScreens();
}

void TFormPelmora::KWizardInteriorPageSelectPreviousNextButtonClick(bool& allow) {
    LoadSetupFile(allow);
    // A missing file has cleared allow; the screen and preview stay as they were.
    if (!allow)
        return;
    // A setup with the welcome screen disabled is previewed as the standard screen.
    if (!WelcomeEnabled)
        LoadStandardScreen();
    PaintScreens();
}

void TFormPelmora::KWizardInteriorPageWelcomeTypeNextButtonClick(bool&) {
    WelcomeEnabled = RadioButtonWelcomeImport->isChecked();
    // The import and scaling pages are part of the walk only when a graphic is imported.
    SetPagesEnabled({ImportPage, AspectPage}, WelcomeEnabled);
    if (!WelcomeEnabled) {
        LoadStandardScreen();
        PaintScreens();
    }
}

void TFormPelmora::KWizardInteriorPageImportNextButtonClick(bool& allow) {
    // FileLocated clears allow when the picture file does not exist, which keeps the wizard on
    // this page.
    FileLocated(EditFilenameImport->text(), allow);
}

void TFormPelmora::KWizardInteriorPageAspectEnterPage() {
    // A picture that cannot be read stops the move here, before page 7 shows.
    // Loading and converting run as one piece of background work, so a
    // cancel or a failure in either leaves picture and screen as they were.
    const QString fileName = EditFilenameImport->text();
    PictureWorker::TDrawnPicture picture;
    // The results are kept in locals and moved into the members only after Run returns, so the
    // work never writes the form's state directly.
    std::optional<TScreen730> converted;
    // Read here on the GUI thread, before the work starts; during Loading it is nullopt and only
    // the picture is loaded.
    const std::optional<TConversion> conversion = PendingConversion();
    const QSize screen(ScreenWidth(), ScreenHeight());
    BackgroundWork::Run(this, tr("Loading the picture..."), [&] {
        // Asks for canvases drawn at the current screen size, which TConversion::Run checks before
        // converting.
        picture = LoadPicture(fileName, PictureWorker::ConversionRequests(screen));
        if (conversion)
            converted = conversion->Run(picture);
    });
    *ImportedPicture = std::move(picture);
    if (converted)
        ShowConversion(*converted);
}

void TFormPelmora::RadioButtonMaintainAspectRatioClick() {
    if (Loading)
        return;
    // Dereferencing is sound here, since PendingConversion returns nullopt only while Loading is
    // set, and that case has already returned.
    const TConversion conversion = *PendingConversion();
    std::optional<TScreen730> converted;
    BackgroundWork::Run(this, tr("Converting the picture..."),
                        [&] { converted = conversion.Run(*ImportedPicture); });
    // The work always sets converted, since TConversion::Run returns a screen in every case.
    ShowConversion(*converted);
}

// Taken from the controls on the GUI thread; the worker then touches no widget.
std::optional<TFormPelmora::TConversion> TFormPelmora::PendingConversion() const {
    if (Loading)
        return std::nullopt;
    TConversion conversion;
    // The conversion takes a copy of the screen, so the work reads no member of the form.
    conversion.Screen.Assign(*WelcomeScreen);
    conversion.Width = ScreenWidth();
    conversion.Height = ScreenHeight();
    conversion.KeepAspect = RadioButtonMaintainAspectRatio->isChecked();
    return conversion;
}

TScreen730 TFormPelmora::TConversion::Run(const PictureWorker::TDrawnPicture& picture) const {
    TScreen730 result;
    result.Assign(Screen);
    // Drawn at this screen's size when the picture was imported.
    const size_t index = KeepAspect ? 0 : 1;
    if (picture.Canvases.size() > index && picture.Canvases[index].size() == QSize(Width, Height))
        PictureWorker::ConvertDrawnPicture(picture, index, KeepAspect, result);
    return result;
}

void TFormPelmora::ShowConversion(const TScreen730& converted) {
    // Assign copies the Modified flag too, so it is saved before and put back after.
    const bool modified = WelcomeScreen->Modified;
    WelcomeScreen->Assign(converted);
    WelcomeScreen->Modified = modified;
    // The warning shows whenever the conversion leaves the screen blank.
    LabelBlankScreen->setVisible(ScreenIsBlank(*WelcomeScreen));
    PaintScreens();
    // Stores the controls, among them the scaling option just chosen.
    SaveSettings();
}

void TFormPelmora::KWizardInteriorPageAspectBackButtonClick(bool&) {
    // Going back to the import page drops the converted picture from the screen and the preview.
    LoadStandardScreen();
    PaintScreens();
}

void TFormPelmora::KWizardInteriorPageSaveSetupAskNextButtonClick(bool&) {
    if (RadioButtonYesSave->isChecked()) {
        // With Yes, both the file-name page and the terms page follow.
        SetPagesEnabled({SaveSetupPage, TransferAskPage}, true);
    } else {
        SetPagesEnabled({TransferAskPage}, true);
        // With No, the file-name page is skipped but the terms page still follows.
        SetPagesEnabled({SaveSetupPage}, false);
    }
}

void TFormPelmora::KWizardInteriorPageSaveSetupNextButtonClick(bool& allow) {
    SaveSetupFile(allow);
}

void TFormPelmora::KWizardInteriorPageTransferAskNextButtonClick(bool&) {
    // Not accepting skips all three transfer pages, so Next goes straight on to the complete page.
    SetPagesEnabled({ComPortPage, TransferingPage, ErrorPage}, RadioButtonYesTransfer->isChecked());
}

void TFormPelmora::KWizardInteriorPageErrorEnterPage() {
    // An existing setup brings its gauge type with it: another setup is the change.
    ButtonChangeGaugeType->setText(RadioButtonSelectWelcomeScreen->isChecked()
                                       ? tr("Choose another setup")
                                       : tr("Change gauge type"));
}

void TFormPelmora::ButtonChangeGaugeTypeClick() {
    // The same Enabled flags as Next on page 2 sets, so the walk on from
    // there is the normal one.
    bool allow = true;
    // Resets the route the same way Next on the details page does; that handler ignores allow.
    KWizardInteriorPageWelcomeDetailsNextButtonClick(allow);
    // An existing setup goes back to the setup-file page; a new one goes back to the gauge-type
    // page.
    KWizardWelcomeScreen->SetActivePage(PageNumber(
        RadioButtonSelectWelcomeScreen->isChecked() ? SelectPreviousPage : GaugeTypePage));
}

void TFormPelmora::IpHtmlPanelMainHotClick() {
    // While FormLicense is null the link opens nothing.
    if (FormLicense)
        FormLicense->exec();
}

TFormPelmora::TOutcome TFormPelmora::Outcome() const {
    // Without an upload session nothing was attempted.
    if (!FUploadSession)
        return TOutcome::NothingTransferred;
    switch (FUploadSession->Result()) {
    case TUploadSession::TResult::Verified:
        return TOutcome::Verified;
    case TUploadSession::TResult::Unverified:
        return TOutcome::Unverified;
    default:
        // Declined after a failed try, or left before the gauge answered.
        return FUploadSession->WriteStarted() ? TOutcome::Failed : TOutcome::NothingTransferred;
    }
}

QString TFormPelmora::OutcomeText() const {
    const QString model = FUploadSession ? FUploadSession->Model().trimmed() : QString();
    switch (Outcome()) {
    case TOutcome::Verified:
        return tr("The welcome screen was uploaded to the %1 on %2 and verified.")
            .arg(model, FUploadPort);
    case TOutcome::Unverified:
        // The session's message is added as a sentence ending in a full stop, after the reason the
        // upload was not verified.
        return tr("The welcome screen was uploaded to the %1 on %2 but not verified.")
                   .arg(model, FUploadPort) +
               QLatin1Char(' ') + WithFullStop(FUploadSession->Message());
    case TOutcome::Failed:
        return tr("The upload to the %1 on %2 did not succeed: the welcome screen of the gauge may "
                  "be incomplete "
                  "until you upload again.")
            .arg(model, FUploadPort);
    case TOutcome::NothingTransferred:
        break;
    }
    // Falls through from the NothingTransferred case to the shared text below.
    return tr("Nothing was transferred to the gauge.");
}

void TFormPelmora::KWizardWelcomePageWelcomeScreenCreatedEnterPage() {
    // The outcome is rebuilt each time the page is entered, so it reports the latest session.
    LabelComplete->setText(tr("The wizard is complete.") + QStringLiteral("\n\n") + OutcomeText() +
                           QStringLiteral("\n\n") + tr("Click Finish to exit the software."));
}

void TFormPelmora::KWizardWelcomePageWelcomeScreenCreatedFinishButtonClick() {
    // Goes through closeEvent, which asks first when an upload is still active.
    close();
}

void TFormPelmora::KWizardWelcomeScreenCancelButtonClick() {
    const QString question = StopUploadQuestion();
    // During an active upload only the stop question is asked. Yes closes without asking again in
    // closeEvent, and No stays on the page.
    if (!question.isEmpty()) {
        if (ConfirmStopUpload(this, question))
            CloseWithoutQuestion();
        return;
    }
    // Otherwise the plain exit question; No is the default.
    if (TDialogs::Current().Message(this, TDialogs::Kind::Confirmation, tr("Exit Software?"),
                                    QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::No) == QMessageBox::Yes)
        close();
}

void TFormPelmora::FocusAfterBrowse(const QString& chosen) {
    // With a file chosen Enter goes on with Next; after Cancel it stays on
    // Browse, shown, so that Enter does not reopen the dialog unseen.
    if (!chosen.isEmpty())
        KWizardWelcomeScreen->FocusDefaultButton();
    else if (auto* browse = qobject_cast<QPushButton*>(focusWidget()))
        KWizardWelcomeScreen->ShowFocus(browse);
}

void TFormPelmora::ButtonBrowseOpenClick() {
    const QString fileName = TDialogs::Current().OpenFileName(this, tr("Select setup filename"),
                                                              QString(), SetupFilter());
    // A cancelled dialog returns an empty name and leaves the edit as it was.
    if (!fileName.isEmpty())
        EditFilenameOpen->setText(fileName);
    FocusAfterBrowse(fileName);
}

void TFormPelmora::ButtonBrowseImportClick() {
    const QString fileName = TDialogs::Current().OpenPictureName(
        this, tr("Import Graphic"), QString(), TOpenPictureDialog::ValidGraphicsFilter());
    if (!fileName.isEmpty())
        EditFilenameImport->setText(fileName);
    FocusAfterBrowse(fileName);
}

void TFormPelmora::ButtonBrowseSaveClick() {
    const QString fileName = TDialogs::Current().SaveFileName(
        this, tr("Select filename to save to"), QString(), SetupFilter(), QStringLiteral("gsu"));
    if (!fileName.isEmpty())
        EditFilenameSave->setText(fileName);
    FocusAfterBrowse(fileName);
}

QString TFormPelmora::DesignerProgramName() {
#ifdef Q_OS_WIN
    return QStringLiteral("Tessolin.exe");
#else
    return QStringLiteral("Tessolin");
#endif
}

void TFormPelmora::ButtonDesignClick() {
    // Started in the home folder, not ours: nothing of it should land in /usr/bin.
    StartProgram(AppFolder + DesignerProgramName(),
                 {QStringLiteral("--print-saved"), QString::number(ScreenWidth()),
                  QString::number(ScreenHeight())},
                 QDir::homePath());
}

void TFormPelmora::StartDesigner(const QString& program, const QStringList& arguments,
                                 const QString& folder) {
    // The form is the parent, so the destructor can find a still-running designer among its
    // children.
    auto* designer = new QProcess(this);
    designer->setWorkingDirectory(folder);
    // Standard error is thrown away, so only standard output is read.
    designer->setStandardErrorFile(QProcess::nullDevice());
    // Shared so the output lambda and the finished lambda see the same buffers after this method
    // returns.
    auto saved = std::make_shared<QString>();
    auto pending = std::make_shared<QByteArray>();
    // Read as it comes, so the pipe never fills; only the last whole line counts.
    connect(designer, &QProcess::readyReadStandardOutput, this, [designer, saved, pending] {
        *pending += designer->readAllStandardOutput();
        // Example: pending "a\nb\nc" gives end at the second newline, lines "a\nb" and saved "b",
        // while "c" stays pending for the next read.
        const qsizetype end = pending->lastIndexOf('\n');
        if (end < 0)
            return;
        const QByteArray lines = pending->left(end);
        *saved = QFile::decodeName(lines.mid(lines.lastIndexOf('\n') + 1));
        pending->remove(0, end + 1);
    });
    connect(designer, &QProcess::finished, this, [this, designer, saved] {
        // Deleted later rather than now, since the signal is still being delivered from this
        // process.
        designer->deleteLater();
        // Only a non-empty last line is passed on; DesignSaved checks that it names a file.
        if (!saved->isEmpty())
            DesignSaved(*saved);
    });
    // A designer that cannot start leaves the wizard as it is.
    connect(designer, &QProcess::errorOccurred, this, [designer](QProcess::ProcessError error) {
        // After a failure to start Qt emits no finished, so the process is deleted here; other
        // errors leave that to the finished handler.
        if (error == QProcess::FailedToStart)
            designer->deleteLater();
    });
    designer->start(program, arguments);
}

void TFormPelmora::DesignSaved(const QString& fileName) {
    // A line that names no existing file is ignored.
    if (!QFileInfo(fileName).isFile())
        return;
    // Checking the import option and filling in the path runs the same handlers as choosing them
    // by hand.
    RadioButtonWelcomeImport->setChecked(true);
    EditFilenameImport->setText(fileName);
}

void TFormPelmora::ItemChange() {
    // Before the port list is filled there is no choice to remember; writing
    // the empty entry would lose the port remembered from the last run.
    if (Loading || ComboBoxComPort->currentIndex() < 0)
        return;
    // The entry is stored as a number or a device name, depending on the platform's port naming.
    RememberComPort(ComboBoxComPort->currentText());
}

QString TFormPelmora::TermsDocument() {
    // The link's href goes nowhere: openLinks is off, so a click only emits anchorClicked, and the
    // whole document is one translatable string.
    return tr(
        "<html>\n<body>\n<font face=\"Tahoma\" size=\"-2\">\n"
        "<p>Please read the points below and confirm that you agree to them and to the "
        "<a href=\"license\">software license</a> by choosing Accept.</p>\n"
        "<ol>\n"
        "<li>Transferring replaces the welcome screen your gauge shows when it is switched on. "
        "Measurements and stored readings are not changed.</li>\n"
        "<li>Keep the gauge switched on and connected until the transfer has finished; "
        "an interrupted transfer can simply be repeated.</li>\n"
        "<li>You have the right to use the picture you transfer.</li>\n"
        "</ol>\n</font>\n</body>\n</html>");
}
