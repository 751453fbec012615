// Tessolin's files: the title, Save and Save As, where the file dialogs
// start, the recent designs and the name handed to the wizard.
#include "DesignBitmap.h"
#include "DesignerSettings.h"
#include "DesignerTestKit.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QStandardPaths>

namespace {

QByteArray ReadAll(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts every test from settings without a remembered folder or file.
void ForgetSettings() {
    UseTemporarySettings();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrevan"),
              QStringLiteral("Tessolin"))
        .clear();
}

} // namespace

class TestDesignerFiles : public QObject {
    Q_OBJECT
  private slots:
    void init() { ForgetSettings(); }
    void TitleNamesTheFileAndMarksChanges();
    void SaveAsksOnlyOnce();
    void SaveAsAlwaysAsks();
    void DialogsStartWhereTheUserWas_data();
    void DialogsStartWhereTheUserWas();
    void RecentDesigns();
    void RecentDesignGone();
    void SavedNamesAreHandedOn();
    void OpenedDesignSavesBackToItsFile();
};

// The title uses Qt's "[*]" placeholder, which the window shows only while windowModified is set,
// so one title serves both states. The test walks from an untitled design to drawn, saved,
// inverted and undone, and expects the flag to follow whether the design matches the file.
void TestDesignerFiles::TitleNamesTheFileAndMarksChanges() {
    QTemporaryDir folder;
    TMainFixture f;
    QCOMPARE(f.Form.windowTitle(), QStringLiteral("Untitled[*] \u2014 Tessolin"));
    f.Click(f.Centre(1, 1));
    QVERIFY(f.Form.isWindowModified());
    // FileNames holds the answers the file dialogs give, one per dialog, in order; this one names
    // the first save.
    f.Dialogs.FileNames << folder.filePath(QStringLiteral("logo.bmp"));
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QCOMPARE(f.Form.windowTitle(), QStringLiteral("logo.bmp[*] \u2014 Tessolin"));
    QVERIFY(!f.Form.isWindowModified());
    f.Form.ActionInvert->trigger();
    QVERIFY(f.Form.isWindowModified());
    f.Form.ActionUndo->trigger();
    QVERIFY(!f.Form.isWindowModified()); // back to what the file holds
    // The close question names the file.
    f.Form.ActionInvert->trigger();
    // Cancel in the close question keeps the window open, so close() returns false and the
    // recorded message can still be read.
    f.Dialogs.Answers << QMessageBox::Cancel;
    QVERIFY(!f.Form.close());
    QCOMPARE(f.Dialogs.Messages.last().Text,
             QStringLiteral("logo.bmp has unsaved changes. Save them before closing?"));
}

// Once a first Save has chosen a name, Ctrl+S writes straight to it. Only one "Save Design" title
// is recorded for the two saves, and the file holds exactly EncodeDesignBmp of the current screen.
// The two clicks stay as two undo steps, so saving adds none.
void TestDesignerFiles::SaveAsksOnlyOnce() {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("logo.bmp"));
    TMainFixture f;
    f.Click(f.Centre(1, 1));
    f.Dialogs.FileNames << fileName;
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QCOMPARE(f.Form.FileName(), fileName);
    f.Click(f.Centre(2, 2));
    // The keys go to the form, so this checks that the shortcut is bound, not only the action's
    // slot.
    QTest::keySequence(&f.Form, QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(f.Dialogs.FileDialogTitles, QStringList{"Save Design"}); // asked once only
    QVERIFY(!f.Form.Screen().Modified);
    QCOMPARE(ReadAll(fileName), EncodeDesignBmp(f.Form.Screen()));
    QCOMPARE(f.Form.History().UndoCount(), 2);
}

