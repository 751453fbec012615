#pragma once

#include <QFileInfo>
#include <QString>

// Metafile samples: those whose licences allow it live in tests/data; the
// others come from the shared samples folder beside the source tree when
// that folder is there.
inline QString MetafileSample(const QString& name) {
    const QString inRepository = QStringLiteral(TEST_DATA_DIR "/metafiles/") + name;
    if (QFileInfo::exists(inRepository))
        return inRepository;
    return QStringLiteral(SAMPLES_DIR "/metafiles/") + name;
}

// Skips the current test (or data row) when a sample is not at hand.
#define SKIP_WITHOUT_SAMPLE(path)                                                                  \
    do {                                                                                           \
        if (!QFileInfo::exists(path))                                                              \
            QSKIP(                                                                                 \
                qPrintable(QStringLiteral("sample %1 not present (shared samples folder missing)") \
                               .arg(QFileInfo(path).fileName())));                                 \
    } while (false)
