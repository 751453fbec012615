#include "TAppError.h"
#include "TDemoGauge.h"
#include "TDialogs.h"
#include "TGuardedApplication.h"
#include "UnitFormLicense.h"
#include "UnitFormPelmora.h"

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

int main(int argc, char** argv) {
    TGuardedApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Pelmora"));
    // No display name: the window system would append it to every title
    // ("Software License — Pelmora"); message boxes take the name instead.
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
