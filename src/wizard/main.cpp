#include "InfoOptions.h"
#include "TAppError.h"
#include "TDemoGauge.h"
#include "TDialogs.h"
#include "TGuardedApplication.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"

#include <QIcon>
#include <memory>

namespace {

// "--demo [EMULATOR OPTIONS]" starts a gauge emulator to transfer to; any
// other command line is ignored.
std::unique_ptr<TDemoGauge> StartDemoGauge(const QStringList& arguments) {
    if (arguments.size() < 2 || arguments.at(1) != QLatin1String("--demo"))
        return nullptr;
    try {
        return std::make_unique<TDemoGauge>(QCoreApplication::applicationDirPath(),
                                            arguments.mid(2));
    } catch (const TAppError& error) {
        ShowErrorBox(nullptr, error.Message());
        return nullptr;
    }
}

} // namespace

const char* const Help = QT_TRANSLATE_NOOP(
    "Pelmora", "Usage: Pelmora [--demo [EMULATOR OPTIONS]]\n"
               "\n"
               "The wizard that puts a welcome screen into the gauge.\n"
               "\n"
               "  --demo      Start a gauge emulator on a pseudo-terminal and list it first\n"
               "              among the ports; the options after it go to the emulator\n"
               "              (see the manual page gauge-emulator(1)).\n"
               "  -h, --help  Show this help and exit.\n"
               "  --version   Show the version and exit.\n");

int main(int argc, char** argv) {
    if (AnswerInfoOption(argc, argv, "Pelmora", PELMORA_VERSION, Help))
        return 0;
    TGuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Pelmora"));
    // No display name: the window system would append it to every title
    // ("Software License — Pelmora"); message boxes take the name instead.
    // The desktop entry's name, so that docks and task bars show its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.ostrevan.Pelmora"));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/org.ostrevan.Pelmora.svg")));
    // Declared first so the gauge outlives the wizard's link.
    const std::unique_ptr<TDemoGauge> demoGauge = StartDemoGauge(application.arguments());
    TFormPelmora formPelmora;
    if (demoGauge)
        formPelmora.ExtraComPorts.append(demoGauge->Entry());
    TFormLicense formLicense;
    formPelmora.FormLicense = &formLicense;
    formPelmora.show();
    return application.exec();
}
