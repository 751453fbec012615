#pragma once

#include <QString>
#include <QStringList>

// What the designer remembers between runs: the designs used last and the
// folder its file dialogs start in.
namespace DesignerSettings {
constexpr int RecentCount = 8;

// Most recent first, at most RecentCount.
QStringList RecentDesigns();
// Puts fileName first (once) and drops the oldest past RecentCount.
void AddRecentDesign(const QString& fileName);
void RemoveRecentDesign(const QString& fileName);

// The folder used last when it still exists, otherwise the user's pictures
// folder (or home): never the program's own folder.
QString StartFolder();
void SetLastFolder(const QString& folder);
} // namespace DesignerSettings