// Save As shows its dialog every time, even when the design already has a name. The extension of
// the chosen name picks the format, so second.png is written as PNG although the first save was
// BMP.
void TestDesignerFiles::SaveAsAlwaysAsks() {
    QTemporaryDir folder;
    TMainFixture f;
    f.Click(f.Centre(1, 1));
    f.Dialogs.FileNames << folder.filePath(QStringLiteral("first.bmp"))
                        << folder.filePath(QStringLiteral("second.png"));
    QVERIFY(f.Form.ActionSaveAsExecute());
    f.Click(f.Centre(2, 2));
    QVERIFY(f.Form.ActionSaveAsExecute());
    QCOMPARE(f.Dialogs.FileDialogTitles, (QStringList{"Save Design", "Save Design"}));
    // The second starts at the design's file, the filter offers PNG.
    QCOMPARE(f.Dialogs.FileDialogStarts.value(1), folder.filePath(QStringLiteral("first.bmp")));
    QVERIFY(f.Dialogs.FileDialogFilters.value(1).contains(QStringLiteral("*.png")));
    QCOMPARE(f.Form.FileName(), folder.filePath(QStringLiteral("second.png")));
    QVERIFY(ReadAll(folder.filePath(QStringLiteral("second.png"))).startsWith("\x89PNG"));
    // Cancelled: nothing written, still unsaved.
    f.Click(f.Centre(3, 3));
    QVERIFY(!f.Form.ActionSaveAsExecute());
    QVERIFY(f.Form.Screen().Modified);
    QCOMPARE(f.Form.FileName(), folder.filePath(QStringLiteral("second.png")));
}

// Each row picks one of the three file dialogs; all three must follow the same starting-folder
// rule.
void TestDesignerFiles::DialogsStartWhereTheUserWas_data() {
    QTest::addColumn<QString>("dialog");
    QTest::newRow("Open Design") << "open";
    QTest::newRow("Save As") << "save";
    QTest::newRow("Import Graphic") << "import";
}

