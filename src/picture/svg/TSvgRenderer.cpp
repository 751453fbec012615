/*
 * Keeps one renderer for the whole process in an atomic pointer. A renderer linked into the
 * program installs itself at start; otherwise InstallModule loads the module from a folder,
 * resolves its exported entry function and installs what that returns. Once any renderer is in
 * place, a later InstallModule call returns at once without loading anything.
 */
#include "TSvgRenderer.h"

#include "TAppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <atomic>

namespace {
std::atomic<const TSvgRenderer*> GInstalled{nullptr};
} // namespace

const TSvgRenderer* TSvgRenderer::Installed() {
    return GInstalled.load();
}
void TSvgRenderer::Install(const TSvgRenderer* renderer) {
    GInstalled.store(renderer);
}

void TSvgRenderer::InstallModule(const QString& folder) {
    if (Installed())
        return;
    using TEntry = const TSvgRenderer* (*)();
    // Destroying a QLibrary leaves the module loaded: the renderer lives as
    // long as the process.
    static QLibrary library;
    library.setFileName(QDir(folder).filePath(QString::fromLatin1(SvgModuleFileName)));
    const auto entry = reinterpret_cast<TEntry>(library.resolve(SvgModuleEntry));
    const TSvgRenderer* renderer = entry ? entry() : nullptr;
    if (!renderer)
        throw TAppError(
            QCoreApplication::translate("TSvgRenderer",
                                        "The svg renderer cannot be loaded (%1); reinstall Pelmora")
                .arg(library.errorString()));
    Install(renderer);
}
