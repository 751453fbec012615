#pragma once

#include <QStringList>

// Collects the Qt messages (warnings included) that the current thread
// emits while the scope lives: image decoders report damage such as a
// premature end of data only as a warning, and the caller turns it into an
// error of its own instead of a stray line on stderr. Messages of other
// threads and outside any scope go on to the handler installed before.
class TDecoderMessages {
public:
    TDecoderMessages();
    ~TDecoderMessages();
    TDecoderMessages(const TDecoderMessages&) = delete;
    TDecoderMessages& operator=(const TDecoderMessages&) = delete;

    const QStringList& Messages() const { return FMessages; }
    // Whether any message contains text, without regard to case.
    bool Contains(const QString& text) const;

private:
    friend struct TDecoderMessagesHandler;
    QStringList FMessages;
    TDecoderMessages* FPrevious;
};