// First in the user's pictures folder (or home), never in the folder the
// program was started from; then in the folder used last by any of them.
void TestDesignerFiles::DialogsStartWhereTheUserWas() {
    QFETCH(QString, dialog);
    QTemporaryDir started, used;
    // The working directory is moved to a fresh folder so that a dialog starting there would be
    // caught. It is restored at 131, before any QCOMPARE, because a failed compare returns from
    // the function at once.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(started.path());
    TMainFixture f;
    // Triggers the row's action and returns the start folder of the last dialog recorded; with
    // none recorded, value(-1) gives an empty string.
    const auto ask = [&] {
        if (dialog == QLatin1String("open"))
            f.Form.ActionOpenDesign->trigger();
        else if (dialog == QLatin1String("save"))
            f.Form.ActionSaveAs->trigger();
        else
            f.Form.ActionImportGraphic->trigger();
        return f.Dialogs.FileDialogStarts.value(f.Dialogs.FileDialogStarts.size() - 1);
    };
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString first = ask();
    QDir::setCurrent(previous);
    // The expected start falls back to the home folder when the pictures location is not an
    // existing directory.
    QCOMPARE(first, QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    QVERIFY(first != started.path());
    // A design opened from another folder moves every dialog there.
    TScreen730 design;
    design.SetSize(128, 64);
    QFile file(used.filePath(QStringLiteral("d.bmp")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(EncodeDesignBmp(design));
    file.close();
    // Opening a design from `used` must move the shared last folder there for all three dialogs.
    QVERIFY(f.Form.OpenDesignFile(file.fileName()));
    if (dialog == QLatin1String("save"))
        QCOMPARE(ask(), file.fileName()); // Save As offers the design's own name
    else
        QCOMPARE(ask(), used.path());
}

// Saves RecentCount + 2 designs under new names, prepending each to `saved` so that saved[0] is
// the newest, the order the recent list keeps. Only the first RecentCount remain, so d0 and d1
// fall off.
void TestDesignerFiles::RecentDesigns() {
    QTemporaryDir folder;
    TMainFixture f;
    QStringList saved;
    for (int i = 0; i < DesignerSettings::RecentCount + 2; ++i) {
        saved.prepend(folder.filePath(QStringLiteral("d%1.bmp").arg(i)));
        // Each click adds pixel (i, 0) to the same design, so file d<i> holds pixels 0 to i of row
        // 0.
        f.Click(f.Centre(i, 0));
        f.Dialogs.FileNames << saved.first();
        QVERIFY(f.Form.ActionSaveAsExecute());
    }
    QCOMPARE(DesignerSettings::RecentDesigns(), saved.mid(0, DesignerSettings::RecentCount));
    // Saved again, an older one comes first once.
    f.Dialogs.FileNames << saved[3];
    QVERIFY(f.Form.ActionSaveAsExecute());
    QCOMPARE(DesignerSettings::RecentDesigns().mid(0, 4),
             (QStringList{saved[3], saved[0], saved[1], saved[2]}));
    // The menu opens one: the design of then, under its name.
    emit f.Form.MenuRecent->aboutToShow();
    const QList<QAction*> items = f.Form.MenuRecent->actions();
    QCOMPARE(items.size(), DesignerSettings::RecentCount);
    // Entries are numbered from "&1" as a mnemonic and show native separators. Item 1 is the
    // second entry, which is saved[0] after the re-save.
    QCOMPARE(items[1]->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(saved[0]));
    // The bitmap is copied before the open, so the Undo at 175 can show that opening replaced the
    // whole design in one step.
    const QImage before = f.Form.Screen().Bitmap().copy();
    items[3]->trigger(); // d7.bmp: pixels 0 to 7 of row 0
    QCOMPARE(f.Form.FileName(), saved[2]);
    for (int x = 0; x < 10; ++x)
        QCOMPARE(f.Form.Screen().GetPixel(x, 0), x <= 7);
    QVERIFY(!f.Form.Screen().Modified);
    f.Form.ActionUndo->trigger(); // opening is one undo step
    QCOMPARE(f.Form.Screen().Bitmap(), before);
}

// The recent entry names a file that was never created. Choosing it shows one error that names the
// path and empties the stored list. The menu then holds a single disabled item.
void TestDesignerFiles::RecentDesignGone() {
    QTemporaryDir folder;
    const QString gone = folder.filePath(QStringLiteral("gone.bmp"));
    DesignerSettings::AddRecentDesign(gone);
    TMainFixture f;
    emit f.Form.MenuRecent->aboutToShow();
    f.Form.MenuRecent->actions().value(0)->trigger();
    QCOMPARE(f.Dialogs.Messages.size(), 1);
    QCOMPARE(f.Dialogs.Messages[0].MessageKind, TDialogs::Kind::Error);
    QVERIFY(f.Dialogs.Messages[0].Text.contains(QDir::toNativeSeparators(gone)));
    QCOMPARE(DesignerSettings::RecentDesigns(), QStringList());
    emit f.Form.MenuRecent->aboutToShow();
    QCOMPARE(f.Form.MenuRecent->actions().size(), 1);
    QVERIFY(!f.Form.MenuRecent->actions()[0]->isEnabled());
}

// What the wizard's Design button reads back: each save, whole path.
void TestDesignerFiles::SavedNamesAreHandedOn() {
    QTemporaryDir folder;
    TMainFixture f;
    QStringList handed;
    // OnSaved is called with the full path after each save that succeeds, and the lambda collects
    // the paths.
    f.Form.OnSaved = [&handed](const QString& fileName) { handed << fileName; };
    // Two answers are queued: a.bmp for the first Save, and an empty string, which the Save As
    // takes as a cancel.
    f.Dialogs.FileNames << folder.filePath(QStringLiteral("a.bmp")) << QString();
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QVERIFY(!f.Form.ActionSaveAsExecute()); // cancelled: nothing handed on
    // This Save reuses a.bmp without a dialog, so no answer is taken, and the same path is handed
    // on a second time.
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QCOMPARE(handed, (QStringList{folder.filePath(QStringLiteral("a.bmp")),
                                  folder.filePath(QStringLiteral("a.bmp"))}));
}

// A design opened from a PNG keeps its name and its format. Save writes back to logo.png as PNG
// with no dialog of its own, so only "Open Design" is recorded. The size and both on pixels
// survive the round trip.
void TestDesignerFiles::OpenedDesignSavesBackToItsFile() {
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("logo.png"));
    TScreen730 design;
    design.SetSize(128, 64);
    design.SetPixel(9, 9, true);
    QVERIFY(design.Bitmap().save(fileName, "png"));
    TMainFixture f;
    f.Dialogs.FileNames << fileName;
    f.Form.ActionOpenDesign->trigger();
    QCOMPARE(f.Form.FileName(), fileName);
    QVERIFY(f.Form.Screen().GetPixel(9, 9));
    f.Click(f.Centre(10, 9));
    QVERIFY(f.Form.ActionSaveDesignExecute());
    QCOMPARE(f.Dialogs.FileDialogTitles, QStringList{"Open Design"});
    const QImage written(fileName, "png");
    QCOMPARE(written.size(), QSize(128, 64));
    // On pixels read back as dark (grey below 128) and off pixels as light; (11, 9) was never set.
    QVERIFY(qGray(written.pixel(10, 9)) < 128 && qGray(written.pixel(9, 9)) < 128);
    QVERIFY(qGray(written.pixel(11, 9)) >= 128);
}

QTEST_MAIN(TestDesignerFiles)
#include "tst_designer_files.moc"
