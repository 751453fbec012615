#pragma once

// Holds back the Qt messages (warnings included) that the current thread
// emits while the scope lives: image decoders report damage such as a
// premature end of data only as a warning, and the caller reports the failed
// read itself instead of a stray line on stderr. Messages of other threads
// and outside any scope go on to the handler installed before.
class TDecoderMessages {
  public:
    TDecoderMessages();
    ~TDecoderMessages();
    TDecoderMessages(const TDecoderMessages&) = delete;
    TDecoderMessages& operator=(const TDecoderMessages&) = delete;

  private:
    TDecoderMessages* FPrevious;
};
